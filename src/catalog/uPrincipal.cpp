#include "uPrincipal.h"

#include "uButtonGallery.h"
#include "uCargaReferencias.h"
#include "uCarregarReferencias.h"
#include "uDMExterno.h"
#include "uDmGLobal.h"
#include "uFormas.h"
#include "uImagens.h"
#include "uItemGaleria.h"
#include "uKvHorzScrollBox.h"
#include "uKvImage.h"
#include "uMiniaturasFaixa.h"
#include "uPaginaCaixas.h"
#include "uPaginaDetalhes.h"
#include "uPaginaFotos.h"
#include "uPaginaMarketing.h"
#include "uPopupGrupo.h"
#include "uResources.h"
#include "uTabButton.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
TfrmGaleria* gGaleria = nullptr;

// The change handler of a one-line edit registered with RegistrarEdicao; a child of the edit.
class TManipuladorEdicao : public QObject {
public:
    using QObject::QObject;
    std::function<void(QObject*)> Handler;
};

// A page of the stacked widget: its content above, the reference strip docked below it.
QWidget* NovaPagina(QStackedWidget* paginas, const QString& nome)
{
    auto* pg = new QWidget(paginas);
    pg->setObjectName(nome);
    auto* l = new QVBoxLayout(pg);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    paginas->addWidget(pg);
    return pg;
}

// Places a page's content as the first, stretching item of its page.
template <class P> P* Conteudo(QWidget* pg, P* conteudo)
{
    static_cast<QVBoxLayout*>(pg->layout())->insertWidget(0, conteudo, 1);
    return conteudo;
}
}

TfrmGaleria* frmGaleria() { return gGaleria; }

TfrmGaleria::TfrmGaleria(TdmGlobal* Global, TdmExterno* Externo, QWidget* parent)
    : TfrmGaleria(Global, Externo, nullptr, parent)
{
}

TfrmGaleria::TfrmGaleria(TdmGlobal* Global, TdmExterno* Externo, std::unique_ptr<TCargaReferencias> Carga,
                         QWidget* parent)
    : QWidget(parent, Qt::Window), FGlobal(Global), FExterno(Externo), FCarga(std::move(Carga))
{
    setObjectName(u"frmGaleria"_s);
    setWindowTitle(u"Galvora"_s);
    resize(1099, 697);
    CriarComponentes();
    FormCreate();
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* Novo) {
        if (Novo && Novo->window() == this)
            FLastFocus = Novo;
    });
    gGaleria = this;
}

TfrmGaleria::~TfrmGaleria()
{
    FMiniaturas->Encerrar();
    // FormDestroy: RefList is a plain container and FThumbSemImage a value; the tiles belong to
    // layFotos and go with it.
    if (gGaleria == this)
        gGaleria = nullptr;
}

void TfrmGaleria::CriarComponentes()
{
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    background = new QFrame(this);
    background->setObjectName(u"background"_s);
    background->setAutoFillBackground(true);
    QPalette pb = background->palette();
    pb.setColor(QPalette::Window, Qt::white);
    background->setPalette(pb);
    raiz->addWidget(background);
    auto* lb = new QVBoxLayout(background);
    lb->setContentsMargins(0, 0, 0, 3);

    layPrincipal = new QWidget(background);
    layPrincipal->setObjectName(u"layPrincipal"_s);
    lb->addWidget(layPrincipal);
    auto* lp = new QHBoxLayout(layPrincipal);
    lp->setContentsMargins(0, 0, 0, 0);
    lp->setSpacing(0);

    rectOpcoes = new TRetangulo(layPrincipal, QColor(0xFFF8F8FF), QColor(0xFF8D8E92), 1, Qt::RightEdge);
    rectOpcoes->setObjectName(u"rectOpcoes"_s);
    rectOpcoes->setFixedWidth(82);
    lp->addWidget(rectOpcoes);
    imgLogo = new TKvImage(rectOpcoes);
    imgLogo->setObjectName(u"imgLogo"_s);
    imgLogo->setGeometry(0, 0, 82, 60);
    imgLogo->setFocusPolicy(Qt::NoFocus);
    imgLogo->LoadFromResorce(u"logo"_s);

    paginas = new QStackedWidget(layPrincipal);
    paginas->setObjectName(u"paginas"_s);
    paginas->setContentsMargins(0, 2, 0, 0);
    lp->addWidget(paginas, 1);
    pgFotos = NovaPagina(paginas, u"pgFotos"_s);
    pgDetalhes = NovaPagina(paginas, u"pgDetalhes"_s);
    pgCaixas = NovaPagina(paginas, u"pgCaixas"_s);
    pgMarketing = NovaPagina(paginas, u"pgMarketing"_s);

    // The reference strip: the tool column, then the tiles, the grouping tabs and the progress bar.
    layReferencias = new QWidget(this);
    layReferencias->hide();
    layReferencias->setObjectName(u"layReferencias"_s);
    layReferencias->setFixedHeight(152);
    auto* l = new QHBoxLayout(layReferencias);
    l->setContentsMargins(2, 0, 0, 0);
    l->setSpacing(0);

    rectTools = new TRetangulo(layReferencias, Qt::white, QColor(0xFF8D8E92), 2, Qt::RightEdge);
    rectTools->setObjectName(u"rectTools"_s);
    rectTools->setFixedWidth(50);
    l->addWidget(rectTools);

    auto* coluna = new QVBoxLayout;
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(0);
    l->addLayout(coluna, 1);
    rectBordarInferior = new TRetangulo(layReferencias, Qt::black);
    rectBordarInferior->setObjectName(u"rectBordarInferior"_s);
    rectBordarInferior->setFixedHeight(5);
    coluna->addWidget(rectBordarInferior);

    Layout6 = new QWidget(layReferencias);
    Layout6->setObjectName(u"Layout6"_s);
    coluna->addWidget(Layout6, 1);
    auto* l6 = new QVBoxLayout(Layout6);
    l6->setContentsMargins(0, 0, 0, 0);
    l6->setSpacing(0);

    scrReferencia = new TKvHorzScrollBox(Layout6);
    scrReferencia->setObjectName(u"scrReferencia"_s);
    scrReferencia->setMinimumHeight(113);
    layFotos = new QWidget;
    layFotos->setObjectName(u"layFotos"_s);
    layFotos->resize(0, 95);
    scrReferencia->setConteudo(layFotos);
    l6->addWidget(scrReferencia, 1);
    // The tiles' thumbnails are read as they come into view, on a catalog connection of their own.
    FMiniaturas = new TMiniaturasFaixa(
        scrReferencia, &FRefList,
        [this] {
            const TKvConnection* c = FGlobal->sqlConn;
            return TBuscaMiniaturas::TLocal{c->DatabaseName, c->UserName, c->Password};
        },
        this);

    scrAbasHorz = new TKvHorzScrollBox(Layout6);
    scrAbasHorz->setObjectName(u"scrAbasHorz"_s);
    scrAbasHorz->setFixedHeight(34);
    scrAbasHorz->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layAbas = new QWidget;
    layAbas->setObjectName(u"layAbas"_s);
    layAbas->resize(0, 35);
    scrAbasHorz->setConteudo(layAbas);
    scrAbasHorz->OnMouseUp = [this](QObject*, Qt::MouseButton, QPointF pos) { scrAbasHorzMouseUp(pos); };
    l6->addWidget(scrAbasHorz);

    prgReferencias = new QProgressBar(Layout6);
    prgReferencias->setObjectName(u"prgReferencias"_s);
    prgReferencias->setFixedHeight(4);
    prgReferencias->setTextVisible(false);
    prgReferencias->hide();
    l6->addWidget(prgReferencias);

    layAbaHorz = new TFaceAba(this);
    layAbaHorz->setObjectName(u"layAbaHorz"_s);
    layAbaHorz->hide();

    CriarAcoes();
    CriarPopupGrupo();
    connect(paginas, &QStackedWidget::currentChanged, this, &TfrmGaleria::paginasChange);
}

void TfrmGaleria::FormCreate()
{
    // 1. No reference shown yet.
    // 2. Catalog, then ERP; each runs its upgrade scripts right after opening. When the ERP rows
    // are being read ahead, the ERP connection they travel on becomes this window's as the
    // references load (CarregarReferencias), and the grouping is read then.
    FGlobal->sqlConn->Open();
    if (!FCarga || FCarga->LocalErp().Banco.isEmpty()) {
        FExterno->sqlConn->Open();
        // 3. Initial grouping.
        LerAgrupamentoInicial();
    }
    // 4. The no-image thumbnail, then the pages build their controls and follow the selection.
    FThumbSemImage = Imagens::GerarThumb(LoadBitmapFromResource(u"semimagem"_s));
    FPaginaFotos = Conteudo(pgFotos, new TPaginaFotos(this, pgFotos));
    FPaginaDetalhes = Conteudo(pgDetalhes, new TPaginaDetalhes(this, pgDetalhes));
    FPaginaCaixas = Conteudo(pgCaixas, new TPaginaCaixas(this, pgCaixas));
    FPaginaMarketing = Conteudo(pgMarketing, new TPaginaMarketing(this, pgMarketing));
    imagemProduto = FPaginaFotos->ImagemProduto();
    connect(this, &TfrmGaleria::ReferenciaSelecionada, FPaginaFotos, &TPaginaFotos::ReferenciaSelecionada);
    connect(this, &TfrmGaleria::ReferenciaSelecionada, FPaginaDetalhes,
            &TPaginaDetalhes::ReferenciaSelecionada);
    connect(this, &TfrmGaleria::ReferenciaSelecionada, FPaginaCaixas, &TPaginaCaixas::ReferenciaSelecionada);
    connect(this, &TfrmGaleria::ReferenciaSelecionada, FPaginaMarketing,
            &TPaginaMarketing::ReferenciaSelecionada);
    connect(this, &TfrmGaleria::PadronizacaoSelecionada, FPaginaDetalhes,
            &TPaginaDetalhes::PadronizacaoSelecionada);
    connect(this, &TfrmGaleria::PadronizacaoSelecionada, FPaginaCaixas,
            &TPaginaCaixas::PadronizacaoSelecionada);
    connect(this, &TfrmGaleria::PadronizacaoSelecionada, FPaginaMarketing,
            &TPaginaMarketing::PadronizacaoSelecionada);

    // 6. The page buttons of the left column.
    const struct {
        QWidget* pagina;
        QString imagem, texto;
    } botoes[] = {{pgFotos, u"fotos"_s, u"Fotos"_s},
                  {pgDetalhes, u"detalhes"_s, u"Detalhes"_s},
                  {pgCaixas, u"caixas"_s, u"Caixas"_s},
                  {pgMarketing, u"marketing"_s, u"Marketing"_s}};
    for (int i = 0; i < 4; ++i) {
        TTabButton* b = TTabButton::New(rectOpcoes, botoes[i].pagina, botoes[i].texto, botoes[i].imagem);
        b->setObjectName(u"btPagina%1"_s.arg(i));
        b->setGeometry(0, 61 + i * 80, rectOpcoes->width(), 80);
        b->setSelected(i == 0);
        connect(b, &TTabButton::OnClick, this, [this, b](QObject*) { SelecionarPagina(b); });
        b->show();
        FTabButtons.append(b);
    }
    // 7 to 10. The tool column of the strip.
    FRefList.clear();
    const struct {
        QString imagem;
        std::function<void(QObject*)> acao;
    } ferramentas[] = {{u"pesquisar"_s, [this](QObject* s) { acPesquisarExecute(s); }},
                       {u"adicionar"_s, [this](QObject* s) { acAdicionarExecute(s); }},
                       {u"excluir"_s, [this](QObject* s) { acExcluirExecute(s); }},
                       {u"agrupar"_s, [this](QObject* s) { acAgruparExecute(s); }},
                       {u"importar_pasta"_s, [this](QObject*) { acImportarPasta->trigger(); }}};
    for (int i = 0; i < int(std::size(ferramentas)); ++i) {
        TButtonGallery* b = TButtonGallery::New(rectTools, ferramentas[i].imagem, ferramentas[i].acao);
        b->setObjectName(u"btGaleria%1"_s.arg(i));
        b->setGeometry(0, 2 + i * 36, rectTools->width() - 2, 36);
        b->show();
        FGalleryButtons.append(b);
    }
    btFotosClick();
    // 12. The marketing list, item 0 selected.
    CarregarMarketing(0);
    // 13 and 14: the strip sits in pgFotos (paginasChange docked it); the strip is still empty.
    setApenasEmLinha(true);
}

void TfrmGaleria::PrepararImagens()
{
    DecodificarEmSegundoPlano({u"semimagem"_s, u"detalhe"_s, u"mark_image_gd"_s});
}

void TfrmGaleria::LerAgrupamentoInicial()
{
    FAgrupamentoLido = true;
    const QString aba = FExterno->Param(u"PEDVENDA"_s, u"ABA_PADRAO"_s, u"C"_s);
    if (aba == u"C"_s)
        FTipoAbas = TTipoAbas::taColecao;
    else if (aba == u"L"_s)
        FTipoAbas = TTipoAbas::taLinha;
    else if (aba == u"G"_s)
        FTipoAbas = TTipoAbas::taGrupo;
}

void TfrmGaleria::SelecionarPagina(TTabButton* Botao)
{
    for (TTabButton* b : FTabButtons)
        b->setSelected(false);
    Botao->setSelected(true);
    if (auto* pagina = qobject_cast<QWidget*>(Botao->Reference()))
        paginas->setCurrentWidget(pagina);
}

void TfrmGaleria::btFotosClick()
{
    SelecionarPagina(FTabButtons.value(0));
    if (layReferencias->parentWidget() != pgFotos)
        paginasChange(paginas->indexOf(pgFotos));
}

void TfrmGaleria::paginasChange(int Indice)
{
    QWidget* nova = paginas->widget(Indice);
    if (auto* antiga = layReferencias->parentWidget(); antiga && antiga->layout())
        antiga->layout()->removeWidget(layReferencias);
    if (nova == pgFotos || nova == pgDetalhes || nova == pgCaixas) {
        layReferencias->setParent(nova);
        static_cast<QVBoxLayout*>(nova->layout())->addWidget(layReferencias);
        layReferencias->show();
        if (nova == pgDetalhes)
            CarregarDetalhes(0);
        else if (nova == pgCaixas)
            CarregarCaixas();
    } else {
        layReferencias->hide();
        layReferencias->setParent(this);
        layReferencias->hide();
    }
}

void TfrmGaleria::setSelectedPad(TItemGaleria* Item)
{
    FSelectedPad = Item;
    emit PadronizacaoSelecionada(Item);
}

void TfrmGaleria::RegistrarEdicao(QLineEdit* Edit, std::function<void(QObject*)> Handler)
{
    // The handler lives with the edit, so it goes away with it.
    auto* m = new TManipuladorEdicao(Edit);
    m->Handler = Handler;
    connect(Edit, &QLineEdit::editingFinished, m, [Edit, m] { m->Handler(Edit); });
}

void TfrmGaleria::FormClose()
{
    FMiniaturas->Encerrar();
    if (auto* edit = qobject_cast<QLineEdit*>(FLastFocus.data())) {
        for (QObject* filho : edit->children())
            if (auto* m = dynamic_cast<TManipuladorEdicao*>(filho); m && m->Handler) {
                m->Handler(edit);
                break;
            }
    }
    QCoreApplication::quit();
}

void TfrmGaleria::closeEvent(QCloseEvent* e)
{
    FormClose();
    e->accept();
}

// Forwarding to the pages.
void TfrmGaleria::CarregarPadronizacao(const QString& Referencia)
{
    FPaginaFotos->CarregarPadronizacao(Referencia);
}
void TfrmGaleria::AtualizarPadronizacoes() { FPaginaFotos->AtualizarPadronizacoes(); }
const QList<TItemGaleria*>& TfrmGaleria::PadronList() const { return FPaginaFotos->PadronList(); }
void TfrmGaleria::imagemProdutoDblClick(QObject* Sender) { FPaginaFotos->imagemProdutoDblClick(Sender); }
void TfrmGaleria::CarregarDetalhes(int Index) { FPaginaDetalhes->CarregarDetalhes(Index); }
void TfrmGaleria::AtualizarDetalheInfo(QObject* Info) { FPaginaDetalhes->AtualizarDetalheInfo(Info); }
void TfrmGaleria::CarregarCaixas() { FPaginaCaixas->CarregarCaixas(); }
void TfrmGaleria::CarregarMarketing(int Index) { FPaginaMarketing->CarregarMarketing(Index); }

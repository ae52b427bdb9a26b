#include "uPrincipal.h"

#include "uAcoes.h"
#include "uCargaReferencias.h"
#include "uDMExterno.h"
#include "uDmGLobal.h"
#include "uFaixaReferencias.h"
#include "uFormas.h"
#include "uFrmLixeira.h"
#include "uKvImage.h"
#include "uPaginaCaixas.h"
#include "uPaginaCobertura.h"
#include "uPaginaDetalhes.h"
#include "uPaginaFotos.h"
#include "uPaginaMarketing.h"
#include "uResources.h"
#include "uSelecao.h"
#include "uItemGaleria.h"
#include "uServicos.h"
#include "uTabButton.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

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
void Conteudo(QWidget* pg, QWidget* conteudo)
{
    static_cast<QVBoxLayout*>(pg->layout())->insertWidget(0, conteudo, 1);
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
    FSelecao = new TSelecao(this);
    FAcoes = new TAcoes(this);
    CriarComponentes();
    FormCreate();
    Lixeira::InstalarLixeira(this, FGlobal, FExterno);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* Novo) {
        if (Novo && Novo->window() == this)
            FLastFocus = Novo;
    });
    gGaleria = this;
}

TfrmGaleria::~TfrmGaleria()
{
    FFaixa->Encerrar();
    if (gGaleria == this)
        gGaleria = nullptr;
}

void TfrmGaleria::CriarComponentes()
{
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    auto* background = new QFrame(this);
    background->setObjectName(u"background"_s);
    background->setAutoFillBackground(true);
    QPalette pb = background->palette();
    pb.setColor(QPalette::Window, Qt::white);
    background->setPalette(pb);
    raiz->addWidget(background);
    auto* lb = new QVBoxLayout(background);
    lb->setContentsMargins(0, 0, 0, 3);

    auto* layPrincipal = new QWidget(background);
    layPrincipal->setObjectName(u"layPrincipal"_s);
    lb->addWidget(layPrincipal);
    auto* lp = new QHBoxLayout(layPrincipal);
    lp->setContentsMargins(0, 0, 0, 0);
    lp->setSpacing(0);

    rectOpcoes = new TRetangulo(layPrincipal, QColor(0xFFF8F8FF), QColor(0xFF8D8E92), 1, Qt::RightEdge);
    rectOpcoes->setObjectName(u"rectOpcoes"_s);
    rectOpcoes->setFixedWidth(82);
    lp->addWidget(rectOpcoes);
    auto* imgLogo = new TKvImage(rectOpcoes);
    imgLogo->setObjectName(u"imgLogo"_s);
    imgLogo->setGeometry(0, 0, 82, 60);
    imgLogo->setFocusPolicy(Qt::NoFocus);
    imgLogo->LoadFromResorce(u"logo"_s);

    paginas = new QStackedWidget(layPrincipal);
    paginas->setObjectName(u"paginas"_s);
    paginas->setContentsMargins(0, 2, 0, 0);
    lp->addWidget(paginas, 1);
    for (const QString& nome :
         {u"pgFotos"_s, u"pgDetalhes"_s, u"pgCaixas"_s, u"pgMarketing"_s, u"pgCobertura"_s})
        FPaginas.append(NovaPagina(paginas, nome));

    // The reference strip, docked by paginasChange.
    FFaixa = new TFaixaReferencias(FSelecao, FAcoes, FGlobal, FExterno, this);
    FFaixa->hide();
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
        FFaixa->LerAgrupamentoInicial();
    }
    // 4. The pages build their controls and follow the selection.
    Conteudo(FPaginas[0], new TPaginaFotos(FSelecao, FAcoes, FGlobal, FExterno, FPaginas[0]));
    Conteudo(FPaginas[1], new TPaginaDetalhes(FSelecao, FAcoes, FGlobal, FPaginas[1]));
    Conteudo(FPaginas[2], new TPaginaCaixas(FSelecao, FExterno, FPaginas[2]));
    Conteudo(FPaginas[3], new TPaginaMarketing(FAcoes, FGlobal, FPaginas[3]));
    Conteudo(FPaginas[4], new TPaginaCobertura(FSelecao, FGlobal, FExterno, FPaginas[4]));
    connect(FSelecao, &TSelecao::PadronizacaoPedida, this, &TfrmGaleria::MostrarPadronizacao);

    // 6. The page buttons of the left column.
    const struct {
        QString imagem, texto;
    } botoes[] = {{u"fotos"_s, u"Fotos"_s},
                  {u"detalhes"_s, u"Detalhes"_s},
                  {u"caixas"_s, u"Caixas"_s},
                  {u"marketing"_s, u"Marketing"_s},
                  {u"cobertura"_s, u"Cobertura"_s}};
    for (int i = 0; i < int(std::size(botoes)); ++i) {
        TTabButton* b = TTabButton::New(rectOpcoes, FPaginas[i], botoes[i].texto, botoes[i].imagem);
        b->setObjectName(u"btPagina%1"_s.arg(i));
        b->setGeometry(0, 61 + i * 80, rectOpcoes->width(), 80);
        b->setSelected(i == 0);
        connect(b, &TTabButton::OnClick, this, [this, b](QObject*) { SelecionarPagina(b); });
        b->show();
        FTabButtons.append(b);
    }
    btFotosClick();
    // 13 and 14: the strip sits in pgFotos (paginasChange docked it); the strip is still empty.
    FFaixa->setApenasEmLinha(true);
}

void TfrmGaleria::PrepararImagens()
{
    DecodificarEmSegundoPlano({u"semimagem"_s, u"detalhe"_s, u"mark_image_gd"_s});
}

void TfrmGaleria::CarregarReferencias()
{
    std::exception_ptr erro;
    try {
        FFaixa->CarregarReferencias(std::move(FCarga), [this](const QString& Texto, int Maximo, int Valor) {
            emit Progresso(Texto, Maximo, Valor);
        });
    } catch (...) {
        erro = std::current_exception();
    }
    emit ReferenciasLidas();
    // Shown before the tabs are made (nothing is painted before this returns): the strip's view is
    // then known, and the first screen's thumbnails are asked for while the first reference is read.
    // Maximised, unless whoever made the window showed it at a size of its own already.
    if (!isVisible())
        showMaximized();
    try {
        FFaixa->CriarAbasProduto(QString(), true);
    } catch (...) {
        if (!erro)
            erro = std::current_exception();
    }
    emit ReferenciasCarregadas();
    if (erro)
        std::rethrow_exception(erro);
}

void TfrmGaleria::SelecionarPagina(TTabButton* Botao)
{
    for (TTabButton* b : std::as_const(FTabButtons))
        b->setSelected(false);
    Botao->setSelected(true);
    if (auto* pagina = qobject_cast<QWidget*>(Botao->Reference()))
        paginas->setCurrentWidget(pagina);
}

void TfrmGaleria::MostrarPagina(TPagina Pagina)
{
    if (TTabButton* b = FTabButtons.value(int(Pagina)))
        SelecionarPagina(b);
}

void TfrmGaleria::btFotosClick()
{
    SelecionarPagina(FTabButtons.value(0));
    if (FFaixa->parentWidget() != FPaginas[0])
        paginasChange(paginas->indexOf(FPaginas[0]));
}

void TfrmGaleria::paginasChange(int Indice)
{
    QWidget* nova = paginas->widget(Indice);
    if (QWidget* antiga = FFaixa->parentWidget(); antiga && antiga->layout())
        antiga->layout()->removeWidget(FFaixa);
    if (nova != FPaginas[3] && nova != FPaginas[4]) {
        FFaixa->setParent(nova);
        static_cast<QVBoxLayout*>(nova->layout())->addWidget(FFaixa);
        FFaixa->show();
    } else {
        FFaixa->hide();
        FFaixa->setParent(this);
        FFaixa->hide();
    }
    FSelecao->setPagina(TPagina(Indice));
}

void TfrmGaleria::MostrarPadronizacao(const QString& Referencia, const QString& Padronizacao, TPagina Pagina)
{
    const QList<TItemGaleria*>& refs = FFaixa->RefList();
    const auto ref = std::find_if(refs.cbegin(), refs.cend(),
                                  [&](TItemGaleria* t) { return t->Reference() == Referencia; });
    if (ref == refs.cend()) {
        Mensagens::Informacao(u"A referência %1 não está mais no catálogo."_s.arg(Referencia), this);
        return;
    }
    // Its tab first (which selects the tab's first reference), then the reference and the variant.
    const QString grupo = CodigoAgrupamento(*ref, FSelecao->Agrupamento());
    for (TAbaGaleria* aba : FFaixa->Abas())
        if (aba->Reference() == grupo && aba != FFaixa->SelectedTab()) {
            aba->setSelected(true);
            break;
        }
    if (FSelecao->Referencia() != *ref)
        FFaixa->SelecionarReferencia(*ref);
    for (TItemGaleria* pad : FSelecao->Padronizacoes())
        if (pad->KeyValue().trimmed() == Padronizacao) {
            if (auto* fotos = FPaginas[0]->findChild<TPaginaFotos*>())
                fotos->SelecionarPadronizacao(pad);
            break;
        }
    SelecionarPagina(FTabButtons.value(int(Pagina)));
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
    FFaixa->Encerrar();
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

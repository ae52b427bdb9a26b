#include "uPrincipal.h"

#include "uButtonGallery.h"
#include "uCarregarReferencias.h"
#include "uDMExterno.h"
#include "uDmGLobal.h"
#include "uImagens.h"
#include "uItemGaleria.h"
#include "uKvHorzScrollBox.h"
#include "uKvImage.h"
#include "uPopupGrupo.h"
#include "uResources.h"
#include "uTabButton.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
TfrmGaleria* gGaleria = nullptr;

// A flat rectangle with a fill and border lines on chosen sides.
class TRetangulo : public QWidget {
public:
    TRetangulo(QWidget* parent, QColor fill, QColor borda = QColor(), int espessura = 0, Qt::Edges lados = {})
        : QWidget(parent), FFill(fill), FBorda(borda), FEspessura(espessura), FLados(lados)
    {
    }
    std::function<void()> OnResize;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), FFill);
        if (FEspessura <= 0 || !FBorda.isValid())
            return;
        const int e = FEspessura;
        if (FLados & Qt::RightEdge)
            p.fillRect(width() - e, 0, e, height(), FBorda);
        if (FLados & Qt::LeftEdge)
            p.fillRect(0, 0, e, height(), FBorda);
        if (FLados & Qt::BottomEdge)
            p.fillRect(0, height() - e, width(), e, FBorda);
        if (FLados & Qt::TopEdge)
            p.fillRect(0, 0, width(), e, FBorda);
    }
    void resizeEvent(QResizeEvent*) override
    {
        if (OnResize)
            OnResize();
    }

private:
    QColor FFill, FBorda;
    int FEspessura;
    Qt::Edges FLados;
};

// The change handler of a one-line edit registered with RegistrarEdicao; a child of the edit.
class TManipuladorEdicao : public QObject {
public:
    using QObject::QObject;
    std::function<void(QObject*)> Handler;
};

// The decorative square of rectInfo, turned by 45 degrees.
class TLosango : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(width() / 2.0, height() / 2.0);
        p.rotate(45);
        const double lado = std::min(width(), height()) / 1.5;
        p.setPen(QPen(Qt::white, 3));
        p.setBrush(QColor(0xFFDBDBDB));
        p.drawRect(QRectF(-lado / 2, -lado / 2, lado, lado));
    }
};

QWidget* NovaPagina(QStackedWidget* paginas, const char* nome, QWidget** conteudo, const char* nomeConteudo)
{
    auto* pg = new QWidget(paginas);
    pg->setObjectName(QString::fromLatin1(nome));
    auto* l = new QVBoxLayout(pg);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    *conteudo = new QWidget(pg);
    (*conteudo)->setObjectName(QString::fromLatin1(nomeConteudo));
    l->addWidget(*conteudo, 1);
    paginas->addWidget(pg);
    return pg;
}
}

TfrmGaleria* frmGaleria() { return gGaleria; }

TfrmGaleria::TfrmGaleria(TdmGlobal* Global, TdmExterno* Externo, QWidget* parent)
    : QWidget(parent, Qt::Window), FGlobal(Global), FExterno(Externo)
{
    setObjectName(QStringLiteral("frmGaleria"));
    setWindowTitle(QStringLiteral("Galvora"));
    resize(1099, 697);
    CriarComponentes();
    FormCreate();
    connect(qApp, &QApplication::focusChanged, this, &TfrmGaleria::FormFocusChanged);
    gGaleria = this;
}

TfrmGaleria::~TfrmGaleria()
{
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
    background->setObjectName(QStringLiteral("background"));
    background->setAutoFillBackground(true);
    QPalette pb = background->palette();
    pb.setColor(QPalette::Window, Qt::white);
    background->setPalette(pb);
    raiz->addWidget(background);
    auto* lb = new QVBoxLayout(background);
    lb->setContentsMargins(0, 0, 0, 3);

    layPrincipal = new QWidget(background);
    layPrincipal->setObjectName(QStringLiteral("layPrincipal"));
    lb->addWidget(layPrincipal);
    auto* lp = new QHBoxLayout(layPrincipal);
    lp->setContentsMargins(0, 0, 0, 0);
    lp->setSpacing(0);

    rectOpcoes = new TRetangulo(layPrincipal, QColor(0xFFF8F8FF), QColor(0xFF8D8E92), 1, Qt::RightEdge);
    rectOpcoes->setObjectName(QStringLiteral("rectOpcoes"));
    rectOpcoes->setFixedWidth(82);
    lp->addWidget(rectOpcoes);
    imgLogo = new TKvImage(rectOpcoes);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setGeometry(0, 0, 82, 60);
    imgLogo->setFocusPolicy(Qt::NoFocus);
    imgLogo->LoadFromResorce(QStringLiteral("logo"));

    paginas = new QStackedWidget(layPrincipal);
    paginas->setObjectName(QStringLiteral("paginas"));
    paginas->setContentsMargins(0, 2, 0, 0);
    lp->addWidget(paginas, 1);
    pgFotos = NovaPagina(paginas, "pgFotos", &conteudoFotos, "conteudoFotos");
    pgDetalhes = NovaPagina(paginas, "pgDetalhes", &conteudoDetalhes, "conteudoDetalhes");
    pgCaixas = NovaPagina(paginas, "pgCaixas", &conteudoCaixas, "conteudoCaixas");
    pgMarketing = NovaPagina(paginas, "pgMarketing", &conteudoMarketing, "conteudoMarketing");

    CriarPaginaFotosBase();
    CriarFaixaReferencias();

    layAbaHorz = new TFaceAba(this);
    layAbaHorz->setObjectName(QStringLiteral("layAbaHorz"));
    layAbaHorz->hide();

    CriarAcoes();
    CriarPopupGrupo();
    connect(paginas, &QStackedWidget::currentChanged, this, &TfrmGaleria::paginasChange);
}

void TfrmGaleria::CriarPaginaFotosBase()
{
    auto* l = new QVBoxLayout(conteudoFotos);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);

    auto* info = new TRetangulo(conteudoFotos, QColor(0xFFEDEDED), QColor(0xFFB7B7B7), 1, Qt::BottomEdge);
    rectInfo = info;
    rectInfo->setObjectName(QStringLiteral("rectInfo"));
    rectInfo->setFixedHeight(60);
    auto* linhaInfo = new QHBoxLayout;
    linhaInfo->setContentsMargins(1, 0, 0, 5);
    linhaInfo->addWidget(rectInfo);
    l->addLayout(linhaInfo);

    lblReferencia = new QLabel(rectInfo);
    lblReferencia->setObjectName(QStringLiteral("lblReferencia"));
    lblReferencia->move(8, 1);
    lblReferencia->setWordWrap(false);
    QFont f = lblReferencia->font();
    f.setPixelSize(16);
    lblReferencia->setFont(f);

    Rectangle13 = new TLosango(rectInfo);
    Rectangle13->setObjectName(QStringLiteral("Rectangle13"));
    info->OnResize = [this] { Rectangle13->setGeometry(rectInfo->width() - 40, 0, 60, 60); };

    edtRefDescricao = new QPlainTextEdit(rectInfo);
    edtRefDescricao->setObjectName(QStringLiteral("edtRefDescricao"));
    edtRefDescricao->setGeometry(8, 24, 953, 29);
    edtRefDescricao->setFrameShape(QFrame::NoFrame);
    edtRefDescricao->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    edtRefDescricao->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    edtRefDescricao->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* corpo = new QHBoxLayout;
    corpo->setContentsMargins(0, 0, 0, 0);
    corpo->setSpacing(0);
    imagemProduto = new TKvImage(conteudoFotos);
    imagemProduto->setObjectName(QStringLiteral("imagemProduto"));
    corpo->addWidget(imagemProduto, 1);
    srcPadron = new QScrollArea(conteudoFotos);
    srcPadron->setObjectName(QStringLiteral("srcPadron"));
    srcPadron->setFixedWidth(120);
    srcPadron->setFrameShape(QFrame::NoFrame);
    srcPadron->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layPadron = new QWidget;
    layPadron->setObjectName(QStringLiteral("layPadron"));
    srcPadron->setWidget(layPadron);
    corpo->addWidget(srcPadron);
    l->addLayout(corpo, 1);
}

void TfrmGaleria::CriarFaixaReferencias()
{
    layReferencias = new QWidget(this);
    layReferencias->hide();
    layReferencias->setObjectName(QStringLiteral("layReferencias"));
    layReferencias->setFixedHeight(152);
    auto* l = new QHBoxLayout(layReferencias);
    l->setContentsMargins(2, 0, 0, 0);
    l->setSpacing(0);

    rectTools = new TRetangulo(layReferencias, Qt::white, QColor(0xFF8D8E92), 2, Qt::RightEdge);
    rectTools->setObjectName(QStringLiteral("rectTools"));
    rectTools->setFixedWidth(50);
    l->addWidget(rectTools);

    auto* coluna = new QVBoxLayout;
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(0);
    l->addLayout(coluna, 1);
    rectBordarInferior = new TRetangulo(layReferencias, Qt::black);
    rectBordarInferior->setObjectName(QStringLiteral("rectBordarInferior"));
    rectBordarInferior->setFixedHeight(5);
    coluna->addWidget(rectBordarInferior);

    Layout6 = new QWidget(layReferencias);
    Layout6->setObjectName(QStringLiteral("Layout6"));
    coluna->addWidget(Layout6, 1);
    auto* l6 = new QVBoxLayout(Layout6);
    l6->setContentsMargins(0, 0, 0, 0);
    l6->setSpacing(0);

    scrReferencia = new TKvHorzScrollBox(Layout6);
    scrReferencia->setObjectName(QStringLiteral("scrReferencia"));
    scrReferencia->setMinimumHeight(113);
    layFotos = new QWidget;
    layFotos->setObjectName(QStringLiteral("layFotos"));
    layFotos->resize(0, 95);
    scrReferencia->setConteudo(layFotos);
    l6->addWidget(scrReferencia, 1);

    scrAbasHorz = new TKvHorzScrollBox(Layout6);
    scrAbasHorz->setObjectName(QStringLiteral("scrAbasHorz"));
    scrAbasHorz->setFixedHeight(34);
    scrAbasHorz->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layAbas = new QWidget;
    layAbas->setObjectName(QStringLiteral("layAbas"));
    layAbas->resize(0, 35);
    scrAbasHorz->setConteudo(layAbas);
    scrAbasHorz->OnMouseUp = [this](QObject*, Qt::MouseButton, QPointF pos) { scrAbasHorzMouseUp(pos); };
    l6->addWidget(scrAbasHorz);

    prgReferencias = new QProgressBar(Layout6);
    prgReferencias->setObjectName(QStringLiteral("prgReferencias"));
    prgReferencias->setFixedHeight(4);
    prgReferencias->setTextVisible(false);
    prgReferencias->hide();
    l6->addWidget(prgReferencias);
}

void TfrmGaleria::FormCreate()
{
    // 1. The 360 frame list starts empty with no frame selected; no reference shown yet.
    F360List.clear();
    FSelectedFrame = nullptr;
    lblReferencia->clear();
    // 2. Catalog, then ERP; each runs its upgrade scripts right after opening.
    FGlobal->sqlConn->Open();
    FExterno->sqlConn->Open();
    // 3. Initial grouping.
    const QString aba =
        FExterno->Param(QStringLiteral("PEDVENDA"), QStringLiteral("ABA_PADRAO"), QStringLiteral("C"));
    if (aba == QLatin1String("C"))
        FTipoAbas = TTipoAbas::taColecao;
    else if (aba == QLatin1String("L"))
        FTipoAbas = TTipoAbas::taLinha;
    else if (aba == QLatin1String("G"))
        FTipoAbas = TTipoAbas::taGrupo;
    // 4. The later pages build their controls.
    CriarPaginaFotos();
    CriarProdutos();
    CriarPaginaDetalhes();
    CriarPaginaCaixas();
    CriarPaginaMarketing();
    // 5. The no-image thumbnail.
    FThumbSemImage = Imagens::GerarThumb(LoadBitmapFromResource(QStringLiteral("semimagem")));
    // 6 to 10.
    CriarBotoesPaginas();
    AplicarLayoutInicial();
    FRefList.clear();
    CriarBotoesGaleria();
    btFotosClick();
    // 12. The marketing list, item 0 selected.
    CarregarMarketing(0);
    // 13 and 14: the strip sits in pgFotos (paginasChange docked it); the strip is still empty.
    setApenasEmLinha(true);
    // 15.
    CriarFrames360();
}

void TfrmGaleria::CriarBotoesPaginas()
{
    struct Pagina {
        QWidget* pagina;
        const char* imagem;
        const char* texto;
    };
    const Pagina lista[] = {{pgFotos, "fotos", "Fotos"},
                            {pgDetalhes, "detalhes", "Detalhes"},
                            {pgCaixas, "caixas", "Caixas"},
                            {pgMarketing, "marketing", "Marketing"}};
    const int altura = 80;
    for (int i = 0; i < 4; ++i) {
        TTabButton* b = TTabButton::New(rectOpcoes, lista[i].pagina, QString::fromUtf8(lista[i].texto),
                                        QString::fromLatin1(lista[i].imagem));
        b->setObjectName(QStringLiteral("btPagina%1").arg(i));
        b->setGeometry(0, 61 + i * altura, rectOpcoes->width(), altura);
        b->setSelected(i == 0);
        connect(b, &TTabButton::OnClick, this, [this, b](QObject*) { SelecionarPagina(b); });
        b->show();
        FTabButtons.append(b);
    }
}

void TfrmGaleria::CriarBotoesGaleria()
{
    struct Ferramenta {
        const char* imagem;
        std::function<void(QObject*)> acao;
    };
    const Ferramenta lista[] = {{"pesquisar", [this](QObject* s) { acPesquisarExecute(s); }},
                                {"adicionar", [this](QObject* s) { acAdicionarExecute(s); }},
                                {"excluir", [this](QObject* s) { acExcluirExecute(s); }},
                                {"agrupar", [this](QObject* s) { acAgruparExecute(s); }}};
    const int altura = 36;
    for (int i = 0; i < 4; ++i) {
        TButtonGallery* b =
            TButtonGallery::New(rectTools, QString::fromLatin1(lista[i].imagem), lista[i].acao);
        b->setObjectName(QStringLiteral("btGaleria%1").arg(i));
        b->setGeometry(0, 2 + i * altura, rectTools->width() - 2, altura);
        b->show();
        FGalleryButtons.append(b);
    }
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

void TfrmGaleria::RegistrarEdicao(QLineEdit* Edit, std::function<void(QObject*)> Handler)
{
    // The handler lives with the edit, so it goes away with it.
    auto* m = new TManipuladorEdicao(Edit);
    m->Handler = Handler;
    connect(Edit, &QLineEdit::editingFinished, m, [Edit, m] { m->Handler(Edit); });
}

void TfrmGaleria::FormFocusChanged(QWidget*, QWidget* Novo)
{
    if (Novo && Novo->window() == this)
        FLastFocus = Novo;
}

void TfrmGaleria::FormClose()
{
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

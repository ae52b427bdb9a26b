// The details page: its controls, the layout presets of its left panel, the variant picker and the
// frame's selection signals. The list is in uPaginaDetalhesLista.cpp, the player in
// uPaginaDetalhesVideo.cpp.
#include "uPaginaDetalhes.h"

#include "uCatalogoDetalhes.h"
#include "uFormas.h"
#include "uItemGaleria.h"
#include "uKvButton.h"
#include "uKvControle.h"
#include "uKvImage.h"
#include "uKvLayoutManager.h"
#include "uKvPlayer.h"
#include "uAcoes.h"
#include "uSelecao.h"
#include "uResources.h"
#include "uServicos.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHideEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QVideoWidget>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

// Defined in another source file, so this declaration must match that definition. It is the
// picture shown when no variant is selected or the variant has none.
const QImage& SemImagemPadronizacao();

namespace {

// Makes a label at a fixed place, outside any layout. The size is adjusted after the font is set,
// because it is worked out from the font and text in force at that moment. The parent owns the
// label.
QLabel* Rotulo(QWidget* Pai, const QString& Nome, const QString& Texto, int X, int Y, int Px = 12,
               bool Negrito = false)
{
    auto* l = new QLabel(Texto, Pai);
    l->setObjectName(Nome);
    QFont f = l->font();
    f.setPixelSize(Px);
    f.setBold(Negrito);
    l->setFont(f);
    l->move(X, Y);
    l->adjustSize();
    return l;
}

TKvButton* Botao(QWidget* Pai, const QString& Nome, const QString& Imagem, const QString& Texto = {})
{
    auto* b = new TKvButton(Pai);
    b->setObjectName(Nome);
    b->setImage(Imagem);
    b->setText(Texto);
    // A button without text has its picture centred; with text, the picture goes to the left to
    // make room for it.
    b->setImageAlign(Texto.isEmpty() ? TKvImageAlign::Center : TKvImageAlign::Left);
    return b;
}

// One control of a preset: Align, Anchors, Height, X, Y, Visible, Width.
struct TValores {
    // The tables in CriarPresets fill these fields by position, so their order matters: {"Client",
    // LRB, 244, 0, 296, true, 179} means height 244, x 0, y 296, visible, width 179. The two texts
    // are bare pointers and expect string literals.
    const char* Align;
    const char* Anchors;
    int Height, X, Y;
    bool Visible;
    int Width;
};

// The snapshot text of a preset over layPlayer, layDetalheInformativo, layDetalheInfo, rectDetalhe
// and layPlayer360, in that order.
QString Snapshot(const TValores (&v)[5])
{
    // The names are matched to the values by position, so this order, the rows of every table in
    // CriarPresets and its list of controls must change together.
    static const char* const nomes[5] = {"layPlayer", "layDetalheInformativo", "layDetalheInfo",
                                         "rectDetalhe", "layPlayer360"};
    QString t;
    // One block per control, closed by a blank line. Each arg() fills the lowest-numbered
    // placeholders left, so the calls must follow the order %1 to %8. The fourth row of the image
    // table gives a block named rectDetalhe with Align Top, Height 143, X 0, Y 20, True and Width
    // 178.
    for (int i = 0; i < 5; ++i)
        t += u"[%1\nAlign:TAlignLayout = %2\nAnchors:TAnchors = %3\nHeight:Single = %4\nPosition->X:Single = "
             u"%5\n"
             "Position->Y:Single = %6\nVisible:Boolean = %7\nWidth:Single = %8]\n\n"_s
                 .arg(QString::fromLatin1(nomes[i]))
                 .arg(QString::fromLatin1(v[i].Align), QString::fromLatin1(v[i].Anchors))
                 .arg(v[i].Height)
                 .arg(v[i].X)
                 .arg(v[i].Y)
                 .arg(v[i].Visible ? u"True"_s : u"False"_s)
                 .arg(v[i].Width);
    return t;
}

}  // namespace

TPaginaDetalhes::TPaginaDetalhes(TSelecao* Selecao, TAcoes* Acoes, TdmGlobal* Global, QWidget* parent)
    : QWidget(parent), FSelecao(Selecao), FAcoes(Acoes), FGlobal(Global)
{
    setObjectName(u"paginaDetalhes"_s);
    // The widgets come first: the presets refer to them by object name, and loading one before
    // they exist would find nothing to arrange. The selection's signals are connected last, so no
    // handler can meet a half-built page.
    CriarComponentes();
    CriarPresets();
    // Stored with "360" selected; the window shows "Image" from its creation on.
    LayoutManager->setSelectedLayout(3);
    // Item 0 is "Image", the first preset added by CriarPresets.
    LayoutManager->Layouts().Items(0)->Load();
    AtualizarEstadoDetalhes();

    // The rotation stops when another reference or variant is selected or the page is left; the
    // list follows the selected variant while the page is shown, and is read again on showing it.
    connect(FSelecao, &TSelecao::ReferenciaMudou, this, [this](TItemGaleria* Referencia) {
        PararAnimacao360();
        ReferenciaSelecionada(Referencia);
    });
    // A reference's variants loaded: the left panel follows the detail the list selected meanwhile
    // (its first variant's first detail may be a 360 one), the image arrangement with none.
    connect(FSelecao, &TSelecao::PadronizacoesMudaram, this, [this] { CarregarLayoutDetalhe(); });
    // The picker is refreshed even while another page is shown, but the list is read only if this
    // page is active; otherwise the page change below reads it on arrival. A null variant is left
    // to PadronizacaoSelecionada, which empties the list itself.
    connect(FSelecao, &TSelecao::PadronizacaoMudou, this, [this](TItemGaleria* Padronizacao) {
        PararAnimacao360();
        PadronizacaoSelecionada(Padronizacao);
        if (Padronizacao && PaginaAtiva())
            CarregarDetalhes(0);
    });
    // Leaving is handled before arriving, and each test looks at its own side of the change, so a
    // move between two other pages does nothing here.
    connect(FSelecao, &TSelecao::PaginaMudou, this, [this](TPagina Nova, TPagina Anterior) {
        if (Anterior == TPagina::pgDetalhes)
            PararReproducao();
        if (Nova == TPagina::pgDetalhes)
            CarregarDetalhes(0);
    });
}

TPaginaDetalhes::~TPaginaDetalhes()
{
    // This body runs before the base class deletes the child widgets, so the updates have stopped
    // and the player is released while everything they use still exists.
    TrackUpdate->stop();
    MovPlayer->Liberar();
}

// Chooses the left panel's preset from the selected detail's type. With another page active or no
// detail selected, info is null and the image preset is loaded.
void TPaginaDetalhes::CarregarLayoutDetalhe()
{
    const TDetalheInfo* info = PaginaAtiva() ? Info(FSelectedDetail) : nullptr;
    // These numbers are positions in the order CriarPresets adds the presets: 0 Image, 1 Video, 3
    // 360. Reordering them there would load the wrong arrangement here. Number 2, Informativo, is
    // not chosen in this method.
    int k = 0;
    if (info && info->Tipo == TDetalheTipo::tp360)
        k = 3;
    else if (info && info->Tipo == TDetalheTipo::tpVideo)
        k = 1;
    LayoutManager->Layouts().Items(k)->Load();
}

bool TPaginaDetalhes::PaginaAtiva() const { return FSelecao->Pagina() == TPagina::pgDetalhes; }

// Leaving the page can bring this call twice, from the page signal and from hideEvent; the test on
// Tocando() keeps the second one from stopping a player that no longer plays.
void TPaginaDetalhes::PararReproducao()
{
    PararAnimacao360();
    if (MovPlayer->Tocando())
        MovPlayer->Parar();
}

void TPaginaDetalhes::hideEvent(QHideEvent* e)
{
    // Another page took the place of this one (a minimised window is no reason to stop).
    if (!e->spontaneous())
        PararReproducao();
    QWidget::hideEvent(e);
}

void TPaginaDetalhes::CriarComponentes()
{
    // Three columns: the outer two have fixed widths of 179 and 184, and the middle one, the only
    // one added with a stretch, takes whatever the window leaves.
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);

    // Left: the variant picker, the editing panel, the callouts and the player.
    layoutDetalheInfo = new TRetangulo(this, QColor(0xFFF4F4F4), QColor(0xFFD0D0D0), 1, Qt::RightEdge);
    layoutDetalheInfo->setObjectName(u"layoutDetalheInfo"_s);
    layoutDetalheInfo->setFixedWidth(179);
    auto* dock = new TKvDockLayout(layoutDetalheInfo);
    // The top 20 pixels are kept free for the title placed by hand at y = 3; the presets start
    // their first panel at y = 20 to match.
    dock->setContentsMargins(0, 20, 0, 0);
    Rotulo(layoutDetalheInfo, u"lblDetalhePadTitulo"_s, u"Padronização"_s, 8, 3, 11, true);
    CriarPainelEsquerdo();
    l->addWidget(layoutDetalheInfo);

    // Middle: the video view, the picture and the 360 strip.
    layResource = new QWidget(this);
    layResource->setObjectName(u"layResource"_s);
    auto* meio = new QVBoxLayout(layResource);
    meio->setContentsMargins(0, 0, 0, 0);
    meio->setSpacing(0);
    // A grid with a single cell in use: the picture goes to 0,0 and VideoDetalhe() later adds the
    // video and its notice to the same cell, so they share one area and take turns in it.
    auto* pilha = new QWidget(layResource);
    FGradeMidia = new QGridLayout(pilha);
    FGradeMidia->setContentsMargins(0, 0, 0, 0);
    imgDetalhe = new TKvImage(pilha);
    imgDetalhe->setObjectName(u"imgDetalhe"_s);
    // Filled with the page's own background, the viewer is opaque: repainting it (every
    // selection) does not repaint the panels behind it.
    imgDetalhe->setAutoFillBackground(true);
    imgDetalhe->setBitmap(LoadBitmapFromResource(u"detalhe"_s));
    FGradeMidia->addWidget(imgDetalhe, 0, 0);
    meio->addWidget(pilha, 1);
    src360 = new QScrollArea(layResource);
    src360->setObjectName(u"src360"_s);
    src360->setFixedHeight(110);
    src360->setFrameShape(QFrame::NoFrame);
    src360->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    src360->setFocusPolicy(Qt::NoFocus);
    // Created without a parent because setWidget() hands it to the scroll area, which then owns
    // it.
    lay360 = new QWidget;
    lay360->setObjectName(u"lay360"_s);
    src360->setWidget(lay360);
    src360->hide();
    meio->addWidget(src360);
    l->addWidget(layResource, 1);

    // Right: the list.
    layDetalhes = new TRetangulo(this, QColor(0xFFF4F4F4), QColor(0xFFD0D0D0), 1, Qt::LeftEdge);
    layDetalhes->setObjectName(u"layDetalhes"_s);
    layDetalhes->setFixedWidth(184);
    auto* direita = new QVBoxLayout(layDetalhes);
    direita->setContentsMargins(1, 0, 0, 0);
    direita->setSpacing(2);
    lblDetalhes = new QLabel(u"Detalhes"_s, layDetalhes);
    lblDetalhes->setObjectName(u"lblDetalhes"_s);
    lblDetalhes->setAlignment(Qt::AlignCenter);
    QFont f = lblDetalhes->font();
    f.setPixelSize(14);
    f.setBold(true);
    lblDetalhes->setFont(f);
    lblDetalhes->setFixedHeight(26);
    direita->addWidget(lblDetalhes);
    auto* botoes = new QHBoxLayout;
    botoes->setContentsMargins(2, 0, 2, 0);
    btDetalheAdicionar = Botao(layDetalhes, u"btDetalheAdicionar"_s, u"adicionar_pequeno"_s, u"Adicionar"_s);
    btDetalheExcluir = Botao(layDetalhes, u"btDetalheExcluir"_s, u"excluir_pequeno"_s, u"Remover"_s);
    for (TKvButton* b : {btDetalheAdicionar, btDetalheExcluir}) {
        b->setImageSize(16);
        b->setFixedHeight(26);
        botoes->addWidget(b);
    }
    direita->addLayout(botoes);
    srcDetalhe = new QScrollArea(layDetalhes);
    srcDetalhe->setObjectName(u"srcDetalhe"_s);
    srcDetalhe->setFrameShape(QFrame::NoFrame);
    srcDetalhe->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    srcDetalhe->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The tiles are chosen with the mouse; a Tab stop here would show no focus.
    srcDetalhe->setFocusPolicy(Qt::NoFocus);
    // As with the 360 strip, the scroll area becomes the owner at setWidget().
    layDetalheLista = new QWidget;
    layDetalheLista->setObjectName(u"layDetalheLista"_s);
    srcDetalhe->setWidget(layDetalheLista);
    direita->addWidget(srcDetalhe, 1);
    l->addWidget(layDetalhes);

    connect(btDetalheAdicionar, &TKvButton::OnClick, this, [this](QObject*) { btDetalheAdicionarClick(); });
    connect(btDetalheExcluir, &TKvButton::OnClick, this, [this](QObject*) { btDetalheExcluirClick(); });
    connect(FAcoes->Acao(TAcao::acDetalheImagem), &QAction::triggered, this,
            [this] { acDetalheImagemExecute(); });
    connect(FAcoes->Acao(TAcao::acDetalheVideo), &QAction::triggered, this,
            [this] { acDetalheVideoExecute(); });
    connect(FAcoes->Acao(TAcao::acDetalhe360), &QAction::triggered, this, [this] { acDetalhe360Execute(); });
    // The actions belong to TAcoes rather than to this page; they are enabled here once their
    // handlers are connected.
    FAcoes->Acao(TAcao::acDetalheImagem)->setEnabled(true);
    FAcoes->Acao(TAcao::acDetalheVideo)->setEnabled(true);
    FAcoes->Acao(TAcao::acDetalhe360)->setEnabled(true);

    // The picture menu of the viewer: the detail's picture or the 360 frame shown.
    popupImagemDetalhe = new QMenu(this);
    popupImagemDetalhe->setObjectName(u"popupImagemDetalhe"_s);
    mnuDetalheAbrir = popupImagemDetalhe->addAction(u"Abrir"_s);
    mnuDetalheAbrir->setObjectName(u"mnuDetalheAbrir"_s);
    mnuDetalheSalvar = popupImagemDetalhe->addAction(u"Salvar"_s);
    mnuDetalheSalvar->setObjectName(u"mnuDetalheSalvar"_s);
    popupImagemDetalhe->addSeparator();
    mnuDetalheCopiar = popupImagemDetalhe->addAction(u"Copiar"_s);
    mnuDetalheCopiar->setObjectName(u"mnuDetalheCopiar"_s);
    mnuDetalheColar = popupImagemDetalhe->addAction(u"Colar"_s);
    mnuDetalheColar->setObjectName(u"mnuDetalheColar"_s);
    // "Abrir" and a double click on the picture share one handler, so both do the same.
    connect(mnuDetalheAbrir, &QAction::triggered, this, [this] { imgDetalheDblClick(); });
    connect(mnuDetalheSalvar, &QAction::triggered, this, [this] { mnuDetalheSalvarClick(); });
    connect(mnuDetalheCopiar, &QAction::triggered, this, [this] { mnuDetalheCopiarClick(); });
    connect(mnuDetalheColar, &QAction::triggered, this, [this] { mnuDetalheColarClick(); });

    // The filter object is a child of the page and lives as long as it does. Returning true ends
    // the event here, so the viewer does not act on it as well; everything else returns false and
    // goes on to the viewer.
    imgDetalhe->installEventFilter(new TFiltroEventos(this, [this](QObject*, QEvent* e) {
        if (e->type() == QEvent::MouseButtonDblClick &&
            static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
            imgDetalheDblClick();
            return true;
        }
        if (e->type() == QEvent::ContextMenu) {
            // Runs before the menu opens, so whatever it changes in the entries is in place when
            // they are shown.
            popupImagemDetalhePopup();
            popupImagemDetalhe->popup(static_cast<QContextMenuEvent*>(e)->globalPos());
            return true;
        }
        return false;
    }));
    // These three come last, when the viewer, the strip and the left panel's containers already
    // exist.
    CriarPlayer();
    CriarInformativos360();
    CriarGiro360();
}

// Creates the left panel's containers and the controls of two of them. The containers get no
// geometry here: their place, size and visibility come from the presets, which find them by object
// name, so renaming one means changing the names in CriarPresets and Snapshot too.
void TPaginaDetalhes::CriarPainelEsquerdo()
{
    rectDetalhe = new TKvControle(layoutDetalheInfo);
    rectDetalhe->setObjectName(u"rectDetalhe"_s);
    rectDetalhe->setStyleSheet(u"#rectDetalhe { background: white; border-bottom: 1px solid #D0D0D0; }"_s);
    // Without this attribute a plain QWidget subclass does not paint the background and border its
    // style sheet gives it.
    rectDetalhe->setAttribute(Qt::WA_StyledBackground);
    imgDetalhePad = new TKvImage(rectDetalhe);
    imgDetalhePad->setObjectName(u"imgDetalhePad"_s);
    imgDetalhePad->setGeometry(8, 4, 162, 110);
    imgDetalhePad->setBitmap(SemImagemPadronizacao());
    imgDetalhePad->setCursor(Qt::PointingHandCursor);
    lblDetalhePad = Rotulo(rectDetalhe, u"lblDetalhePad"_s, QString(), 8, 118, 12);
    // From x = 8 the label ends at 146, short of the arrow at 150. PadronizacaoSelecionada
    // shortens the title to this same width.
    lblDetalhePad->setFixedWidth(138);
    lblDetalhePad->setCursor(Qt::PointingHandCursor);
    imgSetaBaixo = new TKvImage(rectDetalhe);
    imgSetaBaixo->setObjectName(u"imgSetaBaixo"_s);
    imgSetaBaixo->setBitmap(LoadBitmapFromResource(u"seta_baixo"_s));
    imgSetaBaixo->setGeometry(150, 116, 20, 20);
    imgSetaBaixo->setCursor(Qt::PointingHandCursor);
    // Picture, name and arrow behave as one drop-down button. Acting on the release rather than
    // the press means the button is already up when the pop-up opens.
    for (QWidget* w : {static_cast<QWidget*>(imgDetalhePad), static_cast<QWidget*>(lblDetalhePad),
                       static_cast<QWidget*>(imgSetaBaixo)})
        w->installEventFilter(new TFiltroEventos(this, [this](QObject*, QEvent* e) {
            if (e->type() == QEvent::MouseButtonRelease &&
                static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
                popupPadronizacaoClick();
                return true;
            }
            return false;
        }));

    layDetalheInfo = new TKvControle(layoutDetalheInfo);
    layDetalheInfo->setObjectName(u"layDetalheInfo"_s);
    lblDetalheTipo = Rotulo(layDetalheInfo, u"lblDetalheTipo"_s, u"Editar detalhe"_s, 8, 8, 14, true);
    Rotulo(layDetalheInfo, u"lblDetalheDescricao"_s, u"Descrição"_s, 8, 38);
    edtDetalheDescricao = new QLineEdit(layDetalheInfo);
    edtDetalheDescricao->setObjectName(u"edtDetalheDescricao"_s);
    edtDetalheDescricao->setGeometry(8, 56, 163, 26);
    // The limit comes from the catalogue's own constant, so the field does not accept a longer
    // text than that.
    edtDetalheDescricao->setMaxLength(Catalogo::TamanhoDescricaoDetalhe);
    Rotulo(layDetalheInfo, u"lblDetalheExibir"_s, u"Exibir"_s, 8, 88);
    cbDetalheExibir = new QComboBox(layDetalheInfo);
    cbDetalheExibir->setObjectName(u"cbDetalheExibir"_s);
    cbDetalheExibir->setGeometry(8, 106, 163, 26);
    // What the user types is stored; text put there by the page is not.
    connect(edtDetalheDescricao, &QLineEdit::textEdited, this,
            [this](const QString& t) { edtDetalheDescricaoChange(t); });
    // Unlike textEdited above, this signal also fires when code changes the index, so
    // cbDetalheExibirChange is called while the page itself fills or resets the list, not only for
    // the user's choice.
    connect(cbDetalheExibir, &QComboBox::currentIndexChanged, this,
            [this](int i) { cbDetalheExibirChange(i); });

    // A child of layDetalheInfo, unlike the other containers, so its preset position counts from
    // that panel's top: y = 136 is just under the combo box, which ends at 106 + 26 = 132.
    layPlayer360 = new TKvControle(layDetalheInfo);
    layPlayer360->setObjectName(u"layPlayer360"_s);

    layDetalheInformativo = new TKvControle(layoutDetalheInfo);
    layDetalheInformativo->setObjectName(u"layDetalheInformativo"_s);

    layPlayer = new TKvControle(layoutDetalheInfo);
    layPlayer->setObjectName(u"layPlayer"_s);
    // In the video preset layPlayer covers y 296 to 390, inside the area of its sibling
    // layDetalheInfo (163 to 412). It has to be on top or that panel would cover it.
    layPlayer->raise();
}

void TPaginaDetalhes::CriarPresets()
{
    // The order in which the presets are added below is their index, and the constructor and
    // CarregarLayoutDetalhe load them by that index.
    LayoutManager = new TKvLayoutManager(this);
    LayoutManager->setObjectName(u"LayoutManager"_s);
    const QStringList controles{u"layPlayer"_s, u"layDetalheInformativo"_s, u"layDetalheInfo"_s,
                                u"rectDetalhe"_s, u"layPlayer360"_s};
    const char* const L = "akLeft,akTop";
    const char* const LR = "akLeft,akTop,akRight";
    const char* const LRB = "akLeft,akTop,akRight,akBottom";
    // The visible panels follow on from each other: rectDetalhe from 20 to 163, layDetalheInfo
    // from there with 133 to 296, and the callouts, aligned Client, take the rest. Changing one
    // height means moving what stands below it.
    const TValores image[5] = {{"None", L, 115, 8, 274, false, 161},
                               {"Client", LRB, 244, 0, 296, true, 179},
                               {"Top", LR, 133, 0, 163, true, 179},
                               {"Top", LR, 143, 0, 20, true, 178},
                               {"None", L, 94, 8, 136, false, 161}};
    // layDetalheInfo grows to 249 here to hold the player over its lower part, and the callouts
    // are hidden.
    const TValores video[5] = {{"None", L, 94, 8, 296, true, 161},
                               {"Top", LR, 160, 0, 313, false, 177},
                               {"Top", LR, 249, 0, 163, true, 179},
                               {"Top", LR, 143, 0, 20, true, 178},
                               {"None", L, 94, 8, 136, false, 161}};
    // The callouts have a fixed height of 192 here instead of filling the panel, and start at 163
    // + 135 = 298, where layDetalheInfo ends.
    const TValores informativo[5] = {{"None", L, 115, 8, 274, false, 161},
                                     {"Top", LR, 192, 0, 298, true, 179},
                                     {"Top", LR, 135, 0, 163, true, 179},
                                     {"Top", LR, 143, 0, 20, true, 178},
                                     {"None", L, 94, 8, 136, false, 161}};
    // The same tall layDetalheInfo as for video, but the 360 player inside it is the visible one:
    // 136 + 94 = 230, within its 249.
    const TValores p360[5] = {{"None", L, 94, 8, 296, false, 161},
                              {"Top", LR, 160, 0, 313, false, 177},
                              {"Top", LR, 249, 0, 163, true, 179},
                              {"Top", LR, 143, 0, 20, true, 178},
                              {"None", L, 94, 8, 136, true, 161}};
    // The entries hold references to the tables above, not copies; that is enough because the loop
    // below turns each table into text before the method ends.
    const struct {
        QString nome;
        const TValores (&valores)[5];
        bool designVisible;
    } presets[] = {{u"Image"_s, image, true},
                   {u"Video"_s, video, true},
                   {u"Informativo"_s, informativo, true},
                   {u"360"_s, p360, false}};
    for (const auto& p : presets) {
        TKvLayoutStyleItem* item = LayoutManager->Layouts().Add();
        item->setName(p.nome);
        item->setControls(controles);
        QStringList props{u"position->x"_s, u"position->y"_s, u"visible"_s, u"anchors"_s,
                          u"align"_s,       u"width"_s,       u"height"_s};
        // The 360 preset alone goes without this property, hence the flag in the table.
        if (p.designVisible)
            props.append(u"designvisible"_s);
        item->setProperties(props);
        item->setStyleText(Snapshot(p.valores));
    }
}

// --- The variant picker ---

void TPaginaDetalhes::popupPadronizacaoClick()
{
    // A pop-up still open is closed first, so that two never stand at once; WA_DeleteOnClose then
    // frees it.
    if (FPopupPadronizacao)
        FPopupPadronizacao->close();
    // Only the selected variant: there is nothing to choose from.
    const QList<TItemGaleria*>& variantes = FSelecao->Padronizacoes();
    // none_of is also true for an empty list, so a reference whose variants are absent gets the
    // same message as one with a single, selected variant.
    if (std::none_of(variantes.cbegin(), variantes.cend(),
                     [this](TItemGaleria* v) { return v != FSelecao->Padronizacao(); })) {
        Mensagens::Informacao(u"Esta referência não tem outras padronizações."_s, this);
        return;
    }
    // Qt::Popup makes a click outside close the window, and with WA_DeleteOnClose closing also
    // deletes it and its entries. No other code has to free them.
    auto* popup = new QFrame(this, Qt::Popup);
    popup->setObjectName(u"popupPadronizacao"_s);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setStyleSheet(u"#popupPadronizacao { background: white; border: 1px solid #A0A0A0; }"_s);
    popup->resize(layoutDetalheInfo->width(), srcDetalhe->height() + 24);
    auto* l = new QVBoxLayout(popup);
    l->setContentsMargins(1, 1, 1, 1);
    auto* scr = new QScrollArea(popup);
    scr->setObjectName(u"scrPopupPadronizacao"_s);
    scr->setFrameShape(QFrame::NoFrame);
    scr->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scr->setStyleSheet(u"QScrollArea, QScrollArea > QWidget > QWidget { background: white; }"_s);
    auto* conteudo = new QWidget;
    const QList<TItemGaleria*>& lista = FSelecao->Padronizacoes();
    int n = 0;
    // The entries' width leaves out the two one-pixel margins and the vertical scroll bar, so a
    // bar that appears does not hide part of them.
    const int largura = popup->width() - 2 - scr->verticalScrollBar()->sizeHint().width();
    // i is the place in the full list and n the row in the pop-up; they part after the selected
    // variant is skipped. With four variants and number 1 selected, 0, 2 and 3 stand at y = 1, 123
    // and 245, and the content is 3 * 122 + 2 = 368 high.
    for (int i = 0; i < lista.size(); ++i) {
        TItemGaleria* pad = lista.at(i);
        if (pad == FSelecao->Padronizacao())
            continue;
        auto* e = new TItemGaleria(conteudo);
        e->setObjectName(u"padronizacaoPopup%1"_s.arg(i));
        e->setGeometry(0, 122 * n + 1, largura, 122);
        e->setBitmap(pad->Bitmap());
        e->setTitulo(pad->Titulo());
        // The key holds the place in the selection's list, not the row shown;
        // PadronizacaoPopupClick reads it back to find the variant.
        e->setKeyValue(QString::number(i));
        e->OnClick = [this](TItemGaleria* t) { PadronizacaoPopupClick(t); };
        ++n;
    }
    conteudo->setFixedSize(largura, 122 * n + 2);
    scr->setWidget(conteudo);
    l->addWidget(scr);
    FPopupPadronizacao = popup;
    // The label's lower left corner in screen coordinates, which a top-level window needs.
    popup->move(lblDetalhePad->mapToGlobal(QPoint(0, lblDetalhePad->height())));
    popup->show();
}

void TPaginaDetalhes::PadronizacaoPopupClick(TItemGaleria* Entrada)
{
    QPointer<QWidget> popup = FPopupPadronizacao;
    bool ok = false;
    // The index is read while the entry surely exists, since closing the pop-up deletes it. A null
    // entry gives -1 and a key that is not a number leaves ok false; both end without a selection.
    const int i = Entrada ? Entrada->KeyValue().toInt(&ok) : -1;
    const QList<TItemGaleria*>& lista = FSelecao->Padronizacoes();
    // Close first: the variant's own click reloads the details, and the entry goes with the pop-up.
    if (popup)
        popup->close();
    // The bounds are checked again because the list may have changed since the pop-up was filled.
    // Calling the variant's own OnClick makes a choice here take the same path as a click on that
    // variant itself.
    if (ok && i >= 0 && i < lista.size() && lista.at(i)->OnClick)
        lista.at(i)->OnClick(lista.at(i));
}

// --- The frame's selection ---

QVideoWidget* TPaginaDetalhes::VideoDetalhe()
{
    // Made for the first video: creating a video widget starts Qt's media back-end, which a
    // session without videos need not wait for.
    if (!movControl) {
        // Given the same parent as the picture because stackUnder() orders only siblings. It
        // starts hidden and beneath the picture, so creating it does not change what is on screen.
        movControl = new QVideoWidget(imgDetalhe->parentWidget());
        movControl->setObjectName(u"movControl"_s);
        movControl->hide();
        FGradeMidia->addWidget(movControl, 0, 0);
        movControl->stackUnder(imgDetalhe);
        // The player receives its output here, so VideoDetalhe() has to be called before a video
        // can be seen.
        MovPlayer->setVideoOutput(movControl);
        lblVideoAviso = NovoAvisoVideo(imgDetalhe->parentWidget(), u"lblVideoAviso"_s);
        FGradeMidia->addWidget(lblVideoAviso, 0, 0);
    }
    return movControl;
}

// A change of reference alone alters nothing in the picker; its picture and name change with the
// variant.
void TPaginaDetalhes::ReferenciaSelecionada(TItemGaleria*) {}

// Brings the picker's picture and name in line with the selected variant. It does not read the
// list for a new variant; the constructor's handler does that after this call, and only on the
// active page.
void TPaginaDetalhes::PadronizacaoSelecionada(TItemGaleria* Padronizacao)
{
    // With no variant the list is reloaded to empty it even if the page is not active, but only
    // when it still holds something, so repeated null signals cost nothing.
    if (!Padronizacao) {
        lblDetalhePad->clear();
        imgDetalhePad->setBitmap(SemImagemPadronizacao());
        // The product or its variants went away: the list goes with them.
        if (!FDetalhes.isEmpty() || FSelectedDetail)
            CarregarDetalhes(0);
        return;
    }
    // Cut with an ellipsis at the right to the label's fixed width, so a long title does not run
    // under the arrow.
    lblDetalhePad->setText(lblDetalhePad->fontMetrics().elidedText(Padronizacao->Titulo(), Qt::ElideRight,
                                                                   lblDetalhePad->width()));
    const QImage foto = Padronizacao->Bitmap();
    // A variant without a picture must replace the previous one's with the placeholder, or the
    // picker would go on showing another variant.
    if (foto.isNull())
        imgDetalhePad->setBitmap(SemImagemPadronizacao());
    else
        imgDetalhePad->setBitmap(foto);
}

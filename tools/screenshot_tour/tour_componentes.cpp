// The visual components, the image editor and the built-in pictures.
#include "Tour.h"

#include "uButtonGallery.h"
#include "uImageEditor.h"
#include "uKvButton.h"
#include "uKvImage.h"
#include "uKvVirtualNumPad.h"
#include "uResources.h"
#include "uTabButton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
// A bold caption; the parent owns it.
QLabel* Titulo(const QString& t, QWidget* pai)
{
    auto* l = new QLabel(t, pai);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// A product photo as a camera would give it: a dark shoe-like shape on a white sweep.
QImage FotoDeProduto(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The shape is drawn in 1600 x 1067 coordinates and scaled to the size asked for: at 480 x 320
    // the factor is 0.3, so the heel at x 330 lands at 99.
    p.scale(w / 1600.0, h / 1067.0);
    QPainterPath sola;
    // The outline runs from the left end over the upper to the right end at x 1300, then back
    // along the bottom; closeSubpath joins it to the start.
    sola.moveTo(330, 700);
    sola.cubicTo(330, 560, 520, 520, 640, 430);
    sola.cubicTo(720, 370, 760, 330, 860, 340);
    sola.cubicTo(930, 350, 960, 420, 1040, 470);
    sola.cubicTo(1150, 530, 1290, 540, 1300, 640);
    sola.lineTo(1300, 720);
    sola.cubicTo(900, 745, 600, 745, 330, 720);
    sola.closeSubpath();
    QLinearGradient g(0, 330, 0, 740);
    g.setColorAt(0, QColor(0x5A, 0x3A, 0x26));
    g.setColorAt(1, QColor(0x2E, 0x1D, 0x13));
    p.fillPath(sola, g);
    p.fillRect(QRectF(320, 715, 990, 28), QColor(0x22, 0x22, 0x22));
    p.setPen(QPen(QColor(0xE8, 0xD9, 0xC0), 5));
    // Four slanted laces, each 40 to the right of and 18 below the one before: the last runs from
    // (820, 484) to (880, 454).
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(700 + i * 40, 430 + i * 18), QPointF(760 + i * 40, 400 + i * 18));
    p.setPen(Qt::NoPen);
    // Black at alpha 28 of 255, about 11 percent, gives a soft shadow under the sole.
    p.setBrush(QColor(0, 0, 0, 28));
    p.drawEllipse(QRectF(340, 735, 960, 40));
    return img;
}

QWidget* Imagens()
{
    auto* w = new QWidget;
    w->setWindowTitle(QStringLiteral("TKvImage"));
    w->resize(980, 420);
    auto* grade = new QGridLayout(w);
    struct Caso {
        QString legenda;
        TKvImageAlignment a;
    };
    const Caso casos[] = {{QStringLiteral("iaCenter"), TKvImageAlignment::iaCenter},
                          {QStringLiteral("iaTopLeft"), TKvImageAlignment::iaTopLeft},
                          {QStringLiteral("iaBottomRight"), TKvImageAlignment::iaBottomRight}};
    // Columns 0 to 2 take the alignments; col is then 3, where the selection example goes.
    int col = 0;
    for (const Caso& c : casos) {
        grade->addWidget(Titulo(c.legenda, w), 0, col);
        auto* img = new TKvImage(w);
        img->setFixedSize(220, 190);
        img->setAlignment(c.a);
        img->setStyleSheet(QStringLiteral("background: #E9EDF2"));
        // Without this attribute a QWidget subclass may ignore the background of its style sheet,
        // and the edges of the box would not show around the picture.
        img->setAttribute(Qt::WA_StyledBackground);
        img->setBitmap(FotoDeProduto(480, 320));
        grade->addWidget(img, 1, col++);
    }
    grade->addWidget(Titulo(QStringLiteral("Seleção (ifSelection)"), w), 0, col);
    auto* sel = new TKvImage(w);
    sel->setFixedSize(220, 190);
    sel->setBitmap(FotoDeProduto(480, 320));
    // ApplyFilter gets the address of this object. Static storage keeps that address valid after
    // the function returns, while the widget is still to be painted.
    static TKvFilterConfigSelection cfg;
    cfg.Opacity = 0.55f;
    cfg.Color = 0xFF000000;
    QPainterPath janela;
    janela.addEllipse(QRectF(60, 40, 110, 70));
    cfg.Paths = {janela};
    cfg.Border = true;
    cfg.BorderColor = 0xFFFFFFFF;
    sel->ApplyFilter(TKvImageFilter::ifSelection, &cfg);
    grade->addWidget(sel, 1, col);

    // Rows 2 and 3 are shared by two blocks: the markers span columns 0 and 1, the picture for no
    // image columns 2 and 3.
    grade->addWidget(Titulo(QStringLiteral("Marcadores (ColorFill)"), w), 2, 0, 1, 2);
    auto* linha = new QHBoxLayout;
    // The same marker bitmap four times; only the fill colour differs.
    for (QRgb cor : {0xFFD0473Cu, 0xFF3D8BD8u, 0xFF2E9B57u, 0xFFE8A33Du}) {
        auto* m = new TKvImage(w);
        m->setFixedSize(48, 48);
        m->setBitmap(LoadBitmapFromResource(QStringLiteral("marcador")));
        m->setColorFillValue(cor);
        m->setColorFill(true);
        linha->addWidget(m);
    }
    // The stretch takes the spare width, so the markers stay together at the left.
    linha->addStretch(1);
    grade->addLayout(linha, 3, 0, 1, 2);
    grade->addWidget(Titulo(QStringLiteral("Sem imagem"), w), 2, 2, 1, 2);
    auto* sem = new TKvImage(w);
    sem->setMinimumSize(220, 150);
    sem->setBitmap(LoadBitmapFromResource(QStringLiteral("semimagem")));
    grade->addWidget(sem, 3, 2, 1, 2);
    return w;
}

// Takes the icon by its resource name and fixes the button's size, so the layouts can't stretch it
// and it shows at the size given.
TKvButton* Botao(QWidget* pai, const QString& texto, const QString& icone, TKvImageAlign a, float s,
                 QSize tam)
{
    auto* b = new TKvButton(pai);
    b->setText(texto);
    b->setImage(icone);
    b->setImageSize(s);
    b->setImageAlign(a);
    b->setFixedSize(tam);
    return b;
}

QWidget* Botoes()
{
    auto* w = new QWidget;
    w->setWindowTitle(QStringLiteral("Botões"));
    w->resize(760, 420);
    w->setStyleSheet(QStringLiteral("QWidget#fundo { background: white; }"));
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 12, 0);

    auto* opcoes = new QWidget(w);
    // The name is what the #rectOpcoes selector below matches; it keeps the background to this
    // panel instead of passing it to the buttons inside.
    opcoes->setObjectName(QStringLiteral("rectOpcoes"));
    opcoes->setFixedWidth(82);
    opcoes->setStyleSheet(QStringLiteral("#rectOpcoes { background: #F8F8FF; }"));
    auto* vo = new QVBoxLayout(opcoes);
    vo->setContentsMargins(0, 0, 0, 0);
    vo->setSpacing(0);
    auto* logo = new TKvImage(opcoes);
    logo->setFixedHeight(60);
    logo->setBitmap(LoadBitmapFromResource(QStringLiteral("logo")));
    vo->addWidget(logo);
    TTabButton* primeira = nullptr;
    // Only the first entry spells out std::pair: the list's type is deduced from it and the other
    // braces convert to that type.
    for (auto [texto, icone] : {std::pair{"Fotos", "fotos"},
                                {"Detalhes", "detalhes"},
                                {"Caixas", "caixas"},
                                {"Marketing", "marketing"}}) {
        TTabButton* t = TTabButton::New(opcoes, nullptr, QString::fromUtf8(texto), QString::fromUtf8(icone));
        if (!primeira)
            primeira = t;
    }
    // One tab is selected so that the picture shows both looks. primeira is set by then, as the
    // list above is not empty.
    primeira->setSelected(true);
    vo->addStretch(1);
    h->addWidget(opcoes);

    auto* tools = new QWidget(w);
    tools->setObjectName(QStringLiteral("rectTools"));
    tools->setFixedWidth(48);
    tools->setStyleSheet(
        QStringLiteral("#rectTools { background: #FFFFFF; border-right: 1px solid #D5D7DB; }"));
    auto* vt = new QVBoxLayout(tools);
    vt->setContentsMargins(0, 8, 0, 0);
    vt->setSpacing(2);
    // The action is an empty function, since nothing clicks these buttons in the tour.
    for (const char* n : {"pesquisar", "adicionar", "excluir", "agrupar"})
        TButtonGallery::New(tools, QString::fromUtf8(n), std::function<void(QObject*)>());
    vt->addStretch(1);
    h->addWidget(tools);

    auto* direita = new QWidget(w);
    auto* v = new QVBoxLayout(direita);
    v->setSpacing(10);
    v->addWidget(Titulo(QStringLiteral("TKvButton (ImageAlign Left, 24)"), direita));
    auto* l1 = new QHBoxLayout;
    l1->addWidget(
        Botao(direita, QStringLiteral(" OK"), QStringLiteral("ok"), TKvImageAlign::Left, 24, {89, 32}));
    l1->addWidget(Botao(direita, QStringLiteral(" Cancelar"), QStringLiteral("cancelar"), TKvImageAlign::Left,
                        24, {101, 32}));
    l1->addWidget(Botao(direita, QStringLiteral(" Salvar"), QStringLiteral("salvar"), TKvImageAlign::Left, 24,
                        {101, 32}));
    auto* quente = Botao(direita, QStringLiteral(" Pesquisar"), QStringLiteral("acao_pesquisar"),
                         TKvImageAlign::Left, 24, {120, 32});
    quente->AreaPart()->setAutoFillBackground(true);  // as it looks under the mouse
    // Auto-fill paints with the palette's Window colour, so the hover colour goes there. The
    // palette is changed as a copy and must be set back to take effect.
    QPalette pal = quente->AreaPart()->palette();
    pal.setColor(QPalette::Window, QColor::fromRgba(quente->ColorOver()));
    quente->AreaPart()->setPalette(pal);
    l1->addWidget(quente);
    l1->addStretch(1);
    v->addLayout(l1);
    v->addWidget(Titulo(QStringLiteral("TKvButton (ImageAlign Center, 16)"), direita));
    auto* l2 = new QHBoxLayout;
    l2->addWidget(Botao(direita, QStringLiteral("Adicionar"), QStringLiteral("adicionar_pequeno"),
                        TKvImageAlign::Center, 16, {90, 26}));
    l2->addWidget(Botao(direita, QStringLiteral("Remover"), QStringLiteral("excluir_pequeno"),
                        TKvImageAlign::Center, 16, {90, 26}));
    l2->addStretch(1);
    v->addLayout(l2);
    v->addWidget(Titulo(QStringLiteral("Player (32 x 26, sem texto)"), direita));
    auto* l3 = new QHBoxLayout;
    // An empty text leaves only the icon in these buttons.
    for (const char* n : {"subir", "play", "stop", "voltar", "avancar"})
        l3->addWidget(Botao(direita, QString(), QString::fromUtf8(n), TKvImageAlign::Left, 32, {32, 26}));
    l3->addStretch(1);
    v->addLayout(l3);
    v->addWidget(Titulo(QStringLiteral("Ícones das ações (imgAcoes)"), direita));
    auto* l4 = new QGridLayout;
    int i = 0;
    for (const QString& n : NomesImagensAcoes()) {
        auto* ic = new TKvImage(direita);
        ic->setFixedSize(28, 28);
        ic->setBitmap(LoadBitmapFromResource(n));
        ic->setToolTip(n);
        // Ten icons to a row: number 23 goes to row 2, column 3.
        l4->addWidget(ic, i / 10, i % 10);
        ++i;
    }
    v->addLayout(l4);
    v->addStretch(1);
    h->addWidget(direita, 1);
    return w;
}

QWidget* Teclado()
{
    auto* w = new QWidget;
    w->setWindowTitle(QStringLiteral("TKvVirtualNumPad"));
    w->resize(900, 330);
    w->setObjectName(QStringLiteral("fundo"));
    w->setAttribute(Qt::WA_StyledBackground);
    w->setStyleSheet(QStringLiteral("#fundo { background: #DDE3EA; }"));
    auto* h = new QHBoxLayout(w);
    // One column for each kind of pad: its name, an edit with the same sample text, and the pad.
    // As above, the first pair fixes the list's type.
    for (auto [tipo, nome] : {std::pair{TKvVirtualNumPadType::ntFloat, "ntFloat"},
                              {TKvVirtualNumPadType::ntInteger, "ntInteger"},
                              {TKvVirtualNumPadType::ntSearch, "ntSearch"}}) {
        auto* col = new QVBoxLayout;
        auto* edit = new QLineEdit(QStringLiteral("12,50"), w);
        col->addWidget(Titulo(QString::fromUtf8(nome), w));
        col->addWidget(edit);
        // Grabbing w paints its child widgets but not separate windows, so the pad has to be
        // embedded to be in the picture.
        auto* pad = new TKvVirtualNumPad(w);
        pad->setWindowFlags(Qt::Widget);  // embedded for the picture; normally a pop-up
        pad->setKind(tipo);
        pad->setFixedSize(271, 233);
        col->addWidget(pad);
        col->addStretch(1);
        h->addLayout(col);
    }
    return w;
}

QWidget* Editor()
{
    auto* ed = new TfrmImageEditor;
    ed->LoadBitmap(FotoDeProduto(1600, 1067));
    // Clears a maximised or full-screen state the editor may start in, so that the size below
    // holds.
    ed->setWindowState(Qt::WindowNoState);
    ed->resize(1051, 741);
    return ed;
}

// The same photo and size as Editor, then cropped with the selection the editor starts with, as
// none is set here.
QWidget* EditorRecortado()
{
    auto* ed = new TfrmImageEditor;
    ed->LoadBitmap(FotoDeProduto(1600, 1067));
    ed->setWindowState(Qt::WindowNoState);
    ed->resize(1051, 741);
    // Showing first applies the layout, so Cortar works on a window with its real sizes. The later
    // show() in main then finds it already visible.
    ed->show();
    ed->Cortar();
    return ed;
}

QWidget* Recursos()
{
    auto* w = new QWidget;
    w->setWindowTitle(QStringLiteral("Recursos"));
    // These rules reach all the children; the sheet set on each picture below overrides the white
    // with grey, so transparent or light images stand out.
    w->setStyleSheet(
        QStringLiteral("QWidget { background: white; } QLabel { color: #444; font-size: 10px; }"));
    auto* g = new QGridLayout(w);
    g->setSpacing(6);
    const QStringList nomes = ResourceNames();
    int i = 0;
    for (const QString& n : nomes) {
        QImage img;
        // LoadBitmapFromResource throws for a resource that is no picture. The continue skips ++i
        // as well, so no empty cell is left in the grid.
        try {
            img = LoadBitmapFromResource(n);
        } catch (const std::exception&) {
            continue;  // the button style is not a picture
        }
        auto* cel = new QVBoxLayout;
        auto* v = new TKvImage(w);
        v->setFixedSize(96, 72);
        v->setBitmap(img);
        v->setStyleSheet(QStringLiteral("background: #E6E9ED"));
        v->setAttribute(Qt::WA_StyledBackground);
        cel->addWidget(v, 0, Qt::AlignHCenter);
        // The caption is the resource's name with the bitmap's own size in pixels under it, not
        // the size of the 96 x 72 cell.
        auto* l = new QLabel(QStringLiteral("%1\n%2x%3").arg(n).arg(img.width()).arg(img.height()), w);
        l->setAlignment(Qt::AlignHCenter);
        cel->addWidget(l);
        // Ten cells to a row, filled from the left.
        g->addLayout(cel, i / 10, i % 10);
        ++i;
    }
    // The row count is rounded up: 23 pictures give (23 + 9) / 10 = 3 rows and a height of 320.
    w->resize(1100, 100 * ((i + 9) / 10) + 20);
    return w;
}

// These objects register the builders before main starts; nothing is built until main calls them.
// The order here doesn't matter, as main sorts by name, but each name must be unique because it
// becomes the PNG's name.
RegistrarJanela r1("componentes_imagem", Imagens);
RegistrarJanela r2("componentes_botoes", Botoes);
RegistrarJanela r3("componentes_teclado", Teclado);
RegistrarJanela r4("editor_imagem", Editor);
RegistrarJanela r5("editor_imagem_recortada", EditorRecortado);
RegistrarJanela r6("recursos", Recursos);
}  // namespace

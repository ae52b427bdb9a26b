/*
 * Builds and paints the coloured tabs that group references, and gives the code and caption by
 * which a reference is grouped. A tab is a plain container: its constructor copies a face from a
 * template, then searches that face for the caption, check mark and divider by object name and
 * keeps pointers to them. Later calls for text, colour, font and selection act through those
 * pointers and skip a part that was not found. Sizes flow downwards, from the tab to the face and
 * from the face to its parts.
 */
#include "uAbaGaleria.h"

#include "uItemGaleria.h"
#include "uKvImage.h"
#include "uResources.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QTransform>

using namespace Qt::Literals::StringLiterals;

namespace {
// One colour scheme: inicio and fim are the two ends of the face's gradient, and borda colours the
// divider and is what Color() returns.
struct TEsquemaCor {
    QRgb inicio, fim, borda;
};
// Indexed by Esquema(Value) - 1, so the number of rows must match the range 1 to 5 that Esquema
// returns.
constexpr TEsquemaCor Esquemas[5] = {
    {0xFF4CD964, 0xFF18B536, 0xFF09BD73}, {0xFF00B9FF, 0xFF007AFF, 0xFF2193C9},
    {0xFFD37DE9, 0xFF8C40CC, 0xFFA354BD}, {0xFFFF9400, 0xFFFF6C00, 0xFFE26700},
    {0xFFFF3B30, 0xFFE60301, 0xFFD24937},
};

// The check mark picture turned by -90 degrees, loaded once.
const QImage& CheckGirado()
{
    static const QImage img = [] {
        const QImage original = LoadBitmapFromResource(u"aba_check"_s);
        return original.transformed(QTransform().rotate(-90), Qt::SmoothTransformation);
    }();
    return img;
}

// Creates the parts afresh with fixed defaults. The object names are what LayoutPartes and
// LocalizarPartes look for, so a name changed here must change there too. The parts let mouse
// events through, so clicks reach the tab.
void MontarPartes(TFaceAba* face)
{
    auto* lbl = new QLabel(face);
    lbl->setObjectName(u"lblText"_s);
    lbl->setAlignment(Qt::AlignCenter);
    lbl->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont f = lbl->font();
    f.setPixelSize(13);
    lbl->setFont(f);
    QPalette p = lbl->palette();
    p.setColor(QPalette::WindowText, Qt::white);
    lbl->setPalette(p);

    auto* check = new TKvImage(face);
    check->setObjectName(u"AbaCheck"_s);
    check->setAttribute(Qt::WA_TransparentForMouseEvents);
    check->setFocusPolicy(Qt::NoFocus);
    check->setBitmap(CheckGirado());

    // The divider stands on the top edge of the face (a child cannot draw outside its parent).
    auto* divisa = new QWidget(face);
    divisa->setObjectName(u"RectDivisa"_s);
    divisa->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The divider is a bare widget filled with its palette's Window colour, which is why
    // setColorIndex recolours it through the palette.
    divisa->setAutoFillBackground(true);
}

void LayoutPartes(TFaceAba* face)
{
    for (QObject* o : face->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w)
            continue;
        const QString nome = w->objectName().toLower();
        // The caption keeps 35 pixels free on both sides: a face 300 wide gives it 230, and one
        // narrower than 70 gives 0 instead of a negative width.
        if (nome == QLatin1String("lbltext"))
            w->setGeometry(35, 0, std::max(0, face->width() - 70), face->height());
        else if (nome == QLatin1String("abacheck"))
            w->setGeometry(8, 4, 32, 24);  // the 24 x 32 picture at x 12 turned by -90 degrees
        else if (nome == QLatin1String("rectdivisa"))
            w->setGeometry(0, 0, face->width(), 3);
    }
}
}

TFaceAba::TFaceAba(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(300, 32);
}

// Copies colours, direction and size but not the template's parts: these are built new, so a
// caption or font set on the template does not carry over. A face made by the constructor alone
// has no parts.
TFaceAba* TFaceAba::Copiar(QWidget* parent) const
{
    auto* f = new TFaceAba(parent);
    f->GradienteInicio = GradienteInicio;
    f->GradienteFim = GradienteFim;
    f->CorBorda = CorBorda;
    f->Vertical = Vertical;
    f->resize(size());
    MontarPartes(f);
    // Needed although the face was resized above: at that moment the parts did not exist, and Qt
    // holds back the resize event of a widget that is not yet shown.
    LayoutPartes(f);
    return f;
}

void TFaceAba::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    // The radius is at most half the shorter side, so the two bottom curves never cross: a 300 x
    // 32 face gets 15, a 300 x 20 face gets 10.
    const double raio = std::min(15.0, std::min(r.width(), r.height()) / 2);
    QPainterPath caminho;
    caminho.moveTo(r.topLeft());
    caminho.lineTo(r.topRight());
    caminho.lineTo(r.right(), r.bottom() - raio);
    caminho.quadTo(r.bottomRight(), QPointF(r.right() - raio, r.bottom()));
    caminho.lineTo(r.left() + raio, r.bottom());
    caminho.quadTo(r.bottomLeft(), QPointF(r.left(), r.bottom() - raio));
    caminho.closeSubpath();
    // For a 300 x 32 face, Vertical runs the gradient from (0, 16) to (300, 0); otherwise it runs
    // from (150, 0) to (150, 32).
    QLinearGradient g = Vertical
                            ? QLinearGradient(QPointF(0, r.height() / 2), QPointF(r.width(), 0))
                            : QLinearGradient(QPointF(r.width() / 2, 0), QPointF(r.width() / 2, r.height()));
    g.setColorAt(0, GradienteInicio);
    g.setColorAt(1, GradienteFim);
    p.fillPath(caminho, g);
}

void TFaceAba::resizeEvent(QResizeEvent*) { LayoutPartes(this); }

TAbaGaleria::TAbaGaleria(QWidget* aOwner, TAbaTipo TipoAba, const TFaceAba* Modelo)
    : QWidget(aOwner), FTipo(TipoAba)
{
    FProgress = new QProgressBar(this);
    FProgress->setTextVisible(false);
    FProgress->setMaximumHeight(4);
    FProgress->hide();

    if (Modelo) {
        FMainLayout = Modelo->Copiar(this);
    } else {
        // The default template can live on the stack because the copy keeps no link to it.
        TFaceAba padrao;
        FMainLayout = padrao.Copiar(this);
    }
    FMainLayout->setObjectName(u"FMainLayout"_s);
    // Set after the copy, so the tab's own kind overrides the direction taken from the template.
    FMainLayout->Vertical = TipoAba == TAbaTipo::abVertical;
    resize(FMainLayout->size());
    LocalizarPartes(FMainLayout);
    FMainLayout->setGeometry(rect());
    FMainLayout->setAttribute(Qt::WA_TransparentForMouseEvents);

    // The effect must exist before setSelected, which uses it at once. OnSelect is still empty
    // here, so this first call notifies nobody.
    FEfeito = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(FEfeito);
    setSelected(false);
    if (FAbaCheck)
        FAbaCheck->hide();
}

TAbaGaleria::~TAbaGaleria() = default;

void TAbaGaleria::LocalizarPartes(QWidget* Pai)
{
    // Searches the whole tree below Pai, ignoring case. If a name occurs twice, the one visited
    // last wins; a "lblText" that is not a QLabel leaves FLabelText null.
    for (QObject* o : Pai->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w)
            continue;
        const QString nome = w->objectName().toLower();
        if (nome == QLatin1String("lbltext"))
            FLabelText = qobject_cast<QLabel*>(w);
        else if (nome == QLatin1String("abacheck"))
            FAbaCheck = w;
        else if (nome == QLatin1String("rectdivisa"))
            FDivisa = w;
        LocalizarPartes(w);
    }
}

void TAbaGaleria::setText(const QString& Value)
{
    FText = Value;
    if (FLabelText)
        FLabelText->setText(Value);
}

int TAbaGaleria::Esquema(int v)
{
    if (v <= 5)
        return v < 1 ? 1 : v;
    // Wraps higher numbers round the five schemes: 13 gives 13 - 10 = 3, and 20 gives 0, which
    // becomes 5. Zero and negative values were already turned into 1 above.
    const int c = v - 5 * (v / 5);
    return c == 0 ? 5 : c;
}

void TAbaGaleria::setColorIndex(int Value)
{
    // Keeps the number as given, not the wrapped one, so ColorIndex() returns 13 after
    // setColorIndex(13).
    FColorIndex = Value;
    const TEsquemaCor& e = Esquemas[Esquema(Value) - 1];
    FMainLayout->GradienteInicio = QColor::fromRgba(e.inicio);
    FMainLayout->GradienteFim = QColor::fromRgba(e.fim);
    FMainLayout->CorBorda = QColor::fromRgba(e.borda);
    if (FDivisa) {
        QPalette p = FDivisa->palette();
        p.setColor(QPalette::Window, FMainLayout->CorBorda);
        FDivisa->setPalette(p);
    }
    // The gradient colours are plain fields, so changing them does not repaint the face by itself.
    FMainLayout->update();
}

QColor TAbaGaleria::Color() const { return FMainLayout ? FMainLayout->CorBorda : QColor(0xFFFFFFFF); }

int TAbaGaleria::FontSize() const { return FLabelText ? FLabelText->font().pixelSize() : 0; }

void TAbaGaleria::setFontSize(int Value)
{
    if (!FLabelText || Value <= 0)
        return;
    QFont f = FLabelText->font();
    f.setPixelSize(Value);
    FLabelText->setFont(f);
}

void TAbaGaleria::setSelected(bool Value)
{
    FSelected = Value;
    if (FAbaCheck)
        FAbaCheck->setVisible(Value);
    if (FDivisa)
        FDivisa->setVisible(Value);
    FOpacity = Value ? 1.0 : 0.6;
    FEfeito->setOpacity(FOpacity);
    // A selected tab is fully opaque, so the effect is switched off and the tab is painted
    // directly.
    FEfeito->setEnabled(!Value);
    // Runs last, so the handler already sees the tab as selected. A handler that calls
    // setSelected(true) on the same tab would come back here without end. Other tabs are not
    // deselected by this method.
    if (Value && OnSelect)
        OnSelect(this);
}

void TAbaGaleria::resizeEvent(QResizeEvent*)
{
    if (FMainLayout)
        FMainLayout->setGeometry(rect());
    FProgress->setGeometry(0, 0, width(), 4);
}

QString CodigoAgrupamento(const TItemGaleria* Item, TTipoAbas Tipo)
{
    switch (Tipo) {
    case TTipoAbas::taLinha:
        return Item->Linha();
    case TTipoAbas::taGrupo:
        return Item->Grupo();
    case TTipoAbas::taColecao:
        return Item->Colecao();
    case TTipoAbas::taMarca:
        return Item->Marca();
    }
    return {};
}

QString DescricaoAgrupamento(const TItemGaleria* Item, TTipoAbas Tipo)
{
    // The code decides, not the description: an item with a code but no description gets an empty
    // caption, not "OUTROS".
    if (CodigoAgrupamento(Item, Tipo).isEmpty())
        return u"OUTROS"_s;
    switch (Tipo) {
    case TTipoAbas::taLinha:
        return Item->LinhaDescr();
    case TTipoAbas::taGrupo:
        return Item->GrupoDescr();
    case TTipoAbas::taColecao:
        return Item->ColecaoDescr();
    case TTipoAbas::taMarca:
        return Item->MarcaDescr();
    }
    return {};
}

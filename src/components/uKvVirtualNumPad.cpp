/*
 * Shows a numeric keypad as a frameless popup and reports its key presses. The pad builds its keys
 * from a table and lays them out three to a row on a callout with an arrow. A left click goes from
 * a key's mouse events through Clicked to ButtonClick, which either closes the pad or emits
 * OnButtonClick with the key's code. Keys are later found by their index, so the table's order
 * matters. A key's text is both caption and picture name, so it is set before the type that turns
 * it into a label or an image.
 */
#include "uKvVirtualNumPad.h"

#include "uKvImage.h"

#include <QAbstractSpinBox>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

TKvVirtualButtonConfig MakeButtonConfig(QPointF Posicao, const QString& Titulo, QPointF Radius,
                                        TKvCorners Corners, quint16 KeyCode, TKvVirtualButtonType Tipo)
{
    return TKvVirtualButtonConfig{Posicao, Titulo, Radius, Corners, KeyCode, Tipo};
}

// ---- TKvVirtualButton --------------------------------------------------------------------------

TKvVirtualButton::TKvVirtualButton(QWidget* parent) : QWidget(parent)
{
    resize(87, 50);
    setCursor(Qt::PointingHandCursor);
}

TKvVirtualButton::~TKvVirtualButton() = default;

void TKvVirtualButton::setCorners(QPointF Radius, TKvCorners Corners)
{
    FRadius = Radius;
    FCorners = Corners;
    update();
}

// Keeps at most one child: a label for Text, a picture for Image, none for Blank. The type is
// stored first because LoadKeyImage checks it. Setting Image again keeps the picture widget but
// reloads it, which is how a changed text takes effect.
void TKvVirtualButton::setButtonType(TKvVirtualButtonType Value)
{
    FButtonType = Value;
    if (Value != TKvVirtualButtonType::Image) {
        delete FImage;
        FImage = nullptr;
    }
    if (Value != TKvVirtualButtonType::Text) {
        delete FText;
        FText = nullptr;
    }
    if (Value == TKvVirtualButtonType::Text && !FText) {
        FText = new QLabel(FTextValue, this);
        FText->setAlignment(Qt::AlignCenter);
        QFont f = FText->font();
        f.setPixelSize(25);
        FText->setFont(f);
        // Without this the label would take the mouse events and the key would never see its own
        // clicks.
        FText->setAttribute(Qt::WA_TransparentForMouseEvents);
        FText->setGeometry(rect());
        // A child created after its parent is already visible stays hidden until it is shown
        // explicitly.
        FText->show();
    } else if (Value == TKvVirtualButtonType::Image) {
        if (!FImage) {
            FImage = new TKvImage(this);
            FImage->setAlignment(TKvImageAlignment::iaCenter);
            FImage->setAttribute(Qt::WA_TransparentForMouseEvents);
            // Leaves a 5 pixel border round the picture, so an 87 x 50 key gives it 77 x 40.
            // resizeEvent repeats the same margins and has to stay in step.
            FImage->setGeometry(rect().adjusted(5, 5, -5, -5));
            FImage->show();
        }
        LoadKeyImage();
    }
}

// Updates a label at once, but an image key only stores the new name; LoadKeyImage or
// setButtonType must follow to change the picture.
void TKvVirtualButton::setText(const QString& Value)
{
    if (FText)
        FText->setText(Value);
    FTextValue = Value;
}

void TKvVirtualButton::LoadKeyImage()
{
    if (!FImage)
        return;
    if (FButtonType == TKvVirtualButtonType::Image && !FTextValue.isEmpty())
        FImage->LoadFromResorce(FTextValue);
    else
        FImage->setBitmap(QImage());
}

void TKvVirtualButton::resizeEvent(QResizeEvent*)
{
    if (FText)
        FText->setGeometry(rect());
    if (FImage)
        FImage->setGeometry(rect().adjusted(5, 5, -5, -5));
}

void TKvVirtualButton::paintEvent(QPaintEvent*)
{
    if (FPressed)
        return;  // transparent: the callout shows through
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Only the corners in FCorners are rounded.
    const QRectF r = QRectF(rect());
    QPainterPath caminho;
    caminho.addRoundedRect(r, FRadius.x(), FRadius.y());
    QPainterPath quadrado;
    const double rx = FRadius.x(), ry = FRadius.y();
    // The path starts with all four corners rounded, then each corner missing from FCorners is
    // squared off by uniting a small rx by ry rectangle with it. Key "1" has radius 5 and only
    // crTopLeft, so three 5 x 5 squares are added. A zero radius on either axis takes the plain
    // rectangle instead.
    if (rx > 0 && ry > 0) {
        QPainterPath cantos;
        if (!(FCorners & crTopLeft))
            cantos.addRect(QRectF(r.left(), r.top(), rx, ry));
        if (!(FCorners & crTopRight))
            cantos.addRect(QRectF(r.right() - rx, r.top(), rx, ry));
        if (!(FCorners & crBottomLeft))
            cantos.addRect(QRectF(r.left(), r.bottom() - ry, rx, ry));
        if (!(FCorners & crBottomRight))
            cantos.addRect(QRectF(r.right() - rx, r.bottom() - ry, rx, ry));
        caminho = caminho.united(cantos);
    } else {
        caminho = QPainterPath();
        caminho.addRect(r);
    }
    p.fillPath(caminho, Qt::white);
}

void TKvVirtualButton::EventMouseDown()
{
    FPressed = true;
    update();
}

void TKvVirtualButton::EventMouseUp()
{
    FPressed = false;
    update();
}

void TKvVirtualButton::EventMouseLeave()
{
    FPressed = false;
    update();
}

void TKvVirtualButton::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        EventMouseDown();
}

// A release outside the key cancels the click. FPressed is not consulted, as it only governs
// painting. The signal goes out last, once the key is back in its normal look, because the slot
// may close the pad.
void TKvVirtualButton::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const bool dentro = rect().contains(e->position().toPoint());
    EventMouseUp();
    if (dentro)
        emit Clicked(this);
}

void TKvVirtualButton::leaveEvent(QEvent*) { EventMouseLeave(); }

// ---- TKvVirtualNumPad --------------------------------------------------------------------------

namespace {
// The rounded panel with its arrow on the bottom side.
class TCallout : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double seta = 10, larguraSeta = 25;
        QRectF corpo(0, 0, width(), height() - seta);
        QPainterPath c;
        c.addRoundedRect(corpo, 5, 5);
        QPainterPath s;
        const double cx = width() / 2.0;
        // The arrow's base starts one pixel inside the body so that the two shapes overlap and
        // unite without a seam. At 264 x 219 the body is 209 high, the base runs from x 119.5 to
        // 144.5 at y 208, and the tip touches (132, 219).
        s.moveTo(cx - larguraSeta / 2, corpo.bottom() - 1);
        s.lineTo(cx, height());
        s.lineTo(cx + larguraSeta / 2, corpo.bottom() - 1);
        s.closeSubpath();
        p.fillPath(c.united(s), QColor::fromRgba(0xFFF0F0F0));
    }
};
}  // namespace

TKvVirtualNumPad::TKvVirtualNumPad(QWidget* parent) : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    // Lets whatever lies behind the pad show around the rounded corners and the arrow.
    setAttribute(Qt::WA_TranslucentBackground);
    resize(271, 233);
    move(34, 200);

    const TKvCorners TL = crTopLeft;
    const TKvCorners nenhum = 0;
    // The position in this list is the key's identity: setKind reaches for index 9 (bottom left)
    // and index 11 (backspace), and the grid cell is worked out from the index too.
    const QList<TKvVirtualButtonConfig> configs = {
        MakeButtonConfig({0.5, 0.5}, QStringLiteral("1"), {5, 5}, TL, 49, TKvVirtualButtonType::Text),
        MakeButtonConfig({88.3, 0.5}, QStringLiteral("2"), {0, 0}, nenhum, 50, TKvVirtualButtonType::Text),
        MakeButtonConfig({176.1, 0.5}, QStringLiteral("3"), {5, 5}, nenhum, 51, TKvVirtualButtonType::Text),
        MakeButtonConfig({0.5, 51.5}, QStringLiteral("4"), {0, 0}, nenhum, 52, TKvVirtualButtonType::Text),
        MakeButtonConfig({88.3, 51.5}, QStringLiteral("5"), {0, 0}, nenhum, 53, TKvVirtualButtonType::Text),
        MakeButtonConfig({176.1, 51.5}, QStringLiteral("6"), {0, 0}, nenhum, 54, TKvVirtualButtonType::Text),
        MakeButtonConfig({0.5, 102.5}, QStringLiteral("7"), {0, 0}, nenhum, 55, TKvVirtualButtonType::Text),
        MakeButtonConfig({88.3, 102.5}, QStringLiteral("8"), {0, 0}, nenhum, 56, TKvVirtualButtonType::Text),
        MakeButtonConfig({176.1, 102.5}, QStringLiteral("9"), {0, 0}, nenhum, 57, TKvVirtualButtonType::Text),
        MakeButtonConfig({0.5, 153.5}, QStringLiteral(","), {5, 5}, nenhum, 44, TKvVirtualButtonType::Text),
        MakeButtonConfig({88.3, 153.5}, QStringLiteral("0"), {0, 0}, nenhum, 48, TKvVirtualButtonType::Text),
        MakeButtonConfig({176.1, 153.5}, QStringLiteral("backspace"), {5, 5}, nenhum, 8,
                         TKvVirtualButtonType::Image),
    };

    FCallout = new TCallout(this);
    FCallout->setObjectName(QStringLiteral("Callout"));
    FCallout->setGeometry((271 - 264) / 2, (233 - 219) / 2, 264, 219);
    auto* sombra = new QGraphicsDropShadowEffect(FCallout);
    sombra->setOffset(3.5, 3.5);  // distance 5 at 45 degrees
    sombra->setBlurRadius(6);
    sombra->setColor(QColor(0, 0, 0, 77));
    sombra->setEnabled(false);
    FCallout->setGraphicsEffect(sombra);

    FGrid = new QWidget(FCallout);
    FGrid->setObjectName(QStringLiteral("Grid"));
    FGrid->setGeometry(0, 0, 264, 203);
    // Items of 87.8 x 51 filled row by row; each key keeps a margin of 0.5 inside its cell.
    for (int i = 0; i < configs.size(); ++i) {
        const auto& c = configs[i];
        auto* b = new TKvVirtualButton(FGrid);
        b->setObjectName(QStringLiteral("Key%1").arg(i));
        const int col = i % 3, lin = i / 3;
        // Both edges are rounded from the exact position, rather than rounding a width and adding
        // it up, so errors do not build up across the row. Column 1 runs from 88.3 to 175.1,
        // giving x 88 to 175 and a width of 87; row 1 runs from 51.5 to 101.5, giving y 52 to 102.
        const int x0 = qRound(col * 87.8 + 0.5), y0 = qRound(lin * 51.0 + 0.5);
        const int x1 = qRound((col + 1) * 87.8 - 0.5), y1 = qRound((lin + 1) * 51.0 - 0.5);
        b->setGeometry(x0, y0, x1 - x0, y1 - y0);
        b->setKeyCode(c.KeyCode);
        b->setCorners(c.Radius, c.Corners);
        connect(b, &TKvVirtualButton::Clicked, this, &TKvVirtualNumPad::ButtonClick);
        // The text goes in before the type, since setButtonType builds the label or loads the
        // picture from it.
        b->setText(c.Titulo);
        b->setButtonType(c.Tipo);
        FButtons.append(b);
    }
    FKind = TKvVirtualNumPadType::ntFloat;
}

// Changes the face of the bottom-left key only. Its key code stays 44 for each kind, so its text
// is what tells the kinds apart.
void TKvVirtualNumPad::setKind(TKvVirtualNumPadType Value)
{
    FKind = Value;
    FButtons[11]->LoadKeyImage();
    TKvVirtualButton* k = FButtons[9];
    switch (Value) {
    case TKvVirtualNumPadType::ntInteger:
        k->setText(QStringLiteral("return"));
        k->setButtonType(TKvVirtualButtonType::Image);
        break;
    case TKvVirtualNumPadType::ntFloat:
        k->setText(QStringLiteral(","));
        k->setButtonType(TKvVirtualButtonType::Text);
        break;
    case TKvVirtualNumPadType::ntSearch:
        k->setText(QStringLiteral("search"));
        k->setButtonType(TKvVirtualButtonType::Image);
        break;
    }
    k->LoadKeyImage();
}

void TKvVirtualNumPad::ButtonClick(TKvVirtualButton* Sender)
{
    // The return key is recognised by its picture name, so renaming that resource means changing
    // this test as well. Other keys leave the pad open.
    if (Sender->Text() == QLatin1String("return")) {
        close();
        return;
    }
    emit OnButtonClick(Sender, Sender->KeyCode());
}

void TKvVirtualNumPad::Popup(bool)
{
    if (FPlacementTarget) {
        // Half the pad's width is taken from the middle of the control: for one 100 wide and a pad
        // 271 wide, x is 50 - 135 = -85, so the pad sticks out evenly on both sides. With no
        // placement control the pad stays where it last was.
        const QPoint base = FPlacementTarget->mapToGlobal(
            QPoint(FPlacementTarget->width() / 2 - width() / 2, FPlacementTarget->height()));
        move(base);
    }
    show();
}

void TKvVirtualNumPad::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // A null target, or one that is neither kind of editor, is left alone. FTarget is a plain
    // pointer, so the widget must still exist whenever the pad opens.
    if (auto* edit = qobject_cast<QLineEdit*>(FTarget))
        edit->selectAll();
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(FTarget))
        spin->selectAll();
}

TKvVirtualNumPad* KvVirtualNumPad()
{
    // The first call must come after the QApplication exists. As the pad is never deleted, it is
    // not torn down with the static objects, when the application may already be gone.
    static TKvVirtualNumPad* pad = new TKvVirtualNumPad();
    return pad;
}

/*
 * Runs a flat push button: the widget itself handles mouse, keyboard and resize events, while its
 * background, icon and caption are child widgets that let the mouse through. ApplyStyle creates
 * those parts once and then pushes the stored property values back into them through the same
 * setters that callers use. Changes of button size, icon size or icon alignment end in
 * LayoutParts, which places the parts. A click by mouse or key comes out as OnClick; hovering and
 * pressing only change the fill of the area.
 */
#include "uKvButton.h"

#include "uKvImage.h"
#include "uResources.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QtMath>

namespace {
// The keyboard focus of a button: a dotted frame over its parts, which cover the button itself.
class TMoldura : public QWidget {
public:
    explicit TMoldura(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("focoBotao"));
        // The frame lies over the whole button while shown, so clicks have to pass through it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QPen caneta(QColor(0xFF2B4C6F), 1, Qt::DotLine);
        p.setPen(caneta);
        p.setBrush(Qt::NoBrush);
        // With a one-pixel pen drawRect covers one pixel more than the given width, hence -2: on a
        // button 80 wide the frame runs from x = 1 to x = 78, one pixel clear of both edges.
        p.drawRect(rect().adjusted(1, 1, -2, -2));
    }
};
}  // namespace

TKvButton::TKvButton(QWidget* parent) : QWidget(parent)
{
    resize(80, 26);
    setCursor(Qt::PointingHandCursor);
    // Reached by Tab and pressed with Space or Enter; a mouse click leaves the focus where it was
    // (a grid's remove button relies on that).
    setFocusPolicy(Qt::TabFocus);
    ApplyStyle();
    FFoco = new TMoldura(this);
}

void TKvButton::focusInEvent(QFocusEvent* e)
{
    QWidget::focusInEvent(e);
    FFoco->setGeometry(rect());
    // FArea is a sibling of the frame, so the frame must be on top of it to be seen.
    FFoco->raise();
    FFoco->show();
}

void TKvButton::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    // A disabled button looks it: its parts faded.
    if (e->type() == QEvent::EnabledChange && FArea) {
        if (isEnabled()) {
            FArea->setGraphicsEffect(nullptr);
        } else {
            // setGraphicsEffect takes ownership and deletes the effect it replaces, so a new one
            // can be made here and passing nullptr above is enough to remove it.
            auto* efeito = new QGraphicsOpacityEffect(FArea);
            efeito->setOpacity(0.35);
            FArea->setGraphicsEffect(efeito);
        }
    }
}

void TKvButton::focusOutEvent(QFocusEvent* e)
{
    QWidget::focusOutEvent(e);
    FFoco->hide();
}

void TKvButton::keyPressEvent(QKeyEvent* e)
{
    // Auto-repeat is left out, so holding the key down clicks once.
    if (!e->isAutoRepeat() &&
        (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        if (isEnabled())
            emit OnClick(this);
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TKvButton::ApplyStyle()
{
    // The style's parts; a part the style does not describe is still created plainly.
    QJsonObject estilo;
    // With another style name set, estilo stays empty and the fallbacks below apply: an icon part
    // of 97 x 72 and black text.
    if (FStyleLookup.isEmpty() && ResourceExists(QStringLiteral("uKvButtonStyle")))
        estilo = QJsonDocument::fromJson(LoadResourceData(QStringLiteral("uKvButtonStyle"))).object();
    // Parts are created only when missing, so a later call through setStyleLookup keeps the same
    // widgets and pointers.
    if (!FArea) {
        FArea = new QWidget(this);
        FArea->setObjectName(QStringLiteral("Area"));
        FArea->setAttribute(Qt::WA_TransparentForMouseEvents);
        FArea->setAutoFillBackground(false);
    }
    if (!FImagePart) {
        FImagePart = new TKvImage(FArea);
        FImagePart->setObjectName(QStringLiteral("Image"));
        FImagePart->setAttribute(Qt::WA_TransparentForMouseEvents);
        const QJsonObject img = estilo.value(QStringLiteral("Image")).toObject();
        FImagePart->resize(img.value(QStringLiteral("width")).toInt(97),
                           img.value(QStringLiteral("height")).toInt(72));
    }
    if (!FTextPart) {
        FTextPart = new QLabel(FArea);
        FTextPart->setObjectName(QStringLiteral("Text"));
        FTextPart->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    const QString cor =
        estilo.value(QStringLiteral("Text")).toObject().value(QStringLiteral("color")).toString();
    FTextColor = cor.isEmpty() ? QColor(Qt::black) : QColor(cor);
    QPalette pal = FTextPart->palette();
    pal.setColor(QPalette::WindowText, FTextColor);
    FTextPart->setPalette(pal);
    SetAreaFill(QColor());
    // Re-applying a style restores the button's own values, in this order.
    setText(FText);
    // With Center this also resets FTextAligment to Leading, so another alignment chosen earlier
    // does not survive a restyle in that mode.
    setImageAlign(FImageAlign);
    setImageSize(FImageSize);
    setImage(FImage);
    setTextAligment(FTextAligment);
}

void TKvButton::setStyleLookup(const QString& Value)
{
    FStyleLookup = Value;
    ApplyStyle();
}

void TKvButton::SetAreaFill(const QColor& c)
{
    if (!FArea)
        return;
    if (c.isValid()) {
        QPalette pal = FArea->palette();
        pal.setColor(QPalette::Window, c);
        FArea->setPalette(pal);
        FArea->setAutoFillBackground(true);
    } else {
        FArea->setAutoFillBackground(false);
    }
    FArea->update();
}

void TKvButton::setText(const QString& Value)
{
    FText = Value;
    if (FTextPart)
        FTextPart->setText(Value);
    // Only Center places the parts by the width of the caption; in the other modes the label keeps
    // its rectangle.
    if (FImageAlign == TKvImageAlign::Center)
        LayoutParts();
}

void TKvButton::setTextAligment(TKvTextAlign Value)
{
    FTextAligment = Value;
    if (!FTextPart)
        return;
    Qt::Alignment h = Value == TKvTextAlign::Center    ? Qt::AlignHCenter
                      : Value == TKvTextAlign::Leading ? Qt::AlignLeft
                                                       : Qt::AlignRight;
    FTextPart->setAlignment(h | Qt::AlignVCenter);
}

// An empty name clears the icon. The name is stored before the resource is read, so Image()
// already returns the new one if loading throws.
void TKvButton::setImage(const QString& Value)
{
    FImage = Value;
    if (!FImagePart)
        return;
    if (Value.isEmpty())
        FImagePart->setBitmap(QImage());
    else
        FImagePart->setBitmap(LoadBitmapFromResource(Value));
}

void TKvButton::setImageSize(float Value)
{
    FImageSize = Value;
    LayoutParts();
}

void TKvButton::setImageAlign(TKvImageAlign Value)
{
    FImageAlign = Value;
    // LayoutParts puts the left edge of the caption part where the text should begin, which needs
    // left-aligned text. The former alignment is not remembered; to use another with Center, call
    // setTextAligment afterwards.
    if (FImageAlign == TKvImageAlign::Center)
        FTextAligment = TKvTextAlign::Leading;
    LayoutParts();
    setTextAligment(FTextAligment);
}

// With W = 120, tw = 40 and s = 24 this gives 120 - (28 + 4) - 24 = 64. The icon then starts at
// 120 - 4 - 24 = 92 and the caption at 92 - 64 = 28, which is (W - tw - s) / 2.
double TKvButton::CenterTextWidth(double W, double tw, double s) { return W - ((W - tw - s) / 2 + 4) - s; }

void TKvButton::resizeEvent(QResizeEvent*)
{
    LayoutParts();
    if (FFoco)
        FFoco->setGeometry(rect());
}

void TKvButton::LayoutParts()
{
    if (!FArea)
        return;
    const int W = width(), H = height();
    FArea->setGeometry(0, 0, W, H);
    if (!FTextPart || !FImagePart) {
        if (FTextPart)
            FTextPart->setGeometry(0, 0, W, H);
        return;
    }
    // The icon takes s pixels along its side and the caption the rest less 2. With W = 80 and s =
    // 24, Left gives the caption 54 pixels from x = 24; qMax stops a very small button from
    // producing a negative size.
    const int s = qRound(FImageSize);
    switch (FImageAlign) {
    case TKvImageAlign::Left:
        FImagePart->setGeometry(0, 0, s, H);
        FTextPart->setGeometry(s, 0, qMax(0, W - s - 2), H);
        break;
    case TKvImageAlign::Right:
        FImagePart->setGeometry(W - s, 0, s, H);
        FTextPart->setGeometry(0, 0, qMax(0, W - s - 2), H);
        break;
    case TKvImageAlign::Top:
        FImagePart->setGeometry(0, 0, W, s);
        FTextPart->setGeometry(0, s, W, qMax(0, H - s - 2));
        break;
    case TKvImageAlign::Bottom:
        FImagePart->setGeometry(0, H - s, W, s);
        // The 2 spare pixels are above the caption here, so it ends exactly where the icon starts.
        FTextPart->setGeometry(0, 2, W, qMax(0, H - s - 2));
        break;
    case TKvImageAlign::Center: {
        // Icon outermost on the right with a margin of 4; caption just left of it, so that the
        // pair is centred as a whole.
        const double tw = FTextPart->fontMetrics().horizontalAdvance(FText);
        const int textW = qMax(0, qRound(CenterTextWidth(W, tw, s)));
        const int imgLeft = W - 4 - s;
        FImagePart->setGeometry(imgLeft, 0, s, H);
        FTextPart->setGeometry(imgLeft - textW, 0, textW, H);
        break;
    }
    }
}

void TKvButton::enterEvent(QEnterEvent* e)
{
    QWidget::enterEvent(e);
    SetAreaFill(QColor::fromRgba(FColorOver));
}

void TKvButton::leaveEvent(QEvent* e)
{
    QWidget::leaveEvent(e);
    SetAreaFill(QColor());
}

void TKvButton::mousePressEvent(QMouseEvent* e)
{
    QWidget::mousePressEvent(e);
    if (e->button() == Qt::LeftButton)
        SetAreaFill(QColor::fromRgba(FColorDown));
}

void TKvButton::mouseReleaseEvent(QMouseEvent* e)
{
    QWidget::mouseReleaseEvent(e);
    // Releasing outside the button cancels the click. SetAreaFill still runs after the OnClick
    // handlers return, so a directly connected handler must not delete the button; deleteLater is
    // fine.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && isEnabled())
        emit OnClick(this);
    SetAreaFill(QColor::fromRgba(FColorOver));
}

/*
 * Draws a flat button whose look is one image over a fill colour. The hover and press handlers do
 * no painting: they set FFill and ask for a repaint, and paintEvent fills the background only
 * while FFill is valid. Both New overloads end in the same place, the second wrapping its action
 * in a handler for the first.
 */
#include "uButtonGallery.h"

#include "uKvImage.h"
#include "uResources.h"

#include <QAction>
#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>

TButtonGallery::TButtonGallery(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(36);
    setCursor(Qt::PointingHandCursor);
    FImage = new TKvImage(this);
    FImage->setObjectName(QStringLiteral("Image"));
    // The image covers the whole button (see resizeEvent), so without this it would take the mouse
    // events in the button's place.
    FImage->setAttribute(Qt::WA_TransparentForMouseEvents);
}

TButtonGallery::~TButtonGallery()
{
    delete FImage;
    FImage = nullptr;
}

TButtonGallery* TButtonGallery::New(QWidget* aOwner, const QString& Image,
                                    std::function<void(QObject*)> Handler)
{
    auto* b = new TButtonGallery(aOwner);
    b->setImageResource(Image);
    if (Handler)
        connect(b, &TButtonGallery::OnClick, b, [Handler](QObject* s) { Handler(s); });
    // Only a box layout takes the button in; with another layout or none it is just a child of
    // aOwner.
    if (aOwner)
        if (auto* box = qobject_cast<QBoxLayout*>(aOwner->layout()))
            box->addWidget(b);
    return b;
}

TButtonGallery* TButtonGallery::New(QWidget* aOwner, const QString& Image, QAction* Action)
{
    return New(aOwner, Image, [Action](QObject*) {
        if (Action)
            emit Action->triggered(Action->isChecked());
    });
}

void TButtonGallery::setImageResource(const QString& Value)
{
    FImageResource = Value;
    FImage->setBitmap(LoadBitmapFromResource(Value));
}

void TButtonGallery::resizeEvent(QResizeEvent*) { FImage->setGeometry(rect()); }

void TButtonGallery::paintEvent(QPaintEvent*)
{
    if (FFill.isValid()) {
        QPainter p(this);
        p.fillRect(rect(), FFill);
    }
}

void TButtonGallery::enterEvent(QEnterEvent* e)
{
    QWidget::enterEvent(e);
    FFill = QColor::fromRgba(FColorOver);
    update();
}

void TButtonGallery::leaveEvent(QEvent* e)
{
    QWidget::leaveEvent(e);
    FFill = QColor();
    update();
}

void TButtonGallery::mousePressEvent(QMouseEvent* e)
{
    QWidget::mousePressEvent(e);
    if (e->button() == Qt::LeftButton) {
        FFill = QColor::fromRgba(FColorDown);
        update();
    }
}

void TButtonGallery::mouseReleaseEvent(QMouseEvent* e)
{
    QWidget::mouseReleaseEvent(e);
    // Dragging off the button before letting go cancels the click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit OnClick(this);
    FFill = QColor::fromRgba(FColorOver);
    update();
}

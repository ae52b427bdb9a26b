/*
 * Builds a clickable tab from two child widgets, a caption label and an image, which resizeEvent
 * places by hand. Both children let mouse events through, so a click lands on the tab itself,
 * which emits OnClick with itself as sender. A click does not select the tab: that is left to
 * setSelected, which changes the font weight and schedules a repaint in the matching colours.
 */
#include "uTabButton.h"

#include "uKvImage.h"
#include "uResources.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

static constexpr QRgb CorBorda = 0xFF8D8E92;

TTabButton::TTabButton(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(80);
    setMinimumWidth(60);
    setCursor(Qt::PointingHandCursor);
    FLabel = new QLabel(this);
    FLabel->setObjectName(QStringLiteral("Label"));
    FLabel->setAlignment(Qt::AlignCenter);
    QFont f = FLabel->font();
    f.setPixelSize(14);
    FLabel->setFont(f);
    FLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    FImage = new TKvImage(this);
    FImage->setObjectName(QStringLiteral("Image"));
    FImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    setSelected(false);
}

TTabButton* TTabButton::New(QWidget* aOwner, QObject* Reference, const QString& Text, const QString& Image)
{
    auto* b = new TTabButton(aOwner);
    b->FReference = Reference;
    b->setText(Text);
    b->LoadImageResource(Image);
    // Without a box layout the tab is still a child of aOwner, but the caller has to position it.
    if (aOwner)
        if (auto* box = qobject_cast<QBoxLayout*>(aOwner->layout()))
            box->addWidget(b);
    return b;
}

void TTabButton::LoadImageResource(const QString& Res) { FImage->setBitmap(LoadBitmapFromResource(Res)); }

void TTabButton::setSelected(bool Value)
{
    FSelected = Value;
    QFont f = FLabel->font();
    f.setBold(Value);
    FLabel->setFont(f);
    update();
}

QString TTabButton::Text() const { return FLabel->text(); }
void TTabButton::setText(const QString& Value) { FLabel->setText(Value); }
const QImage& TTabButton::Bitmap() const { return FImage->Bitmap(); }
void TTabButton::setBitmap(const QImage& Value) { FImage->setBitmap(Value); }

void TTabButton::resizeEvent(QResizeEvent*)
{
    // With a height of 80 and a font height of 17, the caption is 23 high at y = 53, and the image
    // gets y = 4 and height 49.
    const int alturaTexto = FLabel->fontMetrics().height() + 6;
    FLabel->setGeometry(0, height() - alturaTexto - 4, width(), alturaTexto);
    const int restante = height() - alturaTexto - 4;
    FImage->setGeometry((width() - 48) / 2, 4, 48, qMax(0, restante - 4));
}

void TTabButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgba(FSelected ? 0xFFFFFFFF : 0xFFF8F8FF));
    p.setPen(QColor::fromRgba(CorBorda));
    if (FSelected) {
        p.drawLine(0, 0, width() - 1, 0);
        p.drawLine(0, height() - 1, width() - 1, height() - 1);
    } else {
        p.drawLine(width() - 1, 0, width() - 1, height() - 1);
    }
}

void TTabButton::mouseReleaseEvent(QMouseEvent* e)
{
    QWidget::mouseReleaseEvent(e);
    // A release outside the tab gives no click, so the user can cancel by dragging away before
    // letting go.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit OnClick(this);
}

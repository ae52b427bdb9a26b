/*
 * Draws a rounded box with a triangular pointer and shows it in a frameless pop-up window beside a
 * target widget. The window sizes its callout, runs the caller's hook, works out a screen position
 * from the target and the placement, and only then shows itself. Both classes use the callout's
 * offset and pointer width: one to draw the tip, the other to line the window up with the target's
 * middle. Placement and pointer side are set separately, so the caller has to choose a matching
 * pair.
 */
#include "uPopupGrupo.h"

#include <QPainter>
#include <QPainterPath>
#include <QScreen>

TCalloutRect::TCalloutRect(QWidget* parent) : QWidget(parent) {}

void TCalloutRect::setCalloutPosition(TCalloutPosition Value)
{
    FPosition = Value;
    update();
}

void TCalloutRect::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the 1-pixel outline on whole pixels, so it is neither blurred
    // nor cut at the widget's edge.
    QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double L = CalloutLength, W = CalloutWidth;
    switch (FPosition) {
    case TCalloutPosition::Left:
        r.setLeft(r.left() + L);
        break;
    case TCalloutPosition::Right:
        r.setRight(r.right() - L);
        break;
    case TCalloutPosition::Top:
        r.setTop(r.top() + L);
        break;
    case TCalloutPosition::Bottom:
        r.setBottom(r.bottom() - L);
        break;
    }
    QPainterPath corpo;
    corpo.addRoundedRect(r, CornerRadius, CornerRadius);
    QPainterPath seta;
    const bool lateral = FPosition == TCalloutPosition::Left || FPosition == TCalloutPosition::Right;
    const double extensao = lateral ? r.height() : r.width();
    // Keeps the pointer's base clear of the rounded corners. A body 214 high allows up to 214 - 22
    // - 5 = 187, so an offset of 185 stays as it is. The inner max keeps the upper bound from
    // falling below the lower one, which std::clamp does not allow.
    const double inicio =
        std::clamp(double(CalloutOffset), CornerRadius, std::max(CornerRadius, extensao - W - CornerRadius));
    switch (FPosition) {
    case TCalloutPosition::Left:
        // The base starts 1 pixel inside the body so that the two shapes overlap and the union
        // leaves no line between them.
        seta.moveTo(r.left() + 1, r.top() + inicio);
        seta.lineTo(r.left() - L, r.top() + inicio + W / 2);
        seta.lineTo(r.left() + 1, r.top() + inicio + W);
        break;
    case TCalloutPosition::Right:
        seta.moveTo(r.right() - 1, r.top() + inicio);
        seta.lineTo(r.right() + L, r.top() + inicio + W / 2);
        seta.lineTo(r.right() - 1, r.top() + inicio + W);
        break;
    case TCalloutPosition::Top:
        seta.moveTo(r.left() + inicio, r.top() + 1);
        seta.lineTo(r.left() + inicio + W / 2, r.top() - L);
        seta.lineTo(r.left() + inicio + W, r.top() + 1);
        break;
    case TCalloutPosition::Bottom:
        seta.moveTo(r.left() + inicio, r.bottom() - 1);
        seta.lineTo(r.left() + inicio + W / 2, r.bottom() + L);
        seta.lineTo(r.left() + inicio + W, r.bottom() - 1);
        break;
    }
    seta.closeSubpath();
    const QPainterPath forma = corpo.united(seta).simplified();
    p.setPen(QPen(Stroke, 1));
    p.setBrush(Fill);
    p.drawPath(forma);
}

TPopupCallout::TPopupCallout(QWidget* parent) : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    FCallout = new TCalloutRect(this);
}

void TPopupCallout::Popup()
{
    // Done before OnPopup, so the handler already finds the callout at its new size.
    FCallout->setGeometry(0, 0, width(), height() - FMarginBottom);
    if (OnPopup)
        OnPopup();
    QPoint pos;
    // FTarget is a QPointer, so a destroyed target reads as null and the window opens at (0, 0).
    if (FTarget) {
        const QRect alvo(FTarget->mapToGlobal(QPoint(0, 0)), FTarget->size());
        const int ponta = FCallout->CalloutOffset + FCallout->CalloutWidth / 2;
        switch (FPlacement) {
        case TPlacement::Right:
            pos = QPoint(alvo.right() + 1, alvo.center().y() - ponta);
            break;
        case TPlacement::Left:
            pos = QPoint(alvo.left() - width(), alvo.center().y() - ponta);
            break;
        case TPlacement::Top:
            pos = QPoint(alvo.center().x() - ponta, alvo.top() - height());
            break;
        case TPlacement::Bottom:
            pos = QPoint(alvo.center().x() - ponta, alvo.bottom() + 1);
            break;
        }
        if (QScreen* tela = FTarget->screen()) {
            const QRect area = tela->availableGeometry();
            // Keeps the window on the target's screen; one larger than the available area is
            // pinned to its left or top edge.
            pos.setX(std::clamp(pos.x(), area.left(), std::max(area.left(), area.right() - width())));
            pos.setY(std::clamp(pos.y(), area.top(), std::max(area.top(), area.bottom() - height())));
        }
    }
    move(pos);
    show();
    raise();
}

/*
 * Turns wheel movement and touch pans into moves of the horizontal scroll bar, whose value is the
 * scroll position itself. Pan gestures arrive at event() directly or through the viewport's
 * filter, become a TKvPanInfo and go through Pan, which scrolls first and then tells OnGesture.
 * The same filter watches the viewport and the content given to setConteudo, and reports mouse
 * releases from either in viewport coordinates.
 */
#include "uKvHorzScrollBox.h"

#include <QGestureEvent>
#include <QMouseEvent>
#include <QPanGesture>
#include <QScrollBar>
#include <QWheelEvent>

TKvHorzScrollBox::TKvHorzScrollBox(QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(false);
    grabGesture(Qt::PanGesture);
    viewport()->grabGesture(Qt::PanGesture);
    viewport()->installEventFilter(this);
}

int TKvHorzScrollBox::ViewportPositionX() const { return horizontalScrollBar()->value(); }

void TKvHorzScrollBox::setViewportPositionX(int Value) { horizontalScrollBar()->setValue(Value); }

void TKvHorzScrollBox::Pan(const TKvPanInfo& Info)
{
    // The content follows the finger, so the delta is subtracted: at position 100 a delta of -30
    // scrolls to 130. The scroll bar clamps the result to its range.
    setViewportPositionX(ViewportPositionX() - int(Info.Delta.x()));
    if (OnGesture) {
        bool tratado = false;
        OnGesture(this, Info, tratado);
    }
}

void TKvHorzScrollBox::setConteudo(QWidget* Conteudo)
{
    setWidget(Conteudo);
    Conteudo->installEventFilter(this);
}

bool TKvHorzScrollBox::event(QEvent* e)
{
    if (e->type() == QEvent::Gesture) {
        auto* ge = static_cast<QGestureEvent*>(e);
        if (auto* pan = static_cast<QPanGesture*>(ge->gesture(Qt::PanGesture))) {
            TKvPanInfo info;
            info.Delta = pan->delta();
            info.Location = viewport()->mapFromGlobal(pan->hotSpot());
            info.Inicio = pan->state() == Qt::GestureStarted;
            info.Fim = pan->state() == Qt::GestureFinished || pan->state() == Qt::GestureCanceled;
            Pan(info);
            ge->accept(pan);
            return true;
        }
    }
    return QScrollArea::event(e);
}

bool TKvHorzScrollBox::eventFilter(QObject* o, QEvent* e)
{
    if ((o == viewport() || o == widget()) &&
        (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease)) {
        auto* me = static_cast<QMouseEvent*>(e);
        if (e->type() == QEvent::MouseButtonRelease && OnMouseUp) {
            const QPointF pos = viewport()->mapFromGlobal(me->globalPosition());
            OnMouseUp(this, me->button(), pos);
        }
        // Presses are consumed along with releases, so neither goes on to the watched widget.
        return true;
    }
    if (o == viewport() && e->type() == QEvent::Gesture)
        return event(e);
    return QScrollArea::eventFilter(o, e);
}

void TKvHorzScrollBox::wheelEvent(QWheelEvent* e)
{
    const QPoint d = e->angleDelta();
    // A sideways delta wins over a vertical one; a vertical delta of -120 moves the position 120
    // to the right.
    const int passo = d.x() != 0 ? d.x() : d.y();
    setViewportPositionX(ViewportPositionX() - passo);
    e->accept();
}

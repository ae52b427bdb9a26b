#pragma once
// TKvHorzScrollBox: a horizontal scroll box. The mouse wheel and a touch pan move it sideways; a
// pan also raises OnGesture (when assigned) with the gesture and a handled flag. A mouse release
// anywhere on its background (children that ignore the mouse included) raises OnMouseUp with the
// position in viewport coordinates.
#include <QPointF>
#include <QScrollArea>
#include <functional>

class QGestureEvent;

struct TKvPanInfo {
    QPointF Delta;
    QPointF Location;
    bool Inicio = false;
    bool Fim = false;
};

class TKvHorzScrollBox : public QScrollArea {
    Q_OBJECT
public:
    explicit TKvHorzScrollBox(QWidget* parent = nullptr);

    // Sets the content widget (QScrollArea::setWidget) and watches its mouse releases.
    void setConteudo(QWidget* Conteudo);
    // The content's horizontal scroll position.
    int ViewportPositionX() const;
    void setViewportPositionX(int Value);

    std::function<void(QObject* Sender, const TKvPanInfo& Info, bool& Handled)> OnGesture;
    std::function<void(QObject* Sender, Qt::MouseButton Button, QPointF Pos)> OnMouseUp;

    // Runs a pan step as a touch gesture would (also used by the gesture event).
    void Pan(const TKvPanInfo& Info);

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
};

#pragma once
// The callout pop-up of the main window (popGrupo): a pop-up window whose content is a callout
// rectangle (callGrupo) pointing at the control it was opened for.
#include <QColor>
#include <QPointer>
#include <QWidget>
#include <functional>

enum class TCalloutPosition { Top, Left, Bottom, Right };
enum class TPlacement { Right, Top, Bottom, Left };

// A rounded rectangle with a triangular pointer on one side.
class TCalloutRect : public QWidget {
    Q_OBJECT
public:
    explicit TCalloutRect(QWidget* parent = nullptr);

    QColor Fill = QColor(0xFFF9F9F9);
    QColor Stroke = QColor(0xFF7B9959);
    double CornerRadius = 5;
    int CalloutWidth = 22;
    int CalloutLength = 9;
    int CalloutOffset = 185;
    TCalloutPosition CalloutPosition() const { return FPosition; }
    void setCalloutPosition(TCalloutPosition Value);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    TCalloutPosition FPosition = TCalloutPosition::Left;
};

class TPopupCallout : public QWidget {
    Q_OBJECT
public:
    explicit TPopupCallout(QWidget* parent = nullptr);

    TPlacement Placement() const { return FPlacement; }
    void setPlacement(TPlacement Value) { FPlacement = Value; }
    QWidget* PlacementTarget() const { return FTarget; }
    void setPlacementTarget(QWidget* Value) { FTarget = Value; }
    int MarginBottom() const { return FMarginBottom; }
    void setMarginBottom(int Value) { FMarginBottom = Value; }
    TCalloutRect* Callout() const { return FCallout; }

    // Opens the pop-up beside its target, the pointer aimed at the target's middle.
    void Popup();
    // Raised just before the pop-up shows.
    std::function<void()> OnPopup;

private:
    TCalloutRect* FCallout = nullptr;
    TPlacement FPlacement = TPlacement::Right;
    QPointer<QWidget> FTarget;
    int FMarginBottom = 0;
};

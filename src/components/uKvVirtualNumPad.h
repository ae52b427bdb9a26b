#pragma once
// TKvVirtualNumPad: a pop-up numeric keypad (3 x 4 keys on a callout). It types into nothing
// itself: each key press is reported through OnButtonClick with the key's code; the return key
// only closes the pad. Opening it selects the whole text of its Target edit box.
#include <QList>
#include <QPointF>
#include <QWidget>

class QLabel;
class QLineEdit;
class TKvImage;

enum class TKvVirtualButtonType { Text, Image, Blank };
enum class TKvVirtualNumPadType { ntInteger, ntFloat, ntSearch };
// Set of rounded corners.
enum TKvCorner { crTopLeft = 1, crTopRight = 2, crBottomLeft = 4, crBottomRight = 8 };
using TKvCorners = int;

struct TKvVirtualButtonConfig {
    QPointF Posicao;
    QString Titulo;  // caption, or the resource name of an image key's picture
    QPointF Radius;
    TKvCorners Corners;
    quint16 KeyCode = 0;
    TKvVirtualButtonType Tipo = TKvVirtualButtonType::Text;
};

TKvVirtualButtonConfig MakeButtonConfig(QPointF Posicao, const QString& Titulo, QPointF Radius,
                                        TKvCorners Corners, quint16 KeyCode, TKvVirtualButtonType Tipo);

class TKvVirtualButton : public QWidget {
    Q_OBJECT
public:
    explicit TKvVirtualButton(QWidget* parent = nullptr);
    ~TKvVirtualButton() override;

    QString Text() const { return FTextValue; }
    void setText(const QString& Value);
    TKvImage* Image() const { return FImage; }
    QLabel* Label() const { return FText; }
    TKvVirtualButtonType ButtonType() const { return FButtonType; }
    void setButtonType(TKvVirtualButtonType Value);
    quint16 KeyCode() const { return FKeyCode; }
    void setKeyCode(quint16 Value) { FKeyCode = Value; }
    void setCorners(QPointF Radius, TKvCorners Corners);
    bool Pressed() const { return FPressed; }  // true while the fill is transparent

    void EventMouseDown();
    void EventMouseUp();
    void EventMouseLeave();
    // Image key with a text: loads that resource; otherwise empties the picture.
    void LoadKeyImage();

signals:
    void Clicked(TKvVirtualButton* Sender);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    QLabel* FText = nullptr;
    TKvImage* FImage = nullptr;
    TKvVirtualButtonType FButtonType = TKvVirtualButtonType::Blank;
    quint16 FKeyCode = 0;
    QString FTextValue;
    bool FPressed = false;
    QPointF FRadius;
    TKvCorners FCorners = 0;
};

class TKvVirtualNumPad : public QWidget {
    Q_OBJECT
public:
    explicit TKvVirtualNumPad(QWidget* parent = nullptr);

    TKvVirtualNumPadType Kind() const { return FKind; }
    void setKind(TKvVirtualNumPadType Value);
    QWidget* Target() const { return FTarget; }
    void setTarget(QWidget* Value) { FTarget = Value; }
    // The pad opens centred below this control (bottom-centre placement).
    QWidget* PlacementTarget() const { return FPlacementTarget; }
    void setPlacementTarget(QWidget* Value) { FPlacementTarget = Value; }
    const QList<TKvVirtualButton*>& Buttons() const { return FButtons; }
    QWidget* Callout() const { return FCallout; }
    QWidget* Grid() const { return FGrid; }

    void Popup(bool AShowModal = false);
    void ButtonClick(TKvVirtualButton* Sender);

signals:
    void OnButtonClick(QObject* Sender, quint16 KeyCode);

protected:
    void showEvent(QShowEvent* e) override;

private:
    QWidget* FCallout = nullptr;
    QWidget* FGrid = nullptr;
    QList<TKvVirtualButton*> FButtons;
    TKvVirtualNumPadType FKind = TKvVirtualNumPadType::ntFloat;
    QWidget* FTarget = nullptr;
    QWidget* FPlacementTarget = nullptr;
};

// The one pad shared by the program, created on first use and owned by nobody.
TKvVirtualNumPad* KvVirtualNumPad();

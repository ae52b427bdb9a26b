#pragma once
// TKvButton: a flat button made of three named parts, "Area" (the background that shows
// ColorOver while hovered and ColorDown while pressed), "Image" (a TKvImage with the icon, read
// from the resources by name) and "Text" (the caption). The built-in style comes from the
// resource "uKvButtonStyle". Icon names that do not exist raise EResourceNotFound.
#include <QColor>
#include <QWidget>

class QLabel;
class TKvImage;

enum class TKvImageAlign { Left, Top, Right, Bottom, Center };
enum class TKvTextAlign { Center, Leading, Trailing };

class TKvButton : public QWidget {
    Q_OBJECT
public:
    explicit TKvButton(QWidget* parent = nullptr);

    QString Text() const { return FText; }
    void setText(const QString& Value);
    TKvImageAlign ImageAlign() const { return FImageAlign; }
    void setImageAlign(TKvImageAlign Value);
    float ImageSize() const { return FImageSize; }
    void setImageSize(float Value);
    QString Image() const { return FImage; }
    void setImage(const QString& Value);
    QRgb ColorOver() const { return FColorOver; }
    void setColorOver(QRgb Value) { FColorOver = Value; }
    QRgb ColorDown() const { return FColorDown; }
    void setColorDown(QRgb Value) { FColorDown = Value; }
    TKvTextAlign TextAligment() const { return FTextAligment; }
    void setTextAligment(TKvTextAlign Value);
    // Another style's name; the parts are still looked up as "Area", "Image" and "Text".
    QString StyleLookup() const { return FStyleLookup; }
    void setStyleLookup(const QString& Value);

    QWidget* AreaPart() const { return FArea; }
    TKvImage* ImagePart() const { return FImagePart; }
    QLabel* TextPart() const { return FTextPart; }
    // Width of the caption part for ImageAlign Center: W - ((W - tw - s) / 2 + 4) - s.
    static double CenterTextWidth(double W, double tw, double s);
    QSize sizeHint() const override { return QSize(80, 26); }

signals:
    void OnClick(QObject* Sender);

protected:
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void ApplyStyle();
    void LayoutParts();
    void ApplyImageSize();
    void SetAreaFill(const QColor& c);  // invalid colour = no fill

    QString FText;
    TKvImageAlign FImageAlign = TKvImageAlign::Right;
    float FImageSize = 24;
    QString FImage;
    QRgb FColorOver = 0xFFB1C4DB;
    QRgb FColorDown = 0xFF94B2CD;
    TKvTextAlign FTextAligment = TKvTextAlign::Leading;
    QString FStyleLookup;
    QWidget* FArea = nullptr;
    TKvImage* FImagePart = nullptr;
    QLabel* FTextPart = nullptr;
    QColor FTextColor = Qt::black;
    QWidget* FFoco = nullptr;  // the focus frame
};

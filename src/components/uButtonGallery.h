#pragma once
// TButtonGallery: an icon-only button of the main window's tool column. Hover and press change
// its background; a click runs its handler with the button as sender.
#include <QWidget>
#include <functional>

class QAction;
class TKvImage;

class TButtonGallery : public QWidget {
    Q_OBJECT
public:
    explicit TButtonGallery(QWidget* parent = nullptr);
    ~TButtonGallery() override;

    // Created in and owned by aOwner; a click runs Handler(button).
    static TButtonGallery* New(QWidget* aOwner, const QString& Image, std::function<void(QObject*)> Handler);
    // A click emits the action's triggered() directly, whatever its enabled state.
    static TButtonGallery* New(QWidget* aOwner, const QString& Image, QAction* Action);

    QString ImageResource() const { return FImageResource; }
    void setImageResource(const QString& Value);
    QRgb ColorOver() const { return FColorOver; }
    void setColorOver(QRgb Value) { FColorOver = Value; }
    QRgb ColorDown() const { return FColorDown; }
    void setColorDown(QRgb Value) { FColorDown = Value; }
    TKvImage* ImagePart() const { return FImage; }
    QColor FillColor() const { return FFill; }  // invalid while no fill is drawn
    QSize sizeHint() const override { return QSize(82, 36); }

signals:
    void OnClick(QObject* Sender);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    TKvImage* FImage = nullptr;
    QString FImageResource;
    QRgb FColorOver = 0xFFB1C4DB;
    QRgb FColorDown = 0xFF94B2CD;
    QColor FFill;
};

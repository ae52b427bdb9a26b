#pragma once
// TTabButton: a tall page tab (icon over caption). Selected tabs are white with top and bottom
// borders and a bold caption; the others are ghost white with a right border. Selecting one tab
// does not touch the others: the owner clears them.
#include <QWidget>

class QLabel;
class TKvImage;
class TKvImageList;

class TTabButton : public QWidget {
    Q_OBJECT
public:
    explicit TTabButton(QWidget* parent = nullptr);

    // Creates the tab owned by and placed in aOwner (appended to its box layout if it has one).
    static TTabButton* New(QWidget* aOwner, QObject* Reference, const QString& Text, const QString& Image);
    void LoadImageResource(const QString& Res);

    bool Selected() const { return FSelected; }
    void setSelected(bool Value);
    QString Text() const;
    void setText(const QString& Value);
    const QImage& Bitmap() const;
    void setBitmap(const QImage& Value);
    QObject* Reference() const { return FReference; }
    void setReference(QObject* Value) { FReference = Value; }
    TKvImageList* ImageList() const { return FImageList; }
    void setImageList(TKvImageList* Value) { FImageList = Value; }
    QLabel* Label() const { return FLabel; }
    TKvImage* ImagePart() const { return FImage; }

signals:
    void OnClick(QObject* Sender);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    bool FSelected = false;
    QLabel* FLabel = nullptr;
    TKvImage* FImage = nullptr;
    QObject* FReference = nullptr;
    TKvImageList* FImageList = nullptr;
};

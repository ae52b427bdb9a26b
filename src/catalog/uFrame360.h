#pragma once
// TFrame360: one frame tile of the 360-degree strip (106 x 121): a tiled background with the
// frame's thumbnail, a translucent selection overlay and the frame number below. The tile keeps
// the frame's full picture as stored (encoded) and its DETALHE360 key; it decodes nothing but the
// thumbnail.
#include <QByteArray>
#include <QImage>
#include <QWidget>

class QLabel;
class TKvImage;

class TFrame360 : public QWidget {
    Q_OBJECT
public:
    explicit TFrame360(QWidget* parent = nullptr);

    static constexpr int Largura = 106;
    static constexpr int Altura = 121;
    // Where the thumbnail is drawn.
    static constexpr QSize TamanhoThumb{88, 66};

    int ID() const { return FID; }
    void setID(int Value) { FID = Value; }
    int Index() const { return FIndex; }
    void setIndex(int Value) { FIndex = Value; }
    const QByteArray& Stream() const { return FStream; }
    void setStream(const QByteArray& Value) { FStream = Value; }
    // The frame number shown below the tile.
    void setTitulo(const QString& Value);
    // The thumbnail drawn in the tile.
    void setThumb(const QImage& Value);
    void setThumb(QImage&& Value);
    bool Selected() const;
    void setSelected(bool Value);

signals:
    void OnClick(TFrame360* Sender);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QByteArray FStream;
    int FIndex = 0;
    int FID = 0;
    QWidget* rectFrame;
    TKvImage* imgFrame;
    QWidget* rectSelection;
    QLabel* lblFrameTitulo;
};

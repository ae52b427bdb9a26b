#pragma once
// TKvImage: draws one picture fitted into its bounds (never enlarged), placed by one of seven
// alignments, with optional touch zoom/pan, a destructive tint, an image-list entry instead of its
// own picture and a translucent selection overlay. ImageRect (where the picture lies at zoom 0)
// is the contract with owners; OnChange fires on every picture change and ImageRect change.
// User-interface thread only. The image list and the filter configuration belong to others and
// must outlive the control.
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QWidget>
#include <functional>
#include <map>
#include <vector>

class QPainter;

class QIODevice;
class QGestureEvent;

enum class TKvImageAlignment {
    iaLeft,
    iaCenter,
    iaRight,
    iaBottomLeft,
    iaBottomRight,
    iaTopLeft,
    iaTopRight
};
enum class TKvImageFilter { ifNone, ifSelection };

class TKvFilterConfig {
public:
    virtual ~TKvFilterConfig() = default;
};

using TKvPathsArray = QList<QPainterPath>;

class TKvFilterConfigSelection : public TKvFilterConfig {
public:
    float Opacity = 0;
    QRgb Color = 0;
    TKvPathsArray Paths;
    bool Border = false;
    QRgb BorderColor = 0;
    // Index of the last path (-1 when there is none).
    int PathCount() const { return int(Paths.size()) - 1; }
};

// A named collection of pictures shared by several controls; entries keep their address.
class TKvImageList {
public:
    void Add(const QString& Nome, const QImage& Imagem) { FItens[Nome] = Imagem; }
    QImage* Bitmap(const QString& Nome);
    void Clear() { FItens.clear(); }
    int Count() const { return int(FItens.size()); }

private:
    std::map<QString, QImage> FItens;
};

// One touch gesture step, in the control's coordinates. Qt's QPinchGesture, QPanGesture and two
// QTapGestures in quick succession are translated into these.
struct TKvGestureInfo {
    enum Id { igZoom = 259, igPan = 260, igDoubleTap = 265 };
    enum Flag { gfBegin = 1, gfEnd = 2 };
    int GestureID = 0;
    int Flags = 0;
    QPointF Location;
    int Distance = 0;
};

class TKvImage : public QWidget {
    Q_OBJECT
public:
    explicit TKvImage(QWidget* parent = nullptr);
    ~TKvImage() override;

    // The whole picture (decoded here when it was given as bytes and only a reduced copy was);
    // null when those bytes decode only reduced (the reduced copy is still drawn).
    const QImage& Bitmap() const;
    // Copies the picture; the rvalue form takes it over and leaves the caller's image null.
    void setBitmap(const QImage& Value);
    void setBitmap(QImage&& Value);
    // A compressed picture to show: a large JPEG is decoded reduced to the size the control draws
    // it at, and whole only when zooming or Bitmap() needs it. Raises EImagemInvalida (with Origem
    // in the message) and keeps the previous picture.
    void setBitmapData(const QByteArray& Dados, const QString& Origem);
    // The picture's own size, whatever is decoded of it.
    QSize BitmapSize() const;
    QRectF ImageRect() const { return FImageRect; }
    QRectF ZoomRect() const { return FZoomRect; }

    TKvImageAlignment Alignment() const { return FAlignment; }
    void setAlignment(TKvImageAlignment Value);
    int MaxZoom() const { return FMaxZoom; }
    void setMaxZoom(int Value);
    bool Zoom() const { return FCanZoom; }
    void setZoom(bool Value);
    float ZoomAmount() const { return FZoom; }  // how far the picture extends beyond ImageRect
    QPointF Margin() const { return FMargin; }
    bool ColorFill() const { return FColorFill; }
    void setColorFill(bool Value);
    QRgb ColorFillValue() const { return FColorFillValue; }
    void setColorFillValue(QRgb Value);
    TKvImageList* ImageList() const { return FImageList; }
    void setImageList(TKvImageList* Value);
    QString ImageValue() const { return FImageValue; }
    void setImageValue(const QString& Value);
    QObject* TagControl() const { return FTagControl; }
    void setTagControl(QObject* Value) { FTagControl = Value; }
    TKvImageFilter Filter() const { return FFilter; }

    void Clear();
    void IncreaseZoom(float Value);
    void MoveZoom(QPointF Value);
    void ResetZoom();
    float getZoom() const;
    // Loading errors raise EImagemInvalida / EResourceNotFound and keep the previous picture.
    void LoadFromFile(const QString& FileName);
    void LoadFromStream(QIODevice& Stream);
    void LoadFromResorce(const QString& Value);
    void UpdateBitmap();
    void ApplyFilter(TKvImageFilter Filter, TKvFilterConfigSelection* Config);
    bool DoGesture(const TKvGestureInfo& EventInfo);
    virtual void UpdateImageList();
    virtual void BitmapUpdated();

    // Drawn over the picture at the end of every paint, in the control's coordinates: what an
    // owner lays on the picture in numbers too large for a widget each (markers, for example).
    std::function<void(QPainter&, const QRect& Area)> PintarSobre;

    // The fit rectangles (exposed for owners that lay out before painting).
    static QRectF FitRectPaint(double W, double H, float Zoom, int bw, int bh, TKvImageAlignment Align);
    static QRectF FitRectUpdate(double W, double H, float Zoom, int bw, int bh, TKvImageAlignment Align);

signals:
    void OnChange(TKvImage* Sender);

protected:
    void paintEvent(QPaintEvent* e) override;
    bool event(QEvent* e) override;

private:
    const QImage& Shown() const;
    void EsquecerDados();
    void ClampZoom();
    void SetImageRect(const QRectF& R);
    void ApplyColorFill();
    void GestureEvent(QGestureEvent* e);
    const QImage& SourceFor(const QSizeF& Alvo);

    // Null while only FReduzida is decoded of FDados.
    mutable QImage FBitmap;
    QByteArray FDados;
    QString FOrigemDados;
    QSize FTamanhoDados;
    QImage FReduzida;
    mutable bool FInteiraFalhou = false;  // FDados did not decode whole (Bitmap() is null)
    QRectF FImageRect;
    QRectF FZoomRect;
    TKvImageAlignment FAlignment = TKvImageAlignment::iaCenter;
    int FMaxZoom = 0;
    float FLastDistance = 0;
    float FZoom = 0;
    QPointF FMargin;
    QPointF FLastPositon;
    bool FCanZoom = false;
    bool FCancelPan = false;
    QImage FBuffer;
    TKvImageList* FImageList = nullptr;
    QString FImageValue;
    QImage* FImageListBitmap = nullptr;
    bool FColorFill = false;
    QRgb FColorFillValue = 0xFFFFFFFF;
    QObject* FTagControl = nullptr;
    TKvImageFilter FFilter = TKvImageFilter::ifNone;
    TKvFilterConfigSelection* FFilterConfig = nullptr;

    // Halved copies of a large picture, built once per picture change, so that painting a big
    // photo small costs about the size of the control, not of the photo.
    std::vector<QImage> FNiveis;
    qint64 FNiveisChave = 0;
    qint64 FUltimoToque = 0;
    QPointF FUltimoToquePos;
    float FPinchBase = 0;
};

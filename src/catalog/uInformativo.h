#pragma once
// Informative callouts on a detail picture: TKvInformativo, the small coloured marker placed on
// the picture, and TKvPopupInformacao, the text box with its leader line that opens when the
// marker is clicked. Geometry is kept at the scale of the 1200-pixel standard picture and divided
// by ZoomFactor when drawn, so markers keep their place and proportion at any picture size.
//
// The text box is a child of the marker's window laid over its content, not a pop-up window: it
// never grabs the mouse and stays open while a dialog is shown; a click elsewhere in the same
// window closes it. It is made when first opened: a detail may carry thousands of callouts.
//
// A marker paints itself from a picture shared by every marker of the same colour and size
// (MarcadorCompartilhado). On the details page the markers are not shown as widgets: a detail
// may bring thousands, and Qt weighs every visible sibling against all the others when it
// paints. There they stay hidden and the picture draws them all in one pass (Pintar), and the
// callout panel hands each marker the presses that fall on it; a hidden marker asks its parent
// to repaint where it was and where it goes. Stored geometry is held to the standard picture and sizes to
// TamanhoMinimo..TamanhoMaximo before anything is turned into pixels, so rows written by other
// programs never place a marker out of reach.
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QWidget>

class QGraphicsDropShadowEffect;
class QLabel;
class TKvInformativo;

class TKvPopupInformacao : public QWidget {
    Q_OBJECT
public:
    explicit TKvPopupInformacao(TKvInformativo* Owner);
    ~TKvPopupInformacao() override;

    // Lays out the box for the owner's current values and shows it with its top-left corner at
    // Ponto (window coordinates).
    void Show(QPointF Ponto);
    void Hide();
    bool Aberto() const { return FAberto; }

    // Top of the box inside the pop-up (0 above the line, or the pop-up height minus the box).
    double BoxTop() const { return FBoxTop; }
    double BoxHeight() const { return FBoxHeight; }
    // The leader line, in the pop-up's coordinates.
    QLineF LinhaGuia() const;

protected:
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    TKvInformativo* FOwner;
    QWidget* FBackground;
    QLabel* FLabel;
    QGraphicsDropShadowEffect* FShadow;
    bool FAberto = false;
    double FBoxTop = 0;
    double FBoxHeight = 0;
};

class TKvInformativo : public QWidget {
    Q_OBJECT
public:
    explicit TKvInformativo(QWidget* parent = nullptr);
    ~TKvInformativo() override;

    quint32 Color() const { return FColor; }
    QString Information() const { return FInformation; }
    void setInformation(const QString& Value) { FInformation = Value; }
    quint32 FontColor() const { return FFontColor; }
    void setFontColor(quint32 Value) { FFontColor = Value; }
    double BoxWidth() const { return FBoxWidth; }
    void setBoxWidth(double Value);
    double BoxHeight() const { return FBoxHeight; }
    void setBoxHeight(double Value);
    quint32 BoxColor() const { return FBoxColor; }
    void setBoxColor(quint32 Value) { FBoxColor = Value; }
    QPointF ImageSize() const { return FImageSize; }
    double ImagePosX() const { return FImagePosX; }
    double ImagePosY() const { return FImagePosY; }
    double ZoomFactor() const { return FZoomFactor; }
    double Size() const { return FSize; }
    int Codigo() const { return FCodigo; }
    void setCodigo(int Value) { FCodigo = Value; }
    QString Titulo() const { return FTitulo; }
    void setTitulo(const QString& Value) { FTitulo = Value; }
    qint16 Alinhamento() const { return FAlinhamento; }
    void setAlinhamento(int Value) { FAlinhamento = qint16(qBound(0, Value, 3)); }
    QPointF ImageOrigem() const { return FImageOrigin; }
    void setImageOrigem(QPointF Value) { FImageOrigin = Value; }
    qint16 FontSize() const { return FFontSize; }
    void setFontSize(int Value) { FFontSize = qint16(qBound(6, Value, 96)); }
    // The marker picture in the marker's colour (shared with every marker of that colour).
    QImage Marcador() const;
    // The text box; null until it is first opened.
    TKvPopupInformacao* Popup() const { return FPopup; }

    // The marker sizes accepted (standard scale), those the configuration dialog offers.
    static constexpr double TamanhoMinimo = 21;
    static constexpr double TamanhoMaximo = 98;
    QPointF StartPos() const { return FStartPos; }

    // Where the marker is drawn, exactly (the widget's geometry is this rounded).
    QRectF Bounds() const { return FBounds; }
    // Places the marker directly (the configuration dialog's preview).
    void setBounds(const QRectF& Value);
    // Draws the marker at its place in its parent's coordinates (the parent paints the hidden ones).
    void Pintar(QPainter& p) const;

    // x, y: drawn pixels from the picture's top-left corner; stored at standard scale.
    void SetImagePosX(double x);
    void SetImagePosY(double y);
    // P: top-left corner of the drawn picture inside the parent; re-places the marker.
    void SetImageSize(QPointF P);
    void SetSize(double s);
    void SetZoomFactor(double z);
    // Recolours the marker picture: every pixel that is not fully empty takes the colour with its
    // own alpha.
    void SetColor(quint32 c);
    void RestorePosition();
    void ShowInformation();
    void HideInformation();

signals:
    void OnMouseDown(TKvInformativo* Sender, Qt::MouseButton Button, Qt::MouseButtons Buttons, QPointF Pos);
    void OnMouseMove(TKvInformativo* Sender, Qt::MouseButtons Buttons, QPointF Pos);
    void OnMouseUp(TKvInformativo* Sender, Qt::MouseButton Button, QPointF Pos);
    void OnDblClick(TKvInformativo* Sender);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void AplicarGeometria();
    // Repaints the marker where it is drawn: itself when shown, else that part of its parent.
    void Repintar(const QRect& Antes);
    bool AbrirPopup();

    QPointF FStartPos;
    quint32 FColor = 0xFFFFFFFF;
    QString FInformation;
    QPointer<TKvPopupInformacao> FPopup;
    quint32 FFontColor = 0xFFFFFFFF;
    double FBoxWidth = 250;
    double FBoxHeight = 28;
    quint32 FBoxColor = 0xFF525D5F;
    QPointF FImageSize;
    double FImagePosX = 0;
    double FZoomFactor = 1;
    double FImagePosY = 0;
    double FSize = 21;
    int FCodigo = 0;
    QString FTitulo;
    qint16 FAlinhamento = 0;
    QPointF FImageOrigin;
    qint16 FFontSize = 12;
    QRectF FBounds;
};

// A picture recoloured as the marker is: pixels with any value take Cor with their own alpha.
QImage RecolorirMarcador(const QImage& Origem, quint32 Cor);
// The built-in marker recoloured to Cor and, with a valid Tamanho, smoothly scaled to it: made
// once per colour and size and shared (a small cache of the last ones asked for).
// User-interface thread only.
QImage MarcadorCompartilhado(quint32 Cor, QSize Tamanho = QSize());
// The Verdana font of the callout texts at a size in device-independent pixels.
QFont FonteInformativo(double Tamanho);

/*
 * Fits, zooms and paints one picture, taken from an image-list entry while one is set and
 * otherwise from the control itself. The control's own picture is held either as a whole image or
 * as compressed bytes with a reduced copy, and the whole one is decoded on demand. A new picture
 * passes through BitmapUpdated, which tints it, drops the halved copies, repaints and notifies.
 * Touch gestures become TKvGestureInfo steps that DoGesture turns into FZoom and FMargin. Painting
 * clamps the zoom and stores the rectangles it used, and the next pan step reads them back.
 */
#include "uKvImage.h"

#include "uLeitorImagem.h"
#include "uResources.h"

#include <QColor>
#include <QDateTime>
#include <QGestureEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QStyleHints>
#include <QtMath>
#include <cmath>

// Hands out the address of the stored entry, not a copy, so writing through it changes the picture
// for every control showing that name. The pointer holds while the entry stays in the map; an
// unknown name gives null.
QImage* TKvImageList::Bitmap(const QString& Nome)
{
    auto it = FItens.find(Nome);
    return it == FItens.end() ? nullptr : &it->second;
}

TKvImage::TKvImage(QWidget* parent) : QWidget(parent)
{
    FImageRect = QRectF(0, 0, width(), height());
    // Qt has to clear the background first, because the picture may be transparent or leave part
    // of the control uncovered.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

TKvImage::~TKvImage() = default;

const QImage& TKvImage::Shown() const
{
    if (FImageListBitmap)
        return *FImageListBitmap;
    // Bitmap() must run before FInteiraFalhou is read, since that call is what sets the flag.
    const QImage& inteira = Bitmap();
    // Bytes that decode only reduced are still drawn, from the reduced copy.
    return FInteiraFalhou ? FReduzida : inteira;
}

// Tries the whole decode once: success fills FBitmap, failure sets FInteiraFalhou, and either one
// stops the next call from trying again. Both are mutable because const readers get here.
const QImage& TKvImage::Bitmap() const
{
    if (FBitmap.isNull() && !FDados.isEmpty() && !FInteiraFalhou) {
        try {
            FBitmap = LerImagemDeDados(FDados, FOrigemDados);
        } catch (const EImagemInvalida&) {
            // The reduced copy is not the picture: whoever saves, copies or edits it gets nothing
            // rather than a smaller picture passed off as the whole one.
            FInteiraFalhou = true;
        }
    }
    return FBitmap;
}

// While bytes are held the answer is the size read from them, not that of FReduzida, so the fit
// does not shift when the whole picture replaces the reduced one.
QSize TKvImage::BitmapSize() const
{
    if (FImageListBitmap)
        return FImageListBitmap->size();
    return FDados.isEmpty() ? FBitmap.size() : FTamanhoDados;
}

// Leaves FBitmap alone: callers assign it themselves or have already had it decoded. The failure
// flag must be reset too, or later bytes would never be decoded whole.
void TKvImage::EsquecerDados()
{
    FDados.clear();
    FOrigemDados.clear();
    FTamanhoDados = QSize();
    FReduzida = QImage();
    FInteiraFalhou = false;
}

void TKvImage::setBitmap(const QImage& Value)
{
    EsquecerDados();
    FBitmap = Value;
    BitmapUpdated();
}

void TKvImage::setBitmap(QImage&& Value)
{
    EsquecerDados();
    FBitmap = std::move(Value);
    // A moved-from image may still hold pixels, so it is emptied explicitly to leave the caller
    // with a null one.
    Value = QImage();
    BitmapUpdated();
}

void TKvImage::setBitmapData(const QByteArray& Dados, const QString& Origem)
{
    // Colour fill rewrites the picture's pixels, so it needs them all.
    QSize caixa;
    // The box is in device pixels: a 300 x 200 control at ratio 1.5 asks for 450 x 300. It stays
    // empty under colour fill or while the control has no size.
    if (!FColorFill && width() > 0 && height() > 0)
        caixa = QSize(qCeil(width() * devicePixelRatioF()), qCeil(height() * devicePixelRatioF()));
    QSize tamanho;
    // Decoding into a local comes before any field changes, so an exception here leaves the
    // previous picture in place.
    QImage img = LerImagemReduzida(Dados, Origem, caixa, &tamanho);
    // Equal sizes mean nothing was reduced, so the bytes need not be kept.
    if (img.size() == tamanho) {
        setBitmap(std::move(img));
        return;
    }
    // A null FBitmap beside non-empty FDados is the state in which Bitmap() decodes.
    FBitmap = QImage();
    FDados = Dados;
    FOrigemDados = Origem;
    FTamanhoDados = tamanho;
    FReduzida = std::move(img);
    BitmapUpdated();
}

void TKvImage::setAlignment(TKvImageAlignment Value)
{
    FAlignment = Value;
    update();
}

// Zero means no upper limit, and negative values become zero. The current FZoom is not touched
// until the next ClampZoom.
void TKvImage::setMaxZoom(int Value) { FMaxZoom = Value < 0 ? 0 : Value; }

void TKvImage::setZoom(bool Value)
{
    FCanZoom = Value;
    const Qt::GestureType tipos[] = {Qt::PinchGesture, Qt::PanGesture, Qt::TapGesture};
    for (Qt::GestureType t : tipos) {
        if (Value)
            grabGesture(t);
        else
            ungrabGesture(t);
    }
    setAttribute(Qt::WA_AcceptTouchEvents, Value);
}

// Switching the fill off stops further tinting but restores nothing: pixels already rewritten keep
// the colour until another picture is set.
void TKvImage::setColorFill(bool Value)
{
    FColorFill = Value;
    ApplyColorFill();
    update();
}

void TKvImage::setColorFillValue(QRgb Value)
{
    FColorFillValue = Value;
    ApplyColorFill();
    update();
}

void TKvImage::setImageList(TKvImageList* Value)
{
    FImageList = Value;
    UpdateImageList();
}

void TKvImage::setImageValue(const QString& Value)
{
    FImageValue = Value;
    UpdateImageList();
}

// Runs after a change of list or name. A name the list lacks stores null, which brings the
// control's own picture back. The second branch notifies only if an entry was in use.
void TKvImage::UpdateImageList()
{
    if (FImageList && !FImageValue.isEmpty()) {
        FImageListBitmap = FImageList->Bitmap(FImageValue);
        BitmapUpdated();
    } else if (FImageListBitmap) {
        FImageListBitmap = nullptr;
        BitmapUpdated();
    }
}

void TKvImage::BitmapUpdated()
{
    // Tinting comes before the signal so that an OnChange handler reading the picture sees the
    // final pixels.
    ApplyColorFill();
    FNiveis.clear();
    update();
    emit OnChange(this);
}

// Replaces the colour of each pixel and keeps its alpha: with the default white fill, 0x80FF0000
// becomes 0x80FFFFFF. The alpha of FColorFillValue is masked off. Since the colour is replaced,
// not blended, tinting again with another value works on pixels already tinted.
void TKvImage::ApplyColorFill()
{
    if (!FColorFill)
        return;
    if (!FImageListBitmap && !FDados.isEmpty()) {
        // Colour fill rewrites the pixels: a picture given as bytes becomes the whole one.
        Bitmap();
        // The bytes and the reduced copy are untinted; if they stayed, SourceFor would go on
        // drawing the old colours.
        EsquecerDados();
    }
    // B is a reference, so with an image-list entry the tint is written into the shared list
    // itself.
    QImage& B = FImageListBitmap ? *FImageListBitmap : FBitmap;
    if (B.isNull())
        return;
    const QImage::Format original = B.format();
    QImage px = B.convertToFormat(QImage::Format_ARGB32);
    const QRgb fill = QColor::fromRgb(FColorFillValue).toHsl().toRgb().rgb() & 0x00FFFFFF;
    for (int y = 0; y < px.height(); ++y) {
        auto* linha = reinterpret_cast<QRgb*>(px.scanLine(y));
        for (int x = 0; x < px.width(); ++x) {
            const QRgb p = linha[x];
            // Zero is a fully transparent pixel with no colour, and it stays zero.
            if (p != 0)
                linha[x] = fill | (p & 0xFF000000u);
        }
    }
    B = original == QImage::Format_ARGB32 ? px : px.convertToFormat(original);
    FNiveis.clear();
}

// Leaves one white pixel rather than a null image, so BitmapSize() is 1 x 1 and painting still
// runs. An image-list entry in use stays on screen.
void TKvImage::Clear()
{
    EsquecerDados();
    FBitmap = QImage(1, 1, QImage::Format_ARGB32);
    FBitmap.fill(0xFFFFFFFF);
    BitmapUpdated();
}

// Value is in pixels added on each side of the picture, and a negative one zooms out. The pan is
// dropped so the picture is centred on ImageRect again; the limits are applied at the next paint.
void TKvImage::IncreaseZoom(float Value)
{
    FMargin = QPointF(0, 0);
    FZoom += Value;
    update();
}

// Pans along an axis only if the picture last painted is larger than the control there, and only
// towards a side that still has hidden picture. FMargin is subtracted when drawing, so dragging
// right by 10 lowers it by 10 and moves the picture right by 10.
void TKvImage::MoveZoom(QPointF Value)
{
    const double W = width(), H = height();
    const double dx = Value.x(), dy = Value.y();
    if (FZoomRect.width() > W) {
        if (dx > 0 && FZoomRect.left() < 0)
            FMargin.rx() -= dx;
        else if (dx < 0 && FZoomRect.right() > W)
            FMargin.rx() -= dx;
    }
    if (FZoomRect.height() > H) {
        if (dy > 0 && FZoomRect.top() < 0)
            FMargin.ry() -= dy;
        else if (dy < 0 && FZoomRect.bottom() > H)
            FMargin.ry() -= dy;
    }
    update();
}

void TKvImage::ResetZoom()
{
    FZoom = 0;
    update();
}

float TKvImage::getZoom() const { return width() > 0 ? (width() + FZoom) / float(width()) : 1.0f; }

void TKvImage::LoadFromFile(const QString& FileName)
{
    QImage novo = LerImagem(FileName);
    setBitmap(std::move(novo));
}

void TKvImage::LoadFromStream(QIODevice& Stream)
{
    QImage novo = LerImagem(Stream, QStringLiteral("fluxo de dados"));
    setBitmap(std::move(novo));
}

void TKvImage::LoadFromResorce(const QString& Value)
{
    const QByteArray dados = LoadResourceData(Value);
    setBitmap(LerImagemDeDados(dados, Value));
}

// Called before each use of FZoom for layout, because the setters and gestures store it unchecked.
void TKvImage::ClampZoom()
{
    if (FZoom < 0)
        FZoom = 0;
    if (FMaxZoom > 0 && FZoom > FMaxZoom)
        FZoom = float(FMaxZoom);
}

static bool EhEsquerda(TKvImageAlignment a)
{
    return a == TKvImageAlignment::iaLeft || a == TKvImageAlignment::iaBottomLeft ||
           a == TKvImageAlignment::iaTopLeft;
}
static bool EhDireita(TKvImageAlignment a)
{
    return a == TKvImageAlignment::iaRight || a == TKvImageAlignment::iaBottomRight ||
           a == TKvImageAlignment::iaTopRight;
}
static bool EhTopo(TKvImageAlignment a)
{
    return a == TKvImageAlignment::iaTopLeft || a == TKvImageAlignment::iaTopRight;
}
static bool EhBase(TKvImageAlignment a)
{
    return a == TKvImageAlignment::iaBottomLeft || a == TKvImageAlignment::iaBottomRight;
}

// Cuts the right and bottom edges and keeps the top left corner: a rectangle 250 wide in a 200
// wide control ends 200 after its left edge.
static QRectF LimitarAoControle(QRectF R, double W, double H)
{
    if (R.width() > W)
        R.setRight(R.left() + W);
    if (R.height() > H)
        R.setBottom(R.top() + H);
    return R;
}

// If the picture fits the control enlarged by the zoom, it keeps its own size and is placed by
// alignment: 50 x 40 centred in 200 x 100 at zoom 0 lands at (75, 30). Otherwise it is scaled
// down, keeping its proportions.
QRectF TKvImage::FitRectPaint(double W, double H, float zoom, int bw, int bh, TKvImageAlignment a)
{
    const double zw = std::trunc(W + zoom), zh = std::trunc(H + zoom);
    QRectF R;
    if (zw >= bw && zh >= bh) {
        double left = EhEsquerda(a) ? 0 : EhDireita(a) ? zw - bw : std::trunc((zw - bw) / 2);
        double top = EhTopo(a) ? 0 : EhBase(a) ? zh - bh : std::trunc((zh - bh) / 2);
        R = QRectF(left, top, bw, bh);
    } else {
        // The larger ratio wins so that both sides fit: 400 x 100 in 200 x 100 gives s = 2, a 200
        // x 50 picture, and a top of 25 when centred.
        const double s = (bw / W > bh / H) ? bw / W : bh / H;
        const double fw = bw / s, fh = bh / s;
        double left = 0;
        if (a == TKvImageAlignment::iaCenter)
            left = zw > fw ? (W - fw) / 2 : 0;
        else if (EhDireita(a))
            left = zw - fw;
        double top = 0;
        if (zh > fh)
            top = EhTopo(a) ? 0 : EhBase(a) ? H - fh : (H - fh) / 2;
        R = QRectF(QPointF(left, top), QPointF(left + fw, top + fh));
    }
    return LimitarAoControle(R, W, H);
}

// The variant UpdateBitmap uses to give owners a rectangle before painting. A picture shown at its
// own size is centred here whatever the alignment; the next paint stores the result of
// FitRectPaint instead.
QRectF TKvImage::FitRectUpdate(double W, double H, float zoom, int bw, int bh, TKvImageAlignment a)
{
    const double zw = std::trunc(W + zoom), zh = std::trunc(H + zoom);
    QRectF R;
    if (zw >= bw && zh >= bh) {
        R = QRectF((zw - bw) / 2, (zh - bh) / 2, bw, bh);
    } else {
        const double s = (bw / W > bh / H) ? bw / W : bh / H;
        const double fw = bw / s, fh = bh / s;
        double left = 0;
        if (a == TKvImageAlignment::iaCenter)
            left = zw > fw ? (W - fw) / 2 : 0;
        else if (a != TKvImageAlignment::iaLeft)
            left = zw - fw;
        const double top = zh > fh ? (H - fh) / 2 : 0;
        R = QRectF(QPointF(left, top), QPointF(left + fw, top + fh));
    }
    return LimitarAoControle(R, W, H);
}

// Comparing first matters because every paint that gets this far calls it: repainting at an
// unchanged place must not signal OnChange again.
void TKvImage::SetImageRect(const QRectF& R)
{
    if (R != FImageRect) {
        FImageRect = R;
        emit OnChange(this);
    }
}

void TKvImage::UpdateBitmap()
{
    ClampZoom();
    const QSize b = FDados.isEmpty() ? FBitmap.size() : FTamanhoDados;
    if (b.width() == 0 || width() <= 0 || height() <= 0)
        return;
    SetImageRect(FitRectUpdate(width(), height(), FZoom, b.width(), b.height(), FAlignment));
}

// Chooses the cheapest image that still covers the target. At a pixel ratio of 2, a target 300
// wide needs a reduced copy at least 599 wide, the one pixel of slack absorbing rounding; a
// smaller copy leads to Shown() and the whole decode. From a 4000 x 3000 source and a 600 x 450
// target it then halves to 2000 x 1500 and 1000 x 750 and stops, as 500 would be too narrow.
const QImage& TKvImage::SourceFor(const QSizeF& alvo)
{
    // The reduced decode while it still covers what is drawn (zooming in needs the whole one).
    const double e = devicePixelRatioF();
    const bool reduzida = !FImageListBitmap && !FDados.isEmpty() &&
                          FReduzida.width() + 1 >= alvo.width() * e &&
                          FReduzida.height() + 1 >= alvo.height() * e;
    const QImage& B = reduzida ? FReduzida : Shown();
    // The cache key identifies the image the levels were built from, so moving between the reduced
    // and the whole picture rebuilds them.
    if (FNiveisChave != B.cacheKey()) {
        FNiveis.clear();
        FNiveisChave = B.cacheKey();
    }
    const QImage* atual = &B;
    size_t i = 0;
    // Halve while the next level still has at least the drawn size (bilinear from <= 2x stays sharp).
    while (atual->width() / 2 >= alvo.width() && atual->height() / 2 >= alvo.height() &&
           atual->width() >= 512 && atual->height() >= 512) {
        if (i >= FNiveis.size())
            FNiveis.push_back(atual->scaled(atual->width() / 2, atual->height() / 2, Qt::IgnoreAspectRatio,
                                            Qt::SmoothTransformation));
        // Taken by index after the push_back, which may have moved the vector's elements and left
        // the old pointer dangling.
        atual = &FNiveis[i++];
    }
    return *atual;
}

void TKvImage::paintEvent(QPaintEvent* e)
{
    const QSize B = BitmapSize();
    if (B.width() == 0)
        return;
    ClampZoom();
    const double W = width(), H = height();
    if (W <= 0 || H <= 0)
        return;
    const QRectF R = FitRectPaint(W, H, FZoom, B.width(), B.height(), FAlignment);
    SetImageRect(R);
    QRectF D = R;
    // FZoom widens the rectangle on all four sides: (0, 0)-(200, 100) with FZoom 50 and no margin
    // becomes (-50, -50)-(250, 150).
    if (FZoom > 0)
        D = QRectF(QPointF(R.left() - FZoom - FMargin.x(), R.top() - FZoom - FMargin.y()),
                   QPointF(R.right() + FZoom - FMargin.x(), R.bottom() + FZoom - FMargin.y()));
    const QImage& fonte = SourceFor(D.size());
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (!FCanZoom) {
        p.drawImage(D, fonte, QRectF(fonte.rect()));
    } else {
        // With zoom enabled the picture is composed on a white buffer and then copied, so its
        // transparent parts show white, not the widget's background. The buffer is reallocated
        // only when its size changes.
        const int bwid = D.width() > W ? int(D.width()) : int(W);
        const int bhei = D.height() > H ? int(D.height()) : int(H);
        if (FBuffer.width() != bwid || FBuffer.height() != bhei)
            FBuffer = QImage(bwid, bhei, QImage::Format_ARGB32_Premultiplied);
        FBuffer.fill(0xFFFFFFFF);
        {
            QPainter pb(&FBuffer);
            pb.setRenderHint(QPainter::SmoothPixmapTransform, true);
            pb.drawImage(D, fonte, QRectF(fonte.rect()));
        }
        p.drawImage(QRectF(0, 0, W, H), FBuffer, QRectF(0, 0, W, H));
    }
    // MoveZoom tests these edges, so panning works from what was last painted.
    FZoomRect = D;
    if (FFilter == TKvImageFilter::ifSelection && FFilterConfig) {
        QPainterPath caminho;
        caminho.setFillRule(Qt::OddEvenFill);
        // Under the odd-even rule the control's rectangle plus the paths shades everything outside
        // the selections. Where two paths overlap, the shade returns.
        caminho.addRect(QRectF(rect()));
        for (const QPainterPath& c : FFilterConfig->Paths)
            caminho.addPath(c);
        p.save();
        p.setOpacity(FFilterConfig->Opacity);
        p.fillPath(caminho, QColor::fromRgba(FFilterConfig->Color));
        p.restore();
        if (FFilterConfig->Border) {
            p.setOpacity(1);
            p.setPen(QPen(QColor::fromRgba(FFilterConfig->BorderColor), 1, Qt::SolidLine));
            p.setBrush(Qt::NoBrush);
            for (const QPainterPath& c : FFilterConfig->Paths)
                p.drawPath(c);
        }
    }
    if (PintarSobre) {
        p.setOpacity(1);
        PintarSobre(p, e->rect());
    }
}

// Keeps the pointer, not a copy: Config is read again at each paint, so later edits to it show
// once the control repaints.
void TKvImage::ApplyFilter(TKvImageFilter Filter, TKvFilterConfigSelection* Config)
{
    FFilter = Filter;
    FFilterConfig = Config;
    update();
}

// Returns whether the step was used. Begin and end steps only reset the reference values, since a
// difference against the previous gesture would make the picture jump.
bool TKvImage::DoGesture(const TKvGestureInfo& g)
{
    if (!FCanZoom)
        return false;
    const bool borda = (g.Flags & (TKvGestureInfo::gfBegin | TKvGestureInfo::gfEnd)) != 0;
    switch (g.GestureID) {
    case TKvGestureInfo::igZoom:
        // Distance is absolute, so the change since the last step is what counts: from 150 to 170
        // adds 20 to the zoom.
        if (!borda)
            IncreaseZoom(float(g.Distance) - FLastDistance);
        // Makes the next pan step just record its position, as the fingers have moved during the
        // pinch.
        FCancelPan = true;
        FLastDistance = float(g.Distance);
        FLastPositon = g.Location;
        return true;
    case TKvGestureInfo::igPan:
        if (g.Distance != 0)
            return false;
        if (FCancelPan)
            FCancelPan = false;
        else if (!borda)
            MoveZoom(g.Location - FLastPositon);
        FLastPositon = g.Location;
        return true;
    case TKvGestureInfo::igDoubleTap:
        // Toggles between no zoom and the maximum; with FMaxZoom 0 it stays unzoomed.
        FZoom = FZoom != 0 ? 0.0f : float(FMaxZoom);
        FMargin = QPointF(0, 0);
        update();
        return true;
    default:
        return false;
    }
}

bool TKvImage::event(QEvent* e)
{
    if (e->type() == QEvent::Gesture) {
        GestureEvent(static_cast<QGestureEvent*>(e));
        return true;
    }
    return QWidget::event(e);
}

static int Bordas(Qt::GestureState s)
{
    if (s == Qt::GestureStarted)
        return TKvGestureInfo::gfBegin;
    if (s == Qt::GestureFinished || s == Qt::GestureCanceled)
        return TKvGestureInfo::gfEnd;
    return 0;
}

void TKvImage::GestureEvent(QGestureEvent* e)
{
    if (auto* pinch = static_cast<QPinchGesture*>(e->gesture(Qt::PinchGesture))) {
        // Qt reports a scale, not the finger distance: measure it against a nominal spread of
        // half the control's smaller side, so spreading the fingers to twice their distance
        // grows the zoom by that much on each side.
        if (pinch->state() == Qt::GestureStarted)
            FPinchBase = float(std::max(1, std::min(width(), height()) / 2));
        TKvGestureInfo g;
        g.GestureID = TKvGestureInfo::igZoom;
        g.Flags = Bordas(pinch->state());
        // In a 400 x 300 control the base is 150, so a scale of 2 gives 300, which is 150 more
        // than at scale 1.
        g.Distance = int(FPinchBase * pinch->totalScaleFactor());
        g.Location = mapFromGlobal(pinch->centerPoint());
        DoGesture(g);
        e->accept(pinch);
    }
    if (auto* pan = static_cast<QPanGesture*>(e->gesture(Qt::PanGesture))) {
        TKvGestureInfo g;
        g.GestureID = TKvGestureInfo::igPan;
        g.Flags = Bordas(pan->state());
        g.Location = mapFromGlobal(pan->hotSpot()) + pan->offset();
        DoGesture(g);
        e->accept(pan);
    }
    if (auto* tap = static_cast<QTapGesture*>(e->gesture(Qt::TapGesture))) {
        if (tap->state() == Qt::GestureFinished) {
            const qint64 agora = QDateTime::currentMSecsSinceEpoch();
            const QPointF pos = tap->position();
            // A double tap needs both the system's double-click interval and a distance under 30
            // from the previous tap.
            const bool duplo =
                agora - FUltimoToque <= QGuiApplication::styleHints()->mouseDoubleClickInterval() &&
                (pos - FUltimoToquePos).manhattanLength() < 30;
            // Forgetting the time after a double tap keeps a third quick tap from pairing with the
            // second.
            FUltimoToque = duplo ? 0 : agora;
            FUltimoToquePos = pos;
            if (duplo) {
                TKvGestureInfo g;
                g.GestureID = TKvGestureInfo::igDoubleTap;
                g.Location = mapFromGlobal(pos);
                DoGesture(g);
            }
        }
        e->accept(tap);
    }
}

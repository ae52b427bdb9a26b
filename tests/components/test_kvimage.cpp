/*
 * Drives TKvImage through its setters and gestures, then renders it off screen with grab() and
 * compares rectangles, pixels and OnChange counts with values worked out by hand. Painting is part
 * of what is tested: it settles the fitted rectangle and applies the zoom limits, so the tests
 * paint before they read such results. Pictures come in as a QImage, a file, a resource, an image
 * list entry or encoded bytes. For encoded bytes, two tests set up a twin widget holding the fully
 * decoded picture and compare what both draw.
 */
#include "Auxiliares.h"
#include "uKvImage.h"
#include "uLeitorImagem.h"
#include "uResources.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using A = TKvImageAlignment;

namespace {
// One fitting case: a control of W x H, a picture of bw x bh, and the rectangle the picture should
// occupy in the control's coordinates.
struct CasoFit {
    int W, H, bw, bh;
    A alinhamento;
    QRectF esperado;  // as painted
};

// GoogleTest finds this overload by the argument's type and uses it to describe the parameter in
// its output; without it a case would show as raw bytes.
void PrintTo(const CasoFit& c, std::ostream* os)
{
    *os << c.bw << "x" << c.bh << " in " << c.W << "x" << c.H << " align " << int(c.alinhamento);
}

// Builds the rectangle from its edges, because QRectF's four-number constructor takes a width and
// a height. LTRB(0, 75, 600, 525) is therefore 600 wide and 450 high.
QRectF LTRB(double l, double t, double r, double b) { return QRectF(QPointF(l, t), QPointF(r, b)); }

// The colour is written as a raw ARGB pixel value, so its top byte is the alpha; the default is an
// opaque mid grey.
QImage Imagem(int w, int h, QRgb cor = 0xFF808080)
{
    QImage i(w, h, QImage::Format_ARGB32);
    i.fill(cor);
    return i;
}

class FitPintura : public ::testing::TestWithParam<CasoFit> {};

TEST_P(FitPintura, ImageRectAfterPainting)
{
    const CasoFit c = GetParam();
    TKvImage img;
    img.resize(c.W, c.H);
    img.setAlignment(c.alinhamento);
    img.setBitmap(Imagem(c.bw, c.bh));
    QSignalSpy mudou(&img, &TKvImage::OnChange);
    // grab() paints the widget without showing it, and that paint applies the alignment before
    // ImageRect is read.
    img.grab();
    EXPECT_EQ(img.ImageRect(), c.esperado);
    EXPECT_EQ(img.ZoomRect(), c.esperado);  // zoom 0: drawn where it fits
    // A second paint finds the same rectangle and stays quiet.
    const auto antes = mudou.count();
    img.grab();
    EXPECT_EQ(mudou.count(), antes);
}

INSTANTIATE_TEST_SUITE_P(Casos, FitPintura,
                         ::testing::Values(
                             // a large picture is reduced, keeping its proportions
                             CasoFit{600, 600, 1200, 900, A::iaCenter, LTRB(0, 75, 600, 525)},
                             CasoFit{600, 600, 1200, 900, A::iaBottomRight, LTRB(0, 150, 600, 600)},
                             CasoFit{600, 600, 1200, 900, A::iaTopLeft, LTRB(0, 0, 600, 450)},
                             CasoFit{600, 600, 1200, 900, A::iaLeft, LTRB(0, 75, 600, 525)},
                             CasoFit{600, 600, 1200, 900, A::iaRight, LTRB(0, 75, 600, 525)},
                             CasoFit{600, 600, 1200, 900, A::iaBottomLeft, LTRB(0, 150, 600, 600)},
                             CasoFit{600, 600, 1200, 900, A::iaTopRight, LTRB(0, 0, 600, 450)},
                             CasoFit{600, 300, 900, 1200, A::iaCenter, LTRB(187.5, 0, 412.5, 300)},
                             CasoFit{600, 300, 900, 1200, A::iaRight, LTRB(375, 0, 600, 300)},
                             // a small picture keeps its own size; centring offsets are truncated
                             CasoFit{200, 100, 101, 51, A::iaCenter, LTRB(49, 24, 150, 75)},
                             CasoFit{200, 100, 101, 51, A::iaLeft, LTRB(0, 24, 101, 75)},
                             CasoFit{200, 100, 101, 51, A::iaRight, LTRB(99, 24, 200, 75)},
                             CasoFit{200, 100, 101, 51, A::iaBottomLeft, LTRB(0, 49, 101, 100)},
                             CasoFit{200, 100, 101, 51, A::iaBottomRight, LTRB(99, 49, 200, 100)},
                             CasoFit{200, 100, 101, 51, A::iaTopLeft, LTRB(0, 0, 101, 51)},
                             CasoFit{200, 100, 101, 51, A::iaTopRight, LTRB(99, 0, 200, 51)},
                             // exactly the control's size
                             CasoFit{200, 100, 200, 100, A::iaCenter, LTRB(0, 0, 200, 100)}));

// ImageRect has two sources, UpdateBitmap and the paint, and they may disagree. OnChange is
// emitted again when the paint moves the rectangle.
TEST(TKvImage, UpdateBitmapUsesTheSimpleRuleAndPaintingCorrectsIt)
{
    TKvImage img;
    img.resize(200, 100);
    img.setAlignment(A::iaTopRight);
    img.setBitmap(Imagem(101, 51));
    QSignalSpy mudou(&img, &TKvImage::OnChange);
    img.UpdateBitmap();
    // Half of the spare space is kept with its fraction here: (200 - 101) / 2 = 49.5 and (100 -
    // 51) / 2 = 24.5.
    EXPECT_EQ(img.ImageRect(), LTRB(49.5, 24.5, 150.5, 75.5));  // centred whatever the alignment
    EXPECT_EQ(mudou.count(), 1);
    img.grab();
    // The paint applies iaTopRight, so the left edge is 200 - 101 = 99 and the top is 0.
    EXPECT_EQ(img.ImageRect(), LTRB(99, 0, 200, 51));
    EXPECT_EQ(mudou.count(), 2);

    img.setAlignment(A::iaBottomLeft);
    img.setBitmap(Imagem(1200, 900));
    img.UpdateBitmap();  // reduced: left by the alignment rule, top always centred
    // The scale is min(200/1200, 100/900) = 1/9, giving 133.33x100. The height fills the control,
    // so the vertical offset is 0, and the expected left edge is about 66.67.
    EXPECT_EQ(img.ImageRect(), LTRB(200 - 400.0 / 3, 0, 200, 100));
}

TEST(TKvImage, ZoomLimitsAreAppliedAtPaint)
{
    TKvImage img;
    img.resize(600, 600);
    img.setZoom(true);
    img.setBitmap(Imagem(1200, 900));
    // A negative limit is stored as 0, which means no limit.
    img.setMaxZoom(-5);
    EXPECT_EQ(img.MaxZoom(), 0);

    img.IncreaseZoom(1000);  // MaxZoom 0: unlimited
    img.grab();
    EXPECT_FLOAT_EQ(img.ZoomAmount(), 1000);

    img.ResetZoom();
    img.IncreaseZoom(20);
    img.IncreaseZoom(-50);
    // 20 - 50 leaves -30, and the paint raises it to the lower bound of 0.
    img.grab();
    EXPECT_FLOAT_EQ(img.ZoomAmount(), 0);

    img.setMaxZoom(10);
    img.IncreaseZoom(50);
    EXPECT_FLOAT_EQ(img.ZoomAmount(), 50);  // stored as given until painted
    img.grab();
    EXPECT_FLOAT_EQ(img.ZoomAmount(), 10);
    // The amount is added on every side of the fitted rectangle: (0, 75, 600, 525) grown by 10
    // gives this one, 620x470.
    EXPECT_EQ(img.ZoomRect(), LTRB(-10, 65, 610, 535));
    // The factor counts the amount once, (600 + 10) / 600 or about 1.017, although the drawn width
    // is 620.
    EXPECT_FLOAT_EQ(img.getZoom(), 610.0f / 600.0f);
}

// Each axis is judged by itself, and a move changes Margin with the opposite sign: dragging right
// by 10 takes 10 off. Margin changes at once, while ZoomRect is read after a repaint.
TEST(TKvImage, MoveZoomPansOnlyWhereThePictureOverhangs)
{
    TKvImage img;
    img.resize(600, 600);
    img.setZoom(true);
    img.setBitmap(Imagem(1200, 900));
    img.grab();
    img.MoveZoom(QPointF(10, 10));  // not wider than the control: refused
    EXPECT_EQ(img.Margin(), QPointF(0, 0));

    img.IncreaseZoom(20);
    img.grab();
    EXPECT_EQ(img.ZoomRect(), LTRB(-20, 55, 620, 545));
    img.MoveZoom(QPointF(10, 10));  // horizontal allowed, vertical (490 high) refused
    EXPECT_EQ(img.Margin(), QPointF(-10, 0));
    img.grab();
    img.MoveZoom(QPointF(25, 0));  // one large step may carry the edge past the border...
    img.grab();
    // The margin is now -10 - 25 = -35, so the left edge is -20 + 35 = 15, already inside the
    // control.
    EXPECT_EQ(img.ZoomRect().left(), 15);
    img.MoveZoom(QPointF(5, 0));  // ...and the next one in that direction is refused
    EXPECT_EQ(img.Margin(), QPointF(-35, 0));
    img.MoveZoom(QPointF(-5, 0));  // the other direction still works
    EXPECT_EQ(img.Margin(), QPointF(-30, 0));
}

// The gestures depend on the ones before them, so the order of the calls matters. A pinch works
// with the change in finger distance since the previous step, and a pan with the change in
// position.
TEST(TKvImage, GesturesZoomPanAndDoubleTap)
{
    TKvImage img;
    img.resize(600, 600);
    img.setBitmap(Imagem(1200, 900));
    using G = TKvGestureInfo;
    EXPECT_FALSE(img.DoGesture({G::igZoom, 0, {300, 300}, 150}));  // gestures off: nothing
    EXPECT_FLOAT_EQ(img.ZoomAmount(), 0);

    img.setZoom(true);
    // The limit has to stay above the 20 reached by the pinch below, or the paint would cut that
    // amount.
    img.setMaxZoom(30);
    img.DoGesture({G::igZoom, G::gfBegin, {300, 300}, 100});
    // The distance went from 100 to 120, so the amount grows by 20.
    img.DoGesture({G::igZoom, 0, {300, 300}, 120});
    EXPECT_FLOAT_EQ(img.ZoomAmount(), 20);
    img.DoGesture({G::igZoom, G::gfEnd, {300, 300}, 130});
    EXPECT_FLOAT_EQ(img.ZoomAmount(), 20);  // begin and end steps never zoom
    img.grab();

    // The margin is left alone but the position is remembered: the next pan, at 330, moves by 330
    // - 320 = 10, not by 30 from the pinch's centre.
    img.DoGesture({G::igPan, 0, {320, 300}, 0});  // right after the pinch: ignored
    EXPECT_EQ(img.Margin(), QPointF(0, 0));
    img.DoGesture({G::igPan, 0, {330, 300}, 0});
    EXPECT_EQ(img.Margin(), QPointF(-10, 0));
    // Here not even the position is remembered. The pan to 335 is measured from 330, giving -15;
    // measured from 400 it would have gone the other way.
    img.DoGesture({G::igPan, 0, {400, 300}, 2});  // two fingers: ignored entirely
    img.DoGesture({G::igPan, 0, {335, 300}, 0});
    EXPECT_EQ(img.Margin(), QPointF(-15, 0));

    img.DoGesture({G::igDoubleTap, 0, {}, 0});  // zoomed: back to 0
    EXPECT_FLOAT_EQ(img.ZoomAmount(), 0);
    EXPECT_EQ(img.Margin(), QPointF(0, 0));
    img.DoGesture({G::igDoubleTap, 0, {}, 0});  // at 0: straight to MaxZoom
    EXPECT_FLOAT_EQ(img.ZoomAmount(), 30);
    // Without a limit there is no amount for a double tap to jump to: the first tap goes from 30
    // to 0 and the second stays at 0.
    img.setMaxZoom(0);
    img.DoGesture({G::igDoubleTap, 0, {}, 0});
    img.DoGesture({G::igDoubleTap, 0, {}, 0});
    EXPECT_FLOAT_EQ(img.ZoomAmount(), 0);
}

TEST(TKvImage, AssigningBitmapHandsThePictureOver)
{
    TKvImage img;
    QSignalSpy mudou(&img, &TKvImage::OnChange);
    QImage minha = Imagem(10, 20);
    img.setBitmap(std::move(minha));
    EXPECT_TRUE(minha.isNull());  // NOLINT: the hand-over leaves the caller's image empty
    EXPECT_EQ(img.Bitmap().size(), QSize(10, 20));
    EXPECT_EQ(mudou.count(), 1);
    // Clear leaves a single opaque white pixel instead of a null image, so Bitmap() still has a
    // pixel to read afterwards.
    img.Clear();
    EXPECT_EQ(img.Bitmap().size(), QSize(1, 1));
    EXPECT_EQ(img.Bitmap().pixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(mudou.count(), 2);
}

// A pixel takes its red, green and blue from the fill colour and keeps its own alpha, so
// 0x80FF0000 becomes 0x8020C040. Pixels whose whole value is 0 are left as they are.
TEST(TKvImage, ColorFillKeepsAlphaAndTransparentCorners)
{
    QImage q(4, 4, QImage::Format_ARGB32);
    q.fill(0);  // fully transparent black
    q.setPixel(1, 1, 0x80FF0000);
    q.setPixel(2, 1, 0xFF0000FF);
    q.setPixel(1, 2, 0x01FFFFFF);
    q.setPixel(2, 2, 0xFF000000);  // opaque black is not 0: recoloured
    TKvImage img;
    img.setBitmap(q);
    img.setColorFillValue(0xFF20C040);
    img.setColorFill(true);
    const QImage& r = img.Bitmap();
    // The format matters as much as the colours: without an alpha channel the transparent corners
    // would be lost.
    EXPECT_EQ(r.format(), QImage::Format_ARGB32);
    EXPECT_EQ(r.pixel(0, 0), 0u);
    EXPECT_EQ(r.pixel(3, 3), 0u);
    EXPECT_EQ(r.pixel(1, 1), 0x8020C040u);
    EXPECT_EQ(r.pixel(2, 1), 0xFF20C040u);
    EXPECT_EQ(r.pixel(1, 2), 0x0120C040u);
    EXPECT_EQ(r.pixel(2, 2), 0xFF20C040u);
    // destructive: switching it off does not bring the colours back
    img.setColorFill(false);
    EXPECT_EQ(img.Bitmap().pixel(2, 1), 0xFF20C040u);
}

TEST(TKvImage, ImageListEntryReplacesTheOwnBitmapUntilEmptied)
{
    // Declared before img and so destroyed after it, which keeps the pointer given to setImageList
    // valid for the widget's whole life.
    TKvImageList lista;
    lista.Add(QStringLiteral("pequena"), Imagem(20, 10));
    TKvImage img;
    img.resize(200, 100);
    img.setBitmap(Imagem(40, 40));
    img.setImageList(&lista);
    img.setImageValue(QStringLiteral("pequena"));
    img.grab();
    // The 20x10 entry is centred in 200x100 at (90, 45); the widget's own 40x40 bitmap would be at
    // (80, 30). The rectangle therefore tells which of the two was drawn.
    EXPECT_EQ(img.ImageRect(), LTRB(90, 45, 110, 55));
    img.setImageValue(QString());
    img.grab();
    EXPECT_EQ(img.ImageRect(), LTRB(80, 30, 120, 70));
    img.setImageValue(QStringLiteral("nao existe"));  // unknown name: own bitmap
    img.grab();
    EXPECT_EQ(img.ImageRect(), LTRB(80, 30, 120, 70));
}

TEST(TKvImage, SelectionOverlayLeavesItsPathsUncovered)
{
    TKvImage img;
    img.resize(100, 100);
    img.setBitmap(Imagem(100, 100, 0xFFFFFFFF));
    TKvFilterConfigSelection cfg;
    // PathCount gives the highest index, not the number of paths: -1 when there are none and 0 for
    // one.
    EXPECT_EQ(cfg.PathCount(), -1);
    // Full opacity makes the covered pixels exactly the overlay colour, so they can be compared
    // without blending.
    cfg.Opacity = 1;
    cfg.Color = 0xFF000000;
    QPainterPath p;
    p.addRect(20, 20, 30, 30);
    cfg.Paths = {p};
    EXPECT_EQ(cfg.PathCount(), 0);
    img.ApplyFilter(TKvImageFilter::ifSelection, &cfg);
    const QImage tela = img.grab().toImage();
    EXPECT_EQ(tela.pixel(5, 5), 0xFF000000u);
    // (35, 35) lies inside the path, which spans 20 to 50 on both axes; the other two points lie
    // outside it on opposite sides.
    EXPECT_EQ(tela.pixel(35, 35), 0xFFFFFFFFu);
    EXPECT_EQ(tela.pixel(80, 80), 0xFF000000u);
}

// A file that isn't an image and a file that doesn't exist raise the same exception, while an
// unknown resource has its own. The size is checked after all three failures, before any
// successful load replaces the picture.
TEST(TKvImage, LoadingErrorsKeepThePreviousPicture)
{
    QTemporaryDir dir;
    const QString lixo = dir.filePath(QStringLiteral("lixo.png"));
    Gravar(lixo, "isto nao e uma imagem");
    TKvImage img;
    img.setBitmap(Imagem(7, 7));
    EXPECT_THROW(img.LoadFromFile(lixo), EImagemInvalida);
    EXPECT_THROW(img.LoadFromFile(dir.filePath(QStringLiteral("nada.jpg"))), EImagemInvalida);
    EXPECT_THROW(img.LoadFromResorce(QStringLiteral("nao_existe")), EResourceNotFound);
    EXPECT_EQ(img.Bitmap().size(), QSize(7, 7));

    const QString boa = dir.filePath(QStringLiteral("boa.png"));
    Gravar(boa, Codificar(Imagem(30, 20), "PNG"));
    img.LoadFromFile(boa);
    EXPECT_EQ(img.Bitmap().size(), QSize(30, 20));
    img.LoadFromResorce(QStringLiteral("Marcador"));
    // Tied to the bundled picture: replacing that resource with one of another size means changing
    // this number.
    EXPECT_EQ(img.Bitmap().size(), QSize(488, 488));
}

// Gradients with fine stripes across the middle: drawn larger than a reduced decode, the stripes
// show whether the whole picture is the one drawn.
QImage ComDetalhe(int w, int h)
{
    QImage i = Suave(w, h);
    // Blackens every second column of the middle third; at 1200x900 that is rows 300 to 599. A
    // decode at half the size would merge each black column with its neighbour, and enlarging it
    // could not bring the stripes back.
    for (int y = h / 3; y < 2 * h / 3; ++y)
        for (int x = 0; x < w; x += 2)
            i.setPixel(x, y, 0xFF000000);
    return i;
}

QImage Tela(TKvImage& img) { return img.grab().toImage(); }

TEST(TKvImageDados, LargeJpegIsDrawnAsTheWholePictureIs)
{
    const QByteArray jpeg = Codificar(Suave(1200, 900), "JPG");
    // The reference: the same bytes decoded in full, so JPEG losses are equal on both sides and
    // can't be taken for a difference in drawing.
    const QImage inteira = LerImagemDeDados(jpeg, u"foto"_s);
    for (A alinhamento : {A::iaCenter, A::iaTopRight, A::iaBottomLeft}) {
        SCOPED_TRACE(int(alinhamento));
        TKvImage dados, todo;
        for (TKvImage* w : {&dados, &todo}) {
            // Much smaller than the picture: 1200x900 scales by 351/1200 = 0.2925 to about
            // 351x263, so a reduced decode has enough detail.
            w->resize(351, 639);
            w->setAlignment(alinhamento);
        }
        QSignalSpy mudou(&dados, &TKvImage::OnChange);
        dados.setBitmapData(jpeg, u"foto"_s);
        todo.setBitmap(inteira);
        EXPECT_EQ(mudou.count(), 1);
        // The size reported is that of the encoded picture, whatever size is held for drawing.
        EXPECT_EQ(dados.BitmapSize(), QSize(1200, 900));
        dados.UpdateBitmap();
        todo.UpdateBitmap();
        EXPECT_EQ(dados.ImageRect(), todo.ImageRect());
        int maior = 0;
        const double media = DiferencaMedia(Tela(dados), Tela(todo), &maior);
        EXPECT_GE(media, 0);
        // A small tolerance is needed because reducing during the decode and scaling the full
        // picture round differently; the second limit catches a local error that the average would
        // hide.
        EXPECT_LT(media, 1.5) << "largest difference " << maior;
        EXPECT_LT(maior, 16);
        EXPECT_EQ(dados.ImageRect(), todo.ImageRect());
        // The whole picture on request, exactly as read whole.
        EXPECT_TRUE(dados.Bitmap() == inteira);
        EXPECT_EQ(dados.BitmapSize(), QSize(1200, 900));
    }
}

// Where the reduced decode can't serve, what is drawn is exactly what the whole picture gives.
TEST(TKvImageDados, ZoomGrowingAndColourFillDrawTheWholePicture)
{
    const QByteArray jpeg = Codificar(ComDetalhe(1200, 900), "JPG");
    const QImage inteira = LerImagemDeDados(jpeg, u"foto"_s);
    struct Caso {
        const char* nome;
        QSize antes;  // the control's size when the bytes are given
        float zoom;
        bool tingirAntes, tingirDepois;
    };
    // The cases zoom past the fitted size, enlarge the control after the bytes arrive, start with
    // no size at all, or recolour pixels, which has to reach the full picture.
    const Caso casos[] = {
        {"zoomed in", {600, 600}, 300, false, false},
        {"zoomed in a little", {600, 600}, 20, false, false},
        {"grown after the bytes", {300, 300}, 0, false, false},
        {"no size when the bytes came", {0, 0}, 0, false, false},
        {"colour fill on before", {600, 600}, 0, true, false},
        {"colour fill on after", {600, 600}, 0, false, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TKvImage dados, todo;
        for (TKvImage* w : {&dados, &todo}) {
            w->setZoom(true);
            w->setColorFillValue(0xFF20C040);
            w->setColorFill(c.tingirAntes);
        }
        // Just the widget holding the bytes gets the earlier size; both are 600x600 before
        // anything is compared.
        dados.resize(c.antes);
        dados.setBitmapData(jpeg, u"foto"_s);
        todo.setBitmap(inteira);
        for (TKvImage* w : {&dados, &todo}) {
            w->resize(600, 600);
            // This paint comes before the late colour fill and the zoom, so both act on a picture
            // that has already been drawn once.
            w->grab();
            if (c.tingirDepois)
                w->setColorFill(true);
            w->IncreaseZoom(c.zoom);
        }
        // Exact equality, unlike the tolerance used for the reduced drawing: the fine stripes
        // would show any leftover reduced picture.
        EXPECT_TRUE(Tela(dados) == Tela(todo));
        EXPECT_EQ(dados.ZoomRect(), todo.ZoomRect());
        if (c.tingirAntes || c.tingirDepois) {
            // A JPEG has no transparency, so all its pixels are opaque and take the full fill
            // colour, black stripes included.
            EXPECT_EQ(Tela(dados).pixel(300, 300), 0xFF20C040u);
        }
    }
}

TEST(TKvImageDados, SetBitmapForgetsTheBytesAndBadBytesKeepThePicture)
{
    const QByteArray jpeg = Codificar(Suave(1200, 900), "JPG");
    TKvImage img;
    img.resize(351, 639);
    img.setBitmapData(jpeg, u"foto"_s);
    img.setBitmap(Imagem(40, 30, 0xFFFF0000));
    EXPECT_EQ(img.BitmapSize(), QSize(40, 30));
    EXPECT_EQ(img.Bitmap().size(), QSize(40, 30));
    img.UpdateBitmap();
    // A 40x30 picture in 351x639 keeps its size, and UpdateBitmap keeps the halves: (351 - 40) / 2
    // = 155.5 and (639 - 30) / 2 = 304.5. The pixel read below is at the centre of the control.
    EXPECT_EQ(img.ImageRect(), QRectF(155.5, 304.5, 40, 30));
    EXPECT_EQ(Tela(img).pixel(175, 319), 0xFFFF0000u);
    img.IncreaseZoom(500);  // zooming in draws the new picture, not the bytes
    EXPECT_EQ(Tela(img).pixel(175, 319), 0xFFFF0000u);
    img.ResetZoom();

    img.setBitmapData(jpeg, u"foto"_s);
    img.Clear();
    EXPECT_EQ(img.BitmapSize(), QSize(1, 1));
    EXPECT_EQ(img.Bitmap().pixel(0, 0), 0xFFFFFFFFu);

    // A small picture given as bytes is simply decoded whole.
    const QByteArray png = Codificar(Suave(80, 60), "PNG");
    img.setBitmapData(png, u"pequena"_s);
    EXPECT_EQ(img.BitmapSize(), QSize(80, 60));
    EXPECT_TRUE(img.Bitmap() == LerImagemDeDados(png, u"pequena"_s));

    // Bad bytes: the error names the origin and the previous picture stays, whole or reduced.
    for (bool reduzida : {false, true}) {
        SCOPED_TRACE(reduzida);
        if (reduzida)
            img.setBitmapData(jpeg, u"foto"_s);
        const QSize tamanho = img.BitmapSize();
        const QImage antes = Tela(img);
        // Created after the valid bytes are set, so its count covers the failing calls alone.
        QSignalSpy mudou(&img, &TKvImage::OnChange);
        // Text that is no image, a JPEG cut in half and an empty array: a file that starts well
        // but ends early has to be refused too.
        for (const QByteArray& ruim :
             {QByteArray("isto nao e uma imagem"), jpeg.left(jpeg.size() / 2), QByteArray()}) {
            try {
                img.setBitmapData(ruim, u"detalhe 7"_s);
                ADD_FAILURE() << "accepted";
            } catch (const EImagemInvalida& e) {
                EXPECT_TRUE(e.Mensagem().contains(u"detalhe 7"_s)) << e.what();
            }
        }
        EXPECT_EQ(mudou.count(), 0);
        EXPECT_EQ(img.BitmapSize(), tamanho);
        EXPECT_TRUE(Tela(img) == antes);
    }
}
}  // namespace

/*
 * Checks the crop geometry: finding where a picture's content lies, placing a crop on a white
 * canvas, and pulling crop edges onto nearby picture edges. Solid-colour pictures let the expected
 * rectangles be worked out by hand, and pixels sampled on either side of a border pin its place.
 * The edge cases are rows of a parameterised suite, while the other two functions get one test
 * each.
 */
#include "uRecorte.h"

#include <gtest/gtest.h>

namespace {
QImage Cheia(int w, int h, QRgb cor)
{
    QImage i(w, h, QImage::Format_RGB32);
    i.fill(cor);
    return i;
}

// White within a small margin, 251 or more in each channel; content pixels are compared exactly
// instead.
bool Branco(QRgb p) { return qRed(p) > 250 && qGreen(p) > 250 && qBlue(p) > 250; }

TEST(FindContentBounds, Cases)
{
    // A picture of one shade gives its whole area, whether or not that shade counts as content.
    EXPECT_EQ(Imagens::FindContentBounds(Cheia(300, 200, 0xFFFFFFFF)), QRectF(0, 0, 300, 200));
    EXPECT_EQ(Imagens::FindContentBounds(Cheia(300, 200, qRgb(243, 243, 243))), QRectF(0, 0, 300, 200));
    QImage um = Cheia(300, 200, 0xFFFFFFFF);
    um.setPixel(299, 0, 0xFF000000);
    // Right and bottom are exclusive: a lone pixel at column 299 gives left 299 and width 1.
    EXPECT_EQ(Imagens::FindContentBounds(um), QRectF(299, 0, 1, 1));
    QImage transparente(50, 40, QImage::Format_ARGB32);
    transparente.fill(0x00000000);  // alpha ignored: transparent black is dark
    EXPECT_EQ(Imagens::FindContentBounds(transparente), QRectF(0, 0, 50, 40));
    EXPECT_EQ(Imagens::FindContentBounds(QImage()), QRectF(0, 0, 0, 0));
    // a dark object and one barely-not-white pixel (lightness 0.94) on white, in a 24-bit picture
    QImage objeto = Cheia(800, 600, 0xFFFFFFFF);
    for (int y = 150; y < 350; ++y)
        for (int x = 100; x < 300; ++x)
            objeto.setPixel(x, y, 0xFF202020);
    objeto.setPixel(650, 500, qRgb(250, 250, 230));
    EXPECT_EQ(Imagens::FindContentBounds(objeto.convertToFormat(QImage::Format_RGB888)),
              QRectF(QPointF(100, 150), QPointF(651, 501)));
}

TEST(CropToCanvas, Rule)
{
    const QImage pic = Cheia(3000, 1000, 0xFF000000);
    // 3000 x 1000 -> 1200 x 400, then not taller than 900
    QImage r = Imagens::CropToCanvas(pic, QRectF(0, 0, 3000, 1000), QSize(1200, 900));
    ASSERT_EQ(r.size(), QSize(1200, 900));
    // 400 rows centred in 900 start at (900 - 400) / 2 = 250 and end before 650.
    EXPECT_EQ(r.pixel(600, 250), 0xFF000000u);
    EXPECT_TRUE(Branco(r.pixel(600, 249)));
    EXPECT_TRUE(Branco(r.pixel(600, 650)));
    // a tall crop is limited by the height
    r = Imagens::CropToCanvas(Cheia(1000, 3000, 0xFF000000), QRectF(0, 0, 1000, 3000), QSize(1200, 900));
    EXPECT_EQ(r.pixel(600, 450), 0xFF000000u);
    // Scaled by 900 / 3000 the crop is 300 wide, so it starts at (1200 - 300) / 2 = 450.
    EXPECT_TRUE(Branco(r.pixel(449, 450)));
    EXPECT_EQ(r.pixel(451, 450), 0xFF000000u);
    // a selection hanging below the picture leaves white where there is no picture
    r = Imagens::CropToCanvas(Cheia(1000, 800, 0xFF000000), QRectF(0, 400, 1000, 800), QSize(1200, 900));
    // The 1000 x 800 selection keeps its size and sits at (100, 50). Only its upper 400 rows hold
    // picture, which are canvas rows 50 to 449.
    EXPECT_EQ(r.pixel(600, 100), 0xFF000000u);
    EXPECT_TRUE(Branco(r.pixel(600, 600)));
    // a small crop is never enlarged: 400 x 300 in the middle
    r = Imagens::CropToCanvas(Cheia(2000, 1500, 0xFFC03020), QRectF(600, 500, 400, 300), QSize(1200, 900));
    EXPECT_EQ(r.pixel(400, 300), 0xFFC03020u);
    EXPECT_EQ(r.pixel(799, 599), 0xFFC03020u);
    EXPECT_TRUE(Branco(r.pixel(399, 450)));
    EXPECT_TRUE(Branco(r.pixel(800, 450)));
    // nothing to crop: a white canvas of the size asked for
    for (const QRectF& vazio : {QRectF(0, 0, 0, 300), QRectF(5000, 0, 100, 100)}) {
        // The first rectangle has no width; the second starts at column 5000 of a picture 3000
        // wide.
        r = Imagens::CropToCanvas(pic, vazio, QSize(1200, 900));
        ASSERT_EQ(r.size(), QSize(1200, 900));
        EXPECT_TRUE(Branco(r.pixel(600, 450)));
    }
    EXPECT_EQ(Imagens::CropToCanvas(QImage(), QRectF(0, 0, 10, 10), QSize(256, 192)).size(), QSize(256, 192));
}

struct CasoBordas {
    const char* nome;
    QRectF recorte;
    // The width is the horizontal tolerance, the height the vertical one.
    QSizeF tolerancia;
    QRectF esperado;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CasoBordas.
void PrintTo(const CasoBordas& c, std::ostream* os) { *os << c.nome; }

class Bordas : public ::testing::TestWithParam<CasoBordas> {};

TEST_P(Bordas, EdgesNearThePictureEdgesAreThePictureEdges)
{
    const CasoBordas c = GetParam();
    EXPECT_EQ(Imagens::EncostarNasBordas(c.recorte, QSize(1600, 900), c.tolerancia), c.esperado);
}

// An edge at exactly the tolerance still moves: with 2.5, the edges 2.5 and 1597.5 become 0 and
// 1600. Edges outside the picture are pulled in as well, -0.6 to 0 and 900.9 to 900. In the last
// row a gap of 3 is too wide for the horizontal tolerance 1 but not for the vertical 3.
INSTANTIATE_TEST_SUITE_P(
    Casos, Bordas,
    ::testing::Values(CasoBordas{"DentroDaTolerancia", QRectF(QPointF(0.8, -0.6), QPointF(1599.2, 900.9)),
                                 QSizeF(1, 1), QRectF(0, 0, 1600, 900)},
                      CasoBordas{"ForaDaTolerancia", QRectF(QPointF(1.5, 2), QPointF(1598, 897)),
                                 QSizeF(1, 1), QRectF(QPointF(1.5, 2), QPointF(1598, 897))},
                      CasoBordas{"ToleranciaDoZoom", QRectF(QPointF(2.5, 3.9), QPointF(1597.5, 896.1)),
                                 QSizeF(2.5, 4), QRectF(0, 0, 1600, 900)},
                      CasoBordas{"SoUmLado", QRectF(QPointF(400, 0.5), QPointF(800, 600)), QSizeF(1, 1),
                                 QRectF(QPointF(400, 0), QPointF(800, 600))},
                      CasoBordas{"CadaEixoComASuaTolerancia", QRectF(QPointF(3, 3), QPointF(1597, 897)),
                                 QSizeF(1, 3), QRectF(QPointF(3, 0), QPointF(1597, 900))}));
}  // namespace

/*
 * Paints a shoe as a 1200 x 900 picture from a model, a style number, up to two colours and a
 * choice of background. Desenhar fills the studio background, then gets from Montar a drawing in
 * design coordinates: filled parts, stitch lines and laces, built by one function per model. It
 * measures the parts, scales them into the frame and paints shadows, parts, laces, stitches and
 * highlight in that order. Parts are painted in the order they were added, so a later Add covers
 * an earlier one. Each part carries a role instead of a colour, and CorDoPapel turns the role into
 * a colour at painting time.
 */
#include "uDemoFotos.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRadialGradient>
#include <algorithm>
#include <vector>

namespace DemoFotos {
namespace {
// Shapes are drawn in a 1000 x 500 design box, toe to the right, the floor at y = 440.
constexpr double Chao = 440.0;

// A new role needs a case in CorDoPapel; without one the part gets the shoe's main colour.
enum class TPapel { Cabedal, Detalhe, Forro, Sola, Palmilha, Salto, Metal };

struct TParte {
    QPainterPath Caminho;
    TPapel Papel;
    bool Sombreado = true;  // gets the vertical light gradient
};

// Desenhar measures only Partes when it fits the shoe into the frame, so stitches and laces should
// stay within the outline of the parts.
struct TDesenho {
    std::vector<TParte> Partes;
    std::vector<QPainterPath> Costuras;  // dashed stitch lines
    // Sapatilha also uses this list, for the piping around its opening.
    std::vector<QPainterPath> Cadarcos;  // laces, drawn as thick lines
    QPointF Brilho;                      // centre of the specular highlight
    // Zero leaves the highlight out.
    double RaioBrilho = 0;
};

// Turns a curved centre line into a closed band of the given width, so a strap can be filled and
// outlined like other parts. Flat caps end the band exactly at a and b, and simplified() merges
// overlapping pieces of the stroke, which would otherwise show as inner lines.
QPainterPath Faixa(QPointF a, QPointF c1, QPointF c2, QPointF b, double largura)
{
    QPainterPath curva(a);
    curva.cubicTo(c1, c2, b);
    QPainterPathStroker s;
    s.setWidth(largura);
    s.setCapStyle(Qt::FlatCap);
    s.setJoinStyle(Qt::RoundJoin);
    return s.createStroke(curva).simplified();
}

// Leaves the curve open, as stitch lines need. Passing it through Add would close it with a
// straight edge.
QPainterPath Curva(QPointF a, QPointF c1, QPointF c2, QPointF b)
{
    QPainterPath p(a);
    p.cubicTo(c1, c2, b);
    return p;
}

// Filling closes a shape by itself, but the outline pen draws the last edge only when the subpath
// is closed, so callers may stop short of the starting point.
void Add(TDesenho& d, QPainterPath p, TPapel papel, bool sombreado = true)
{
    p.closeSubpath();
    d.Partes.push_back({std::move(p), papel, sombreado});
}

// The upper goes in first, then lining, toe cap, heel and stripes on top of it. The sole comes
// last: it starts at y = 380 while the upper ends at 392, and that overlap hides the seam.
TDesenho Tenis(int estilo)
{
    TDesenho d;
    QPainterPath up(QPointF(115, 392));
    up.cubicTo(95, 330, 102, 262, 150, 226);
    up.cubicTo(190, 206, 250, 226, 300, 246);
    up.cubicTo(330, 220, 360, 180, 395, 170);
    up.cubicTo(420, 164, 442, 174, 447, 190);
    up.cubicTo(520, 240, 620, 280, 720, 305);
    up.cubicTo(820, 325, 902, 345, 906, 392);
    up.lineTo(115, 392);
    Add(d, up, TPapel::Cabedal);
    QPainterPath forro(QPointF(158, 232));
    forro.cubicTo(210, 214, 270, 234, 304, 250);
    forro.cubicTo(330, 234, 360, 204, 388, 188);
    forro.cubicTo(330, 198, 220, 204, 158, 232);
    Add(d, forro, TPapel::Forro, false);
    QPainterPath biqueira(QPointF(718, 392));
    biqueira.cubicTo(735, 345, 800, 318, 862, 334);
    biqueira.cubicTo(896, 348, 906, 372, 906, 392);
    Add(d, biqueira, TPapel::Detalhe);
    QPainterPath calcanhar(QPointF(112, 392));
    calcanhar.cubicTo(96, 330, 104, 270, 150, 228);
    calcanhar.cubicTo(190, 260, 215, 330, 220, 392);
    Add(d, calcanhar, TPapel::Detalhe);
    // Side stripes: one sweep, or two parallel ones.
    Add(d, Faixa({300, 372}, {420, 330}, {520, 300}, {650, 300}, estilo % 2 ? 16 : 26), TPapel::Detalhe);
    // Odd styles narrow the main stripe to 16 and add this one of 14; even styles keep a single
    // stripe of 26.
    if (estilo % 2)
        Add(d, Faixa({330, 385}, {440, 350}, {540, 325}, {660, 326}, 14), TPapel::Detalhe);
    // Six slanted strokes spaced evenly along the instep: t runs from 0 to 1, moving the centre
    // from (440, 196) to (690, 300).
    for (int k = 0; k < 6; ++k) {
        const double t = k / 5.0;
        const QPointF c(440 + t * 250, 196 + t * 104);
        QPainterPath l(c + QPointF(-22, 14));
        l.lineTo(c + QPointF(20, -16));
        d.Cadarcos.push_back(l);
    }
    d.Costuras.push_back(Curva({230, 380}, {260, 300}, {300, 260}, {330, 240}));
    d.Costuras.push_back(Curva({716, 380}, {736, 345}, {790, 326}, {850, 334}));
    QPainterPath meia(QPointF(105, 380));
    meia.lineTo(906, 380);
    meia.cubicTo(925, 388, 922, 418, 900, 426);
    meia.lineTo(130, 428);
    meia.cubicTo(106, 426, 100, 400, 105, 380);
    Add(d, meia, TPapel::Sola);
    QPainterPath base(QPointF(118, 424));
    base.lineTo(902, 422);
    base.cubicTo(912, 428, 905, 440, 890, 442);
    base.lineTo(135, 442);
    base.cubicTo(118, 441, 112, 430, 118, 424);
    // Uses the Salto role to get a darker tone than the midsole above it, which has the Sola role.
    Add(d, base, TPapel::Salto, false);
    d.Costuras.push_back(Curva({118, 404}, {400, 404}, {700, 404}, {908, 402}));
    d.Brilho = {800, 340};
    d.RaioBrilho = 90;
    return d;
}

TDesenho Bota(int estilo)
{
    TDesenho d;
    // Smaller y is higher, so odd styles get the tall shaft. The shaft's points are relative to
    // topo while the foot is fixed, so topo changes only the height of the shaft. It must stay
    // well above the ankle curve, whose first control point is at y = 230.
    const double topo = estilo % 2 ? 70 : 175;
    QPainterPath up(QPointF(168, 400));
    up.lineTo(164, topo + 20);
    up.cubicTo(164, topo, 175, topo - 6, 200, topo - 6);
    up.lineTo(360, topo - 6);
    up.cubicTo(382, topo - 6, 392, topo + 4, 390, topo + 24);
    up.cubicTo(388, 230, 400, 282, 450, 302);
    up.cubicTo(560, 322, 690, 318, 770, 332);
    up.cubicTo(842, 346, 868, 382, 860, 400);
    up.lineTo(168, 400);
    Add(d, up, TPapel::Cabedal);
    QPainterPath forro(QPointF(186, topo - 2));
    forro.cubicTo(240, topo - 18, 330, topo - 18, 378, topo + 2);
    forro.cubicTo(330, topo + 12, 240, topo + 12, 186, topo - 2);
    Add(d, forro, TPapel::Forro, false);
    if (estilo % 2) {
        // Tall riding boot: a zip along the back and a strap at the ankle.
        QPainterPath ziper(QPointF(176, topo + 30));
        ziper.lineTo(182, 380);
        d.Costuras.push_back(ziper);
        Add(d, Faixa({300, 284}, {340, 286}, {380, 296}, {416, 310}, 18), TPapel::Detalhe);
        QPainterPath fivela;
        fivela.addRoundedRect(QRectF(296, 270, 26, 30), 4, 4);
        Add(d, fivela, TPapel::Metal, false);
    } else {
        // Chelsea: elastic gusset on the side and a pull loop at the back.
        QPainterPath elastico(QPointF(292, topo - 4));
        elastico.lineTo(352, topo - 4);
        elastico.cubicTo(346, 230, 334, 270, 322, 292);
        elastico.cubicTo(304, 262, 296, 222, 292, topo - 4);
        Add(d, elastico, TPapel::Detalhe);
        QPainterPath alca;
        // Starts 40 units above topo, so the loop sticks out over the edge of the shaft.
        alca.addRoundedRect(QRectF(170, topo - 40, 30, 52), 10, 10);
        Add(d, alca, TPapel::Detalhe);
    }
    d.Costuras.push_back(Curva({452, 312}, {560, 334}, {690, 330}, {770, 344}));
    d.Costuras.push_back(Curva({175, 392}, {400, 392}, {700, 392}, {858, 392}));
    // Sole and heel are one shape: the front ends at y = 432, and the step at x = 306 to 312 drops
    // to 444 for the heel.
    QPainterPath sola(QPointF(158, 398));
    sola.lineTo(866, 398);
    sola.cubicTo(882, 406, 878, 428, 860, 432);
    sola.lineTo(312, 432);
    sola.lineTo(306, 444);
    sola.lineTo(172, 444);
    sola.lineTo(158, 398);
    Add(d, sola, TPapel::Salto, false);
    d.Brilho = {770, 350};
    d.RaioBrilho = 70;
    return d;
}

TDesenho Sandalia(int estilo)
{
    TDesenho d;
    const double lift = estilo % 2 ? 95 : 0;  // block heel raises the heel seat
    // Height of the foot bed at x: flat at 400 from x = 520 to the toe, rising in a straight line
    // to the full lift at x = 180 and level behind that. With a lift of 95, y(350) is 400 - 95 *
    // 0.5 = 352.5. Straps and sole are placed from this function so that they follow the heel.
    auto y = [&](double x) { return 400 - lift * std::clamp((520.0 - x) / 340.0, 0.0, 1.0); };
    // Runs along the top edge to the toe, then back 12 units lower, which gives the bed an even
    // thickness on the slope as well.
    QPainterPath cama(QPointF(140, y(140) - 8));
    for (int x = 160; x <= 880; x += 20)
        cama.lineTo(x, y(x) - 8);
    cama.cubicTo(905, 392, 910, 404, 892, 410);
    for (int x = 880; x >= 140; x -= 20)
        cama.lineTo(x, y(x) + 4);
    Add(d, cama, TPapel::Palmilha, false);
    // Straps: heel, ankle with buckle, instep and two over the toes.
    Add(d, Faixa({170, y(170) - 6}, {158, y(170) - 60}, {172, y(170) - 110}, {210, y(170) - 132}, 22),
        TPapel::Cabedal);
    // Measured from y(170) at all four points, so the strap rises with the heel but does not tilt
    // with the bed. The buckle below uses the same reference to stay on it.
    Add(d, Faixa({205, y(170) - 128}, {260, y(170) - 150}, {330, y(170) - 150}, {378, y(170) - 130}, 20),
        TPapel::Cabedal);
    Add(d, Faixa({350, y(350) - 140}, {380, y(380) - 90}, {410, y(410) - 40}, {430, y(430) - 6}, 22),
        TPapel::Cabedal);
    // Past x = 520 the bed is at 400 for every style, so the fixed control points of the two toe
    // straps fit both.
    Add(d, Faixa({560, y(560) - 6}, {600, 320}, {690, 300}, {770, y(770) - 8}, 30), TPapel::Cabedal);
    Add(d, Faixa({690, y(690) - 6}, {720, 330}, {790, 320}, {850, y(850) - 8}, 24), TPapel::Detalhe);
    QPainterPath fivela;
    fivela.addRoundedRect(QRectF(336, y(170) - 158, 24, 30), 4, 4);
    Add(d, fivela, TPapel::Metal, false);
    // The sole's top edge repeats the bed's lower edge, y(x) + 4, so no gap appears between them.
    QPainterPath sola(QPointF(140, y(140) + 4));
    for (int x = 160; x <= 880; x += 20)
        sola.lineTo(x, y(x) + 4);
    sola.cubicTo(905, 404, 910, 430, 886, 436);
    // With a lift, the underside curves up from the ball of the foot to the front of the heel at x
    // = 262, then a block goes down to the floor between x = 262 and 160. Without one, the sole
    // runs back nearly flat.
    if (lift > 0) {
        sola.lineTo(520, 434);
        sola.cubicTo(400, 430, 300, 420, 262, y(262) + 20);
        sola.lineTo(262, Chao);
        sola.lineTo(160, Chao);
        sola.lineTo(150, y(150) + 12);
    } else {
        sola.lineTo(152, 438);
        sola.cubicTo(128, 436, 124, 410, 140, y(140) + 4);
    }
    Add(d, sola, TPapel::Salto, false);
    d.Brilho = {680, 320};
    d.RaioBrilho = 50;
    return d;
}

TDesenho Sapatilha(int estilo)
{
    TDesenho d;
    QPainterPath up(QPointF(150, 398));
    up.cubicTo(135, 360, 140, 322, 165, 302);
    up.cubicTo(260, 312, 420, 332, 520, 320);
    up.cubicTo(640, 302, 800, 312, 860, 346);
    up.cubicTo(896, 366, 906, 386, 901, 398);
    up.lineTo(150, 398);
    Add(d, up, TPapel::Cabedal);
    QPainterPath forro(QPointF(168, 304));
    forro.cubicTo(260, 312, 420, 332, 518, 320);
    forro.cubicTo(420, 302, 260, 292, 168, 304);
    Add(d, forro, TPapel::Forro, false);
    QPainterPath vivo(QPointF(165, 302));
    vivo.cubicTo(260, 312, 420, 332, 520, 320);
    // Drawn as a line rather than a filled part; Desenhar gives this model's lines a shade of the
    // detail colour instead of the lace colour.
    d.Cadarcos.push_back(vivo);
    if (estilo % 2 == 0) {
        // Bow on the vamp.
        QPainterPath laco;
        // The two loops overlap between x = 566 and 574, and the path's default odd-even fill
        // leaves that overlap empty. The knot, from 558 to 582, is added afterwards and covers it.
        laco.addEllipse(QPointF(540, 312), 34, 16);
        laco.addEllipse(QPointF(600, 312), 34, 16);
        Add(d, laco, TPapel::Detalhe);
        QPainterPath no;
        no.addRoundedRect(QRectF(558, 300, 24, 26), 6, 6);
        Add(d, no, TPapel::Detalhe);
    } else {
        // Pointed toe cap in a second tone.
        QPainterPath ponta(QPointF(700, 398));
        ponta.cubicTo(720, 350, 790, 322, 860, 346);
        // Repeats the last curve of the upper, so the cap's edge matches the outline exactly.
        // Change both together.
        ponta.cubicTo(896, 366, 906, 386, 901, 398);
        Add(d, ponta, TPapel::Detalhe);
    }
    // The front stays at about y = 422 and the small heel between x = 156 and 236 reaches the
    // floor.
    QPainterPath sola(QPointF(145, 396));
    sola.lineTo(902, 396);
    sola.cubicTo(914, 402, 910, 420, 895, 422);
    sola.lineTo(240, 424);
    sola.lineTo(236, Chao);
    sola.lineTo(156, Chao);
    sola.cubicTo(140, 430, 138, 402, 145, 396);
    Add(d, sola, TPapel::Salto, false);
    d.Brilho = {790, 350};
    d.RaioBrilho = 70;
    return d;
}

// Bed and sole go in before the straps here, because the straps lie on top of the bed.
TDesenho Chinelo(int estilo)
{
    TDesenho d;
    QPainterPath cama(QPointF(132, 372));
    cama.lineTo(884, 380);
    cama.cubicTo(905, 382, 908, 392, 900, 396);
    cama.lineTo(130, 392);
    Add(d, cama, TPapel::Palmilha, false);
    QPainterPath sola(QPointF(130, 388));
    sola.lineTo(884, 394);
    sola.cubicTo(918, 396, 918, 434, 886, 436);
    sola.lineTo(150, Chao);
    sola.cubicTo(116, 436, 112, 390, 130, 388);
    Add(d, sola, TPapel::Sola, false);
    if (estilo % 2) {
        // Flip-flop: a thong from the toe post to both sides.
        Add(d, Faixa({660, 384}, {640, 330}, {600, 306}, {560, 300}, 18), TPapel::Cabedal);
        // Starts at x = 565 while the first band ends at 560; the short overlap hides the joint
        // between their flat ends.
        Add(d, Faixa({565, 300}, {500, 310}, {450, 340}, {420, 380}, 22), TPapel::Cabedal);
        QPainterPath pino;
        pino.addEllipse(QPointF(662, 380), 10, 6);
        Add(d, pino, TPapel::Detalhe);
    } else {
        // Goes over the outer arc and returns along the inner one, so the strap is a closed
        // crescent.
        QPainterPath tira(QPointF(420, 380));
        tira.cubicTo(440, 270, 720, 250, 790, 386);
        tira.lineTo(736, 386);
        tira.cubicTo(690, 300, 490, 312, 472, 380);
        Add(d, tira, TPapel::Cabedal);
        QPainterPath logo;
        logo.addRoundedRect(QRectF(560, 300, 90, 26), 8, 8);
        Add(d, logo, TPapel::Detalhe);
    }
    d.Costuras.push_back(Curva({140, 412}, {400, 414}, {700, 416}, {900, 414}));
    d.Brilho = {610, 300};
    d.RaioBrilho = 60;
    return d;
}

TDesenho Mocassim(int estilo)
{
    TDesenho d;
    QPainterPath up(QPointF(140, 398));
    up.cubicTo(124, 350, 134, 306, 165, 292);
    up.cubicTo(260, 298, 360, 302, 430, 292);
    up.cubicTo(470, 264, 540, 256, 600, 266);
    up.cubicTo(720, 286, 840, 306, 885, 350);
    up.cubicTo(905, 370, 905, 390, 900, 398);
    up.lineTo(140, 398);
    Add(d, up, TPapel::Cabedal);
    QPainterPath forro(QPointF(168, 294));
    forro.cubicTo(260, 300, 360, 304, 428, 294);
    forro.cubicTo(360, 284, 260, 282, 168, 294);
    Add(d, forro, TPapel::Forro, false);
    d.Costuras.push_back(Curva({470, 286}, {560, 300}, {760, 302}, {862, 338}));
    if (estilo % 2) {
        // Tassels.
        Add(d, Faixa({470, 290}, {480, 310}, {490, 330}, {494, 352}, 8), TPapel::Detalhe);
        QPainterPath borla;
        borla.addEllipse(QPointF(496, 356), 12, 16);
        Add(d, borla, TPapel::Detalhe);
    } else {
        Add(d, Faixa({440, 296}, {500, 300}, {560, 300}, {620, 296}, 22), TPapel::Detalhe);
        // Borrows the lining's role so that the slot contrasts with the strap in the detail
        // colour.
        QPainterPath moeda;
        moeda.addRoundedRect(QRectF(510, 288, 40, 14), 6, 6);
        Add(d, moeda, TPapel::Forro, false);
    }
    QPainterPath sola(QPointF(135, 396));
    sola.lineTo(901, 396);
    sola.cubicTo(914, 402, 910, 420, 895, 424);
    sola.lineTo(150, 426);
    sola.cubicTo(132, 424, 130, 402, 135, 396);
    Add(d, sola, TPapel::Sola, false);
    // Six bumps under the rear of the sole. They reach y = 438, below the sole's 426, so they are
    // the lowest points and the ones that Desenhar rests on the floor.
    for (int k = 0; k < 6; ++k) {
        QPainterPath bolha;
        bolha.addEllipse(QPointF(160 + k * 24, 430), 10, 8);
        Add(d, bolha, TPapel::Sola, false);
    }
    d.Brilho = {780, 330};
    d.RaioBrilho = 80;
    return d;
}

TDesenho Scarpin(int estilo)
{
    TDesenho d;
    // As y grows downwards, 250 is the higher heel: it stands 190 units above the floor at 440,
    // against 110 for 330. The rear points of upper, lining and sole are relative to hy while the
    // toe is fixed, so the arch adapts to the style.
    const double hy = estilo % 2 ? 330 : 250;  // heel seat height
    QPainterPath salto(QPointF(188, hy + 2));
    salto.lineTo(258, hy + 12);
    salto.cubicTo(246, hy + 80, 236, 400, 240, Chao - 6);
    salto.lineTo(222, Chao - 6);
    salto.cubicTo(218, 400, 204, hy + 70, 188, hy + 2);
    Add(d, salto, TPapel::Cabedal);
    // Spans the last 8 units above the floor, while the heel ends 6 units above it, so the tip
    // covers the joint.
    QPainterPath ponteira;
    ponteira.addRect(QRectF(220, Chao - 8, 22, 8));
    Add(d, ponteira, TPapel::Salto, false);
    QPainterPath up(QPointF(186, hy));
    up.cubicTo(176, hy - 40, 184, hy - 70, 206, hy - 78);
    up.cubicTo(330, hy - 40, 470, 330, 600, 356);
    up.cubicTo(720, 340, 850, 370, 912, 420);
    up.cubicTo(880, 432, 700, 432, 620, 428);
    up.cubicTo(450, 420, 260, hy + 40, 186, hy);
    Add(d, up, TPapel::Cabedal);
    QPainterPath forro(QPointF(210, hy - 74));
    forro.cubicTo(330, hy - 40, 470, 330, 596, 354);
    forro.cubicTo(470, 350, 330, hy - 10, 210, hy - 74);
    Add(d, forro, TPapel::Forro, false);
    // A thin strip that follows the underside of the upper, a few units below it, from the heel
    // seat to the toe.
    QPainterPath sola(QPointF(186, hy + 2));
    sola.cubicTo(260, hy + 42, 450, 422, 620, 430);
    sola.cubicTo(700, 434, 880, 434, 912, 422);
    sola.lineTo(910, 428);
    sola.cubicTo(880, 440, 700, 440, 620, 436);
    sola.cubicTo(450, 428, 260, hy + 50, 186, hy + 8);
    Add(d, sola, TPapel::Salto, false);
    d.Brilho = {780, 372};
    d.RaioBrilho = 70;
    return d;
}

TDesenho Sapato(int estilo)
{
    TDesenho d;
    QPainterPath up(QPointF(130, 398));
    up.cubicTo(112, 350, 118, 300, 150, 282);
    up.cubicTo(220, 274, 290, 290, 330, 300);
    up.cubicTo(370, 270, 410, 250, 450, 250);
    up.cubicTo(520, 268, 600, 300, 680, 320);
    up.cubicTo(800, 336, 900, 360, 910, 398);
    up.lineTo(130, 398);
    Add(d, up, TPapel::Cabedal);
    QPainterPath forro(QPointF(160, 286));
    forro.cubicTo(220, 278, 290, 292, 328, 300);
    forro.cubicTo(290, 280, 220, 272, 160, 286);
    Add(d, forro, TPapel::Forro, false);
    // Only even styles get a toe cap in the detail colour. The first stitch line below follows the
    // cap's edge for both, so odd styles show a seam without a change of colour.
    if (estilo % 2 == 0) {
        QPainterPath biqueira(QPointF(742, 398));
        biqueira.cubicTo(744, 370, 752, 345, 760, 330);
        biqueira.cubicTo(830, 340, 900, 362, 910, 398);
        Add(d, biqueira, TPapel::Detalhe);
    }
    d.Costuras.push_back(Curva({760, 330}, {752, 350}, {744, 372}, {742, 396}));
    d.Costuras.push_back(Curva({330, 304}, {360, 330}, {400, 360}, {420, 396}));
    // Five strokes, each 38 further right and 13 lower than the last, down the slope of the
    // instep.
    for (int k = 0; k < 5; ++k) {
        const QPointF c(460 + k * 38, 262 + k * 13);
        QPainterPath l(c + QPointF(-18, 10));
        l.lineTo(c + QPointF(16, -12));
        d.Cadarcos.push_back(l);
    }
    // The heel block ends at x = 262 and the sole starts at 250, so the two overlap and leave no
    // gap. The heel reaches y = 444, the sole only 430.
    QPainterPath salto(QPointF(132, 398));
    salto.lineTo(262, 398);
    salto.lineTo(258, 444);
    salto.lineTo(140, 444);
    salto.lineTo(132, 398);
    Add(d, salto, TPapel::Salto, false);
    QPainterPath sola(QPointF(250, 398));
    sola.lineTo(912, 398);
    sola.cubicTo(924, 404, 922, 424, 904, 428);
    sola.lineTo(262, 430);
    Add(d, sola, TPapel::Salto, false);
    d.Costuras.push_back(Curva({136, 408}, {400, 408}, {700, 408}, {912, 408}));
    d.Brilho = {800, 350};
    d.RaioBrilho = 80;
    return d;
}

// Without a default label, compilers that check enum switches can point out a model that has no
// case. The final return covers values outside the enum.
TDesenho Montar(const TFoto& f)
{
    switch (f.Modelo) {
    case TModelo::Sandalia:
        return Sandalia(f.Estilo);
    case TModelo::Tenis:
        return Tenis(f.Estilo);
    case TModelo::Bota:
        return Bota(f.Estilo);
    case TModelo::Sapatilha:
        return Sapatilha(f.Estilo);
    case TModelo::Chinelo:
        return Chinelo(f.Estilo);
    case TModelo::Mocassim:
        return Mocassim(f.Estilo);
    case TModelo::Scarpin:
        return Scarpin(f.Estilo);
    case TModelo::Sapato:
        return Sapato(f.Estilo);
    }
    return Tenis(f.Estilo);
}

// Uses HSL lightness, the mean of the largest and smallest channel, not perceived brightness.
// 0xE3BFA0 gives (227 + 160) / 510 = 0.76 and counts as light; the bright yellow 0xF2C230 gives
// (242 + 48) / 510 = 0.57 and does not.
bool Claro(const QColor& c) { return c.lightnessF() > 0.72; }

QColor CorDoPapel(const TFoto& f, TPapel p)
{
    // An invalid main colour becomes dark grey.
    const QColor cor = f.Cor.isValid() ? f.Cor : QColor(60, 60, 60);
    // Without a second colour, the detail is a darker shade of the main one. darker(125) divides
    // the brightness by 1.25; light colours get the milder 112.
    const QColor det = f.Detalhe.isValid() ? f.Detalhe : (Claro(cor) ? cor.darker(112) : cor.darker(125));
    switch (p) {
    case TPapel::Cabedal:
        return cor;
    case TPapel::Detalhe:
        return det;
    case TPapel::Forro:
        return Claro(cor) ? QColor(0xD9, 0xCF, 0xC4) : QColor(0xB8, 0x92, 0x6A).darker(115);
    case TPapel::Palmilha:
        return QColor(0xD2, 0xA8, 0x78);
    case TPapel::Metal:
        return QColor(0xC9, 0xA2, 0x4B);
    case TPapel::Sola:
        // The sneaker's sole is nearly white, and a little darker when the shoe itself is light,
        // so that the two remain distinct.
        if (f.Modelo == TModelo::Tenis)
            return Claro(cor) ? QColor(0xE8, 0xE3, 0xD6) : QColor(0xF5, 0xF5, 0xF2);
        // A slide's sole shows the second colour when there is one, otherwise a clearly darker
        // main colour.
        if (f.Modelo == TModelo::Chinelo)
            return f.Detalhe.isValid() ? f.Detalhe : cor.darker(140);
        return QColor(0x8A, 0x6A, 0x4E);
    case TPapel::Salto:
        if (f.Modelo == TModelo::Tenis)
            return QColor(0x5A, 0x5A, 0x5E);
        if (f.Modelo == TModelo::Sandalia)
            return QColor(0xB0, 0x8A, 0x62);
        return QColor(0x2C, 0x24, 0x20);
    }
    return cor;
}
}  // namespace

// Works in pixels for the background and shadows, then switches the painter to design coordinates
// for the shoe.
QImage Desenhar(const TFoto& foto)
{
    // The pixels start out undefined, so the first fill must cover the whole image.
    QImage img(1200, 900, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    // Studio sweep: a wall that runs into the floor, lit from above.
    QLinearGradient fundo(0, 0, 0, 900);
    if (foto.FundoBranco) {
        fundo.setColorAt(0, QColor(255, 255, 255));
        fundo.setColorAt(0.7, QColor(252, 252, 252));
        fundo.setColorAt(1, QColor(240, 240, 240));
    } else {
        fundo.setColorAt(0, QColor(0xFB, 0xFB, 0xFB));
        fundo.setColorAt(0.55, QColor(0xF1, 0xF1, 0xF0));
        fundo.setColorAt(1, QColor(0xDE, 0xDE, 0xDC));
    }
    p.fillRect(img.rect(), fundo);
    // A soft white glow behind the shoe. Beyond its radius the gradient keeps the last stop, which
    // is transparent, so filling the whole image leaves no edge.
    QRadialGradient luz(QPointF(600, 380), 620);
    luz.setColorAt(0, QColor(255, 255, 255, 150));
    luz.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(img.rect(), luz);

    TDesenho d = Montar(foto);
    // Uniting a null rectangle with another returns the other, so the first part needs no special
    // case.
    QRectF caixa;
    for (const TParte& pt : d.Partes)
        caixa = caixa.united(pt.Caminho.boundingRect());
    // Fit the shoe into a centred frame, feet on the studio floor.
    const double escala = std::min(900.0 / caixa.width(), 560.0 / caixa.height());
    const double chaoTela = 700.0;
    QTransform t;
    // Points are scaled first and moved afterwards, although the calls read the other way round,
    // so the offsets are in pixels. With scale 1.125 and a bottom at 442, the offset is 202.75 and
    // the lowest point lands at 497.25 + 202.75 = 700. The measured bottom is used instead of Chao
    // because the models end between 438 and 444.
    t.translate(600 - caixa.center().x() * escala, chaoTela - caixa.bottom() * escala);
    t.scale(escala, escala);

    // Soft floor shadow, then a tighter contact shadow.
    const double larg = caixa.width() * escala;
    const QPointF centro(600, chaoTela + 4);
    for (const auto& [rx, ry, alfa] :
         {std::tuple{larg * 0.62, 46.0, 70}, std::tuple{larg * 0.48, 14.0, 110}}) {
        p.save();
        p.translate(centro);
        // A radial gradient is round, so a circle is drawn and squashed to the wanted height. For
        // a shoe 900 pixels wide the first shadow has rx = 558 and a vertical scale of 46 / 558,
        // about 0.08. save() and restore() keep this out of the next shadow.
        p.scale(1.0, ry / rx);
        QRadialGradient g(QPointF(0, 0), rx);
        g.setColorAt(0, QColor(0, 0, 0, alfa));
        g.setColorAt(0.6, QColor(0, 0, 0, alfa / 3));
        g.setColorAt(1, QColor(0, 0, 0, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(QPointF(0, 0), rx, rx);
        p.restore();
    }

    // Replaces the painter's transform; from here on, coordinates and pen widths are in design
    // units.
    p.setTransform(t);
    for (const TParte& pt : d.Partes) {
        const QColor c = CorDoPapel(foto, pt.Papel);
        const QRectF r = pt.Caminho.boundingRect();
        // The gradient spans the part's own bounding box, so each shaded part is lit from top to
        // bottom by itself.
        if (pt.Sombreado) {
            QLinearGradient g(r.topLeft(), r.bottomLeft());
            g.setColorAt(0, c.lighter(118));
            g.setColorAt(0.45, c);
            g.setColorAt(1, c.darker(128));
            p.setBrush(g);
        } else if (pt.Papel == TPapel::Metal) {
            // Reached only by parts added without shading, as the buckles are. A diagonal gradient
            // with stronger contrast gives the metallic look.
            QLinearGradient g(r.topLeft(), r.bottomRight());
            g.setColorAt(0, c.lighter(140));
            g.setColorAt(1, c.darker(130));
            p.setBrush(g);
        } else {
            p.setBrush(c);
        }
        // Dividing by the scale cancels the painter's scaling, so outlines are 2.4 pixels wide
        // whatever the size of the shoe. Light parts get a milder outline.
        p.setPen(QPen(c.darker(Claro(c) ? 125 : 160), 1.6 / escala * 1.5));
        p.drawPath(pt.Caminho);
    }
    const QColor cadarco = Claro(foto.Cor) ? foto.Cor.darker(120) : QColor(0xF2, 0xF0, 0xEA);
    // drawPath would fill open curves too, so the brush must be off for laces and stitches.
    p.setBrush(Qt::NoBrush);
    for (const QPainterPath& l : d.Cadarcos) {
        // The width of 7 is in design units, so laces grow with the shoe, unlike the outlines.
        p.setPen(
            QPen(foto.Modelo == TModelo::Sapatilha ? CorDoPapel(foto, TPapel::Detalhe).darker(115) : cadarco,
                 7, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(l);
    }
    // Translucent white stitches would vanish on a light shoe, so that case switches to
    // translucent black just below.
    QPen costura(QColor(255, 255, 255, Claro(foto.Cor) ? 0 : 110), 2.2, Qt::CustomDashLine, Qt::RoundCap);
    if (Claro(foto.Cor))
        costura.setColor(QColor(0, 0, 0, 70));
    // Dashes are measured in pen widths: 3 * 2.2 = 6.6 units drawn, then the same skipped. The
    // round caps lengthen each dash by half a pen width at either end.
    costura.setDashPattern({3, 3});
    p.setPen(costura);
    for (const QPainterPath& c : d.Costuras)
        p.drawPath(c);

    // Specular highlight on the toe.
    if (d.RaioBrilho > 0) {
        for (const TParte& pt : d.Partes) {
            if (pt.Papel == TPapel::Cabedal) {
                p.setClipPath(pt.Caminho);
                break;
            }
        }
        QRadialGradient b(d.Brilho, d.RaioBrilho);
        b.setColorAt(0, QColor(255, 255, 255, 95));
        b.setColorAt(1, QColor(255, 255, 255, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(b);
        // Reaches 1.4 radii sideways, past the point where the gradient turns transparent, but
        // only 0.6 up and down, so the glow is wide and flat.
        p.drawEllipse(d.Brilho, d.RaioBrilho * 1.4, d.RaioBrilho * 0.6);
    }
    // Finishes painting before the image is handed to the caller, so no active painter still
    // refers to it.
    p.end();
    return img;
}
}  // namespace DemoFotos

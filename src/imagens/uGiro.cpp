#include "uGiro.h"

#include "uLeitorImagem.h"
#include "uRecorte.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace Imagens {

QRectF Proporcao43(QRectF r)
{
    const QPointF c = r.center();
    double w = std::max(r.width(), 16.0), h = std::max(r.height(), 12.0);
    if (w * 3 > h * 4)
        h = w * 3 / 4;
    else
        w = h * 4 / 3;
    return QRectF(c.x() - w / 2, c.y() - h / 2, w, h);
}

QRectF RecorteComum(const QList<QRectF>& conteudos, QSize tamanho)
{
    QRectF u;
    for (const QRectF& c : conteudos)
        u = u.isNull() ? c : u.united(c);
    if (u.isEmpty())
        u = QRectF(QPointF(0, 0), QSizeF(tamanho));
    QRectF r = Proporcao43(u);
    const double mx = r.width() * MargemGiro, my = r.height() * MargemGiro;
    r.adjust(-mx, -my, mx, my);
    // The margin (or the 4:3) reaching past the picture while the product would fit in a 4:3
    // part of it (a camera's 3:2 frame full of content): the largest such part, no white bands.
    const double maior = std::min(double(tamanho.width()), tamanho.height() * 4.0 / 3.0);
    if (maior > 0 && (r.width() > tamanho.width() || r.height() > tamanho.height()) && u.width() <= maior &&
        u.height() <= maior * 3 / 4) {
        const QPointF c = r.center();
        r = QRectF(c.x() - maior / 2, c.y() - maior * 3 / 8, maior, maior * 3 / 4);
    }
    // Inside the picture when it fits there: no white band where the picture has pixels.
    if (r.width() <= tamanho.width())
        r.moveLeft(std::clamp(r.left(), 0.0, tamanho.width() - r.width()));
    if (r.height() <= tamanho.height())
        r.moveTop(std::clamp(r.top(), 0.0, tamanho.height() - r.height()));
    return r;
}

QImage QuadroRecortado(const QByteArray& dados, const QString& origem, QSize tamanho, const QRectF& recorte,
                       QSize destino)
{
    // The scale at which the crop fills the destination; a little over, so the decoder's rounding
    // never leaves the crop a pixel short (which the fitting would show as a white line).
    QSize caixa;
    if (tamanho.isValid() && recorte.width() > 0 && recorte.height() > 0) {
        const double r =
            std::min(destino.width() / recorte.width(), destino.height() / recorte.height()) * 1.02;
        if (r < 1)
            caixa = QSize(int(std::ceil(tamanho.width() * r)), int(std::ceil(tamanho.height() * r)));
    }
    QSize inteiro;
    const QImage img =
        caixa.isValid() ? LerImagemReduzida(dados, origem, caixa, &inteiro) : LerImagemDeDados(dados, origem);
    if (!inteiro.isValid())
        inteiro = img.size();
    const double kx = double(img.width()) / inteiro.width(), ky = double(img.height()) / inteiro.height();
    const QRectF noDecodificado(recorte.left() * kx, recorte.top() * ky, recorte.width() * kx,
                                recorte.height() * ky);
    return CropToCanvas(img, noDecodificado, destino);
}

QImage AmostraComparacao(const QImage& previa, const QRectF& recorte)
{
    if (previa.isNull())
        return {};
    // Cut onto white (as the stored frame will be), then reduced to a small grey picture.
    const QImage cortada = CropToCanvas(previa, recorte, QSize(128, 96));
    return cortada.scaled(64, 48, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_Grayscale8);
}

double Diferenca(const QImage& a, const QImage& b)
{
    if (a.isNull() || b.isNull() || a.size() != b.size())
        return 255;
    const QImage x = a.convertToFormat(QImage::Format_Grayscale8),
                 y = b.convertToFormat(QImage::Format_Grayscale8);
    qint64 soma = 0;
    for (int l = 0; l < x.height(); ++l) {
        const uchar* p = x.constScanLine(l);
        const uchar* q = y.constScanLine(l);
        for (int c = 0; c < x.width(); ++c)
            soma += std::abs(int(p[c]) - int(q[c]));
    }
    return double(soma) / (qint64(x.width()) * x.height());
}

namespace {
double Mediana(QList<double> v)
{
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    const qsizetype m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}
}  // namespace

QList<int> QuadrosIntrusos(const QList<QRectF>& conteudos)
{
    const int n = int(conteudos.size());
    QList<int> r;
    if (n < 5)
        return r;
    for (int k = 0; k < n; ++k) {
        // Where the neighbours reach, side by side: the second farthest of the four, so that one
        // neighbour with something in it too does not count.
        QList<double> esq, dir, topo, base;
        for (int d : {-2, -1, 1, 2}) {
            const QRectF& c = conteudos[(k + d + n) % n];
            esq << c.left();
            dir << c.right();
            topo << c.top();
            base << c.bottom();
        }
        std::sort(esq.begin(), esq.end());
        std::sort(dir.begin(), dir.end());
        std::sort(topo.begin(), topo.end());
        std::sort(base.begin(), base.end());
        const QRectF alcance(QPointF(esq[1], topo[1]), QPointF(dir[2], base[2]));
        const double mx = alcance.width() * MargemIntrusoGiro + 2,
                     my = alcance.height() * MargemIntrusoGiro + 2;
        const QRectF& c = conteudos[k];
        if (c.left() < alcance.left() - mx || c.right() > alcance.right() + mx ||
            c.top() < alcance.top() - my || c.bottom() > alcance.bottom() + my)
            r << k;
    }
    return r;
}

QRectF RecorteSugerido(const QList<QRectF>& conteudos, QSize tamanho)
{
    const QList<int> fora = QuadrosIntrusos(conteudos);
    QList<QRectF> dentro;
    for (int k = 0; k < conteudos.size(); ++k)
        if (!fora.contains(k))
            dentro << conteudos[k];
    return RecorteComum(dentro, tamanho);
}

QList<TSaltoGiro> VerificarGiro(const QList<QImage>& amostras, const QList<int>& passos,
                                const QList<QRectF>& conteudos)
{
    const int n = int(amostras.size());
    QList<TSaltoGiro> r;
    if (n < 3)
        return r;
    const auto idx = [n](int i) { return ((i % n) + n) % n; };
    const auto p = [&](int i) { return std::max(1, passos.value(idx(i), 1)); };
    // D[i]: from frame i to the next (the last to the first: the turn closes).
    QList<double> D(n);
    for (int i = 0; i < n; ++i)
        D[i] = Diferenca(amostras[i], amostras[idx(i + 1)]);
    // The usual difference of a step spanning s pictures: the median of those steps when there are
    // enough of them, else the median per picture times s.
    QList<double> porImagem;
    QHash<int, QList<double>> porPasso;
    for (int i = 0; i < n; ++i) {
        porImagem << D[i] / p(i);
        porPasso[p(i)] << D[i];
    }
    const double medianaImagem = Mediana(porImagem);
    const auto usual = [&](int s) {
        const QList<double> v = porPasso.value(s);
        if (v.size() >= std::max<qsizetype>(3, n / 5))
            return Mediana(v);
        return medianaImagem * s;
    };
    const auto razao = [&](double d, int s) {
        const double u = usual(s);
        return u > 0 ? d / u : (d > 0 ? 99.0 : 0.0);
    };
    const auto grande = [&](double d, int s, double fator) {
        return d >= usual(s) * fator && d - usual(s) >= LimiteAbsolutoGiro;
    };
    const auto normal = [&](double d, int s) {
        return d <= usual(s) * FatorNormalGiro || d - usual(s) < LimiteAbsolutoGiro;
    };
    const auto grandePasso = [&](int i, double fator = FatorSaltoGiro) {
        return grande(D[idx(i)], p(i), fator);
    };
    const auto entre = [&](int a, int b) { return Diferenca(amostras[idx(a)], amostras[idx(b)]); };

    QList<bool> marcado(n, false), explicado(n, false);  // frames; steps (i: from i to i + 1)
    const auto marcar = [&](int k, TSaltoGiro::TTipo tipo, double rz, int par = 0) {
        marcado[idx(k)] = true;
        explicado[idx(k - 1)] = explicado[idx(k)] = true;
        r.append({idx(k) + 1, tipo, rz, par, false});
    };

    // Two frames in a row in each other's place: the steps into and out of the pair are large, and
    // with the two changed round they would be as usual.
    if (n >= 4)
        for (int j = 0; j < n; ++j) {
            const int a = j, b = idx(j + 1);
            if (marcado[a] || marcado[b] || !grandePasso(a - 1, FatorTrocaGiro) ||
                !grandePasso(b, FatorTrocaGiro))
                continue;
            if (normal(entre(a - 1, b), p(a - 1)) && normal(entre(a, b + 1), p(b))) {
                const double rz = std::min(razao(D[idx(a - 1)], p(a - 1)), razao(D[b], p(b)));
                marcar(a, TSaltoGiro::TTipo::ForaDeOrdem, rz, b + 1);
                marcar(b, TSaltoGiro::TTipo::ForaDeOrdem, rz, a + 1);
                explicado[a] = true;
            }
        }
    // Frames unlike both neighbours.
    QList<int> isolados;
    for (int k = 0; k < n; ++k)
        if (!marcado[k] && grandePasso(k - 1) && grandePasso(k))
            isolados << k;
    // Two of them that fit each other's place: out of order.
    QSet<int> pareados;
    for (int x = 0; x < isolados.size(); ++x)
        for (int y = x + 1; y < isolados.size(); ++y) {
            const int a = isolados[x], b = isolados[y];
            if (pareados.contains(a) || pareados.contains(b) || idx(b - a) < 2 || idx(a - b) < 2)
                continue;
            if (normal(entre(b - 1, a), p(b - 1)) && normal(entre(a, b + 1), p(b)) &&
                normal(entre(a - 1, b), p(a - 1)) && normal(entre(b, a + 1), p(a))) {
                pareados << a << b;
                const double ra = std::min(razao(D[idx(a - 1)], p(a - 1)), razao(D[a], p(a))),
                             rb = std::min(razao(D[idx(b - 1)], p(b - 1)), razao(D[b], p(b)));
                marcar(a, TSaltoGiro::TTipo::ForaDeOrdem, ra, b + 1);
                marcar(b, TSaltoGiro::TTipo::ForaDeOrdem, rb, a + 1);
            }
        }
    for (int k : std::as_const(isolados))
        if (!pareados.contains(k))
            marcar(k, TSaltoGiro::TTipo::Vizinhos,
                   std::min(razao(D[idx(k - 1)], p(k - 1)), razao(D[k], p(k))));
    // Something else in the shot, by where the content reaches.
    const bool comConteudos = conteudos.size() == n;
    if (comConteudos)
        for (int k : QuadrosIntrusos(conteudos)) {
            auto it =
                std::find_if(r.begin(), r.end(), [k](const TSaltoGiro& s) { return s.Quadro == k + 1; });
            if (it == r.end()) {
                marcar(k, TSaltoGiro::TTipo::Vizinhos,
                       std::max(razao(D[idx(k - 1)], p(k - 1)), razao(D[k], p(k))));
                it = std::prev(r.end());
            }
            it->ForaDoRecorte = true;
        }

    // The steps left: a missing shot, or the product moved (its content shifted as a whole).
    QList<double> deslocamento(n, 0.0);
    double larguraUsual = 0;
    if (comConteudos) {
        QList<double> larguras;
        for (int i = 0; i < n; ++i) {
            const QRectF &a = conteudos[i], &b = conteudos[idx(i + 1)];
            const auto junto = [](double x, double y) {
                return (x > 0) == (y > 0) && x != 0 && y != 0
                           ? (x > 0 ? 1 : -1) * std::min(std::abs(x), std::abs(y))
                           : 0.0;
            };
            const double tx = junto(b.left() - a.left(), b.right() - a.right()),
                         ty = junto(b.top() - a.top(), b.bottom() - a.bottom());
            deslocamento[i] = std::hypot(tx, ty);
            larguras << std::max(a.width(), a.height());
        }
        larguraUsual = Mediana(larguras);
    }
    const double deslocamentoUsual = Mediana(deslocamento);
    const auto moveu = [&](int i) {
        return comConteudos && deslocamento[i] > std::max(deslocamentoUsual * 3, larguraUsual * 0.03);
    };
    bool salto = false;
    for (int i = 0; i < n; ++i)
        if (!explicado[i] && !marcado[idx(i + 1)] && grandePasso(i)) {
            salto = true;
            marcar(i + 1, moveu(i) ? TSaltoGiro::TTipo::Moveu : TSaltoGiro::TTipo::Salto, razao(D[i], p(i)));
        }
    // A turn a picture or two short of a turntable's usual count: its largest step, when it stands
    // out at all, is where the shot is missing.
    int imagens = 0;
    for (int i = 0; i < n; ++i)
        imagens += p(i);
    bool faltando = false;
    for (int contagem : {24, 36, 48, 72})
        if (imagens < contagem && contagem - imagens <= 2)
            faltando = true;
    if (faltando && !salto) {
        int maior = -1;
        for (int i = 0; i < n; ++i)
            if (!explicado[i] && !marcado[idx(i + 1)] &&
                (maior < 0 || razao(D[i], p(i)) > razao(D[maior], p(maior))))
                maior = i;
        if (maior >= 0 && razao(D[maior], p(maior)) >= FatorFaltaGiro &&
            D[maior] - usual(p(maior)) >= LimiteAbsolutoGiro / 2)
            marcar(maior + 1, moveu(maior) ? TSaltoGiro::TTipo::Moveu : TSaltoGiro::TTipo::Salto,
                   razao(D[maior], p(maior)));
    }
    std::sort(r.begin(), r.end(),
              [](const TSaltoGiro& a, const TSaltoGiro& b) { return a.Quadro < b.Quadro; });
    return r;
}

}  // namespace Imagens

#include "uGiro.h"

#include "uLeitorImagem.h"
#include "uRecorte.h"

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

QList<TSaltoGiro> VerificarGiro(const QList<QImage>& amostras, const QList<int>& passos)
{
    const int n = int(amostras.size());
    QList<TSaltoGiro> r;
    if (n < 3)
        return r;
    // passo[i]: from frame i to the next (the last to the first: the turn closes).
    QList<double> passo(n);
    for (int i = 0; i < n; ++i)
        passo[i] = Diferenca(amostras[i], amostras[(i + 1) % n]) / std::max(1, passos.value(i, 1));
    QList<double> ordenados = passo;
    std::sort(ordenados.begin(), ordenados.end());
    const double mediana = ordenados[n / 2];
    const double limite = std::max(mediana * FatorSaltoGiro, mediana + LimiteAbsolutoGiro);
    const auto razao = [&](double d) { return mediana > 0 ? d / mediana : 0.0; };
    QList<bool> vizinhos(n, false);
    for (int i = 0; i < n; ++i) {
        const double antes = passo[(i + n - 1) % n], depois = passo[i];
        if (antes > limite && depois > limite) {
            vizinhos[i] = true;
            r.append({i + 1, TSaltoGiro::TTipo::Vizinhos, razao(std::min(antes, depois))});
        }
    }
    // A large step that no frame unlike both its neighbours explains: the frame after it.
    for (int i = 0; i < n; ++i) {
        const int seguinte = (i + 1) % n;
        if (passo[i] > limite && !vizinhos[i] && !vizinhos[seguinte])
            r.append({seguinte + 1, TSaltoGiro::TTipo::Salto, razao(passo[i])});
    }
    std::sort(r.begin(), r.end(),
              [](const TSaltoGiro& a, const TSaltoGiro& b) { return a.Quadro < b.Quadro; });
    return r;
}

}  // namespace Imagens

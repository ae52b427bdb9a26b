/*
 * Works out which part of a picture to keep and renders it onto a white canvas of fixed size.
 * FindContentBounds and EncostarNasBordas return rectangles in picture pixels with exclusive right
 * and bottom edges, the form CropToCanvas takes as its crop. Pixels are addressed directly as
 * 32-bit words, so other formats are converted first. No state is kept between calls, and the
 * caller's picture is not changed.
 */
#include "uRecorte.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace Imagens {
QImage Em32Bits(QImage img)
{
    switch (img.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return img;
    default:
        // Alpha is kept when the source has it, so that CropToCanvas can blend transparent parts
        // onto white.
        return img.convertToFormat(img.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    }
}

QRectF FindContentBounds(const QImage& pic)
{
    const int w = pic.width(), h = pic.height();
    if (w <= 0 || h <= 0)
        return QRectF(0, 0, qMax(0, w), qMax(0, h));
    QImage img = pic;
    // Premultiplied pixels are converted too: their colours are stored scaled by alpha, so
    // half-transparent white would read as about 128 and count as content.
    if (img.format() != QImage::Format_RGB32 && img.format() != QImage::Format_ARGB32)
        img = img.convertToFormat(QImage::Format_ARGB32);
    // Lightness (max + min) / 2 below 0.95 on a 0..1 scale: max + min <= 484 on 0..255.
    auto conteudo = [](QRgb p) {
        const int r = qRed(p), g = qGreen(p), b = qBlue(p);
        // Grey 242 sums to 484 and is content; grey 243 sums to 486 and is background. Pure yellow
        // gives 255 + 0, so a bright but saturated colour is content.
        return std::max({r, g, b}) + std::min({r, g, b}) <= 484;
    };
    auto linha = [&](int y) { return reinterpret_cast<const QRgb*>(img.constScanLine(y)); };
    auto linhaTem = [&](int y) {
        const QRgb* l = linha(y);
        for (int x = 0; x < w; ++x)
            if (conteudo(l[x]))
                return true;
        return false;
    };
    int top = 0;
    while (top < h && !linhaTem(top))
        ++top;
    if (top == h)
        return QRectF(0, 0, w, h);
    // Row top is known to hold content, so this search ends there at the latest.
    int bottom = h - 1;
    while (bottom > top && !linhaTem(bottom))
        --bottom;
    // Left and right: each row only looks outside the bounds found so far.
    int left = w, right = -1;
    for (int y = top; y <= bottom; ++y) {
        const QRgb* l = linha(y);
        for (int x = 0; x < left; ++x)
            if (conteudo(l[x])) {
                left = x;
                break;
            }
        for (int x = w - 1; x > right; --x)
            if (conteudo(l[x])) {
                right = x;
                break;
            }
    }
    // The + 1 turns the last content index into an exclusive edge: content in columns 10 to 19
    // gives left 10, right 20 and width 10.
    return QRectF(QPointF(left, top), QPointF(right + 1, bottom + 1));
}

QRectF EncostarNasBordas(QRectF src, QSize tamanho, QSizeF tol)
{
    // setLeft moves this edge alone, so the crop is resized rather than shifted. With a tolerance
    // of 2, a left of 1.5 or -1.5 becomes 0.
    if (std::abs(src.left()) <= tol.width())
        src.setLeft(0);
    if (std::abs(src.top()) <= tol.height())
        src.setTop(0);
    if (std::abs(src.right() - tamanho.width()) <= tol.width())
        src.setRight(tamanho.width());
    if (std::abs(src.bottom() - tamanho.height()) <= tol.height())
        src.setBottom(tamanho.height());
    return src;
}

QImage CropToCanvas(const QImage& pic, const QRectF& crop, QSize size)
{
    QImage canvas(size, QImage::Format_RGB32);
    canvas.fill(0xFFFFFFFF);
    if (pic.isNull() || crop.width() <= 0 || crop.height() <= 0 || size.isEmpty())
        return canvas;
    // Final size: the crop's own size, reduced to the width, then to the height; never enlarged.
    double cw = std::round(crop.width()), ch = std::round(crop.height());
    if (cw < 1 || ch < 1)
        return canvas;
    // A 2000 x 2000 crop on a 1200 x 900 canvas becomes 1200 x 1200 here, then 900 x 900 in the
    // height step.
    if (cw > size.width()) {
        ch = std::round(ch * size.width() / cw);
        cw = size.width();
    }
    if (ch > size.height()) {
        cw = std::round(cw * size.height() / ch);
        ch = size.height();
    }
    const double kx = cw / crop.width(), ky = ch / crop.height();
    const QRectF visivel = crop.intersected(QRectF(pic.rect()));
    // toAlignedRect grows outwards to whole pixels; the second intersection keeps the result
    // inside the buffer that vista reads directly.
    const QRect parte = visivel.toAlignedRect().intersected(pic.rect());
    if (parte.isEmpty())
        return canvas;
    const int alvoW = qMax(1, int(std::lround(parte.width() * kx)));
    const int alvoH = qMax(1, int(std::lround(parte.height() * ky)));
    // A view on the picture's own pixels: no copy of a large photo before scaling it down.
    QImage fonte = Em32Bits(pic);
    // vista borrows fonte's memory, so fonte must outlive it. The stride stays that of the full
    // picture, which makes each row of the view start at parte.left().
    const QImage vista(fonte.constBits() + qsizetype(parte.top()) * fonte.bytesPerLine() + parte.left() * 4,
                       parte.width(), parte.height(), fonte.bytesPerLine(), fonte.format());
    const QImage reduzida = (alvoW == parte.width() && alvoH == parte.height())
                                ? vista
                                : vista.scaled(alvoW, alvoH, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const int left = int((size.width() - cw) / 2), top = int((size.height() - ch) / 2);
    QPainter p(&canvas);
    // The offset keeps the parts of the crop outside the picture white: with crop.left() at -100
    // and kx at 0.5, drawing starts 50 pixels to the right of left.
    p.drawImage(QPointF(left + (parte.left() - crop.left()) * kx, top + (parte.top() - crop.top()) * ky),
                reduzida);
    return canvas;
}
}  // namespace Imagens

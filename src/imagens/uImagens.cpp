/*
 * Turns picture bytes into images and images into the bytes to be stored. Preparar sends the
 * picture and its thumbnail through ComprimirJpeg, which flattens on white first, so the
 * thumbnail's transparent margins end up white. Decodificar reports an unreadable picture with a
 * null image, while the two encoders throw std::runtime_error.
 */
#include "uImagens.h"

#include "uLeitorImagem.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

namespace Imagens {
QImage Decodificar(const QByteArray& bytes, QString* erro)
{
    try {
        return LerImagemDeDados(bytes, QStringLiteral("imagem"));
    } catch (const EImagemInvalida& e) {
        if (erro)
            *erro = e.Mensagem();
        return {};
    }
}

QImage GerarThumb(const QImage& origem, QSize frame)
{
    QImage thumb(frame, QImage::Format_ARGB32_Premultiplied);
    thumb.fill(Qt::transparent);
    if (origem.isNull() || origem.width() <= 0 || origem.height() <= 0)
        return thumb;
    // The smaller ratio makes both sides fit. A 400 x 100 source in 256 x 192 gives min(0.64,
    // 1.92) = 0.64, so it is drawn 256 x 64, starting at y = (192 - 64) / 2 = 64.
    const double f =
        std::min(double(frame.width()) / origem.width(), double(frame.height()) / origem.height());
    // Keeps a thin strip visible: 2000 x 1 scales by 0.128, and its height would otherwise round
    // to 0.
    const int w = std::max(1, int(std::lround(origem.width() * f)));
    const int h = std::max(1, int(std::lround(origem.height() * f)));
    QPainter p(&thumb);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setOpacity(1.0);
    const QImage scaled = origem.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    p.drawImage(QPoint((frame.width() - w) / 2, (frame.height() - h) / 2), scaled);
    return thumb;
}

QImage AchatarEmBranco(const QImage& origem)
{
    // JPEG has no alpha channel, so transparency must be blended onto a colour before encoding.
    QImage out(origem.size(), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(0, 0, origem);
    return out;
}

TImagemPreparada Preparar(const QImage& Imagem) { return Preparar(Imagem, GerarThumb(Imagem)); }

TImagemPreparada Preparar(const QImage& Imagem, const QImage& Thumb)
{
    return {ComprimirJpeg(Imagem), ComprimirJpeg(Thumb)};
}

QByteArray ComprimirJpeg(const QImage& origem)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    QImageWriter w(&buf, "jpg");
    w.setQuality(80);
    if (!w.write(AchatarEmBranco(origem)))
        throw std::runtime_error(
            QStringLiteral("Não foi possível gerar o JPEG: %1").arg(w.errorString()).toStdString());
    return bytes;
}

QByteArray CodificarPng(const QImage& imagem)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    if (!imagem.save(&buf, "PNG"))
        throw std::runtime_error("Não foi possível gerar o PNG.");
    return bytes;
}
}  // namespace Imagens

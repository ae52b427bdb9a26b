/*
 * Turns bytes or files into checked QImages and QImages back into JPEG or PNG bytes. Both readers
 * end in one guarded routine that judges the header's size before any pixel is decoded and reports
 * failure as a null image plus an optional text; the encoders throw instead. Thumbnails keep
 * transparent margins, which turn white once the JPEG encoder flattens them.
 */
#include "uImagens.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

namespace Imagens {
namespace {
struct LimiteGlobal
{
    LimiteGlobal() { QImageReader::setAllocationLimit(LimiteAlocacaoMB); }
};
// Built during static initialisation, so the process-wide Qt limit is set without any caller
// asking for it.
const LimiteGlobal limite;

QImage ler(QImageReader &r, QString *erro)
{
    r.setAutoTransform(true);
    if (!r.canRead()) {
        if (erro)
            *erro = QStringLiteral("O arquivo não é uma imagem reconhecida.");
        return {};
    }
    const QSize s = r.size();
    // Some formats give no size before decoding; they skip these two checks and are judged by the
    // decoded image.
    if (s.isValid() && (s.width() <= 0 || s.height() <= 0)) {
        if (erro)
            *erro = QStringLiteral("A imagem não tem pixels.");
        return {};
    }
    // Four bytes a pixel: 10000 x 10000 counts as 400,000,000 bytes. The qint64 comes first so the
    // product cannot overflow an int.
    if (s.isValid() && qint64(s.width()) * s.height() * 4 > qint64(LimiteAlocacaoMB) * 1024 * 1024) {
        if (erro)
            *erro = QStringLiteral("A imagem é grande demais (%1 x %2 pixels).").arg(s.width()).arg(s.height());
        return {};
    }
    QImage img;
    if (!r.read(&img) || img.isNull() || img.width() <= 0 || img.height() <= 0) {
        if (erro)
            *erro = QStringLiteral("Não foi possível ler a imagem: ela está danificada ou incompleta.");
        return {};
    }
    return img;
}
} // namespace

QImage Decodificar(const QByteArray &bytes, QString *erro)
{
    if (bytes.isEmpty()) {
        if (erro)
            *erro = QStringLiteral("Não há imagem.");
        return {};
    }
    QBuffer buf;
    buf.setData(bytes);
    buf.open(QIODevice::ReadOnly);
    QImageReader r(&buf);
    return ler(r, erro);
}

QImage LerArquivo(const QString &arquivo, QString *erro)
{
    QImageReader r(arquivo);
    // The content decides the format, so a PNG named .jpg still opens.
    r.setDecideFormatFromContent(true);
    return ler(r, erro);
}

QImage GerarThumb(const QImage &origem, QSize frame)
{
    QImage thumb(frame, QImage::Format_ARGB32_Premultiplied);
    thumb.fill(Qt::transparent);
    if (origem.isNull() || origem.width() <= 0 || origem.height() <= 0)
        return thumb;
    // The smaller ratio makes both sides fit: 1600 x 1000 in 200 x 150 gives 0.125, so 200 x 125
    // with 12 rows above. The floor of 1 keeps a very thin picture from vanishing.
    const double f = std::min(double(frame.width()) / origem.width(), double(frame.height()) / origem.height());
    const int w = std::max(1, int(std::lround(origem.width() * f)));
    const int h = std::max(1, int(std::lround(origem.height() * f)));
    QPainter p(&thumb);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setOpacity(1.0);
    const QImage scaled = origem.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    p.drawImage(QPoint((frame.width() - w) / 2, (frame.height() - h) / 2), scaled);
    return thumb;
}

// JPEG has no alpha channel, so transparency is settled on white here.
QImage AchatarEmBranco(const QImage &origem)
{
    QImage out(origem.size(), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(0, 0, origem);
    return out;
}

QByteArray ComprimirJpeg(const QImage &origem)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    QImageWriter w(&buf, "jpg");
    w.setQuality(80);
    if (!w.write(AchatarEmBranco(origem)))
        throw std::runtime_error(QStringLiteral("Não foi possível gerar o JPEG: %1").arg(w.errorString()).toStdString());
    return bytes;
}

QByteArray CodificarPng(const QImage &imagem)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    if (!imagem.save(&buf, "PNG"))
        throw std::runtime_error("Não foi possível gerar o PNG.");
    return bytes;
}
} // namespace Imagens

#pragma once
// Picture files for tests: writing bytes to a file, encoding a picture, hand-made headers (a PNG
// that declares any size, a BMP of 0 x 0 pixels, a JPEG's EXIF orientation) and comparing
// pictures. Qt Core and Gui only.
#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <algorithm>
#include <cstdlib>

inline void Gravar(const QString& caminho, const QByteArray& dados)
{
    QFile f(caminho);
    f.open(QIODevice::WriteOnly);
    f.write(dados);
}

inline QByteArray Codificar(const QImage& img, const char* formato)
{
    QByteArray dados;
    QBuffer b(&dados);
    b.open(QIODevice::WriteOnly);
    img.save(&b, formato);
    return dados;
}

inline quint32 Crc32(const QByteArray& d)
{
    quint32 c = 0xFFFFFFFFu;
    for (char ch : d) {
        c ^= static_cast<unsigned char>(ch);
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

inline void Be32(QByteArray& d, quint32 v)
{
    for (int s = 24; s >= 0; s -= 8)
        d.append(char((v >> s) & 0xFF));
}

// A PNG that declares w x h pixels in its header and carries no picture data.
inline QByteArray CabecalhoPng(quint32 w, quint32 h)
{
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray ihdr("IHDR");
    Be32(ihdr, w);
    Be32(ihdr, h);
    ihdr.append("\x08\x06\x00\x00\x00", 5);
    Be32(png, 13);
    png.append(ihdr);
    Be32(png, Crc32(ihdr));
    const QByteArray idat = QByteArray("IDAT") + QByteArray("\x78\x9c\x03\x00\x00\x00\x00\x01", 8);
    Be32(png, 8);
    png.append(idat);
    Be32(png, Crc32(idat));
    Be32(png, 0);
    png.append("IEND");
    Be32(png, Crc32("IEND"));
    return png;
}

// A BMP header (40-byte info header, 24 bits, no compression) declaring w x h and no pixels.
inline QByteArray CabecalhoBmp(qint32 w, qint32 h)
{
    QByteArray d("BM");
    auto le32 = [&](quint32 v) {
        for (int s = 0; s < 32; s += 8)
            d.append(char((v >> s) & 0xFF));
    };
    auto le16 = [&](quint16 v) {
        d.append(char(v & 0xFF));
        d.append(char(v >> 8));
    };
    le32(54);
    le32(0);
    le32(54);
    le32(40);
    le32(quint32(w));
    le32(quint32(h));
    le16(1);
    le16(24);
    le32(0);
    le32(0);
    le32(2835);
    le32(2835);
    le32(0);
    le32(0);
    return d;
}

// A BMP that declares 0 x 0 pixels.
inline QByteArray BmpVazio() { return CabecalhoBmp(0, 0); }

// A smooth picture (gradients only): a reduced decode and a smooth downscale of the whole one
// should give nearly the same pixels.
inline QImage Suave(int w, int h)
{
    QImage i(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            i.setPixel(x, y, qRgb(x * 255 / w, y * 255 / h, 255 - (x + y) * 255 / (w + h)));
    return i;
}

// JPEG bytes with an EXIF APP1 segment (big-endian TIFF, one IFD entry) carrying the orientation
// tag, inserted right after the start-of-image marker.
inline QByteArray ComOrientacaoExif(const QByteArray& jpeg, quint16 orientacao)
{
    QByteArray tiff("MM\x00\x2A", 4);
    Be32(tiff, 8);                       // first IFD right after the header
    tiff.append("\x00\x01", 2);          // one entry
    tiff.append("\x01\x12\x00\x03", 4);  // Orientation, SHORT
    Be32(tiff, 1);
    tiff.append(char(orientacao >> 8));
    tiff.append(char(orientacao & 0xFF));
    tiff.append("\x00\x00", 2);
    Be32(tiff, 0);  // no next IFD
    const QByteArray corpo = QByteArray("Exif\x00\x00", 6) + tiff;
    QByteArray app1("\xFF\xE1", 2);
    const int n = int(corpo.size()) + 2;
    app1.append(char(n >> 8));
    app1.append(char(n & 0xFF));
    app1.append(corpo);
    return jpeg.left(2) + app1 + jpeg.mid(2);
}

// Mean absolute difference per channel (R, G, B) between two pictures of the same size; -1 when
// the sizes differ. *maior receives the largest single difference.
inline double DiferencaMedia(const QImage& a, const QImage& b, int* maior = nullptr)
{
    if (a.size() != b.size() || a.isNull())
        return -1;
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    qint64 soma = 0;
    int m = 0;
    for (int j = 0; j < x.height(); ++j) {
        const auto* lx = reinterpret_cast<const QRgb*>(x.constScanLine(j));
        const auto* ly = reinterpret_cast<const QRgb*>(y.constScanLine(j));
        for (int i = 0; i < x.width(); ++i) {
            for (int d : {std::abs(qRed(lx[i]) - qRed(ly[i])), std::abs(qGreen(lx[i]) - qGreen(ly[i])),
                          std::abs(qBlue(lx[i]) - qBlue(ly[i]))}) {
                soma += d;
                m = std::max(m, d);
            }
        }
    }
    if (maior)
        *maior = m;
    return double(soma) / (3.0 * x.width() * x.height());
}

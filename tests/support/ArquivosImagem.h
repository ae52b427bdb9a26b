#pragma once
// Picture files for tests: writing bytes to a file, encoding a picture, and hand-made headers
// (a PNG that declares any size, a BMP of 0 x 0 pixels). Qt Core and Gui only.
#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>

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

// A BMP that declares 0 x 0 pixels.
inline QByteArray BmpVazio()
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
    le32(0);
    le32(0);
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

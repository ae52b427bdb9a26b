/*
 * Assembles an AVI file in memory and draws frames to put in one. The pictures are encoded as JPEG
 * first, because the headers at the front of the file need the frame count and the largest frame.
 * A second pass wraps each JPEG in a chunk and notes its place in the index. Inner chunks are
 * finished before the lists around them, so sizes come from complete bytes and need no patching.
 */
#include "ClipeAvi.h"

#include <QBuffer>
#include <QPainter>

namespace {

// RIFF numbers are little-endian: the lowest byte goes first, so 0x10 is stored as 10 00 00 00.
void U32(QByteArray& b, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xff));
}

void U16(QByteArray& b, quint16 v)
{
    b.append(char(v & 0xff));
    b.append(char(v >> 8));
}

void Fcc(QByteArray& b, const char* f) { b.append(f, 4); }

// A chunk: fourcc, size, data, padding to an even size.
QByteArray Chunk(const char* fcc, const QByteArray& dados)
{
    QByteArray b;
    Fcc(b, fcc);
    U32(b, quint32(dados.size()));
    b += dados;
    // The size field leaves the padding byte out: 5 data bytes store size 5 but take 4 + 4 + 5 + 1
    // = 14 bytes.
    if (dados.size() % 2)
        b.append('\0');
    return b;
}

// The list's type is the first four bytes of its data, so the size counts it.
QByteArray Lista(const char* tipoLista, const char* tipo, const QByteArray& conteudo)
{
    QByteArray dados(tipo, 4);
    dados += conteudo;
    return Chunk(tipoLista, dados);
}

}  // namespace

QByteArray CriarClipeAvi(const QList<QImage>& Quadros, int Fps)
{
    const int w = Quadros.isEmpty() ? 0 : Quadros.first().width();
    const int h = Quadros.isEmpty() ? 0 : Quadros.first().height();
    QList<QByteArray> jpegs;
    quint32 maior = 0;
    for (const QImage& q : Quadros) {
        QByteArray j;
        QBuffer buf(&j);
        buf.open(QIODevice::WriteOnly);
        // Stretches the frame to the first one's size, whatever its proportions, since the headers
        // declare a single width and height.
        q.scaled(w, h).convertToFormat(QImage::Format_RGB32).save(&buf, "JPG", 85);
        maior = qMax(maior, quint32(j.size()));
        jpegs.append(j);
    }
    const quint32 n = quint32(jpegs.size());

    QByteArray avih;
    // Fps must be at least 1 because it divides here; 10 gives 100000.
    U32(avih, 1000000 / quint32(Fps));  // microseconds per frame
    U32(avih, maior * quint32(Fps));    // max bytes per second
    U32(avih, 0);                       // padding granularity
    U32(avih, 0x10);                    // AVIF_HASINDEX
    U32(avih, n);
    U32(avih, 0);  // initial frames
    U32(avih, 1);  // streams
    U32(avih, maior);
    U32(avih, quint32(w));
    U32(avih, quint32(h));
    for (int i = 0; i < 4; ++i)
        U32(avih, 0);

    QByteArray strh;
    Fcc(strh, "vids");
    Fcc(strh, "MJPG");
    U32(strh, 0);  // flags
    U16(strh, 0);  // priority
    U16(strh, 0);  // language
    U32(strh, 0);  // initial frames
    // Rate over scale is the frame rate, so a scale of 1 lets Fps stand unchanged below.
    U32(strh, 1);  // scale
    U32(strh, quint32(Fps));
    U32(strh, 0);  // start
    U32(strh, n);  // length
    U32(strh, maior);
    U32(strh, 0xffffffff);  // quality
    U32(strh, 0);           // sample size
    U16(strh, 0);
    U16(strh, 0);
    U16(strh, quint16(w));
    U16(strh, quint16(h));

    QByteArray strf;
    // The structure opens with its own length; this field and those below add up to 40 bytes.
    U32(strf, 40);
    U32(strf, quint32(w));
    U32(strf, quint32(h));
    U16(strf, 1);
    U16(strf, 24);
    Fcc(strf, "MJPG");
    U32(strf, quint32(w * h * 3));
    for (int i = 0; i < 4; ++i)
        U32(strf, 0);

    const QByteArray strl = Lista("LIST", "strl", Chunk("strh", strh) + Chunk("strf", strf));
    const QByteArray hdrl = Lista("LIST", "hdrl", Chunk("avih", avih) + strl);

    QByteArray movi, idx1;
    quint32 deslocamento = 4;  // offsets count from the "movi" type
    for (const QByteArray& j : jpegs) {
        const QByteArray c = Chunk("00dc", j);
        Fcc(idx1, "00dc");
        U32(idx1, 0x10);  // AVIIF_KEYFRAME
        U32(idx1, deslocamento);
        U32(idx1, quint32(j.size()));
        // Advances by the whole chunk, header and padding included: after a 101-byte JPEG the next
        // offset is 4 + 110 = 114, though the index entry's size stays 101.
        deslocamento += quint32(c.size());
        movi += c;
    }
    return Lista("RIFF", "AVI ", hdrl + Lista("LIST", "movi", movi) + Chunk("idx1", idx1));
}

QList<QImage> QuadrosDeTeste(int Quantidade, int Largura, int Altura)
{
    QList<QImage> quadros;
    for (int i = 0; i < Quantidade; ++i) {
        QImage q(Largura, Altura, QImage::Format_RGB32);
        // The hue wraps at 360, so frame 8 gets 376 % 360 = 16.
        q.fill(QColor::fromHsv((i * 47) % 360, 200, 220));
        QPainter p(&q);
        // The bar moves right with i: 4 frames 160 wide put it at 0, 40, 80 and 120, 21 pixels
        // wide.
        p.fillRect(i * Largura / qMax(1, Quantidade), 0, Largura / 8 + 1, Altura, Qt::white);
        quadros.append(q);
    }
    return quadros;
}

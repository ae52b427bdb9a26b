#pragma once
// Safe decoding of pictures from files, streams and bytes. Only JPEG, PNG and BMP are read,
// told by their first bytes whatever the name says. Every failure (missing file, data that is
// not one of those pictures, a cut JPEG or BMP, 0 x 0 picture, a picture or file too large)
// raises EImagemInvalida with a Portuguese message; nothing is read or decoded past the limits.
#include <QImage>
#include <QString>
#include <stdexcept>

class QIODevice;

class EImagemInvalida : public std::runtime_error {
public:
    explicit EImagemInvalida(const QString& Mensagem);
    QString Mensagem() const { return QString::fromStdString(what()); }
};

// Largest picture accepted, in pixels (100 megapixels: about 400 MB once decoded).
constexpr qint64 MaxPixelsImagem = 100'000'000;
// Largest file or stream read, in bytes: the largest picture above as a 24-bit BMP fits.
constexpr qint64 MaxBytesImagem = 320LL * 1024 * 1024;

QImage LerImagem(const QString& Arquivo);
// Origem names the data in messages ("área de transferência", a file name, ...).
QImage LerImagem(QIODevice& Dispositivo, const QString& Origem);
QImage LerImagemDeDados(const QByteArray& Dados, const QString& Origem);

// The same checks, for a picture that is only shown fitted into Caixa: a JPEG larger than the box
// is decoded reduced, to the smallest half, quarter or eighth of its size that still covers the
// fitted size, which spares part of the decoder's work. Other pictures, JPEGs that must be turned
// and JPEGs the reduced decoder refuses are read whole. Tamanho receives the picture's own size.
QImage LerImagemReduzida(const QByteArray& Dados, const QString& Origem, QSize Caixa,
                         QSize* Tamanho = nullptr);

// The same checks, for a picture drawn within Caixa (a thumbnail, a tile): the result fits Caixa
// (a larger picture is scaled down, a smaller one is left as it is). A JPEG is decoded reduced as
// LerImagemReduzida does; a picture that can only be decoded whole is refused above
// MaxPixelsMiniatura, so no thumbnail costs a full-size decode of a huge picture.
QImage LerImagemEmTamanho(const QByteArray& Dados, const QString& Origem, QSize Caixa);
constexpr qint64 MaxPixelsMiniatura = 16'000'000;

// The same checks, for a frame of an animation: a JPEG is decoded at the decoder's fast setting
// (integer transform, plain chroma upsampling), which shows at 12 frames a second.
QImage LerImagemRapida(const QByteArray& Dados, const QString& Origem);

// The same checks without decoding: the picture's size as its header declares it (before any
// turn its EXIF orientation asks for). For telling the pictures of a folder apart before any
// of them is decoded.
QSize VerificarImagem(const QByteArray& Dados, const QString& Origem);

// True when JPEG bytes end before their end-of-image marker (a cut-off download or copy).
bool JpegTruncado(const QByteArray& Dados);
// True when BMP bytes end before the pixel rows their header declares.
bool BmpTruncado(const QByteArray& Dados);

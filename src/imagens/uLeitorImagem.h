#pragma once
// Safe decoding of pictures from files, streams and bytes. Every failure (missing file, data
// that is not a picture, truncated JPEG, 0 x 0 picture, a picture too large to hold) raises
// EImagemInvalida with a Portuguese message; nothing is decoded past the size limits.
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

QImage LerImagem(const QString& Arquivo);
// Origem names the data in messages ("área de transferência", a file name, ...).
QImage LerImagem(QIODevice& Dispositivo, const QString& Origem);
QImage LerImagemDeDados(const QByteArray& Dados, const QString& Origem);

// True when JPEG bytes end before their end-of-image marker (a cut-off download or copy).
bool JpegTruncado(const QByteArray& Dados);

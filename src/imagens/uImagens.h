#pragma once
// The picture rules every stored image follows: the fixed sizes, the thumbnail rule and the JPEG
// rule, and a guarded decoder for bytes that come from files or from the database.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

inline const QSize TamanhoImagem(1200, 900);
inline const QSize TamanhoThumb(256, 192);

namespace Imagens {
// Decodes JPEG, PNG, BMP (...) bytes through the guarded reader (uLeitorImagem). On failure
// (not a picture, cut off, too large) returns a null image and, when erro is given, the reason.
QImage Decodificar(const QByteArray& bytes, QString* erro = nullptr);

// Thumbnail rule: a transparent 256 x 192 picture with the source scaled by the largest factor
// that fits (enlarging small pictures too), centred, drawn opaque. An empty source gives the
// empty transparent thumbnail.
QImage GerarThumb(const QImage& origem, QSize frame = TamanhoThumb);

// JPEG rule: flattened on opaque white and encoded as JPEG with quality 80.
QByteArray ComprimirJpeg(const QImage& origem);
QImage AchatarEmBranco(const QImage& origem);

// A picture ready to store: the picture and its thumbnail, each encoded by the JPEG rule.
struct TImagemPreparada {
    QByteArray Imagem, Thumb;
};
// Thumb: the thumbnail to store; without one, the thumbnail rule's.
TImagemPreparada Preparar(const QImage& Imagem);
TImagemPreparada Preparar(const QImage& Imagem, const QImage& Thumb);
QByteArray CodificarPng(const QImage& imagem);
}

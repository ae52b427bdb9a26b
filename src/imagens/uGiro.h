#pragma once
// The picture work of a turntable's frames made into a 360 detail: one crop for every frame (the
// union of the product's content over the frames, grown to 4:3 and a margin), each frame decoded
// only as large as that crop needs, and the check that finds a frame out of step with its
// neighbours. Qt Gui only; the files, the threads and the database are uGiro360's.
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSize>
#include <QString>

#include "uImagens.h"

namespace Imagens {

// Margin added around the product on each side, as a fraction of the crop.
constexpr double MargemGiro = 0.05;

// The crop every frame gets: the union of Conteudos (each a frame's FindContentBounds, in the
// frames' own pixels), grown to 4:3 around its centre and by MargemGiro on each side, then moved
// to lie inside a picture of size Tamanho when it fits there; when the growing alone took it past
// the picture, the largest 4:3 part of the picture that still holds the union.
QRectF RecorteComum(const QList<QRectF>& Conteudos, QSize Tamanho);
// Recorte grown or cut to 4:3 around its centre (the smaller side grows), held at least 16 x 12.
QRectF Proporcao43(QRectF Recorte);

// A frame read for the crop: the guarded reader's checks, a JPEG decoded at the smallest half,
// quarter or eighth that still gives Destino's pixels over Recorte (Tamanho: the picture's full
// size, as Recorte is given in it), then Recorte fitted into Destino by the photo rules.
QImage QuadroRecortado(const QByteArray& Dados, const QString& Origem, QSize Tamanho, const QRectF& Recorte,
                       QSize Destino = TamanhoImagem);

// The small grey picture two frames are compared on: Recorte of Previa (in Previa's pixels).
QImage AmostraComparacao(const QImage& Previa, const QRectF& Recorte);
// Mean absolute difference of two samples, 0 (equal) to 255.
double Diferenca(const QImage& A, const QImage& B);

// A frame out of step with the turn.
struct TSaltoGiro {
    int Quadro = 0;  // 1-based
    enum class TTipo {
        Vizinhos,  // unlike both neighbours: out of order, or something else in the shot
        Salto,     // a jump from the frame before: a missing shot, a moved product
    } Tipo = TTipo::Vizinhos;
    double Razao = 0;  // its difference over the sequence's median
};
// The frames of a turn (in turn order, the last followed by the first) compared with their
// neighbours: a difference far above the median of the sequence's differences marks a frame.
// Passos: how many shots of the turn each step from a frame to the next spans (frames spread
// over 36 shots step by 1 or 2), by which its difference is divided; empty: 1 each.
QList<TSaltoGiro> VerificarGiro(const QList<QImage>& Amostras, const QList<int>& Passos = {});
// Far above: this many times the median, and at least LimiteAbsolutoGiro grey levels.
constexpr double FatorSaltoGiro = 2.2;
constexpr double LimiteAbsolutoGiro = 3.0;

}  // namespace Imagens

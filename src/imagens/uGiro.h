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
        Vizinhos,     // unlike both neighbours, who are alike: something else in the shot (a hand)
        Salto,        // a jump from the frame before, the product in its place: a missing shot
        ForaDeOrdem,  // it belongs where another frame is (Par), and that one where it is
        Moveu,        // a jump from the frame before with the product standing elsewhere
    } Tipo = TTipo::Vizinhos;
    double Razao = 0;            // its difference over what a step of the sequence usually differs
    int Par = 0;                 // ForaDeOrdem: the frame it changed places with (1-based)
    bool ForaDoRecorte = false;  // its content reaches far past its neighbours': left out of the crop
};

// The frames (0-based) whose content (each frame's FindContentBounds, in turn order) reaches far
// past where that of their neighbours, two on each side, does: something else in the shot (a
// hand, a tag), which the common crop leaves out. Needs at least 5 frames.
QList<int> QuadrosIntrusos(const QList<QRectF>& Conteudos);
// The common crop without the frames QuadrosIntrusos finds.
QRectF RecorteSugerido(const QList<QRectF>& Conteudos, QSize Tamanho);

// The frames of a turn (in turn order, the last followed by the first) compared with their
// neighbours. Passos: how many pictures of the turn each step from a frame to the next spans
// (frames spread over 36 pictures step by 1 or 2; empty: 1 each); a step is judged against the
// median of the steps that span as many. Conteudos (optional, each frame's FindContentBounds) tell
// a frame with something else in it (QuadrosIntrusos) and a product that moved from a missing shot.
// - two frames that would fit the turn if they changed places: ForaDeOrdem, both marked;
// - a frame unlike both its neighbours while they are alike: Vizinhos;
// - a step far above the usual that no frame above explains: Salto or Moveu on the frame after it;
//   when the pictures are one or two short of a turntable's usual count (24, 36, 48, 72), the
//   largest step is a missing shot already from FatorFaltaGiro times the usual.
QList<TSaltoGiro> VerificarGiro(const QList<QImage>& Amostras, const QList<int>& Passos = {},
                                const QList<QRectF>& Conteudos = {});
// Far above: this many times the usual step, and at least LimiteAbsolutoGiro grey levels more.
constexpr double FatorSaltoGiro = 2.2;
// The steps into and out of two frames next to each other that would fit if they changed places:
// large from this many times the usual (the change of places corroborates them).
constexpr double FatorTrocaGiro = 1.6;
constexpr double LimiteAbsolutoGiro = 1.5;
// Like the usual step: at most this many times it (or less than LimiteAbsolutoGiro more).
constexpr double FatorNormalGiro = 1.35;
// The largest step of a turn that is a picture or two short of the usual count.
constexpr double FatorFaltaGiro = 1.25;
// How far past its neighbours a frame's content may reach, as a fraction of theirs.
constexpr double MargemIntrusoGiro = 0.06;

}  // namespace Imagens

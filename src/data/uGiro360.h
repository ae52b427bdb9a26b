#pragma once
// A 360 detail from a turntable's frames in one step. The files (a folder's entries, or a
// multi-selection) are put in the natural order of their names ("giro_2" before "giro_10");
// each is told a picture or not by the guarded reader without being decoded; of N pictures the 25
// frames are spread evenly over the turn (frame k is picture floor((k - 1) * N / 25) + 1; fewer
// than 25 are refused). The chosen frames are read small to find the product in each: one crop,
// the union of them grown to 4:3 and a margin, is applied to every frame, so the product keeps
// its place and size while it turns; each frame is compared with its neighbours to find one out
// of step. Storing decodes each frame only as large as the crop needs, fits it into 1200 x 900 by
// the photo rules with its thumbnail, and writes the detail and its 25 frames in one transaction:
// all or nothing. Decoding, cropping and encoding run on a thread pool; the database is touched
// only on the caller's thread, at the end. Cancelling at any moment before that leaves nothing.
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

#include "uGiro.h"
#include "uImagens.h"

class TdmGlobal;

namespace Giro360 {

constexpr int NumQuadros = 25;
// The description of a new detail when none is given.
inline const QString DescricaoPadrao = QStringLiteral("Giro 360");
// The size the chosen frames are read at to find the product and to be shown turning.
inline const QSize TamanhoPrevia(640, 480);

enum class TSituacao {
    Pendente,   // not read yet
    Quadro,     // a picture chosen as frame Quadro
    NaoUsado,   // a picture left out by the even spread
    NaoImagem,  // not a picture (Motivo says why): left out
};

struct TArquivo {
    QString Caminho, Nome;
    TSituacao Situacao = TSituacao::Pendente;
    int Quadro = 0;  // 1..25 when Situacao is Quadro
    QSize Tamanho;   // of a picture (its full size, turned as shown)
    QString Motivo;
};

// A chosen frame as read for the preview.
struct TQuadro {
    int Arquivo = -1;  // index in TGiro::Arquivos
    QImage Previa;     // the whole picture fitted into TamanhoPrevia
    QRectF Conteudo;   // FindContentBounds, in the picture's full-size pixels
};

struct TGiro {
    QList<TArquivo> Arquivos;  // natural order
    QList<TQuadro> Quadros;    // the 25 frames, when the run went through
    QSize Tamanho;             // frame 1's full size: the crop is given in its pixels
    QRectF Recorte;            // the common crop found
    QList<Imagens::TSaltoGiro> Saltos;
    QString Erro;  // why nothing can be made (fewer than 25 pictures)
    bool Cancelado = false;
    bool Pronto() const { return Erro.isEmpty() && !Cancelado && Quadros.size() == NumQuadros; }
};

struct TOpcoes {
    // After each file or frame is settled, with what is being done ("Lendo os arquivos", ...);
    // false cancels.
    std::function<bool(const QString& Etapa, int Feitos, int Total)> Progresso;
    // Called every few milliseconds while the next result is still being made.
    std::function<void()> Aguardando;
    // Asked while waiting: true stops as a cancel does (for a signal).
    std::function<bool()> Interromper;
    int Threads = 0;  // 0: one per core
};

// "giro_2" before "giro_10": runs of digits compare as numbers, the rest without case.
bool MenorNatural(const QString& A, const QString& B);
// The entries of the given files and folders (a folder gives every entry in it, nothing below),
// each once, in the natural order of their names.
QStringList Entradas(const QStringList& Caminhos);
// The picture (0-based) each of the 25 frames takes among N.
QList<int> Escolher(int N);

// Reads and checks the entries (in the order given), chooses the frames, reads them small, finds
// the common crop and the frames out of step. Throws only for a folder that cannot be read.
TGiro Analisar(const QStringList& Arquivos, const TOpcoes& Opcoes = {});
// A chosen frame's preview with a crop (given in frame 1's full-size pixels) drawn the way it will
// be stored (reduced into 1200 x 900, never enlarged, centred on white), drawn at Tamanho (4:3).
QImage PreviaRecortada(const TGiro& Giro, int Quadro, const QRectF& Recorte, QSize Tamanho);
// The frames checked again with another crop.
QList<Imagens::TSaltoGiro> VerificarSaltos(const TGiro& Giro, const QRectF& Recorte);

// The 25 frames read whole, cut by Recorte, fitted into 1200 x 900 and encoded with their
// thumbnails. False when cancelled or stopped (Saida then empty); throws EImagemInvalida when a
// file changed since it was read.
bool Preparar(const TGiro& Giro, const QRectF& Recorte, QList<Imagens::TImagemPreparada>& Saida,
              const TOpcoes& Opcoes = {});

// Where the frames go: a new detail under the variant, or (Detalhe > 0) the 360 detail whose 25
// frames are replaced.
struct TDestino {
    QString Produto, Padronizacao;
    QString Descricao = DescricaoPadrao;
    int Detalhe = 0;
};
// Writes the detail (kind '3', shown for its variant only) or replaces its frames (line 1,
// columns 1..25) in one transaction; returns the detail's code. TErroBanco of kind Removido when
// the variant or the detail is gone; nothing is written on any failure.
int Gravar(TdmGlobal& Global, const TDestino& Destino, const QList<Imagens::TImagemPreparada>& Quadros);

// The report: one line per file ("name | quadro k", "name | não usado",
// "name | não é uma imagem: reason"), control characters of names escaped; the frames out of
// step; the crop.
QString Linha(const TArquivo& Arquivo);
QString TextoSalto(const Imagens::TSaltoGiro& Salto);
QString TextoRecorte(const QRectF& Recorte, QSize Tamanho);
QString Resumo(const TGiro& Giro);

}  // namespace Giro360

#pragma once
// Catalogue operations of the detail media (table DETALHE): listing a variant's details, reading one
// detail's picture or video, inserting, describing, choosing who sees it, storing its picture or video
// and removing it with its callouts and 360 frames. Values always travel as parameters; a write of
// several rows runs in one transaction. Errors are thrown as TErroBanco. User-interface thread only.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>

class TdmGlobal;

namespace Catalogo {

// What the user reads when a detail is gone.
inline const QString DetalheRemovido = QStringLiteral("Este detalhe foi removido por outro usuário.");
// Width of DESCRICAO_DT.
constexpr int TamanhoDescricaoDetalhe = 100;

// One row of the detail list (thumbnail included; the full picture is read on selection).
struct TDetalheLinha {
    int Codigo = 0;
    QString Produto, Padronizacao, Descricao;
    QString Exibir;    // TODAS_PADRONIZACOES_DT: 'N', 'S' or 'I' (as stored)
    QString Tipo;      // TIPO_DT: 'I', 'V' or '3' (as stored; may be empty)
    QByteArray Thumb;  // empty when NULL or empty; of a 360 detail, its frame 1's thumbnail
};

// The details a variant shows, in COD_DT order: those created under it, those of any variant of the
// same product with 'S' and those of any product with 'I'.
QList<TDetalheLinha> ListarDetalhes(TdmGlobal& Global, const QString& Produto, const QString& Padronizacao);

// The stored picture or video of one detail.
struct TDetalheMidia {
    bool Encontrado = false;       // the row exists
    QByteArray Bytes;              // IMAGEM_DT; isNull() when NULL
    QString Extensao;              // EXTENSAO_DT
    bool TemInformativos = false;  // callouts are stored for the detail
    QString Descricao, Exibir;     // as stored now
    QString Versao;                // the row's change stamp, for the edits that follow
};
TDetalheMidia MidiaDetalhe(TdmGlobal& Global, int Codigo);

// A new detail row: the one insert every path that makes a detail goes through.
struct TDetalheNovo {
    QString Produto, Padronizacao, Descricao;
    QString Tipo;      // 'I', 'V' or '3'
    QString Exibir;    // its visibility code ('N' the variant only, 'S' the reference, 'I' every one)
    QByteArray Thumb;  // empty for NULL
};
// Inserts the row in the transaction running on db with the next value of sequence DETALHE and the
// server's time (the description cut to the column's width); returns its code.
int InserirLinhaDetalhe(QSqlDatabase& db, const TDetalheNovo& Detalhe);
// Inserts a 360 detail's frames 1 to Quadros.size() on line 1, each its (thumbnail, picture), in the
// transaction running on db.
void InserirQuadros360(QSqlDatabase& db, int Detalhe, const QList<QPair<QByteArray, QByteArray>>& Quadros);

// Inserts a detail under the variant with the next value of sequence DETALHE and the server's time;
// returns its code. Tipo 'I', 'V' or '3'; Exibir its visibility code; Thumb may be empty (NULL).
int InserirDetalhe(TdmGlobal& Global, const QString& Produto, const QString& Padronizacao,
                   const QString& Descricao, const QString& Tipo, const QString& Exibir,
                   const QByteArray& Thumb = QByteArray());
// DESCRICAO_DT, cut to the column's width, while the row's version is still Versao (a null Versao
// writes over whatever is there). Returns the new version; throws TErroBanco of kind Removido or
// Alterado (nothing written) when someone else removed or changed the detail.
QString GravarDescricaoDetalhe(TdmGlobal& Global, int Codigo, const QString& Descricao,
                               const QString& Versao);
// TODAS_PADRONIZACOES_DT ('N', 'S' or 'I'), checked as the description.
QString GravarExibicaoDetalhe(TdmGlobal& Global, int Codigo, const QString& Exibir, const QString& Versao);
// The picture and its thumbnail (encoded); Removido when the detail is gone (also for the video).
// Both answer the row's new version.
QString GravarImagemDetalhe(TdmGlobal& Global, int Codigo, const QByteArray& Imagem, const QByteArray& Thumb);
// The video file's bytes and its extension (".mp4"; EXTENSAO_DT keeps five characters).
QString GravarVideoDetalhe(TdmGlobal& Global, int Codigo, const QByteArray& Video, const QString& Extensao);
// Removes the detail, its callouts and its 360 frames, in one transaction; Removido when someone
// else removed it first.
void ExcluirDetalhe(TdmGlobal& Global, int Codigo);

}  // namespace Catalogo

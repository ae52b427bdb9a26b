#pragma once
// Callouts of detail images (DETALHE_INFORMATIVO) and the frames of 360-degree details
// (DETALHE360), by name. Values always travel as parameters; a write of several rows runs in one
// transaction. Errors are thrown as TErroBanco. User-interface thread only.
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

#include "uBanco.h"

class TdmGlobal;

namespace Informativos {

// One stored callout. Geometry is at the scale of the 1200-pixel standard picture; colours are
// 32-bit ARGB (the columns are BIGINT and hold them as unsigned numbers).
struct TInformativoDados {
    int Codigo = 0;
    int Detalhe = 0;
    quint32 Cor = 0xFFFFFFFF;
    quint32 CorCaixa = 0xFF525D5F;
    quint32 CorFonte = 0xFFFFFFFF;
    double PosX = 0;
    double PosY = 0;
    double CaixaLargura = 250;
    double CaixaAltura = 28;
    double Tamanho = 21;
    QString Texto;
    QString Titulo;
    int Alinhamento = 0;
    int FontSize = 12;
    QString Versao;  // the row's change stamp as read (empty for one not stored yet)
};
// What the user reads when a callout is gone.
inline const QString InformativoRemovido = QStringLiteral("Este informativo foi removido por outro usuário.");

// Widest title the column holds.
constexpr int TamanhoMaximoTitulo = 80;

// The callouts of one detail, in code order.
QList<TInformativoDados> Ler(TdmGlobal& Global, int Detalhe);
// One callout by its code, when it exists.
std::optional<TInformativoDados> LerUm(TdmGlobal& Global, int Codigo);
// The next callout code (sequence DETALHE_INFORMATIVO).
int NovoCodigo(TdmGlobal& Global);
// Stores a stored callout while its version is still Versao (a null Versao writes over whatever is
// there); returns the new version. Throws TErroBanco of kind Removido or Alterado (nothing written)
// when someone else removed or changed it. The row is published exactly when the detail that owns
// it is (an empty detail flag counts as published).
QString Gravar(TdmGlobal& Global, const TInformativoDados& Dados, const QString& Versao);
// Stores a new callout under Detalhe; Removido when the detail is gone. Returns its version.
QString Criar(TdmGlobal& Global, const TInformativoDados& Dados, int Detalhe);
// Deletes one callout; returns the rows deleted (0 or 1).
int Excluir(TdmGlobal& Global, int Codigo);

// A stored colour: the low 32 bits of the column (legacy rows may hold them sign-extended).
quint32 CorDeColuna(qint64 Valor);
// The callout text: UTF-8, or Windows-1252 for rows written by the old program.
QString DecodificarTexto(const QByteArray& Bytes);

}  // namespace Informativos

namespace Detalhes360 {

constexpr int NumFrames = 25;

struct TFrame360Dados {
    int ID = 0;
    int Coluna = 0;
    QByteArray Imagem;
    QByteArray Thumb;
};

// Creates a 360 detail under the variant: the DETALHE row (kind '3', shown for its own variant
// only) and its 25 frame rows (line 1, columns 1..25), each with the given thumbnail and picture,
// in one transaction. Returns the new COD_DT.
int Criar(TdmGlobal& Global, const QString& Produto, const QString& Padronizacao, const QString& Descricao,
          const QByteArray& Thumb, const QByteArray& Imagem);
// The frames of line 1 of a detail in column order; rows past the 25th are left out.
QList<TFrame360Dados> LerFrames(TdmGlobal& Global, int Detalhe);
// Replaces the picture and thumbnail of one frame; throws when the frame no longer exists.
void GravarFrame(TdmGlobal& Global, int ID, const QByteArray& Imagem, const QByteArray& Thumb);

}  // namespace Detalhes360

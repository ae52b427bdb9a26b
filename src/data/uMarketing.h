#pragma once
// Marketing items of the catalog (table MARKETING): pictures and videos that belong to the catalogue
// as a whole. Every operation runs at once on the catalog connection with its values as parameters;
// errors are thrown as TErroBanco. User-interface thread only.
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

class TdmGlobal;

namespace Marketing {

// What the user reads when an item is gone (a write to it, or its removal, then changes nothing).
inline const QString ItemRemovido = QStringLiteral("Este item de marketing foi removido por outro usuário.");
// Description column's width (DESCRICAO_MK).
constexpr int MaxDescricao = 30;

struct TItem {
    int Codigo = 0;     // COD_MK
    QString Descricao;  // DESCRICAO_MK
    QString Tipo;       // TIPO_MK: 'I' picture, 'V' video (as stored, blanks trimmed)
    QByteArray Thumb;   // THUMB_MK; empty when NULL
};

// Every item, by code (so the list keeps its order from one load to the next).
QList<TItem> Itens(TdmGlobal& Global);
// Adds an item of kind Tipo ('I' or 'V') with the next code of the sequence MARKETING, stamped with
// the server's time and flagged for publishing; returns the code.
int Inserir(TdmGlobal& Global, const QString& Tipo, const QString& Descricao);
// Stores the description (cut to the column's width) while the row's version is still Versao (a null
// Versao writes over whatever is there); returns the new version. Throws TErroBanco of kind Removido
// or Alterado (nothing written) when someone else removed or changed the item.
QString GravarDescricao(TdmGlobal& Global, int Codigo, const QString& Descricao, const QString& Versao);
struct TConteudo {
    QByteArray Bytes;   // the picture or the video file; empty when NULL
    QString Extensao;   // EXTENSAO_MK of a video, with the dot
    QString Descricao;  // as stored now
    QString Versao;     // the row's change stamp, for the edits that follow
};
// The item's picture or video: nullopt when the item does not exist.
std::optional<TConteudo> Conteudo(TdmGlobal& Global, int Codigo);
// Stores a picture and its thumbnail (encoded pictures).
void GravarImagem(TdmGlobal& Global, int Codigo, const QByteArray& Imagem, const QByteArray& Thumb);
// Stores a video file's bytes and its extension (with the dot); answers the row's new version.
// Both throw TErroBanco of kind Removido when the item is gone.
QString GravarVideo(TdmGlobal& Global, int Codigo, const QByteArray& Video, const QString& Extensao);
// Deletes an item (the table's trigger records the deletion).
void Excluir(TdmGlobal& Global, int Codigo);

}  // namespace Marketing

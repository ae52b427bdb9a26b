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
// Stores the description (cut to the column's width).
void GravarDescricao(TdmGlobal& Global, int Codigo, const QString& Descricao);
struct TConteudo {
    QByteArray Bytes;  // the picture or the video file; empty when NULL
    QString Extensao;  // EXTENSAO_MK of a video, with the dot
};
// The item's picture or video: nullopt when the item does not exist.
std::optional<TConteudo> Conteudo(TdmGlobal& Global, int Codigo);
// Stores a picture and its thumbnail (encoded pictures).
void GravarImagem(TdmGlobal& Global, int Codigo, const QByteArray& Imagem, const QByteArray& Thumb);
// Stores a video file's bytes and its extension (with the dot).
void GravarVideo(TdmGlobal& Global, int Codigo, const QByteArray& Video, const QString& Extensao);
// Deletes an item (the table's trigger records the deletion).
void Excluir(TdmGlobal& Global, int Codigo);

}  // namespace Marketing

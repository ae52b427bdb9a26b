#pragma once
// What the trash's own files share (not for the rest of the program): how each table a removal
// takes is described, a removed row kept as bytes, and the words a row is named with.
#include "uConcorrencia.h"
#include "uLixeira.h"

#include <QChar>
#include <QList>
#include <QSqlDatabase>
#include <QStringList>
#include <optional>

namespace Lixeira::Interno {
using TParametros = Concorrencia::TParametros;

// How each table a removal takes is known: the columns that identify a row (each list must stay
// unique: a restore finding one taken restores nothing), the parent a row hangs under and how
// the user reads a row's name.
struct TRelacao {
    QString Tabela;          // parent table
    QStringList Filho, Pai;  // child columns -> parent columns
};
struct TTabelaLixeira {
    QString Tabela;
    QChar Banco;
    QList<QStringList> Chaves;  // unique column sets; the first is the identity
    std::optional<TRelacao> Pai;
};

// The description of a table; TErroBanco for one the trash does not know.
const TTabelaLixeira& Tabela(const QString& Nome);
// Column names come from the database's own field list; only plain names go into a statement.
const QString& Identificador(const QString& Nome);
QString Maiuscula(QString s);
// Whether a column belongs to one of the table's keys.
bool ChaveDe(const TTabelaLixeira& t, const QString& Coluna);
// A value as the user and the identity text read it (CHAR padding dropped).
QString Texto(const QVariant& v);
// The row's first key as one text ("SC1001/070").
QString Identidade(const TLinha& l);

QByteArray Serializar(const TLinha& l);
// TErroBanco when the bytes are not a row this program kept.
TLinha Desserializar(const QByteArray& b);
// The user's words for a row: "o detalhe 12", "a padronização SC1001 / 070".
QString NomeLinha(const TLinha& l);
// An entry's rows, in the order they were kept (parents first).
QList<TLinha> LerLinhas(QSqlDatabase& db, int Codigo);

// What the second of two users removing or restoring the same entry reads.
extern const QString ForaDaLixeira;
}  // namespace Lixeira::Interno

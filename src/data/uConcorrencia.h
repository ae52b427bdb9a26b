#pragma once
// Writes that know what they hit, on a server several people use at once. A write to a row the
// window shows checks the rows it changed: a row (or the parent a new row goes under) that someone
// else removed fails as TTipoErroBanco::Removido and nothing is written; a catalog row whose change
// stamp (kept by its table's trigger) is no longer the one the window read fails as Alterado, so
// nobody's edit is lost in silence. Statements only; the caller runs them in its transaction.
#include "uBanco.h"

#include <QPair>
#include <QVariant>
#include <optional>

namespace Concorrencia {
using TParametros = QList<QPair<QString, QVariant>>;

// A table whose rows carry a change stamp, and how its rows are named to the user.
struct TTabela {
    QString Tabela, Chave, Carimbo;
    QString Removido;  // "Este detalhe foi removido por outro usuário."
    QString Alterado;  // "Este detalhe foi alterado por outro usuário depois que você o abriu."
};

// The expression that reads a stamp as the version a window keeps: the whole precision of the
// column as text ("" when NULL), so a stamp written by another program compares exactly.
QString Versao(const QString& Coluna);

// The row's version now; nullopt when the row is gone.
std::optional<QString> VersaoAtual(QSqlDatabase& db, const TTabela& T, const QVariant& Chave);

// "UPDATE T SET <Set> WHERE <key> = Chave", only while the row's version is still Versao (a null
// Versao writes over whatever is there: the user chose to keep theirs). Returns the row's new
// version; throws Removido or Alterado (with the table's sentences) and writes nothing then.
QString Atualizar(QSqlDatabase& db, const TTabela& T, const QString& Set, const TParametros& Parametros,
                  const QVariant& Chave, const QString& Versao);

// Locks a row a new row is going under until the transaction ends (so nobody removes it
// meanwhile); throws Removido with Mensagem when it is not there. Where is a condition with its
// parameters ("PRODUTO_PP = :PRODUTO AND PADRONIZ_PP = :PADRON").
void ExigirPai(QSqlDatabase& db, const QString& Tabela, const QString& Where, const TParametros& Parametros,
               const QString& Mensagem);

// Rows changed by a write that had to find its row: none means someone else removed it.
void ExigirLinhas(int Afetadas, const QString& MensagemRemovido);

// Runs a prepared statement's text with its parameters; returns the rows changed.
int Executar(QSqlDatabase& db, const QString& Sql, const TParametros& Parametros);
// The same for a statement that returns rows: the query, executed, forward only, to walk.
QSqlQuery Consultar(QSqlDatabase& db, const QString& Sql, const TParametros& Parametros);
}  // namespace Concorrencia

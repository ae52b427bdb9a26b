/*
 * Builds and runs SQL in which finding no matching row becomes an error the user can understand.
 * Atualizar puts the key, and the version when there is one, into the UPDATE's own condition, so
 * check and write are one statement; when no stamp comes back, it asks VersaoAtual whether the row
 * is gone or only different. ExigirPai does its check by locking the row. Table, column and
 * condition texts go into the SQL as given; values are bound as parameters.
 */
#include "uConcorrencia.h"

#include "uTextoBanco.h"

#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

namespace Concorrencia {

QSqlQuery Consultar(QSqlDatabase& db, const QString& Sql, const TParametros& Parametros)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    TextoBanco::Preparar(q, db, Sql, Parametros);
    TKvConnection::Executar(q);
    return q;
}

int Executar(QSqlDatabase& db, const QString& Sql, const TParametros& Parametros)
{
    QSqlQuery q = Consultar(db, Sql, Parametros);
    // Read before finish(): an inactive query answers -1, which ExigirLinhas would take for a
    // removed row.
    const int afetadas = q.numRowsAffected();
    q.finish();
    return afetadas;
}

QString Versao(const QString& Coluna) { return u"COALESCE(CAST(%1 AS VARCHAR(30)), '')"_s.arg(Coluna); }

std::optional<QString> VersaoAtual(QSqlDatabase& db, const TTabela& T, const QVariant& Chave)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    TKvConnection::Verificar(
        q, q.prepare(u"SELECT %1 FROM %2 WHERE %3 = :CHAVE_"_s.arg(Versao(T.Carimbo), T.Tabela, T.Chave)));
    q.bindValue(u":CHAVE_"_s, Chave);
    std::optional<QString> v;
    if (TKvConnection::Executar(q, true))
        v = q.value(0).toString();
    q.finish();
    return v;
}

QString Atualizar(QSqlDatabase& db, const TTabela& T, const QString& Set, const TParametros& Parametros,
                  const QVariant& Chave, const QString& Versao_)
{
    TParametros p = Parametros;
    p.append({u":CHAVE_"_s, Chave});
    QString sql = u"UPDATE %1 SET %2 WHERE %3 = :CHAVE_"_s.arg(T.Tabela, Set, T.Chave);
    // Null and empty differ here: null drops the check, while an empty version still checks and
    // matches a row whose stamp is NULL, because Versao turns that NULL into ''.
    if (!Versao_.isNull()) {
        sql += u" AND %1 = :VERSAO_"_s.arg(Versao(T.Carimbo));
        p.append({u":VERSAO_"_s, Versao_});
    }
    // The new stamp comes back with the update itself: no second round trip to a server. Firebird
    // answers NULL when no row was changed (the trigger never leaves an updated row without one).
    sql += u" RETURNING CAST(%1 AS VARCHAR(30))"_s.arg(T.Carimbo);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    TextoBanco::Preparar(q, db, sql, p);
    const bool linha = TKvConnection::Executar(q, true);
    const QVariant nova = linha ? q.value(0) : QVariant();
    q.finish();
    if (!nova.isNull() && nova.isValid())
        return nova.toString();
    // A row with a NULL stamp gives an empty text, not nullopt, so it counts as altered rather
    // than removed.
    if (!VersaoAtual(db, T, Chave))
        throw TErroBanco(T.Removido, TTipoErroBanco::Removido);
    throw TErroBanco(T.Alterado, TTipoErroBanco::Alterado);
}

void ExigirPai(QSqlDatabase& db, const QString& Tabela, const QString& Where, const TParametros& Parametros,
               const QString& Mensagem)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // WITH LOCK waits for a row another transaction holds: the statement is under the same
    // bounded wait as a write.
    TextoBanco::Preparar(q, db, u"SELECT 1 FROM %1 WHERE %2 WITH LOCK"_s.arg(Tabela, Where), Parametros);
    const bool existe = TKvConnection::Executar(q, true);
    q.finish();
    if (!existe)
        throw TErroBanco(Mensagem, TTipoErroBanco::Removido);
}

void ExigirLinhas(int Afetadas, const QString& MensagemRemovido)
{
    if (Afetadas <= 0)
        throw TErroBanco(MensagemRemovido, TTipoErroBanco::Removido);
}

}  // namespace Concorrencia

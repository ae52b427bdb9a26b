// Restoring a trash entry: every row back with its keys, parents first, in one transaction, after
// checking that no key is taken and every parent is there (or comes back with it).
#include "uLixeira.h"
#include "uLixeiraInterno.h"
#include "uTextoBanco.h"

#include "uDMExterno.h"
#include "uDmGLobal.h"

#include <QSet>
#include <QSqlQuery>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace Lixeira {
using namespace Interno;

namespace {
QString NomePai(const TRelacao& r, const TLinha& filho)
{
    TLinha pai;
    pai.Tabela = r.Tabela;
    for (int i = 0; i < r.Pai.size(); ++i)
        pai.Valores.append({r.Pai[i], filho.Valor(r.Filho[i])});
    // A callout or frame knows its detail only by code, so the code is all the message can give.
    if (r.Tabela == u"DETALHE"_s)
        return u"o detalhe de código %1"_s.arg(Texto(filho.Valor(r.Filho[0])));
    return NomeLinha(pai);
}

// Whether a row with these column values is in the table now.
bool Existe(QSqlDatabase& db, const QString& T, const QStringList& Colunas, const QList<QVariant>& Valores)
{
    QStringList cond;
    TParametros p;
    for (int i = 0; i < Colunas.size(); ++i) {
        // "= NULL" matches nothing in SQL, so a null value needs IS NULL and binds no parameter.
        // Numbers follow the column's position: with the first of two values null, the text is "A
        // IS NULL AND B = :P1".
        if (Valores[i].isNull()) {
            cond << u"%1 IS NULL"_s.arg(Identificador(Colunas[i]));
            continue;
        }
        cond << u"%1 = :P%2"_s.arg(Identificador(Colunas[i])).arg(i);
        p.append({u":P%1"_s.arg(i), Valores[i]});
    }
    QSqlQuery q =
        Concorrencia::Consultar(db, u"SELECT 1 FROM %1 WHERE %2"_s.arg(T, cond.join(u" AND "_s)), p);
    const bool r = q.next();
    q.finish();
    return r;
}

QList<QVariant> ValoresDe(const TLinha& l, const QStringList& Colunas)
{
    QList<QVariant> r;
    for (const QString& c : Colunas)
        r << l.Valor(c);
    return r;
}

// The entry row locked until the transaction ends; Removido when it is gone.
void TravarEntrada(QSqlDatabase& db, int Codigo)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    TKvConnection::Verificar(q, q.prepare(u"SELECT COD_LX FROM LIXEIRA WHERE COD_LX = :C WITH LOCK"_s));
    q.bindValue(u":C"_s, Codigo);
    const bool achou = TKvConnection::Executar(q, true);
    q.finish();
    if (!achou)
        throw TErroBanco(ForaDaLixeira, TTipoErroBanco::Removido);
}

// The newest entries (other than Exceto) holding a row of Tabela with this identity.
QList<int> EntradasCom(QSqlDatabase& db, const QString& T, const QString& Ident, const QSet<int>& Exceto)
{
    QList<int> r;
    // Only mode 'I' rows count: a photo's entry names its variant too, but holds just some columns
    // and could not bring the row back.
    QSqlQuery q = Concorrencia::Consultar(
        db,
        u"SELECT L.LIXEIRA_LL FROM LIXEIRA_LINHA L JOIN LIXEIRA E ON E.COD_LX = L.LIXEIRA_LL "
        "WHERE L.TABELA_LL = :T AND L.IDENT_LL = :I AND L.MODO_LL = 'I' "
        "ORDER BY E.QUANDO_LX DESC, E.COD_LX DESC"_s,
        {{u":T"_s, T}, {u":I"_s, Ident}});
    while (q.next()) {
        const int c = q.value(0).toInt();
        // One code per entry, with the newest-first order of the query kept, so the first element
        // is the latest removal.
        if (!Exceto.contains(c) && !r.contains(c))
            r.append(c);
    }
    q.finish();
    return r;
}

// The rows of several entries go back in one pass: the checks run over all of them first, so a
// parent coming back in the same restore counts as present.
struct TRestauracao {
    QList<int> Entradas;
    QList<TLinha> Linhas;
};

// Every key free and every parent present (or coming back); throws otherwise.
void Conferir(QSqlDatabase& cat, QSqlDatabase* erp, const TRestauracao& R, bool ComPais, QList<int>* Faltam)
{
    // Rows about to be inserted, as "table|identity", such as "PADRONIZ_PRODUTO|SC1001/070". Mode
    // 'A' rows are left out because they create no row a child could hang under.
    QSet<QString> voltando;
    for (const TLinha& l : R.Linhas)
        if (l.Modo == u'I')
            voltando.insert(l.Tabela + u'|' + Identidade(l));
    const auto banco = [&](QChar b) -> QSqlDatabase& {
        if (b == u'E') {
            // An ERP row without an ERP connection stops here, while nothing has been written yet.
            if (!erp)
                throw TErroBanco(u"Esta remoção é de uma caixa do ERP, que não está conectado."_s);
            return *erp;
        }
        return cat;
    };
    // Entries already in this restore are not looked up again as holders of a missing parent, so
    // the caller's loop cannot be sent round to them.
    QSet<int> ja(R.Entradas.cbegin(), R.Entradas.cend());
    for (const TLinha& l : R.Linhas) {
        const TTabelaLixeira& t = Tabela(l.Tabela);
        QSqlDatabase& db = banco(l.Banco);
        if (l.Modo == u'A') {
            // Written back onto its row: the row must be there, without what is written back.
            const QStringList chave = t.Chaves.first();
            if (!Existe(db, l.Tabela, chave, ValoresDe(l, chave))) {
                const QList<int> com = EntradasCom(cat, l.Tabela, Identidade(l), ja);
                if (Faltam && ComPais && !com.isEmpty()) {
                    Faltam->append(com.first());
                    continue;
                }
                throw TFaltaPai(Maiuscula(u"%1 não existe mais: foi removida depois. "_s.arg(NomeLinha(l))) +
                                    (com.isEmpty()
                                         ? u"Ela também não está na lixeira; esta remoção não pode ser "
                                           "restaurada."_s
                                         : u"Ela está na lixeira e pode ser restaurada junto."_s),
                                com);
            }
            // What comes back must not have been replaced meanwhile (a new photo stays).
            QStringList ocupadas;
            TParametros p;
            // Key columns are skipped because they are filled in on the row that is still there
            // and would make each check fail. What is left is joined with OR, so for a photo
            // either IMAGEM_PP or THUMB_PP being filled is enough to refuse.
            for (const auto& [nome, valor] : l.Valores)
                if (!ChaveDe(t, nome))
                    ocupadas << u"%1 IS NOT NULL"_s.arg(Identificador(nome));
            if (!ocupadas.isEmpty()) {
                QStringList cond;
                for (int i = 0; i < chave.size(); ++i) {
                    cond << u"%1 = :K%2"_s.arg(Identificador(chave[i])).arg(i);
                    p.append({u":K%1"_s.arg(i), l.Valor(chave[i])});
                }
                QSqlQuery q =
                    Concorrencia::Consultar(db,
                                            u"SELECT 1 FROM %1 WHERE %2 AND (%3)"_s.arg(
                                                l.Tabela, cond.join(u" AND "_s), ocupadas.join(u" OR "_s)),
                                            p);
                const bool tem = q.next();
                q.finish();
                if (tem)
                    throw TErroBanco(
                        u"Nada foi restaurado: %1 recebeu outra foto depois da remoção."_s.arg(NomeLinha(l)),
                        TTipoErroBanco::Duplicado);
            }
            // The row itself exists, so its keys are rightly taken and its parent was settled when
            // it was created; the checks below are for inserts.
            continue;
        }
        // Each unique set is tried, not just the identity: a row created again under a new code
        // can still hold the same values in another set.
        for (const QStringList& chave : t.Chaves)
            if (Existe(db, l.Tabela, chave, ValoresDe(l, chave)))
                throw TErroBanco(
                    u"Nada foi restaurado: %1 já existe de novo (criado depois da remoção)."_s.arg(
                        NomeLinha(l)),
                    TTipoErroBanco::Duplicado);
        if (!t.Pai)
            continue;
        const TRelacao& r = *t.Pai;
        // Must come out exactly as Identidade writes the parent: the same columns in the same
        // order, joined with "/". A detail of SC1001 / 070 then finds its variant as "SC1001/070",
        // both among the returning rows and in IDENT_LL.
        QStringList ident;
        for (const QString& c : r.Filho)
            ident << Texto(l.Valor(c));
        if (voltando.contains(r.Tabela + u'|' + ident.join(u'/')))
            continue;
        // The parent is looked for in the child's own database, so a relation has to stay inside
        // the catalog or inside the ERP.
        if (Existe(db, r.Tabela, r.Pai, ValoresDe(l, r.Filho)))
            continue;
        const QList<int> com = EntradasCom(cat, r.Tabela, ident.join(u'/'), ja);
        // Noting the newest entry and going on lets one pass collect the missing parents of all
        // rows. Several children of one parent add the same code more than once; Restaurar skips
        // the repeats.
        if (Faltam && ComPais && !com.isEmpty()) {
            Faltam->append(com.first());
            continue;
        }
        // "a padronização ..." and "a caixa ..." are feminine, "o produto ..." and "o detalhe ..." masculine.
        const QString pai = NomePai(r, l);
        const bool feminino = pai.startsWith(u"a "_s, Qt::CaseInsensitive);
        const QString msg = Maiuscula(
            u"%1 não existe mais: foi %2 depois. "_s.arg(pai, feminino ? u"removida"_s : u"removido"_s));
        const QString ele = feminino ? u"Ela"_s : u"Ele"_s;
        // Thrown when parents were not asked for, or when no entry holds this one. The list in the
        // exception tells the two apart: filled, the caller can offer a joint restore; empty, it
        // cannot.
        throw TFaltaPai(com.isEmpty()
                            ? msg + ele +
                                  u" também não está na lixeira; esta remoção não pode ser restaurada."_s
                            : msg + ele +
                                  (feminino ? u" está na lixeira e pode ser restaurada junto."_s
                                            : u" está na lixeira e pode ser restaurado junto."_s),
                        com);
    }
}

// The parameter a kept value goes back through: a NONE column's text, kept as its bytes, goes
// back as exactly those bytes.
QString Marca(const QSet<QString>& Nenhum, const QString& Coluna, const QVariant& Valor, int i,
              TParametros& p)
{
    // Latin-1 turns each byte into one character and back, so the text carries the bytes
    // unchanged, and the BYTES mark tells that column apart. Other values, nulls included, are
    // bound as they are.
    const QString m = u":V%1"_s.arg(i);
    if (Valor.typeId() == QMetaType::QByteArray && !Valor.isNull() && Nenhum.contains(Coluna)) {
        p.append({m, QString::fromLatin1(Valor.toByteArray())});
        return u"{{%1 %2 BYTES}}"_s.arg(m, Identificador(Coluna));
    }
    p.append({m, Valor});
    return m;
}

// The columns are those kept with the row, not those the table has today: a column added since the
// removal is not named and gets its default, while one dropped since makes the statement fail.
void Inserir(QSqlDatabase& db, const TLinha& l)
{
    QStringList colunas, marcas;
    TParametros p;
    int i = 0;
    const QSet<QString> nenhum = TextoBanco::ColunasDe(db, l.Tabela).Nenhum;
    for (const auto& [nome, valor] : l.Valores) {
        colunas << Identificador(nome);
        marcas << Marca(nenhum, nome, valor, i, p);
        ++i;
    }
    Concorrencia::Executar(
        db, u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(l.Tabela, colunas.join(u", "_s), marcas.join(u", "_s)),
        p);
}

// Splits the kept values in two: identity columns find the row, the rest are written onto it. The
// row must therefore carry its whole identity, since a key column left out would widen the WHERE
// to other rows.
void Reescrever(QSqlDatabase& db, const TLinha& l)
{
    const TTabelaLixeira& t = Tabela(l.Tabela);
    const QStringList chave = t.Chaves.first();
    QStringList sets, cond;
    TParametros p;
    int i = 0;
    const QSet<QString> nenhum = TextoBanco::ColunasDe(db, l.Tabela).Nenhum;
    for (const auto& [nome, valor] : l.Valores) {
        // A column of another unique set neither finds the row nor is overwritten. It is skipped
        // before i advances, so the parameter names stay consecutive.
        if (ChaveDe(t, nome) && !chave.contains(nome))
            continue;
        const QString m = Marca(nenhum, nome, valor, i++, p);
        (chave.contains(nome) ? cond : sets) << u"%1 = %2"_s.arg(Identificador(nome), m);
    }
    Concorrencia::Executar(
        db, u"UPDATE %1 SET %2 WHERE %3"_s.arg(l.Tabela, sets.join(u", "_s), cond.join(u" AND "_s)), p);
}

// What the entry whose first row is l brings back.
TRestaurado OQueVolta(const TLinha& l)
{
    TRestaurado r;
    // v gives text without CHAR padding, for references; n gives the numeric codes.
    const auto v = [&](const char* c) { return Texto(l.Valor(QString::fromLatin1(c))); };
    const auto n = [&](const char* c) { return l.Valor(QString::fromLatin1(c)).toInt(); };
    if (l.Tabela == u"PRODUTO"_s) {
        r.Tipo = TTipo::Produto;
        r.Referencia = v("COD_PR");
    } else if (l.Tabela == u"PADRONIZ_PRODUTO"_s) {
        // A variant and its photo come from the same table; only the mode tells a whole row put
        // back from columns written onto one.
        r.Tipo = l.Modo == u'A' ? TTipo::Foto : TTipo::Padronizacao;
        r.Referencia = v("PRODUTO_PP");
        r.Padronizacao = v("PADRONIZ_PP");
    } else if (l.Tabela == u"DETALHE"_s) {
        r.Tipo = TTipo::Detalhe;
        r.Referencia = v("PROD_DT");
        r.Padronizacao = v("PADRONIZ_DT");
        r.Codigo = n("COD_DT");
    } else if (l.Tabela == u"DETALHE_INFORMATIVO"_s) {
        // A callout's row knows only its detail's code; Restaurar fills in the product and variant
        // once the rows are back.
        r.Tipo = TTipo::Informativo;
        r.Codigo = n("COD_IF");
        r.Detalhe = n("DETALHE_IF");
    } else if (l.Tabela == u"MARKETING"_s) {
        r.Tipo = TTipo::Marketing;
        r.Codigo = n("COD_MK");
    } else if (l.Tabela == u"PADRONIZ_GRADE"_s) {
        r.Tipo = TTipo::Caixa;
        r.Referencia = v("PROD_PG");
        r.Codigo = n("COD_PG");
    }
    return r;
}
}  // namespace

// Carries the Removido type, so code that catches only TErroBanco treats a missing parent like
// anything else that is gone.
TFaltaPai::TFaltaPai(const QString& Mensagem, QList<int> E)
    : TErroBanco(Mensagem, TTipoErroBanco::Removido), Entradas(std::move(E))
{
}

// Works in three steps inside one catalog transaction: gather and check the entries, write the
// rows, drop the entries. The checks finish before the first write, so a taken key or a missing
// parent is reported with both databases untouched.
TRestaurado Restaurar(TdmGlobal& Global, TdmExterno* Externo, int Codigo, bool ComPais)
{
    TRestaurado restaurado;
    // The bare throw passes on the exception being handled, so this may only be called from inside
    // a catch block. Each path through it ends in a throw.
    const auto emConflito = [&](const TErroBanco& e) {
        // Another user's restore or deletion of the same entry committed while this one waited.
        if (e.Tipo() != TTipoErroBanco::Conflito)
            throw;
        bool existe = false;
        // Asks again in a read of its own, after the failed transaction. If the entry is gone, the
        // user is told so; if it is still there, the conflict itself is passed on.
        Global.sqlConn->Leitura([&](QSqlDatabase& db) {
            QSqlQuery q = Concorrencia::Consultar(db, u"SELECT 1 FROM LIXEIRA WHERE COD_LX = :C"_s,
                                                  {{u":C"_s, Codigo}});
            existe = q.next();
            q.finish();
        });
        if (!existe)
            throw TErroBanco(ForaDaLixeira, TTipoErroBanco::Removido);
        throw;
    };
    try {
        Global.sqlConn->Transacao([&](QSqlDatabase& cat) {
            TRestauracao r;
            // Parents first: the entries that hold them are restored before this one.
            QList<int> pendentes{Codigo};
            // Each round adds one entry and checks the whole set again. Restoring 12, a detail
            // whose variant is in 15: the first round has {12} and reports 15; the second has {15,
            // 12}, finds the variant among the returning rows and ends the loop.
            while (!pendentes.isEmpty()) {
                const int c = pendentes.takeFirst();
                if (r.Entradas.contains(c))
                    continue;
                // Locked before its rows are read, so no one else can restore or delete the entry
                // between the reading and the drop at the end.
                TravarEntrada(cat, c);
                QList<TLinha> linhas = LerLinhas(cat, c);
                // Only the entry that was asked for decides what the window shows, not a parent
                // brought along with it.
                if (c == Codigo && !linhas.isEmpty())
                    restaurado = OQueVolta(linhas.first());
                // Entry and rows both go to the front, so a parent found later is still inserted
                // before the child that needed it.
                r.Entradas.prepend(c);
                r.Linhas = linhas + r.Linhas;
                QList<int> faltam;
                const bool temErp = std::any_of(r.Linhas.cbegin(), r.Linhas.cend(),
                                                [](const TLinha& l) { return l.Banco == u'E'; });
                if (temErp && Externo) {
                    Externo->sqlConn->Leitura(
                        [&](QSqlDatabase& erp) { Conferir(cat, &erp, r, ComPais, &faltam); });
                } else {
                    // With ERP rows but no Externo, the null connection makes Conferir throw, so
                    // the loop is never left in that state and Externo can be used below without
                    // another test.
                    Conferir(cat, nullptr, r, ComPais, &faltam);
                }
                pendentes += faltam;
            }
            const bool temErp = std::any_of(r.Linhas.cbegin(), r.Linhas.cend(),
                                            [](const TLinha& l) { return l.Banco == u'E'; });
            // Follows the gathered order, parents first, which the inserts depend on. These writes
            // stay uncommitted until the ERP part has succeeded.
            for (const TLinha& l : r.Linhas)
                if (l.Banco == u'C')
                    l.Modo == u'A' ? Reescrever(cat, l) : Inserir(cat, l);
            // The ERP's rows commit before the entry is dropped: if the catalog commit then fails,
            // the rows are back and the entry only says so on a second try (the key is taken).
            if (temErp)
                Externo->sqlConn->Transacao([&](QSqlDatabase& erp) {
                    // A failure here leaves the outer transaction by exception too, so the catalog
                    // rows written above are not committed and the entries stay.
                    for (const TLinha& l : r.Linhas)
                        if (l.Banco == u'E')
                            l.Modo == u'A' ? Reescrever(erp, l) : Inserir(erp, l);
                });
            // Drops the parents' entries as well, since their rows went back in the same pass.
            for (int c : r.Entradas)
                Concorrencia::Executar(cat, u"DELETE FROM LIXEIRA WHERE COD_LX = :C"_s, {{u":C"_s, c}});
            // A callout's variant is its detail's, which is back by now.
            if (restaurado.Tipo == TTipo::Informativo) {
                // Read through the same catalog transaction, so a detail inserted moments ago is
                // visible before the commit.
                QSqlQuery q = Concorrencia::Consultar(
                    cat, u"SELECT PROD_DT, PADRONIZ_DT FROM DETALHE WHERE COD_DT = :D"_s,
                    {{u":D"_s, restaurado.Detalhe}});
                if (q.next()) {
                    restaurado.Referencia = SemBrancosFinais(q.value(0).toString());
                    restaurado.Padronizacao = SemBrancosFinais(q.value(1).toString());
                }
                q.finish();
            }
        });
    } catch (const TFaltaPai&) {
        // Passed on as it is, with the list of entries the caller needs to offer the joint
        // restore.
        throw;
    } catch (const TErroBanco& e) {
        emConflito(e);
    }
    // Reached only when the transaction went through, because both catch blocks end in a throw.
    return restaurado;
}

}  // namespace Lixeira

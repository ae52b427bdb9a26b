/*
 * Reads products, sizes and boxes from the ERP database and writes boxes and their grids back. The
 * constructor creates the connection, hooks its connect steps and prepares the texts of the shared
 * queries. Read methods close a shared query, set its parameters and open it again, so a later
 * call on the same query replaces the earlier result. Changes to an existing box run through
 * EscreverCaixa, which repeats the transaction on a conflict; those that touch grid rows first
 * lock the box with TravarCaixa. A write that finds its row gone or different throws TErroBanco
 * with one of the four shared sentences.
 */
#include "uDMExterno.h"

#include "uCp1252.h"
#include "uDmGLobal.h"
#include "uFuncoes.h"
#include "uIniFile.h"
#include "uLixeira.h"

#include <QFile>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

using namespace Qt::Literals::StringLiterals;

TdmExterno::TdmExterno(TdmGlobal* global, QObject* parent) : QObject(parent), FGlobal(global)
{
    // The counter gives each instance its own connection name, erp_1, then erp_2, so two of them
    // alive together do not share one.
    static int instancia = 0;
    sqlConn = new TKvConnection(QStringLiteral("erp_%1").arg(++instancia), this);
    sqlConn->BeforeConnect = [this] { sqlConnBeforeConnect(); };
    sqlConn->AfterConnect = [this] { sqlConnAfterConnect(); };
    FGlobal->ConexaoERP = sqlConn;

    // Ties a query to this connection and its text; nothing is opened here.
    auto e = [this](TKvQuery& q, const char* sql) { q = TKvQuery(sqlConn, QString::fromUtf8(sql)); };
    // TABELA keeps several lists in one table, told apart by NUM_TA. The codes used here for
    // lines, groups, brands and collections appear again in the joins of sqlProdutoInfo and
    // sqlCaixa, so a change to one must be made in both places.
    e(sqlLinhas,
      "SELECT COD_TA AS CODIGO,{{DESC_TA}} AS DESCRICAO FROM TABELA WHERE NUM_TA='05' ORDER BY DESC_TA");
    e(sqlGrupos,
      "SELECT COD_TA AS CODIGO,{{DESC_TA}} AS DESCRICAO FROM TABELA WHERE NUM_TA='06' ORDER BY DESC_TA");
    e(sqlMarcas,
      "SELECT COD_TA AS CODIGO,{{DESC_TA}} AS DESCRICAO FROM TABELA WHERE NUM_TA='70' ORDER BY DESC_TA");
    e(sqlColecao,
      "SELECT COD_TA AS CODIGO,{{DESC_TA}} AS DESCRICAO FROM TABELA WHERE NUM_TA='03' ORDER BY DESC_TA");
    // The outer joins keep the product's row when one of its codes has no entry in TABELA; only
    // that description is then NULL.
    e(sqlProdutoInfo,
      "SELECT COLECAO_PR, GRUPO_PR, LINHA_PR, MARCA_PR, {{MARCA.DESC_TA}} AS MARCA_DESCRICAO, "
      "{{LINHA.DESC_TA}} AS "
      "LINHA_DESCRICAO, {{COLECAO.DESC_TA}} AS COLECAO_DESCRICAO, {{GRUPO.DESC_TA}} AS GRUPO_DESCRICAO, "
      "EMLINHA_PR\n"
      "FROM PRODUTO\n"
      "LEFT OUTER JOIN TABELA MARCA ON (MARCA.NUM_TA = '70' AND MARCA.COD_TA=PRODUTO.MARCA_PR)\n"
      "LEFT OUTER JOIN TABELA LINHA ON (LINHA.NUM_TA = '05' AND LINHA.COD_TA=PRODUTO.LINHA_PR)\n"
      "LEFT OUTER JOIN TABELA COLECAO ON (COLECAO.NUM_TA = '03' AND COLECAO.COD_TA=PRODUTO.COLECAO_PR)\n"
      "LEFT OUTER JOIN TABELA GRUPO ON (GRUPO.NUM_TA = '06' AND GRUPO.COD_TA=PRODUTO.GRUPO_PR)\n"
      "WHERE COD_PR=:PRODUTO");
    // The "is null" halves are needed because NULL <> 'S' is not true in SQL: without them, rows
    // whose flag was never filled in would disappear from the list.
    e(sqlProdutoPadroniz,
      "SELECT DISTINCT PADRONIZ_PP AS CODIGO, {{PA.DESC_PA}} AS DESCRICAO FROM PADRONIZ_PRODUTO PP\n"
      "LEFT OUTER JOIN PADRONIZ PA ON (PA.CODIGO_PA = PP.PADRONIZ_PP AND PA.PROD_PA = PP.PROD_PP)\n"
      "WHERE PROD_PP=:PRODUTO AND (BLOQUEIO_CADASTRO_PP <> 'S' or BLOQUEIO_CADASTRO_PP is null) AND "
      "(PP.CRIADA_PERSONALIZACAO_PP <> 'S' or PP.CRIADA_PERSONALIZACAO_PP is null)");
    e(sqlPadronDescr,
      "SELECT {{DESC_PP}} AS DESC_PA FROM PADRONIZ_PRODUTO WHERE PROD_PP=:PRODUTO AND PADRONIZ_PP =:PADRON");
    e(sqlPesquisarPadronizacao, "SELECT PADRONIZ_PP,PROD_PP,BLOQUEIO_CADASTRO_PP FROM PADRONIZ_PRODUTO WHERE "
                                "PROD_PP=:PRODUTO AND PADRONIZ_PP=:PADRONIZACAO");
    // TAMANHO_PR comes back under its own name but holds the description of the size table, the
    // text GradePadronizacao splits into sizes, not the code stored in PRODUTO.
    e(sqlNumeracao,
      "SELECT {{TAMANHOS.DESC_TA}} TAMANHO_PR,TAM_INI_PR,TAM_FIM_PR FROM PRODUTO\n"
      "LEFT JOIN TABELA TAMANHOS ON PRODUTO.TAMANHO_PR = TAMANHOS.COD_TA AND TAMANHOS.NUM_TA = '22'\n"
      "WHERE COD_PR=:PRODUTO");
    e(sqlNumeracaoBloqueio, "SELECT TAM_TB FROM PADRONIZ_PRODUTO_TAM_BLOQ WHERE PADRONIZ_TB = :PADRON AND "
                            "PROD_TB=:PRODUTO AND TAM_TB=:TAM");
    // P is the product the box was registered under, not the one asked for. A box of type 'G'
    // registered under a product of group 10 is therefore offered to the other products of group
    // 10, and type 'L' does the same by line; the product's own boxes come whatever their type.
    e(sqlCaixa,
      "SELECT DISTINCT PG.COD_PG, PG.PROD_PG, PG.TIPO_PG, {{PG.DESCRICAO_PG}} FROM PADRONIZ_GRADE PG\n"
      "INNER JOIN PRODUTO P ON (P.COD_PR = PG.PROD_PG)\n"
      "LEFT OUTER JOIN TABELA GRUPO ON (GRUPO.COD_TA = P.GRUPO_PR AND GRUPO.NUM_TA='06')\n"
      "LEFT OUTER JOIN TABELA LINHA ON (LINHA.COD_TA = P.LINHA_PR AND LINHA.NUM_TA='05')\n"
      "WHERE PG.PROD_PG=:PRODUTO OR (PG.TIPO_PG = 'G' AND P.GRUPO_PR = :GRUPO) OR "
      "(PG.TIPO_PG = 'L' AND P.LINHA_PR = :LINHA)");
    e(sqlNumeracaoGrupos,
      "SELECT DISTINCT ORDEM_GN FROM PADRONIZ_GRADE_NUMERO WHERE GRADE_GN = :GRADE ORDER BY "
      "ORDEM_GN,NUMERO_GN");
    e(sqlNumeracaoQuantidade, "SELECT QUANTIDADE_GN FROM PADRONIZ_GRADE_NUMERO WHERE GRADE_GN = :GRADE AND "
                              "NUMERO_GN=:NUMERO AND ORDEM_GN=:ORDEM ORDER BY ORDEM_GN,NUMERO_GN");
    // MAX without GROUP BY answers one row even for a box with no grids, with ORDEM as NULL.
    e(sqlNumeracaoOrdem, "SELECT MAX(ORDEM_GN) AS ORDEM FROM PADRONIZ_GRADE_NUMERO WHERE GRADE_GN=:CAIXA");
    e(sqlParametro, "SELECT {{VALOR_PA}} FROM PARAM WHERE GRUPO_PA = :GRUPO AND PARAM_PA = :PARAM");
}

TdmExterno::~TdmExterno()
{
    // Cleared only while it still points here: another instance may have put its own connection
    // there since.
    if (FGlobal && FGlobal->ConexaoERP == sqlConn)
        FGlobal->ConexaoERP = nullptr;
}

void TdmExterno::sqlConnBeforeConnect()
{
    // Without the parameter file the connection keeps the database name and password it already
    // had.
    if (!QFile::exists(FGlobal->ArquivoParametros()))
        return;
    const TIniFile ini(FGlobal->ArquivoParametros());
    const QString db = ini.ReadString(u"Paths"_s, u"DB"_s, QString());
    const QByteArray guardado = FGlobal->getSenha();
    // Two sources for the database name: the plain path in the ini file, or the stored value
    // decrypted with the installation's keys. Despite the getter's name, what is decrypted here is
    // used as the database name; the password is set separately below for both cases.
    if (guardado.isEmpty() || FGlobal->EnterModo) {
        sqlConn->DatabaseName = db;
        // With nothing stored the ini path is used whatever the mode was, and the mode is switched
        // off, which also makes LocalSemAcesso answer empty from then on.
        if (guardado.isEmpty())
            FGlobal->EnterModo = false;
    } else {
        const TInstalacao& inst = FGlobal->Instalacao();
        sqlConn->DatabaseName = DecryptSTR(guardado, inst.StartKey, inst.MultKey, inst.AddKey);
    }
    sqlConn->Password = FGlobal->SenhaSelecionada();
}

TLocalBanco TdmExterno::LocalSemAcesso() const
{
    // Only the first of the two ways is known without the access database.
    if (!FGlobal->EnterModo || !QFile::exists(FGlobal->ArquivoParametros()))
        return {};
    // The same ini key sqlConnBeforeConnect reads, taken here without changing the connection.
    const TIniFile ini(FGlobal->ArquivoParametros());
    return {ini.ReadString(u"Paths"_s, u"DB"_s, QString()), sqlConn->UserName, FGlobal->SenhaSelecionada()};
}

void TdmExterno::sqlConnAfterConnect() { FGlobal->AtualizarScripts(sqlConn); }

QString TdmExterno::Param(const QString& grupo, const QString& param, const QString& def)
{
    QString r = def;
    sqlParametro.Close();
    sqlParametro.SetParam(u"GRUPO"_s, grupo);
    sqlParametro.SetParam(u"PARAM"_s, param);
    sqlParametro.Open();
    // The default stands only when the parameter has no row; a row with an empty value wins over
    // it.
    if (!sqlParametro.IsEmpty())
        r = sqlParametro.AsString(u"VALOR_PA"_s);
    return r;
}

int TdmExterno::Generator(const QString& nome, int incremento)
{
    // The leading :: is required: inside the class the member of the same name hides the free
    // function, and this call would not compile.
    return ::Generator(*sqlConn, nome, incremento);
}

void TdmExterno::Reset(TKvQuery& query) { query.Reopen(); }

TPadronizList TdmExterno::Padronizacoes(const QString& produto)
{
    sqlProdutoPadroniz.Close();
    sqlProdutoPadroniz.SetParam(u"PRODUTO"_s, produto);
    sqlProdutoPadroniz.Open();
    TPadronizList r;
    for (sqlProdutoPadroniz.First(); !sqlProdutoPadroniz.Eof(); sqlProdutoPadroniz.Next())
        r.append({sqlProdutoPadroniz.AsString(u"CODIGO"_s), sqlProdutoPadroniz.AsString(u"DESCRICAO"_s)});
    // The loop leaves the shared query at its end; going back to the first row lets it be read
    // again from the start.
    sqlProdutoPadroniz.First();
    return r;
}

QString TdmExterno::PadronizacaoDescricao(const QString& prod, const QString& padron)
{
    sqlPadronDescr.Close();
    sqlPadronDescr.SetParam(u"PRODUTO"_s, prod);
    sqlPadronDescr.SetParam(u"PADRON"_s, padron);
    sqlPadronDescr.Open();
    // Null when the product has no such entry.
    return sqlPadronDescr.IsEmpty() ? QString() : sqlPadronDescr.AsString(u"DESC_PA"_s);
}

// Lists the product's sizes from its first to its last, less those blocked for pad, each with
// quantity 0. With sizes "34 35 36 37 38", first 35 and last 37, inicio becomes 1 and termino 3,
// giving 35, 36 and 37. An unknown product gives an empty list.
TNumeracao TdmExterno::GradePadronizacao(const QString& prod, const QString& pad)
{
    TNumeracao r;
    sqlNumeracao.Close();
    sqlNumeracao.SetParam(u"PRODUTO"_s, prod);
    sqlNumeracao.Open();
    if (sqlNumeracao.IsEmpty())
        return r;
    const QString lista = sqlNumeracao.AsString(u"TAMANHO_PR"_s);
    // Splitting an empty text would give one empty size, so it is turned into an empty list
    // instead.
    const QStringList tamanhos = lista.isEmpty() ? QStringList() : lista.split(u' ');
    const QString ini = sqlNumeracao.AsString(u"TAM_INI_PR"_s);
    const QString fim = sqlNumeracao.AsString(u"TAM_FIM_PR"_s);
    // The starting values cover the whole list, so a first or last size that is not found in it
    // leaves that end open.
    int inicio = 0, termino = int(tamanhos.size()) - 1;
    for (int i = 0; i < tamanhos.size(); ++i) {
        if (tamanhos[i] == ini)
            inicio = i;
        if (tamanhos[i] == fim)
            termino = i;
    }
    // A last size that stands before the first one gives no sizes at all.
    for (int i = inicio; i <= termino && i < tamanhos.size(); ++i) {
        // Blocks belong to a product and pad pair, so an empty pad skips the lookup and keeps the
        // whole range. Otherwise one query runs for each size, and finding a row means the size is
        // blocked.
        if (!pad.isEmpty()) {
            sqlNumeracaoBloqueio.Close();
            sqlNumeracaoBloqueio.SetParam(u"PADRON"_s, pad);
            sqlNumeracaoBloqueio.SetParam(u"PRODUTO"_s, prod);
            sqlNumeracaoBloqueio.SetParam(u"TAM"_s, tamanhos[i]);
            sqlNumeracaoBloqueio.Open();
            if (!sqlNumeracaoBloqueio.IsEmpty())
                continue;
        }
        r.append({tamanhos[i], 0, false});
    }
    return r;
}

// Builds the boxes offered to a product, each with its grids and each grid with its quantities.
// The product's group and line are read first because sqlCaixa needs them to find boxes shared
// through either. Queries are nested by box, grid and size, so the cost grows with the product of
// the three.
TCaixas TdmExterno::Caixas(const QString& produto)
{
    sqlProdutoInfo.Close();
    sqlProdutoInfo.SetParam(u"PRODUTO"_s, produto);
    sqlProdutoInfo.Open();
    const QString grupo = sqlProdutoInfo.IsEmpty() ? QString() : sqlProdutoInfo.AsString(u"GRUPO_PR"_s);
    const QString linha = sqlProdutoInfo.IsEmpty() ? QString() : sqlProdutoInfo.AsString(u"LINHA_PR"_s);

    sqlCaixa.Close();
    sqlCaixa.SetParam(u"PRODUTO"_s, produto);
    sqlCaixa.SetParam(u"GRUPO"_s, grupo);
    sqlCaixa.SetParam(u"LINHA"_s, linha);
    sqlCaixa.Open();
    TCaixas r;
    for (sqlCaixa.First(); !sqlCaixa.Eof(); sqlCaixa.Next()) {
        TCaixaInfo c;
        c.Codigo = sqlCaixa.AsInteger(u"COD_PG"_s);
        // The product asked for, even when the box was registered under another one and came
        // through the group or line.
        c.Produto = produto;
        c.Descricao = sqlCaixa.AsString(u"DESCRICAO_PG"_s);
        c.Exibir = sqlCaixa.AsString(u"TIPO_PG"_s);
        sqlNumeracaoGrupos.Close();
        sqlNumeracaoGrupos.SetParam(u"GRADE"_s, c.Codigo);
        sqlNumeracaoGrupos.Open();
        QList<int> ordens;
        for (sqlNumeracaoGrupos.First(); !sqlNumeracaoGrupos.Eof(); sqlNumeracaoGrupos.Next())
            ordens.append(sqlNumeracaoGrupos.AsInteger(u"ORDEM_GN"_s));
        for (int ordem : ordens) {
            TGradeRow g;
            g.Ordem = ordem;
            // The columns come from the product being viewed, not from the stored rows: a size
            // without a row in the grid stays at 0, and a stored size outside the product's range
            // is not returned. The empty pad leaves blocked sizes in.
            g.Numeracao = GradePadronizacao(produto, QString());
            for (TNumero& n : g.Numeracao) {
                sqlNumeracaoQuantidade.Close();
                sqlNumeracaoQuantidade.SetParam(u"GRADE"_s, c.Codigo);
                sqlNumeracaoQuantidade.SetParam(u"NUMERO"_s, n.Numero);
                sqlNumeracaoQuantidade.SetParam(u"ORDEM"_s, ordem);
                sqlNumeracaoQuantidade.Open();
                if (!sqlNumeracaoQuantidade.IsEmpty()) {
                    // Rounded to a whole number within the column's range (a NUMERIC(15,2) end
                    // rounds past it); never through int.
                    const TFaixaQuantidade f = FaixaQuantidade();
                    // Halves round away from zero: 12.5 becomes 13 and 12.4 becomes 12. The inner
                    // clamp keeps llround within what a 64-bit integer holds; the outer one
                    // applies the column's range, so in a NUMERIC(15,2) the value
                    // 9999999999999.99, which rounds to 10000000000000, ends as 9999999999999. A
                    // value that is not finite counts as 0.
                    const double v = sqlNumeracaoQuantidade.Field(u"QUANTIDADE_GN"_s).toDouble();
                    n.Quantidade = qIsFinite(v)
                                       ? std::clamp<qint64>(std::llround(std::clamp(v, -9.0e15, 9.0e15)),
                                                            f.Minimo, f.Maximo)
                                       : 0;
                }
            }
            c.Grades.append(g);
        }
        r.append(c);
    }
    return r;
}

// Returns the new box's code, or -1 on failure: database errors are caught here and their text
// goes to erro, when given, instead of reaching the caller. The code is taken from the generator
// before the insert, so a failed insert leaves a gap in the numbering.
int TdmExterno::InserirCaixa(const QString& produto, const QString& descricao, QString* erro)
{
    try {
        const int codigo = Generator(u"COD_PADRONIZ_GRADE"_s, 1);
        // This -1 leaves erro untouched.
        if (codigo < 0)
            return -1;
        // New boxes start as type 'G', shared with the product's group; AtualizarCaixa can change
        // that later.
        TKvQuery q(sqlConn, u"INSERT INTO PADRONIZ_GRADE (COD_PG,PROD_PG,DESCRICAO_PG,TIPO_PG) VALUES "
                            "(:CODIGO,:PRODUTO,{{:DESCRICAO DESCRICAO_PG}},'G')"_s);
        q.SetParam(u"CODIGO"_s, codigo);
        q.SetParam(u"PRODUTO"_s, produto);
        q.SetParam(u"DESCRICAO"_s, descricao);
        q.ExecSQL();
        return codigo;
    } catch (const TErroBanco& e) {
        if (erro)
            *erro = e.Mensagem();
        return -1;
    } catch (const std::exception& e) {
        if (erro)
            *erro = QString::fromUtf8(e.what());
        return -1;
    }
}

namespace {
// A box write in a transaction of its own. When another user's write to the same box commits while
// this one waits for the box's lock, this one ends in an update conflict (its transaction started
// before that commit): it runs again from the start, in a new transaction that sees it.
void EscreverCaixa(TKvConnection* conexao, const std::function<void()>& escrita)
{
    // The first run counts as 1, so a write gets three runs at most and the third conflict goes to
    // the caller; other errors leave at once. Since escrita may run again, whatever it changes
    // outside the ERP transaction has to be reset or overwritten at its start.
    for (int tentativa = 1;; ++tentativa) {
        try {
            conexao->Transacao([&](QSqlDatabase&) { escrita(); });
            return;
        } catch (const TErroBanco& e) {
            if (e.Tipo() != TTipoErroBanco::Conflito || tentativa >= 3)
                throw;
        }
    }
}
}  // namespace

const QString TdmExterno::CaixaRemovida = u"Esta caixa foi removida por outro usuário."_s;
const QString TdmExterno::GradeRemovida = u"Esta grade foi removida por outro usuário."_s;
const QString TdmExterno::CaixaAlterada = u"Esta caixa foi alterada por outro usuário."_s;
const QString TdmExterno::GradeAlterada = u"Esta grade foi alterada por outro usuário."_s;

// Locks the box's row, or throws when it is gone. The lock lasts until the transaction ends, not
// until this query does, so it has to be called inside EscreverCaixa. Grid rows live in another
// table, and the box's row serves as the one lock for all of them.
void TdmExterno::TravarCaixa(int codigo)
{
    TKvQuery q(sqlConn, u"SELECT COD_PG FROM PADRONIZ_GRADE WHERE COD_PG=:CODIGO WITH LOCK"_s);
    q.SetParam(u"CODIGO"_s, codigo);
    q.Open();
    if (q.IsEmpty())
        throw TErroBanco(CaixaRemovida, TTipoErroBanco::Removido);
}

void TdmExterno::AtualizarCaixa(int codigo, const QString& descricao, const QString& tipo,
                                const TCaixaInfo* lida)
{
    // A code of zero or less stands for no stored box, so there is nothing to update and no error.
    if (codigo <= 0)
        return;
    // What the window read, compared as Caixas reads it (NULL as empty).
    QString sql =
        tipo.isEmpty()
            ? u"UPDATE PADRONIZ_GRADE SET DESCRICAO_PG={{:DESCRICAO DESCRICAO_PG}} WHERE COD_PG=:CODIGO"_s
            : u"UPDATE PADRONIZ_GRADE SET DESCRICAO_PG={{:DESCRICAO DESCRICAO_PG}} ,TIPO_PG = :TIPO WHERE COD_PG=:CODIGO"_s;
    // With lida the old values become part of the condition, so comparing and writing are one step
    // and no other write can fall between them. Without it the new values replace whatever is
    // there.
    if (lida)
        sql +=
            u" AND COALESCE({{DESCRICAO_PG}}, '') = {{:DESCRICAO_LIDA DESCRICAO_PG}} AND COALESCE(TIPO_PG, '') = :TIPO_LIDO"_s;
    EscreverCaixa(sqlConn, [&] {
        TKvQuery q(sqlConn, sql);
        q.SetParam(u"DESCRICAO"_s, descricao);
        // Bound only when the text above contains :TIPO, that is, when the type is changing too.
        if (!tipo.isEmpty())
            q.SetParam(u"TIPO"_s, tipo);
        q.SetParam(u"CODIGO"_s, codigo);
        if (lida) {
            // Never bound as NULL: a NULL column was read as the empty text.
            const auto texto = [](const QString& t) { return t.isNull() ? u""_s : t; };
            q.SetParam(u"DESCRICAO_LIDA"_s, texto(lida->Descricao));
            q.SetParam(u"TIPO_LIDO"_s, texto(lida->Exibir));
        }
        q.ExecSQL();
        if (q.RowsAffected() > 0)
            return;
        // Zero rows has two meanings once lida is in the condition; a lookup by code alone tells a
        // removed box from one whose description or type is now different.
        TKvQuery existe(sqlConn, u"SELECT COD_PG FROM PADRONIZ_GRADE WHERE COD_PG=:CODIGO"_s);
        existe.SetParam(u"CODIGO"_s, codigo);
        existe.Open();
        if (existe.IsEmpty())
            throw TErroBanco(CaixaRemovida, TTipoErroBanco::Removido);
        throw TErroBanco(CaixaAlterada, TTipoErroBanco::Alterado);
    });
}

void TdmExterno::ExcluirCaixa(int codigo)
{
    if (codigo <= 0)
        return;
    // The box and its grids are kept in the catalog's trash. The entry commits right before the
    // ERP does: a catalog failure leaves the box in place, and an ERP commit that fails after it
    // takes the entry back out, so no entry speaks of a removal that did not happen.
    int guardada = 0;
    // Removes the trash entry written by an attempt that did not finish. The number is set to zero
    // before the delete, so a second call does nothing; the transaction is the catalog's, apart
    // from the ERP's.
    const auto retirarEntrada = [&] {
        if (guardada > 0) {
            const int c = std::exchange(guardada, 0);
            FGlobal->sqlConn->Transacao([&](QSqlDatabase& cat) {
                QSqlQuery q(cat);
                TKvConnection::Verificar(q, q.prepare(u"DELETE FROM LIXEIRA WHERE COD_LX = :C"_s));
                q.bindValue(u":C"_s, c);
                TKvConnection::Executar(q);
                q.finish();
            });
        }
    };
    // Declared outside the transaction because its description is still needed for the notice at
    // the end.
    Lixeira::TCopia copia(Lixeira::TTipo::Caixa, u"Caixas"_s);
    try {
        // The grid rows go first, so a failure never leaves rows without their box.
        EscreverCaixa(sqlConn, [&] {
            // On a repeated attempt, the earlier one may have already committed its entry to the
            // catalog while its ERP deletes were undone; without this the box would end with two
            // entries.
            retirarEntrada();
            TravarCaixa(codigo);
            // A new copy for each attempt, so it holds only what this one read under the lock.
            copia = Lixeira::TCopia(Lixeira::TTipo::Caixa, u"Caixas"_s);
            // Copied after the lock and before the deletes: earlier, another user could still
            // change the box; later, there would be nothing left to copy.
            sqlConn->Leitura([&](QSqlDatabase& erp) { Lixeira::CopiarCaixa(erp, copia, codigo); });
            for (const QString& sql : {u"DELETE FROM PADRONIZ_GRADE_NUMERO WHERE GRADE_GN=:CODIGO"_s,
                                       u"DELETE FROM PADRONIZ_GRADE WHERE COD_PG=:CODIGO"_s}) {
                TKvQuery q(sqlConn, sql);
                q.SetParam(u"CODIGO"_s, codigo);
                q.ExecSQL();
            }
            // The last step of the ERP transaction, so a failed delete above never reaches the
            // trash.
            FGlobal->sqlConn->Transacao([&](QSqlDatabase& cat) { guardada = copia.Gravar(cat, *FGlobal); });
        });
    } catch (...) {
        try {
            retirarEntrada();
        } catch (const TErroBanco&) {
            // The box is still there; its entry restores nothing (the key is taken) and says so.
        }
        // The first error is the one the caller sees, even when taking the entry back fails as
        // well.
        throw;
    }
    // Reached only after both databases have committed.
    Lixeira::Avisar({guardada}, copia.Descricao);
}

// Adds a grid with one row for each size and returns its row number, GradeNoLimite when the
// numbers have run out, or -1 when no number could be read. A removed box or a database error is
// thrown instead.
int TdmExterno::InserirCaixaGrade(int caixa, const TNumeracao& numeracao)
{
    int ordem = -1;
    // The box stays locked from the row number's read to the last size: no one removes it meanwhile,
    // and two users adding a grid to it get different numbers.
    EscreverCaixa(sqlConn, [&] {
        // Has to come before MAX is read: two users reading the same maximum would both write the
        // same row number.
        TravarCaixa(caixa);
        sqlNumeracaoOrdem.Close();
        sqlNumeracaoOrdem.SetParam(u"CAIXA"_s, caixa);
        sqlNumeracaoOrdem.Open();
        if (sqlNumeracaoOrdem.IsEmpty())
            return;
        // ORDEM_GN is an INTEGER: after the largest there is no next row number.
        const qint64 maior = sqlNumeracaoOrdem.Field(u"ORDEM"_s).toLongLong();
        // At 2147483647 the method leaves before any insert, and adding 1 below cannot overflow an
        // int.
        if (maior >= std::numeric_limits<qint32>::max()) {
            ordem = GradeNoLimite;
            return;
        }
        // A NULL maximum reads as 0, so the first grid gets 1; after a highest number of 3 the
        // next is 4. Negative numbers count as 0. A repeated attempt computes this again, since
        // the other user's commit may have taken the number.
        ordem = int(std::max<qint64>(maior, 0)) + 1;
        TKvQuery q(sqlConn,
                   u"INSERT INTO PADRONIZ_GRADE_NUMERO (GRADE_GN,ORDEM_GN,NUMERO_GN,QUANTIDADE_GN) VALUES "
                   "(:CAIXA,:ORDEM,:NUMERO,0)"_s);
        // A grid has no row of its own, it exists through its size rows; the same statement is run
        // once for each, with a starting quantity of 0.
        for (const TNumero& n : numeracao) {
            q.SetParam(u"CAIXA"_s, caixa);
            q.SetParam(u"ORDEM"_s, ordem);
            q.SetParam(u"NUMERO"_s, n.Numero);
            q.ExecSQL();
        }
    });
    return ordem;
}

// Stores one size's quantity in a grid. With lida it is written only while the stored value still
// rounds to what was read: a stored 12.40 was shown as 12, so a lida of 12 matches it, while a
// stored 15 does not. Without lida the value is written over.
void TdmExterno::AtualizarCaixaNumero(int caixa, int ordem, const QString& numero, double quantidade,
                                      std::optional<double> lida)
{
    if (caixa <= 0)
        return;
    EscreverCaixa(sqlConn, [&] {
        TravarCaixa(caixa);
        // The quantity the window shows is the stored one read as a whole number (NULL as 0).
        TKvQuery q(sqlConn,
                   lida ? u"UPDATE PADRONIZ_GRADE_NUMERO SET QUANTIDADE_GN=:QUANTIDADE WHERE GRADE_GN=:CAIXA "
                          "AND ORDEM_GN=:ORDEM AND NUMERO_GN=:NUMERO AND ROUND(COALESCE(QUANTIDADE_GN, 0)) = "
                          ":LIDA"_s
                        : u"UPDATE PADRONIZ_GRADE_NUMERO SET QUANTIDADE_GN=:QUANTIDADE WHERE GRADE_GN=:CAIXA "
                          "AND ORDEM_GN=:ORDEM AND NUMERO_GN=:NUMERO"_s);
        q.SetParam(u"QUANTIDADE"_s, quantidade);
        q.SetParam(u"CAIXA"_s, caixa);
        q.SetParam(u"ORDEM"_s, ordem);
        q.SetParam(u"NUMERO"_s, numero);
        // The placeholder is only in the text chosen for lida, so it is bound under the same
        // condition.
        if (lida)
            q.SetParam(u"LIDA"_s, *lida);
        q.ExecSQL();
        if (q.RowsAffected() > 0)
            return;
        // Nothing changed: the grid row is gone, the size holds another quantity, or the size has no
        // row yet (a size added to the product's range later, or a row written by another program),
        // which then gets its row instead of losing the quantity.
        TKvQuery linha(sqlConn,
                       u"SELECT COUNT(*) AS LINHAS, COUNT(CASE WHEN NUMERO_GN=:NUMERO THEN 1 END) AS "
                       "DO_NUMERO FROM PADRONIZ_GRADE_NUMERO WHERE GRADE_GN=:CAIXA AND ORDEM_GN=:ORDEM"_s);
        // One query answers both questions: LINHAS counts the grid's rows, and DO_NUMERO those of
        // this size, because COUNT skips the NULL that CASE gives for the others.
        linha.SetParam(u"NUMERO"_s, numero);
        linha.SetParam(u"CAIXA"_s, caixa);
        linha.SetParam(u"ORDEM"_s, ordem);
        linha.Open();
        if (linha.AsInteger(u"LINHAS"_s) == 0)
            throw TErroBanco(GradeRemovida, TTipoErroBanco::Removido);
        // A row for the size that did not match means another quantity was stored. A missing row
        // counts as 0, so it conflicts only with a lida other than 0. In a grid with rows for 35
        // and 36, saving 37 with lida 0 gives LINHAS 2 and DO_NUMERO 0, and goes on to the insert.
        if (linha.AsInteger(u"DO_NUMERO"_s) > 0 || (lida && *lida != 0))
            throw TErroBanco(GradeAlterada, TTipoErroBanco::Alterado);
        TKvQuery novo(sqlConn,
                      u"INSERT INTO PADRONIZ_GRADE_NUMERO (GRADE_GN,ORDEM_GN,NUMERO_GN,QUANTIDADE_GN) "
                      "VALUES (:CAIXA,:ORDEM,:NUMERO,:QUANTIDADE)"_s);
        novo.SetParam(u"CAIXA"_s, caixa);
        novo.SetParam(u"ORDEM"_s, ordem);
        novo.SetParam(u"NUMERO"_s, numero);
        novo.SetParam(u"QUANTIDADE"_s, quantidade);
        novo.ExecSQL();
    });
}

// Deletes a grid by deleting all its size rows at once; the box stays, even after its last grid.
// Unlike ExcluirCaixa, it keeps no copy in the trash.
void TdmExterno::ExcluirGaixaGrade(int caixa, int ordem)
{
    EscreverCaixa(sqlConn, [&] {
        // Holding the box keeps AtualizarCaixaNumero from inserting a missing size into the grid
        // while it is being deleted.
        TravarCaixa(caixa);
        TKvQuery q(sqlConn, u"DELETE FROM PADRONIZ_GRADE_NUMERO WHERE GRADE_GN=:CAIXA AND ORDEM_GN=:ORDEM"_s);
        q.SetParam(u"CAIXA"_s, caixa);
        q.SetParam(u"ORDEM"_s, ordem);
        q.ExecSQL();
        // No rows means the grid was already gone, since it exists only through them.
        if (q.RowsAffected() == 0)
            throw TErroBanco(GradeRemovida, TTipoErroBanco::Removido);
    });
}

// Finds the whole numbers QUANTIDADE_GN can hold, from its declaration in Firebird's system
// tables, since ERP databases may declare it differently. It starts from the type's limits,
// divides them by the scale, applies the declared precision and ends at what a double holds
// exactly.
TdmExterno::TFaixaQuantidade TdmExterno::FaixaQuantidade()
{
    // Read once for each instance: Caixas asks for it for every stored quantity.
    if (FFaixaQuantidade)
        return *FFaixaQuantidade;
    TFaixaQuantidade f;  // NUMERIC(15,2) when the declaration can't be read
    try {
        TKvQuery q(sqlConn,
                   u"SELECT F.RDB$FIELD_TYPE, F.RDB$FIELD_PRECISION, F.RDB$FIELD_SCALE FROM "
                   "RDB$RELATION_FIELDS R JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE "
                   "WHERE R.RDB$RELATION_NAME = 'PADRONIZ_GRADE_NUMERO' AND R.RDB$FIELD_NAME = "
                   "'QUANTIDADE_GN'"_s);
        q.Open();
        if (!q.IsEmpty()) {
            const int tipo = q.Field(u"RDB$FIELD_TYPE"_s).toInt();
            const int precisao = q.Field(u"RDB$FIELD_PRECISION"_s).toInt();
            // Firebird stores the scale as a negative power of ten, so -2 becomes 2 decimals.
            const int escala = -q.Field(u"RDB$FIELD_SCALE"_s).toInt();  // decimals
            qint64 minimo = 0, maximo = 0;
            switch (tipo) {
            case 7:  // SMALLINT
                minimo = std::numeric_limits<qint16>::min();
                maximo = std::numeric_limits<qint16>::max();
                break;
            case 8:  // INTEGER
                minimo = std::numeric_limits<qint32>::min();
                maximo = std::numeric_limits<qint32>::max();
                break;
            case 16:  // BIGINT, NUMERIC of 10 digits and more
                minimo = std::numeric_limits<qint64>::min();
                maximo = std::numeric_limits<qint64>::max();
                break;
            case 10:  // FLOAT: whole numbers exact up to 2^24
                minimo = -(qint64(1) << 24);
                maximo = qint64(1) << 24;
                break;
            case 27:  // DOUBLE PRECISION: up to 2^53
                minimo = -(qint64(1) << 53);
                maximo = qint64(1) << 53;
                break;
            // A type not listed leaves maximo at 0, and the default range set at the start stands.
            default:
                break;
            }
            if (maximo > 0) {
                // The stored integer holds hundredths (and so on): whole numbers are fewer.
                qint64 fator = 1;
                // Stops at 18 because 10 to the 19th no longer fits in a qint64. An INTEGER with 2
                // decimals goes from 2147483647 to 21474836.
                for (int i = 0; i < escala && i < 18; ++i)
                    fator *= 10;
                minimo /= fator;
                maximo /= fator;
                // A declared precision caps the digits before the point.
                if (precisao > 0 && precisao - escala < 19) {
                    qint64 teto = 1;
                    for (int i = 0; i < precisao - escala; ++i)
                        teto *= 10;
                    maximo = std::min(maximo, teto - 1);
                    minimo = std::max(minimo, -(teto - 1));
                }
                // The editor and the driver carry quantities as doubles: exact up to 2^53.
                f.Minimo = std::max(minimo, -(qint64(1) << 53));
                f.Maximo = std::min(maximo, qint64(1) << 53);
            }
        }
    } catch (const std::exception&) {
    }
    // The default range is kept too when the read fails, so a failed lookup is not repeated for
    // each quantity.
    FFaixaQuantidade = f;
    return f;
}

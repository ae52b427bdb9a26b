/*
 * Holds the SQL for products, their variants (PADRONIZ_PRODUTO) and pictures over two databases:
 * the catalogue, through TdmGlobal's connection, and the ERP, through TdmExterno's. Some reads
 * hand the caller a statement still to be opened; others open it here and return plain lists, text
 * or bytes. Writes go through Transacao, with Executar running each statement and returning its
 * row count, which several of them use to tell a vanished row from a normal result. Deletes and
 * photo removal copy the rows through Lixeira first and queue the notice with AposConfirmar in the
 * same block. Result lists and trash copies filled by a transaction block are reset at its start,
 * so a repeated pass would not add to an earlier one.
 */
#include "uCatalogo.h"

#include "uTextoBanco.h"

#include "uConcorrencia.h"

#include "uDMExterno.h"
#include "uDmGLobal.h"
#include "uLixeira.h"

#include <QPair>
#include <QSet>
#include <QSqlQuery>
#include <QVariant>

using namespace Qt::Literals::StringLiterals;

namespace {
using TParametros = QList<QPair<QString, QVariant>>;

// Runs one statement inside a transaction already open on db; returns the rows it changed.
int Executar(QSqlDatabase& db, const QString& sql, const TParametros& parametros)
{
    // Parameter names in TParametros carry their leading colon (":PRODUTO"), while the names this
    // code gives to TKvQuery::SetParam do not ("PRODUTO").
    return Concorrencia::Executar(db, sql, parametros);
}

// Takes a row count, either the rows an UPDATE changed or the result of a COUNT(*); 0 means the
// variant is gone and ends the operation with this message.
void ExigirPadronizacao(int Afetadas)
{
    Concorrencia::ExigirLinhas(Afetadas, u"Esta padronização foi removida do catálogo por outro usuário."_s);
}

// One statement in a transaction of its own.
int ExecutarSozinho(TKvConnection* c, const QString& sql, const TParametros& parametros)
{
    int afetadas = 0;
    // The count is assigned, not added up, so it reflects the last run of the block. The
    // transaction is over when the caller sees it, so a check on it can no longer undo anything.
    c->Transacao([&](QSqlDatabase& db) { afetadas = Executar(db, sql, parametros); });
    return afetadas;
}

// Shared by AdicionarProdutos and ImportarPadronizacoes so that new variants start out alike: key
// drawn from the PADRONIZACAO generator, both picture columns NULL. The NULL IMAGEM_PP is what
// later makes a variant eligible for CopiarFotoPadronizacao.
const QString InserirPadronizacao =
    u"INSERT INTO PADRONIZ_PRODUTO (COD_PP, PRODUTO_PP, PADRONIZ_PP, THUMB_PP, IMAGEM_PP, DT_ALTER_PP, "
    "RESOLUCAO_PP) VALUES (GEN_ID(PADRONIZACAO,1), :PRODUTO, :PADRONIZ, NULL, NULL, CURRENT_TIMESTAMP, 1)"_s;
}  // namespace

namespace Catalogo {

// The statement has no ORDER BY, so a caller that depends on an order has to sort the codes
// itself.
TKvQuery Produtos(TdmGlobal& Global) { return TKvQuery(Global.sqlConn, u"SELECT COD_PR FROM PRODUTO"_s); }

TKvQuery ReferenciasDaFaixa(TKvConnection& Conexao)
{
    return TKvQuery(&Conexao, u"SELECT COD_PR, {{TEXT_PR}} FROM PRODUTO ORDER BY COD_PR"_s);
}

// Uses the module's shared sqlThumbRef: it is closed before the parameter changes and again once
// the bytes are in r, so no result stays open between calls.
QByteArray MiniaturaReferencia(TdmGlobal& Global, const QString& Produto)
{
    TKvQuery& q = Global.sqlThumbRef;
    q.Close();
    q.SetParam(u"PRODUTO"_s, Produto);
    q.Open();
    QByteArray r = q.IsEmpty() ? QByteArray() : q.AsBytes(u"THUMB_PP"_s);
    q.Close();
    return r;
}

TKvQuery PrimeirasPadronizacoesComMiniatura(TdmGlobal& Global)
{
    return PrimeirasPadronizacoesComMiniatura(*Global.sqlConn);
}

// Variants without a thumbnail are dropped before MIN is taken. With variants 01 (no thumbnail),
// 02 and 03 (both with one), the row gives 02; a product with no thumbnails gives no row.
TKvQuery PrimeirasPadronizacoesComMiniatura(TKvConnection& Conexao)
{
    return TKvQuery(&Conexao, u"SELECT PRODUTO_PP, MIN(PADRONIZ_PP) AS PADRONIZ_PP FROM PADRONIZ_PRODUTO "
                              "WHERE NOT THUMB_PP IS NULL GROUP BY PRODUTO_PP"_s);
}

TKvQuery PrimeirasMiniaturasDe(TKvConnection& Conexao, const QStringList& Produtos)
{
    // One fixed text for every batch: the places a short batch leaves are NULL and match nothing.
    constexpr int Lugares = 16;
    // The IN list has exactly 16 places, so a longer batch is refused instead of being cut short
    // without notice.
    if (Produtos.size() > Lugares)
        throw TErroBanco(u"Lote de miniaturas grande demais."_s);
    // Builds ":P1,:P2,...,:P16"; the numbering starts at 1, which is why the binding loop below
    // uses i + 1.
    QString lista;
    for (int i = 1; i <= Lugares; ++i)
        lista += (i > 1 ? u","_s : QString()) + u":P%1"_s.arg(i);
    // The subquery picks the lowest variant code that has a thumbnail, and the outer row must be
    // that variant, so the picture column is read from one row per product. A product repeated in
    // the batch still gives a single row.
    TKvQuery q(&Conexao,
               u"SELECT P.PRODUTO_PP, P.THUMB_PP FROM PADRONIZ_PRODUTO P WHERE P.PRODUTO_PP IN ("_s + lista +
                   u") AND P.PADRONIZ_PP = (SELECT MIN(F.PADRONIZ_PP) FROM PADRONIZ_PRODUTO F WHERE "
                   "F.PRODUTO_PP = P.PRODUTO_PP AND NOT F.THUMB_PP IS NULL)"_s);
    // All 16 places are bound whatever the batch size. For 3 products, P1 to P3 get the codes and
    // P4 to P16 a NULL typed as string; an empty batch binds only NULLs and yields no rows.
    for (int i = 0; i < Lugares; ++i)
        q.SetParam(u"P%1"_s.arg(i + 1),
                   i < Produtos.size() ? QVariant(Produtos[i]) : QVariant(QMetaType(QMetaType::QString)));
    return q;
}

// IIF reduces the picture to 0 or 1 in the database, so listing the whole table does not transfer
// the images.
TKvQuery PadronizacoesComFoto(TdmGlobal& Global)
{
    return TKvQuery(Global.sqlConn,
                    u"SELECT PRODUTO_PP, PADRONIZ_PP, IIF(IMAGEM_PP IS NULL, 0, 1) AS TEM_FOTO "
                    "FROM PADRONIZ_PRODUTO"_s);
}

// The ERP has a PADRONIZ_PRODUTO table too, but its product column is PROD_PP where the
// catalogue's is PRODUTO_PP; statements cannot be moved between the two unchanged.
TKvQuery CoresPadronizacoesERP(TdmExterno& Externo)
{
    return TKvQuery(Externo.sqlConn,
                    u"SELECT PADRONIZ_PP, {{DESC_PP}} FROM PADRONIZ_PRODUTO WHERE PROD_PP = :PRODUTO"_s);
}

TKvQuery TabelasClassificacao(TdmExterno& Externo) { return TabelasClassificacao(*Externo.sqlConn); }

// A COD_TA has to be matched together with its NUM_TA, since one table holds several code lists.
// The joins in PesquisaProdutosERP show the pairing: 03 with COLECAO_PR, 05 with LINHA_PR, 06 with
// GRUPO_PR and 70 with MARCA_PR.
TKvQuery TabelasClassificacao(TKvConnection& Erp)
{
    return TKvQuery(
        &Erp, u"SELECT NUM_TA, COD_TA, {{DESC_TA}} FROM TABELA WHERE NUM_TA IN ('03','05','06','70')"_s);
}

TKvQuery ClassificacaoProdutos(TdmExterno& Externo) { return ClassificacaoProdutos(*Externo.sqlConn); }

TKvQuery ClassificacaoProdutos(TKvConnection& Erp)
{
    return TKvQuery(&Erp,
                    u"SELECT COD_PR, COLECAO_PR, GRUPO_PR, LINHA_PR, MARCA_PR, EMLINHA_PR FROM PRODUTO"_s);
}

TKvQuery PadronizacoesBloqueadasERP(TdmExterno& Externo)
{
    return TKvQuery(Externo.sqlConn,
                    u"SELECT PROD_PP,PADRONIZ_PP FROM PADRONIZ_PRODUTO WHERE BLOQUEIO_CADASTRO_PP='S'"_s);
}

// The order of the lines matters: there is no WHERE, and the last two lines are the ORDER BY, so a
// condition has to be inserted before them and after the joins. LEFT JOIN keeps products whose
// code has no entry in TABELA. The aliases tell apart the DESC_TA columns, which would otherwise
// share one name, and criteria must use the table aliases given here (PR, LINHA, MARCA and so on).
QStringList PesquisaProdutosERP()
{
    return {
        u"SELECT"_s,
        u"COD_PR,"_s,
        u"{{PR.DESC_PR}},"_s,
        u"TAM_INI_PR,"_s,
        u"TAM_FIM_PR,"_s,
        u"{{TAMANHOS.DESC_TA}} TAMANHO_PR,"_s,
        u"PR.LINHA_PR,"_s,
        u"{{LINHA.DESC_TA}} AS LINHA_DESCR,"_s,
        u"PR.MARCA_PR,"_s,
        u"{{MARCA.DESC_TA}} AS MARCA_DESCR,"_s,
        u"PR.GRUPO_PR,"_s,
        u"{{GRUPO.DESC_TA}} AS GRUPO_DESCR"_s,
        u"FROM"_s,
        u"PRODUTO PR"_s,
        u"LEFT JOIN TABELA TAMANHOS ON PR.TAMANHO_PR = TAMANHOS.COD_TA AND TAMANHOS.NUM_TA = '22'"_s,
        u"LEFT JOIN TABELA LINHA ON PR.LINHA_PR = LINHA.COD_TA AND LINHA.NUM_TA = '05'"_s,
        u"LEFT JOIN TABELA MARCA ON PR.MARCA_PR = MARCA.COD_TA AND MARCA.NUM_TA = '70'"_s,
        u"LEFT JOIN TABELA COLECAO ON PR.COLECAO_PR = COLECAO.COD_TA AND COLECAO.NUM_TA = '03'"_s,
        u"LEFT JOIN TABELA GRUPO ON PR.GRUPO_PR = GRUPO.COD_TA AND GRUPO.NUM_TA = '06'"_s,
        u"ORDER BY"_s,
        u"COD_PR"_s,
    };
}

// Read by the dialogs and the login.
QList<TProdutoForaDeLinha> ProdutosForaDeLinha(TdmGlobal& Global, TdmExterno& Externo)
{
    TKvQuery catalogo = Produtos(Global);
    // A separate statement built from the text of sqlProdutoInfo, so the loop does not disturb the
    // parameter or position of the module's own one.
    TKvQuery erp(Externo.sqlConn, Externo.sqlProdutoInfo.SQL);
    catalogo.Reopen();
    QList<TProdutoForaDeLinha> r;
    // Runs one ERP query per catalogue product, so the time grows with the size of the catalogue.
    for (catalogo.First(); !catalogo.Eof(); catalogo.Next()) {
        const QString codigo = catalogo.AsString(u"COD_PR"_s);
        erp.Close();
        erp.SetParam(u"PRODUTO"_s, codigo);
        erp.Open();
        // No ERP row means the product is gone there, and its descriptions stay empty. A row is
        // reported only when EMLINHA_PR is exactly "N"; an empty flag counts as in line.
        if (erp.IsEmpty())
            r.append({codigo, {}, {}, {}, {}});
        else if (erp.AsString(u"EMLINHA_PR"_s) == u"N"_s)
            r.append({codigo, erp.AsString(u"LINHA_DESCRICAO"_s), erp.AsString(u"GRUPO_DESCRICAO"_s),
                      erp.AsString(u"COLECAO_DESCRICAO"_s), erp.AsString(u"MARCA_DESCRICAO"_s)});
    }
    return r;
}

QList<TPadronizacaoChave> PadronizacoesParaVerificar(TdmGlobal& Global)
{
    // The columns are read by position: 0 is the numeric key, 1 the product and 2 the variant. The
    // column order of the module's statement must not change without changing this loop.
    TKvQuery& q = Global.sqlExcluirPadronizacoesBloqueadas;
    q.Reopen();
    QList<TPadronizacaoChave> r;
    r.reserve(q.RecordCount());
    for (const QSqlRecord& l : q.Linhas())
        r.append({l.value(0).toInt(), l.value(1).toString(), l.value(2).toString()});
    return r;
}

QList<TPadronizacaoChave> PadronizacoesBloqueadas(TdmExterno& Externo)
{
    // Also read by position: 0 is PROD_PP and 1 is PADRONIZ_PP, as selected in
    // PadronizacoesBloqueadasERP. The key is 0 because these rows carry no catalogue COD_PP, so
    // match them by product and variant.
    TKvQuery q = PadronizacoesBloqueadasERP(Externo);
    q.Reopen();
    QList<TPadronizacaoChave> r;
    r.reserve(q.RecordCount());
    for (const QSqlRecord& l : q.Linhas())
        r.append({0, l.value(0).toString(), l.value(1).toString()});
    return r;
}

// The entries of one of the ERP module's code-table statements (CODIGO, DESCRICAO), read again.
static QList<TItemTabela> ItensTabela(TdmExterno& Externo, TKvQuery& Tabela)
{
    Externo.Reset(Tabela);
    QList<TItemTabela> r;
    for (Tabela.First(); !Tabela.Eof(); Tabela.Next())
        r.append({Tabela.AsString(u"CODIGO"_s), Tabela.AsString(u"DESCRICAO"_s)});
    return r;
}

QList<TItemTabela> LinhasERP(TdmExterno& Externo) { return ItensTabela(Externo, Externo.sqlLinhas); }
QList<TItemTabela> GruposERP(TdmExterno& Externo) { return ItensTabela(Externo, Externo.sqlGrupos); }
QList<TItemTabela> MarcasERP(TdmExterno& Externo) { return ItensTabela(Externo, Externo.sqlMarcas); }
QList<TItemTabela> ColecoesERP(TdmExterno& Externo) { return ItensTabela(Externo, Externo.sqlColecao); }

// Parameter names are passed to SetParam as given, and must be the ones used in Texto. The rows
// are returned by value, so they outlive the local statement.
QList<QSqlRecord> PesquisarProdutosERP(TdmExterno& Externo, const QString& Texto,
                                       const QList<QPair<QString, QString>>& Parametros)
{
    TKvQuery q(Externo.sqlConn, Texto);
    for (const auto& [nome, valor] : Parametros)
        q.SetParam(nome, valor);
    q.Open();
    return q.Linhas();
}

QString GruposDoLogin(TdmGlobal& Global)
{
    // Does not open sqlLogin; it goes to the first row of whatever result the last login check
    // left there, so that check must have run before.
    Global.sqlLogin.First();
    return Global.sqlLogin.AsString(u"GRUPOS_US"_s);
}

void AdicionarProdutos(TdmGlobal& Global, const QList<TProdutoNovo>& Produtos)
{
    // A single transaction covers the whole list, so a failure on one product also discards the
    // products inserted before it.
    Global.sqlConn->Transacao([&](QSqlDatabase& db) {
        for (const TProdutoNovo& p : Produtos) {
            Executar(db, u"INSERT INTO PRODUTO (COD_PR, DT_ALTER_PR) VALUES (:PRODUTO, CURRENT_TIMESTAMP)"_s,
                     {{u":PRODUTO"_s, p.Codigo}});
            for (const QString& padron : p.Padronizacoes)
                Executar(db, InserirPadronizacao, {{u":PRODUTO"_s, p.Codigo}, {u":PADRONIZ"_s, padron}});
        }
    });
}

void ExcluirProdutos(TdmGlobal& Global, const QStringList& Codigos, const QString& Origem)
{
    QList<int> guardadas;
    QString texto;
    Global.sqlConn->Transacao([&](QSqlDatabase& db) {
        // Emptied inside the block, so identifiers from an abandoned pass cannot reach the notice.
        guardadas.clear();
        for (const QString& codigo : Codigos) {
            // Kept in the trash first, in this transaction: both happen or neither.
            Lixeira::TCopia copia(Lixeira::TTipo::Produto, Origem);
            Lixeira::CopiarProduto(db, copia, codigo);
            Executar(db, u"DELETE FROM PADRONIZ_PRODUTO WHERE PRODUTO_PP = :PRODUTO"_s,
                     {{u":PRODUTO"_s, codigo}});
            Executar(db, u"DELETE FROM PRODUTO WHERE COD_PR = :PRODUTO"_s, {{u":PRODUTO"_s, codigo}});
            // A code for which nothing was copied gets no trash entry and is not counted in the
            // notice; its deletes have simply matched nothing.
            if (!copia.Vazia()) {
                guardadas.append(copia.Gravar(db, Global));
                texto = copia.Descricao;
            }
        }
        // Queued from inside the transaction, and the captures are copies, so the notice does not
        // depend on these locals. One saved entry shows its own description; three show "3
        // produtos". texto is used only for a single entry, and it is set together with that
        // entry.
        Global.sqlConn->AposConfirmar(
            [guardadas, t = guardadas.size() == 1 ? texto : u"%1 produtos"_s.arg(guardadas.size())] {
                Lixeira::Avisar(guardadas, t);
            });
    });
}

// Codes are compared without trailing blanks but stored and returned as given. If the product has
// "01" and Codigos is "01 ", "02", "02 ", the first matches the stored code, the second is
// inserted and the third matches the second, so the result is just "02".
QStringList ImportarPadronizacoes(TdmGlobal& Global, const QString& Produto, const QStringList& Codigos)
{
    QStringList novas;
    Global.sqlConn->Transacao([&](QSqlDatabase& db) {
        novas.clear();
        QSet<QString> existentes;
        {
            // The inner scope finishes and destroys the reading query before the inserts start on
            // the same connection.
            QSqlQuery q(db);
            q.setForwardOnly(true);
            TKvConnection::Verificar(
                q, q.prepare(u"SELECT PADRONIZ_PP FROM PADRONIZ_PRODUTO WHERE PRODUTO_PP = :PRODUTO"_s));
            q.bindValue(u":PRODUTO"_s, Produto);
            TKvConnection::Executar(q);
            while (q.next())
                existentes.insert(SemBrancosFinais(q.value(0).toString()));
            q.finish();
        }
        for (const QString& codigo : Codigos) {
            const QString chave = SemBrancosFinais(codigo);
            if (existentes.contains(chave))
                continue;
            Executar(db, InserirPadronizacao, {{u":PRODUTO"_s, Produto}, {u":PADRONIZ"_s, codigo}});
            // Remembers the code just added, so a repetition later in Codigos is skipped instead
            // of inserted twice.
            existentes.insert(chave);
            novas.append(codigo);
        }
    });
    return novas;
}

void ExcluirPadronizacao(TdmGlobal& Global, int Codigo)
{
    int guardada = 0;
    Lixeira::TCopia copia(Lixeira::TTipo::Padronizacao, u"Padronizações bloqueadas"_s);
    Global.sqlConn->Transacao([&](QSqlDatabase& db) {
        // Starts a fresh copy on each pass; the one built outside exists only so that the variable
        // can be declared there.
        copia = Lixeira::TCopia(Lixeira::TTipo::Padronizacao, u"Padronizações bloqueadas"_s);
        Lixeira::CopiarPadronizacao(db, copia, Codigo);
        // The row count is deliberately not required here: a variant that is already gone passes
        // without error, unlike in the photo writes. In that case nothing is copied, guardada
        // stays 0 and no notice is queued.
        Executar(db, u"DELETE FROM PADRONIZ_PRODUTO WHERE COD_PP=:COD_PP"_s, {{u":COD_PP"_s, Codigo}});
        guardada = copia.Vazia() ? 0 : copia.Gravar(db, Global);
        if (guardada)
            Global.sqlConn->AposConfirmar(
                [guardada, d = copia.Descricao] { Lixeira::Avisar({guardada}, d); });
    });
}

void GravarFotoPadronizacao(TdmGlobal& Global, const QString& Produto, const QString& Padronizacao,
                            const QByteArray& Imagem, const QByteArray& Thumb)
{
    // The check comes after the transaction has ended, which is enough here: a count of 0 means
    // the single UPDATE changed nothing that would need undoing.
    ExigirPadronizacao(ExecutarSozinho(
        Global.sqlConn,
        u"UPDATE PADRONIZ_PRODUTO SET IMAGEM_PP=:IMAGEM, THUMB_PP=:THUMB WHERE PRODUTO_PP=:PRODUTO "
        "AND PADRONIZ_PP=:PADRONIZ"_s,
        {{u":IMAGEM"_s, Imagem},
         {u":THUMB"_s, Thumb},
         {u":PRODUTO"_s, Produto},
         {u":PADRONIZ"_s, Padronizacao}}));
}

void RemoverFotoPadronizacao(TdmGlobal& Global, const QString& Produto, const QString& Padronizacao)
{
    int guardada = 0;
    Lixeira::TCopia copia(Lixeira::TTipo::Foto, u"Fotos"_s);
    Global.sqlConn->Transacao([&](QSqlDatabase& db) {
        copia = Lixeira::TCopia(Lixeira::TTipo::Foto, u"Fotos"_s);
        // Must run before the UPDATE, which wipes the very bytes being copied.
        Lixeira::CopiarFoto(db, copia, Produto, Padronizacao);
        // Checked inside the block and before Gravar, so a variant that has disappeared raises the
        // error without leaving an entry in the trash.
        ExigirPadronizacao(Executar(
            db,
            u"UPDATE PADRONIZ_PRODUTO SET THUMB_PP = NULL, IMAGEM_PP = NULL, DT_ALTER_PP = CURRENT_TIMESTAMP "
            "WHERE PRODUTO_PP = :PRODUTO AND PADRONIZ_PP = :PADRON"_s,
            {{u":PRODUTO"_s, Produto}, {u":PADRON"_s, Padronizacao}}));
        guardada = copia.Vazia() ? 0 : copia.Gravar(db, Global);
        if (guardada)
            Global.sqlConn->AposConfirmar(
                [guardada, d = copia.Descricao] { Lixeira::Avisar({guardada}, d); });
    });
}

void ExibirPadronizacao(TdmGlobal& Global, const QString& Produto, const QString& Padronizacao, bool Exibir)
{
    // One parameter list serves the three updates below, which is why they all use the names
    // :VALOR, :PRODUTO and :PADRON.
    const TParametros p{
        {u":VALOR"_s, Exibir ? u"S"_s : u"N"_s}, {u":PRODUTO"_s, Produto}, {u":PADRON"_s, Padronizacao}};
    Global.sqlConn->Transacao([&](QSqlDatabase& db) {
        // What the action changes is judged against the stored flag, not the window's copy of it: a
        // variant already hidden, or already shown (an empty flag is shown), is left as it is with
        // everything under it, so that a detail someone published or hid by itself keeps its flag.
        const int alteradas =
            Executar(db,
                     u"UPDATE PADRONIZ_PRODUTO SET ENVIAR_ZIVOVERO_PP = :VALOR, DT_ALTER_PP = "
                     "CURRENT_TIMESTAMP WHERE PRODUTO_PP = :PRODUTO AND PADRONIZ_PP = :PADRON AND "
                     "COALESCE(ENVIAR_ZIVOVERO_PP, 'S') IS DISTINCT FROM :VALOR"_s,
                     p);
        // Zero rows has two meanings: the flag already had this value, or the variant no longer
        // exists. With an empty flag and Exibir true, COALESCE gives 'S', nothing changes, the
        // count below finds the row and the block ends quietly. With an empty flag and Exibir
        // false, 'S' differs from 'N', so the row is updated and this branch is skipped.
        if (alteradas == 0) {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            TKvConnection::Verificar(q, q.prepare(u"SELECT COUNT(*) FROM PADRONIZ_PRODUTO WHERE PRODUTO_PP = "
                                                  ":PRODUTO AND PADRONIZ_PP = :PADRON"_s));
            q.bindValue(u":PRODUTO"_s, Produto);
            q.bindValue(u":PADRON"_s, Padronizacao);
            const int existentes = TKvConnection::Executar(q, true) ? q.value(0).toInt() : 0;
            q.finish();
            ExigirPadronizacao(existentes);
            // Leaves the block before the two updates below, which is what keeps individually set
            // flags of details and callouts intact.
            return;
        }
        // The database carries a changed flag over to the variant's details, but not a first value
        // written over an empty one (a comparison with null is never true): details that still
        // differ get the value here. Details already equal are left untouched.
        Executar(db,
                 u"UPDATE DETALHE SET ENVIAR_ZIVOVERO_DT = :VALOR WHERE PROD_DT = :PRODUTO AND "
                 "PADRONIZ_DT = :PADRON AND ENVIAR_ZIVOVERO_DT IS DISTINCT FROM :VALOR"_s,
                 p);
        // The same for the callouts of those details: the database passes a detail's flag on only
        // when it changes from a value, so callouts of a detail whose flag was empty stay behind.
        Executar(db,
                 u"UPDATE DETALHE_INFORMATIVO SET ENVIAR_ZIVOVERO_IF = :VALOR WHERE DETALHE_IF IN (SELECT "
                 "COD_DT FROM DETALHE WHERE PROD_DT = :PRODUTO AND PADRONIZ_DT = :PADRON) AND "
                 "ENVIAR_ZIVOVERO_IF IS DISTINCT FROM :VALOR"_s,
                 p);
    });
}

// Both subqueries read the source variant while the outer WHERE picks the targets. A source that
// has a photo is not a target itself, because its IMAGEM_PP is not NULL. A result of 0 is not
// treated as an error: it is what a product whose variants all have photos gives.
int CopiarFotoPadronizacao(TdmGlobal& Global, const QString& Produto, const QString& Padronizacao)
{
    return ExecutarSozinho(
        Global.sqlConn,
        u"UPDATE PADRONIZ_PRODUTO SET "
        "IMAGEM_PP = (SELECT S.IMAGEM_PP FROM PADRONIZ_PRODUTO S WHERE S.PRODUTO_PP = :PRODUTO AND "
        "S.PADRONIZ_PP = :PADRON), "
        "THUMB_PP = (SELECT S.THUMB_PP FROM PADRONIZ_PRODUTO S WHERE S.PRODUTO_PP = :PRODUTO AND "
        "S.PADRONIZ_PP = :PADRON) "
        "WHERE PRODUTO_PP = :PRODUTO AND IMAGEM_PP IS NULL"_s,
        {{u":PRODUTO"_s, Produto}, {u":PADRON"_s, Padronizacao}});
}

void GravarDescricaoProduto(TdmGlobal& Global, const QString& Produto, const QString& Texto,
                            const std::optional<QString>& Antigo)
{
    Global.sqlConn->Transacao([&](QSqlDatabase& db) {
        // PRODUTO has no change stamp kept by the database: the text itself tells whether someone
        // else changed it (NULL and empty read alike in the window).
        QString sql = u"UPDATE PRODUTO SET TEXT_PR = {{:TEXTO TEXT_PR}} WHERE COD_PR = :PRODUTO"_s;
        TParametros p{{u":TEXTO"_s, Texto}, {u":PRODUTO"_s, Produto}};
        // With Antigo the comparison is part of the UPDATE itself, so no change can slip in
        // between checking the text and writing it. Without it the text is overwritten
        // unconditionally.
        if (Antigo) {
            sql += u" AND COALESCE({{TEXT_PR}}, '') = {{:ANTIGO TEXT_PR}}"_s;
            // A null text would travel as NULL and match nothing.
            p.append({u":ANTIGO"_s, Antigo->isNull() ? u""_s : *Antigo});
        }
        // When no row matched, reading the product again tells why. If the window opened "A" and
        // the row now holds "B", the UPDATE matches nothing, DescricaoProduto returns "B" and the
        // error is Alterado; if it returns nullopt, the product is gone and the error is Removido.
        if (Executar(db, sql, p) > 0)
            return;
        if (!DescricaoProduto(Global, Produto))
            throw TErroBanco(u"Este produto foi removido do catálogo por outro usuário."_s,
                             TTipoErroBanco::Removido);
        throw TErroBanco(
            u"A descrição deste produto foi alterada por outro usuário depois que você a abriu."_s,
            TTipoErroBanco::Alterado);
    });
}

std::optional<QString> DescricaoProduto(TdmGlobal& Global, const QString& Produto)
{
    std::optional<QString> r;
    Global.sqlConn->Leitura([&](QSqlDatabase& db) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        // Prepared through TextoBanco because the statement contains a {{...}} mark, which is not
        // SQL and has to be expanded first; the queries here that call prepare directly have no
        // such marks.
        TextoBanco::Preparar(q, db,
                             u"SELECT COALESCE({{TEXT_PR}}, '') FROM PRODUTO WHERE COD_PR = :PRODUTO"_s,
                             {{u":PRODUTO"_s, Produto}});
        // r is set only when a row came back, so a missing product stays nullopt while an empty
        // description becomes a present but empty string. Callers must test the optional, not the
        // text.
        if (TKvConnection::Executar(q, true))
            r = q.value(0).toString();
        q.finish();
    });
    return r;
}

// Variants and photos read by the photos page and the folder intake.
QList<TPadronizacaoFoto> PadronizacoesDoProduto(TdmGlobal& Global, const QString& Produto)
{
    // Leaves IMAGEM_PP out, so a list of variants loads only thumbnails; the full picture is
    // fetched one at a time by FotoPadronizacao.
    TKvQuery q(Global.sqlConn,
               u"SELECT PRODUTO_PP, THUMB_PP, DT_ALTER_PP, PADRONIZ_PP, RESOLUCAO_PP, ENVIAR_ZIVOVERO_PP "
               "FROM PADRONIZ_PRODUTO WHERE PRODUTO_PP = :PRODUTO ORDER BY PADRONIZ_PP"_s);
    q.SetParam(u"PRODUTO"_s, Produto);
    q.Open();
    QList<TPadronizacaoFoto> r;
    r.reserve(q.RecordCount());
    for (q.First(); !q.Eof(); q.Next()) {
        TPadronizacaoFoto p;
        p.Padronizacao = q.AsString(u"PADRONIZ_PP"_s);
        // Tested before reading, so that a NULL thumbnail stays nullopt and is not confused with a
        // stored value of zero bytes.
        if (!q.IsNull(u"THUMB_PP"_s))
            p.Thumb = q.AsBytes(u"THUMB_PP"_s);
        // Only "N" hides. An empty flag reads as shown, the same rule as the COALESCE to 'S' in
        // ExibirPadronizacao; the two must stay in step.
        p.Oculta = q.AsString(u"ENVIAR_ZIVOVERO_PP"_s) == u"N"_s;
        r.append(std::move(p));
    }
    return r;
}

QByteArray FotoPadronizacao(TdmGlobal& Global, const QString& Produto, const QString& Padronizacao)
{
    TKvQuery q(Global.sqlConn,
               u"SELECT IMAGEM_PP FROM PADRONIZ_PRODUTO WHERE PRODUTO_PP=:PRODUTO AND PADRONIZ_PP=:PADRON"_s);
    q.SetParam(u"PRODUTO"_s, Produto);
    q.SetParam(u"PADRON"_s, Padronizacao);
    q.Open();
    // A missing row gives the same empty array as a missing photo, so the result cannot be used to
    // check whether the variant exists.
    return q.IsEmpty() ? QByteArray() : q.AsBytes(u"IMAGEM_PP"_s);
}

}  // namespace Catalogo

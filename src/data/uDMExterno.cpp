#include "uDMExterno.h"

#include "uCp1252.h"
#include "uDmGLobal.h"
#include "uFuncoes.h"
#include "uIniFile.h"

#include <QFile>
#include <QSqlQuery>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

TdmExterno::TdmExterno(TdmGlobal* global, QObject* parent) : QObject(parent), FGlobal(global)
{
    static int instancia = 0;
    sqlConn = new TKvConnection(QStringLiteral("erp_%1").arg(++instancia), this);
    sqlConn->BeforeConnect = [this] { sqlConnBeforeConnect(); };
    sqlConn->AfterConnect = [this] { sqlConnAfterConnect(); };
    FGlobal->ConexaoERP = sqlConn;

    auto e = [this](TKvQuery& q, const char* sql) { q = TKvQuery(sqlConn, QString::fromUtf8(sql)); };
    e(sqlLinhas,
      "SELECT COD_TA AS CODIGO,DESC_TA AS DESCRICAO FROM TABELA WHERE NUM_TA='05' ORDER BY DESC_TA");
    e(sqlGrupos,
      "SELECT COD_TA AS CODIGO,DESC_TA AS DESCRICAO FROM TABELA WHERE NUM_TA='06' ORDER BY DESC_TA");
    e(sqlMarcas,
      "SELECT COD_TA AS CODIGO,DESC_TA AS DESCRICAO FROM TABELA WHERE NUM_TA='70' ORDER BY DESC_TA");
    e(sqlColecao,
      "SELECT COD_TA AS CODIGO,DESC_TA AS DESCRICAO FROM TABELA WHERE NUM_TA='03' ORDER BY DESC_TA");
    e(sqlProdutoInfo,
      "SELECT COLECAO_PR, GRUPO_PR, LINHA_PR, MARCA_PR, MARCA.DESC_TA AS MARCA_DESCRICAO, LINHA.DESC_TA AS "
      "LINHA_DESCRICAO, COLECAO.DESC_TA AS COLECAO_DESCRICAO, GRUPO.DESC_TA AS GRUPO_DESCRICAO, EMLINHA_PR\n"
      "FROM PRODUTO\n"
      "LEFT OUTER JOIN TABELA MARCA ON (MARCA.NUM_TA = '70' AND MARCA.COD_TA=PRODUTO.MARCA_PR)\n"
      "LEFT OUTER JOIN TABELA LINHA ON (LINHA.NUM_TA = '05' AND LINHA.COD_TA=PRODUTO.LINHA_PR)\n"
      "LEFT OUTER JOIN TABELA COLECAO ON (COLECAO.NUM_TA = '03' AND COLECAO.COD_TA=PRODUTO.COLECAO_PR)\n"
      "LEFT OUTER JOIN TABELA GRUPO ON (GRUPO.NUM_TA = '06' AND GRUPO.COD_TA=PRODUTO.GRUPO_PR)\n"
      "WHERE COD_PR=:PRODUTO");
    e(sqlProdutoPadroniz,
      "SELECT DISTINCT PADRONIZ_PP AS CODIGO, PA.DESC_PA AS DESCRICAO FROM PADRONIZ_PRODUTO PP\n"
      "LEFT OUTER JOIN PADRONIZ PA ON (PA.CODIGO_PA = PP.PADRONIZ_PP AND PA.PROD_PA = PP.PROD_PP)\n"
      "WHERE PROD_PP=:PRODUTO AND (BLOQUEIO_CADASTRO_PP <> 'S' or BLOQUEIO_CADASTRO_PP is null) AND "
      "(PP.CRIADA_PERSONALIZACAO_PP <> 'S' or PP.CRIADA_PERSONALIZACAO_PP is null)");
    e(sqlPadronDescr,
      "SELECT DESC_PP AS DESC_PA FROM PADRONIZ_PRODUTO WHERE PROD_PP=:PRODUTO AND PADRONIZ_PP =:PADRON");
    e(sqlPesquisarPadronizacao, "SELECT PADRONIZ_PP,PROD_PP,BLOQUEIO_CADASTRO_PP FROM PADRONIZ_PRODUTO WHERE "
                                "PROD_PP=:PRODUTO AND PADRONIZ_PP=:PADRONIZACAO");
    e(sqlNumeracao,
      "SELECT TAMANHOS.DESC_TA TAMANHO_PR,TAM_INI_PR,TAM_FIM_PR FROM PRODUTO\n"
      "LEFT JOIN TABELA TAMANHOS ON PRODUTO.TAMANHO_PR = TAMANHOS.COD_TA AND TAMANHOS.NUM_TA = '22'\n"
      "WHERE COD_PR=:PRODUTO");
    e(sqlNumeracaoBloqueio, "SELECT TAM_TB FROM PADRONIZ_PRODUTO_TAM_BLOQ WHERE PADRONIZ_TB = :PADRON AND "
                            "PROD_TB=:PRODUTO AND TAM_TB=:TAM");
    e(sqlCaixa, "SELECT DISTINCT PG.COD_PG, PG.PROD_PG, PG.TIPO_PG, PG.DESCRICAO_PG FROM PADRONIZ_GRADE PG\n"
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
    e(sqlNumeracaoOrdem, "SELECT MAX(ORDEM_GN) AS ORDEM FROM PADRONIZ_GRADE_NUMERO WHERE GRADE_GN=:CAIXA");
    e(sqlParametro, "SELECT VALOR_PA FROM PARAM WHERE GRUPO_PA = :GRUPO AND PARAM_PA = :PARAM");
}

TdmExterno::~TdmExterno()
{
    if (FGlobal && FGlobal->ConexaoERP == sqlConn)
        FGlobal->ConexaoERP = nullptr;
}

void TdmExterno::sqlConnBeforeConnect()
{
    if (!QFile::exists(FGlobal->ArquivoParametros()))
        return;
    const TIniFile ini(FGlobal->ArquivoParametros());
    const QString db = ini.ReadString(u"Paths"_s, u"DB"_s, QString());
    const QByteArray guardado = FGlobal->getSenha();
    if (guardado.isEmpty() || FGlobal->EnterModo) {
        sqlConn->DatabaseName = db;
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
    if (!sqlParametro.IsEmpty())
        r = sqlParametro.AsString(u"VALOR_PA"_s);
    return r;
}

int TdmExterno::Generator(const QString& nome, int incremento)
{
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
    sqlProdutoPadroniz.First();
    return r;
}

QString TdmExterno::PadronizacaoDescricao(const QString& prod, const QString& padron)
{
    sqlPadronDescr.Close();
    sqlPadronDescr.SetParam(u"PRODUTO"_s, prod);
    sqlPadronDescr.SetParam(u"PADRON"_s, padron);
    sqlPadronDescr.Open();
    return sqlPadronDescr.IsEmpty() ? QString() : sqlPadronDescr.AsString(u"DESC_PA"_s);
}

TNumeracao TdmExterno::GradePadronizacao(const QString& prod, const QString& pad)
{
    TNumeracao r;
    sqlNumeracao.Close();
    sqlNumeracao.SetParam(u"PRODUTO"_s, prod);
    sqlNumeracao.Open();
    if (sqlNumeracao.IsEmpty())
        return r;
    const QString lista = sqlNumeracao.AsString(u"TAMANHO_PR"_s);
    const QStringList tamanhos = lista.isEmpty() ? QStringList() : lista.split(u' ');
    const QString ini = sqlNumeracao.AsString(u"TAM_INI_PR"_s);
    const QString fim = sqlNumeracao.AsString(u"TAM_FIM_PR"_s);
    int inicio = 0, termino = int(tamanhos.size()) - 1;
    for (int i = 0; i < tamanhos.size(); ++i) {
        if (tamanhos[i] == ini)
            inicio = i;
        if (tamanhos[i] == fim)
            termino = i;
    }
    for (int i = inicio; i <= termino && i < tamanhos.size(); ++i) {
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
            g.Numeracao = GradePadronizacao(produto, QString());
            for (TNumero& n : g.Numeracao) {
                sqlNumeracaoQuantidade.Close();
                sqlNumeracaoQuantidade.SetParam(u"GRADE"_s, c.Codigo);
                sqlNumeracaoQuantidade.SetParam(u"NUMERO"_s, n.Numero);
                sqlNumeracaoQuantidade.SetParam(u"ORDEM"_s, ordem);
                sqlNumeracaoQuantidade.Open();
                if (!sqlNumeracaoQuantidade.IsEmpty())
                    n.Quantidade =
                        int(std::lround(sqlNumeracaoQuantidade.Field(u"QUANTIDADE_GN"_s).toDouble()));
            }
            c.Grades.append(g);
        }
        r.append(c);
    }
    return r;
}

int TdmExterno::InserirCaixa(const QString& produto, const QString& descricao, QString* erro)
{
    try {
        const int codigo = Generator(u"COD_PADRONIZ_GRADE"_s, 1);
        if (codigo < 0)
            return -1;
        TKvQuery q(sqlConn, u"INSERT INTO PADRONIZ_GRADE (COD_PG,PROD_PG,DESCRICAO_PG,TIPO_PG) VALUES "
                            "(:CODIGO,:PRODUTO,:DESCRICAO,'G')"_s);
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

void TdmExterno::AtualizarCaixa(int codigo, const QString& descricao, const QString& tipo)
{
    if (codigo <= 0)
        return;
    TKvQuery q(
        sqlConn,
        tipo.isEmpty()
            ? u"UPDATE PADRONIZ_GRADE SET DESCRICAO_PG=:DESCRICAO WHERE COD_PG=:CODIGO"_s
            : u"UPDATE PADRONIZ_GRADE SET DESCRICAO_PG=:DESCRICAO ,TIPO_PG = :TIPO WHERE COD_PG=:CODIGO"_s);
    q.SetParam(u"DESCRICAO"_s, descricao);
    if (!tipo.isEmpty())
        q.SetParam(u"TIPO"_s, tipo);
    q.SetParam(u"CODIGO"_s, codigo);
    q.ExecSQL();
}

void TdmExterno::ExcluirCaixa(int codigo)
{
    if (codigo <= 0)
        return;
    // The grid rows go first, so a failure never leaves rows without their box.
    sqlConn->Transacao([&](QSqlDatabase& db) {
        for (const QString& sql : {u"DELETE FROM PADRONIZ_GRADE_NUMERO WHERE GRADE_GN=:CODIGO"_s,
                                   u"DELETE FROM PADRONIZ_GRADE WHERE COD_PG=:CODIGO"_s}) {
            QSqlQuery q(db);
            TKvConnection::Verificar(q, q.prepare(sql));
            q.bindValue(u":CODIGO"_s, codigo);
            TKvConnection::Executar(q);
            q.finish();
        }
    });
}

int TdmExterno::InserirCaixaGrade(int caixa, const TNumeracao& numeracao)
{
    sqlNumeracaoOrdem.Close();
    sqlNumeracaoOrdem.SetParam(u"CAIXA"_s, caixa);
    sqlNumeracaoOrdem.Open();
    if (sqlNumeracaoOrdem.IsEmpty())
        return -1;
    const int ordem = sqlNumeracaoOrdem.AsInteger(u"ORDEM"_s) + 1;
    sqlConn->Transacao([&](QSqlDatabase& db) {
        QSqlQuery q(db);
        TKvConnection::Verificar(
            q,
            q.prepare(u"INSERT INTO PADRONIZ_GRADE_NUMERO (GRADE_GN,ORDEM_GN,NUMERO_GN,QUANTIDADE_GN) VALUES "
                      "(:CAIXA,:ORDEM,:NUMERO,0)"_s));
        for (const TNumero& n : numeracao) {
            q.bindValue(u":CAIXA"_s, caixa);
            q.bindValue(u":ORDEM"_s, ordem);
            q.bindValue(u":NUMERO"_s, n.Numero);
            TKvConnection::Executar(q);
        }
        q.finish();
    });
    return ordem;
}

void TdmExterno::AtualizarCaixaNumero(int caixa, int ordem, const QString& numero, double quantidade)
{
    if (caixa <= 0)
        return;
    // A size without a stored row (a size added to the product's range later, or a row written by
    // another program) gets its row instead of losing the quantity.
    TKvQuery q(
        sqlConn,
        u"UPDATE OR INSERT INTO PADRONIZ_GRADE_NUMERO (GRADE_GN,ORDEM_GN,NUMERO_GN,QUANTIDADE_GN) VALUES "
        "(:CAIXA,:ORDEM,:NUMERO,:QUANTIDADE) MATCHING (GRADE_GN,ORDEM_GN,NUMERO_GN)"_s);
    q.SetParam(u"QUANTIDADE"_s, quantidade);
    q.SetParam(u"CAIXA"_s, caixa);
    q.SetParam(u"ORDEM"_s, ordem);
    q.SetParam(u"NUMERO"_s, numero);
    q.ExecSQL();
}

void TdmExterno::ExcluirGaixaGrade(int caixa, int ordem)
{
    TKvQuery q(sqlConn, u"DELETE FROM PADRONIZ_GRADE_NUMERO WHERE GRADE_GN=:CAIXA AND ORDEM_GN=:ORDEM"_s);
    q.SetParam(u"CAIXA"_s, caixa);
    q.SetParam(u"ORDEM"_s, ordem);
    q.ExecSQL();
}

#include "uDmGLobal.h"

#include "uCp1252.h"
#include "uTextoBanco.h"
#include "uFuncoes.h"
#include "uIniFile.h"
#include "uImagens.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlQuery>
#include <cstdio>

TdmGlobal::TdmGlobal(const QString& appDir, QObject* parent)
    : QObject(parent), Versao(QStringLiteral(GALVORA_VERSAO)), FAppDir(appDir),
      FInstalacao(TInstalacao::Ler(appDir))
{
    static int instancia = 0;
    ++instancia;
    sqlConn = new TKvConnection(QStringLiteral("catalogo_%1").arg(instancia), this);
    sqlConnAcesso = new TKvConnection(QStringLiteral("acesso_%1").arg(instancia), this);
    sqlConn->BeforeConnect = [this] { sqlConnBeforeConnect(); };
    sqlConn->AfterConnect = [this] { sqlConnAfterConnect(); };
    sqlConnAcesso->BeforeConnect = [this] { sqlConnAcessoBeforeConnect(); };

    Scripts::CarregarAtualizacoes(Atualizacoes);
    Scripts::CarregarTabelas(Tabelas);

    auto c = [this](TKvQuery& q, const char* sql) { q = TKvQuery(sqlConn, QString::fromUtf8(sql)); };
    auto a = [this](TKvQuery& q, const char* sql) { q = TKvQuery(sqlConnAcesso, QString::fromUtf8(sql)); };
    c(sqlProdutos, "select COD_PR,DT_ALTER_PR,{{TEXT_PR}} from produto order by COD_PR");
    c(sqlPadronizacao,
      "SELECT PRODUTO_PP, THUMB_PP, DT_ALTER_PP, PADRONIZ_PP, RESOLUCAO_PP, ENVIAR_ZIVOVERO_PP "
      "FROM PADRONIZ_PRODUTO WHERE PRODUTO_PP = :PRODUTO ORDER BY PADRONIZ_PP");
    const char* tabela = "SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE ((RDB$SYSTEM_FLAG=0) OR "
                         "(RDB$SYSTEM_FLAG IS NULL)) AND (RDB$VIEW_SOURCE IS NULL) AND "
                         "(RDB$RELATION_NAME =:TABELA) ORDER BY RDB$RELATION_NAME";
    c(sqlTabela, tabela);
    a(sqlTabelaAcesso, tabela);
    c(sqlVerificarAtualizacao, "SELECT CODIGO FROM ATUALIZACOES WHERE CODIGO = :CODIGO");
    c(sqlGerarThumbs, "");
    c(sqlImagemPad,
      "SELECT IMAGEM_PP FROM PADRONIZ_PRODUTO WHERE PRODUTO_PP=:PRODUTO AND PADRONIZ_PP=:PADRON");
    c(sqlThumbRef,
      "SELECT FIRST 1 THUMB_PP FROM PADRONIZ_PRODUTO WHERE PRODUTO_PP=:PRODUTO AND NOT THUMB_PP IS NULL "
      "ORDER BY PADRONIZ_PP");
    c(sqlDetalhes,
      "SELECT COD_DT, PROD_DT, PADRONIZ_DT, {{DESCRICAO_DT}}, TODAS_PADRONIZACOES_DT, DT_ALTER_DT, "
      "RESOLUCAO_DT, CASE WHEN TIPO_DT = '3' THEN (SELECT FIRST 1 THUMB FROM DETALHE360 WHERE "
      "DETALHE360.DETALHE = DETALHE.COD_DT AND LINHA = 1 AND COLUNA = 1) ELSE THUMB_DT END AS THUMB_DT, "
      "TIPO_DT, ENVIAR_ZIVOVERO_DT FROM DETALHE WHERE (PROD_DT=:PRODUTO AND "
      "PADRONIZ_DT=:PADRON) OR (PROD_DT=:PRODUTO AND TODAS_PADRONIZACOES_DT='S') OR "
      "(TODAS_PADRONIZACOES_DT='I') ORDER BY DETALHE.COD_DT");
    c(sqlThumbDetalhe, "SELECT THUMB_DT FROM DETALHE WHERE COD_DT=:CODIGO");
    c(sqlDetalheImagem, "SELECT IMAGEM_DT FROM DETALHE WHERE COD_DT=:CODIGO");
    c(sqlAtualizarDetalhe, "UPDATE DETALHE SET IMAGEM_DT=:IMAGEM, THUMB_DT=:THUMB WHERE COD_DT=:CODIGO");
    c(sqlAtualizarVideo, "UPDATE DETALHE SET IMAGEM_DT=:IMAGEM, EXTENSAO_DT=:EXTENSAO WHERE COD_DT=:CODIGO");
    c(sqlDetalheInfo, "SELECT * FROM DETALHE_INFORMATIVO WHERE COD_IF = :CODIGO");
    c(sqlDetalheInfos, "SELECT * FROM DETALHE_INFORMATIVO WHERE DETALHE_IF = :DETALHE");
    c(sqlDetalhes360, "SELECT * FROM DETALHE360 WHERE ID=-1");
    c(sqlDetalhe360Images,
      "SELECT ID,COLUNA,IMAGEM,THUMB FROM DETALHE360 WHERE DETALHE=:DETALHE AND LINHA = 1 "
      "ORDER BY COLUNA");
    c(sqlAtualizarDetalhe360, "UPDATE DETALHE360 SET IMAGEM=:IMAGEM, THUMB=:THUMB WHERE ID=:CODIGO");
    c(sqlMarketing, "SELECT COD_MK, {{DESCRICAO_MK}}, DT_ALTER_MK, RESOLUCAO_MK, EXTENSAO_MK, TIPO_MK, "
                    "ENVIAR_ZIVOVERO_MK FROM MARKETING");
    c(sqlThumbMarketing, "SELECT THUMB_MK FROM MARKETING WHERE COD_MK=:CODIGO");
    c(sqlMarketingImagem, "SELECT IMAGEM_MK FROM MARKETING WHERE COD_MK=:CODIGO");
    c(sqlAtualizarImagemMark, "UPDATE MARKETING SET IMAGEM_MK=:IMAGEM, THUMB_MK=:THUMB WHERE COD_MK=:CODIGO");
    c(sqlAtualizarVideoMark,
      "UPDATE MARKETING SET IMAGEM_MK=:IMAGEM, EXTENSAO_MK=:EXTENSAO WHERE COD_MK=:CODIGO");
    c(sqlExcluirPadronizacoesBloqueadas, "SELECT COD_PP,PRODUTO_PP,PADRONIZ_PP FROM PADRONIZ_PRODUTO");
    c(sqlHoraServidor, "SELECT CURRENT_TIMESTAMP AS DATAHORA FROM RDB$DATABASE");
    // The stored forms and the stored ERP location are bytes written by the legacy programs through
    // a Windows-1252 (or NONE) connection; five byte values have no character there and would not
    // survive the trip through this UTF8 connection. Both are therefore compared and read as
    // OCTETS: the computed form goes in as a binary BLOB, the location comes back as one. Trailing
    // blanks don't count (a CHAR column pads with them), as in any comparison of text.
    a(sqlLogin,
      "SELECT {{NOME_US}},SENHA_US,{{GRUPOS_US}} FROM USUARIOS WHERE NOME_US = {{:NOME NOME_US}} AND "
      "TRIM(TRAILING x'20' FROM CAST(SENHA_US AS VARCHAR(32765) CHARACTER SET OCTETS)) = "
      "TRIM(TRAILING x'20' FROM CAST(CAST(:SENHA AS BLOB SUB_TYPE 0) AS VARCHAR(32765) CHARACTER "
      "SET OCTETS))");
    a(sqlPermissoes, "SELECT * FROM OPCOES WHERE :GRUPOS LIKE '%'||GRUPO_OP||'%' AND OPCAO_OP = 'Galvora1'");
    a(sqlSenha, "SELECT CAST(CAST(SENHA AS VARCHAR(32765) CHARACTER SET OCTETS) AS BLOB SUB_TYPE 0) AS SENHA "
                "FROM BD_PRINCIPAL;");
}

TdmGlobal::~TdmGlobal() = default;

QString TdmGlobal::ArquivoParametros() const
{
    return QDir(FAppDir).filePath(QStringLiteral("Parametros.ini"));
}

QString TdmGlobal::SenhaSelecionada() const
{
    // A file that is there but can't be read would otherwise read as empty: "no database
    // configured", which sends the user looking in the wrong place.
    {
        QFile f(ArquivoParametros());
        const QFileInfo i(f);
        if (i.exists() && (i.isDir() || !f.open(QIODevice::ReadOnly)))
            throw TErroBanco(QStringLiteral("O arquivo %1 existe, mas não pode ser lido (%2). Verifique as "
                                            "permissões do arquivo.")
                                 .arg(QDir::toNativeSeparators(ArquivoParametros()),
                                      i.isDir() ? QStringLiteral("é uma pasta")
                                                : QStringLiteral("sem permissão de leitura")));
    }
    const TIniFile ini(ArquivoParametros());
    // Every connection reads its login here, so here too it learns how NONE columns are read.
    TextoBanco::setCharsetNone(
        ini.ReadString(QStringLiteral("Banco"), QStringLiteral("CharsetNone"), QString()));
    return FInstalacao.SenhaPorChave(ini.ReadInteger(QStringLiteral("Banco"), QStringLiteral("Chave"), -1));
}

void TdmGlobal::sqlConnBeforeConnect()
{
    if (!QFile::exists(ArquivoParametros()) && ConfigurarBanco)
        ConfigurarBanco();
    if (!QFile::exists(ArquivoParametros()))
        return;
    const TLocalBanco local = LocalCatalogo();
    sqlConn->DatabaseName = local.Banco;
    sqlConn->Password = local.Senha;
}

TLocalBanco TdmGlobal::LocalCatalogo() const
{
    if (!QFile::exists(ArquivoParametros()))
        return {};
    const TIniFile ini(ArquivoParametros());
    return {ini.ReadString(QStringLiteral("Paths"), QStringLiteral("DB_ZIVOVERO"), QString()),
            sqlConn->UserName, SenhaSelecionada()};
}

void TdmGlobal::sqlConnAcessoBeforeConnect()
{
    if (!QFile::exists(ArquivoParametros()))
        return;
    const TIniFile ini(ArquivoParametros());
    sqlConnAcesso->DatabaseName =
        ini.ReadString(QStringLiteral("Paths"), QStringLiteral("ACESSO"), QString());
    sqlConnAcesso->Password = SenhaSelecionada();
}

void TdmGlobal::sqlConnAfterConnect()
{
    // The applied scripts, read once for the catalog's pass and the ERP's that follows it; a
    // database without the table (a new one) gets it first.
    FAplicadosNaAbertura = LerAplicados();
    if (!FAplicadosNaAbertura)
        CriarTabelaAtualizacoes();
    AtualizarScripts(sqlConn);
}

std::optional<QSet<int>> TdmGlobal::LerAplicados()
{
    try {
        QSet<int> r;
        TKvQuery todos(sqlConn, QStringLiteral("SELECT CODIGO FROM ATUALIZACOES"));
        todos.Open();
        for (todos.First(); !todos.Eof(); todos.Next())
            r.insert(todos.AsInteger(QStringLiteral("CODIGO")));
        return r;
    } catch (const TErroBanco&) {
        return std::nullopt;
    }
}

int TdmGlobal::Generator(const QString& nome, int incremento)
{
    return ::Generator(*sqlConn, nome, incremento);
}

QDateTime TdmGlobal::HoraServidor()
{
    sqlHoraServidor.Reopen();
    return sqlHoraServidor.Field(QStringLiteral("DATAHORA")).toDateTime();
}

bool TdmGlobal::tabelaExiste(const QString& tabela)
{
    sqlTabela.Close();
    sqlTabela.SetParam(QStringLiteral("TABELA"), tabela);
    sqlTabela.Open();
    return !sqlTabela.IsEmpty();
}

bool TdmGlobal::tabelaExisteAcesso(const QString& tabela)
{
    sqlTabelaAcesso.Close();
    sqlTabelaAcesso.SetParam(QStringLiteral("TABELA"), tabela);
    sqlTabelaAcesso.Open();
    return !sqlTabelaAcesso.IsEmpty();
}

QByteArray TdmGlobal::getSenha()
{
    if (!tabelaExisteAcesso(QStringLiteral("BD_PRINCIPAL")))
        return QByteArray();
    sqlSenha.Reopen();
    if (sqlSenha.IsEmpty())
        return QByteArray();
    return sqlSenha.AsBytes(QStringLiteral("SENHA"));
}

QByteArray TdmGlobal::FormatarSenhaInstalacao(const QByteArray& usuario, const QByteArray& senha) const
{
    return FormatarSenha(usuario, senha, FInstalacao.ListaA, FInstalacao.ListaB);
}

bool TdmGlobal::validarLogin(const QString& usuario, const QString& senha)
{
    const QByteArray forma = FormatarSenhaInstalacao(Cp1252::encode(usuario), Cp1252::encode(senha));
    sqlLogin.Close();
    sqlLogin.SetParam(QStringLiteral("NOME"), usuario);
    sqlLogin.SetParam(QStringLiteral("SENHA"), forma);
    sqlLogin.Open();
    return !sqlLogin.IsEmpty();
}

bool TdmGlobal::validarPermissao(const QString& grupo)
{
    if (grupo == QStringLiteral("MASTER"))
        return true;
    sqlPermissoes.Close();
    sqlPermissoes.SetParam(QStringLiteral("GRUPOS"), grupo);
    sqlPermissoes.Open();
    return !sqlPermissoes.IsEmpty();
}

void TdmGlobal::CriarTabelaAtualizacoes()
{
    if (!tabelaExiste(QStringLiteral("ATUALIZACOES"))) {
        ++ScriptsExecutados;
        sqlConn->ExecutarTexto(Tabelas.List[0].Texto());
    }
}

void TdmGlobal::aplicarItem(TKvConnection* conexao, const TKvUpdateItem& item, bool* scriptExecutado)
{
    *scriptExecutado = false;
    ++ScriptsExecutados;
    conexao->ExecutarTexto(item.Texto());
    *scriptExecutado = true;
    TKvQuery ins(sqlConn,
                 QStringLiteral(
                     "INSERT INTO ATUALIZACOES (CODIGO,DATA,VERSAO) VALUES (:CODIGO,CURRENT_DATE,:VERSAO)"));
    ins.SetParam(QStringLiteral("CODIGO"), item.ID());
    ins.SetParam(QStringLiteral("VERSAO"), item.Versao);
    ins.ExecSQL();
    if (item.ID() == 1)
        GerarThumbs(QStringLiteral("PADRONIZ_PRODUTO"), QStringLiteral("IMAGEM_PP"),
                    QStringLiteral("THUMB_PP"));
    else if (item.ID() == 7)
        GerarThumbs(QStringLiteral("DETALHE"), QStringLiteral("IMAGEM_DT"), QStringLiteral("THUMB_DT"));
}

void TdmGlobal::AtualizarScripts(TKvConnection* conexao)
{
    TKvUpdateTipo alvo = TKvUpdateTipo::upGlobal;
    if (conexao == sqlConn)
        alvo = TKvUpdateTipo::upZivovero;
    else if (conexao && conexao == ConexaoERP)
        alvo = TKvUpdateTipo::upVorq;

    struct Falha {
        const TKvUpdateItem* item;
        QString detalhe;
        bool repetir;  // the script itself failed: worth one more try after the pass
    };
    QList<Falha> falhas;

    // The scripts already applied, in one query: checking them one by one cost a transaction and
    // several round trips each. The one-by-one check stays right before a script runs, for a
    // station that applied it meanwhile.
    // The catalog's opening read them already; the ERP's pass, which comes next, uses that read
    // once. A failed read leaves everything to the one-by-one check, which reports what is wrong.
    std::optional<QSet<int>> lidos;
    if (alvo == TKvUpdateTipo::upVorq || alvo == TKvUpdateTipo::upZivovero)
        lidos = alvo == TKvUpdateTipo::upVorq ? std::exchange(FAplicadosNaAbertura, std::nullopt)
                                              : FAplicadosNaAbertura;
    if (!lidos)
        lidos = LerAplicados();
    const QSet<int> aplicados = lidos.value_or(QSet<int>());

    auto tentar = [&](const TKvUpdateItem& item) -> std::optional<Falha> {
        bool executado = false;
        if (aplicados.contains(item.ID()) || !item.Enabled)
            return std::nullopt;
        try {
            sqlVerificarAtualizacao.Close();
            sqlVerificarAtualizacao.SetParam(QStringLiteral("CODIGO"), item.ID());
            sqlVerificarAtualizacao.Open();
            if (!sqlVerificarAtualizacao.IsEmpty() || !item.Enabled)
                return std::nullopt;
            aplicarItem(conexao, item, &executado);
            return std::nullopt;
        } catch (const std::exception& e) {
            return Falha{&item, QString::fromUtf8(e.what()), !executado};
        }
    };

    for (int i = 0; i < Atualizacoes.List.Count(); ++i) {
        const TKvUpdateItem& item = Atualizacoes.List[i];
        if (item.Tipo != alvo)
            continue;
        if (auto f = tentar(item))
            falhas.append(*f);
    }
    // A script may depend on objects that later scripts create (a trigger naming a table that
    // comes after it): those get one more try once the pass is over, before anything is shown.
    for (Falha& f : falhas) {
        if (!f.repetir)
            continue;
        if (auto again = tentar(*f.item))
            f.detalhe = again->detalhe;
        else
            f.item = nullptr;
    }
    for (const Falha& f : falhas) {
        if (!f.item)
            continue;
        const QString msg = QStringLiteral("Falha ao executar o script número %1").arg(f.item->ID());
        if (FalhaScript)
            FalhaScript(f.item->ID(), msg, f.detalhe);
        else
            std::fprintf(stderr, "%s\n%s\n", qPrintable(msg), qPrintable(f.detalhe));
    }
}

void TdmGlobal::GerarThumbs(const QString& tabela, const QString& campoImagem, const QString& campoThumb)
{
    // Keys first, then one picture at a time: memory stays flat however many rows there are.
    const bool padron = tabela == QStringLiteral("PADRONIZ_PRODUTO");
    sqlGerarThumbs.Close();
    sqlGerarThumbs.SQL =
        padron ? QStringLiteral("SELECT PRODUTO_PP, PADRONIZ_PP, RESOLUCAO_PP FROM PADRONIZ_PRODUTO")
               : QStringLiteral("SELECT COD_DT FROM DETALHE");
    sqlGerarThumbs.Open();
    const QString where = padron ? QStringLiteral(" WHERE PRODUTO_PP = :K1 AND PADRONIZ_PP = :K2 AND "
                                                  "RESOLUCAO_PP IS NOT DISTINCT FROM :K3")
                                 : QStringLiteral(" WHERE COD_DT = :K1");
    const QString sqlLer = QStringLiteral("SELECT %1 FROM %2").arg(campoImagem, tabela) + where;
    const QString sqlGravar = QStringLiteral("UPDATE %1 SET %2 = :THUMB").arg(tabela, campoThumb) + where;
    for (sqlGerarThumbs.First(); !sqlGerarThumbs.Eof(); sqlGerarThumbs.Next()) {
        // One transaction a row: the picture is read and its thumbnail saved together, so a
        // failure stops the pass at that row and every row before it keeps its new thumbnail.
        sqlConn->Transacao([&](QSqlDatabase& db) {
            auto chaves = [&](QSqlQuery& q) {
                if (padron) {
                    q.bindValue(QStringLiteral(":K1"), sqlGerarThumbs.Field(QStringLiteral("PRODUTO_PP")));
                    q.bindValue(QStringLiteral(":K2"), sqlGerarThumbs.Field(QStringLiteral("PADRONIZ_PP")));
                    q.bindValue(QStringLiteral(":K3"), sqlGerarThumbs.Field(QStringLiteral("RESOLUCAO_PP")));
                } else {
                    q.bindValue(QStringLiteral(":K1"), sqlGerarThumbs.Field(QStringLiteral("COD_DT")));
                }
            };
            QByteArray thumb;
            {
                QSqlQuery ler(db);
                ler.setForwardOnly(true);
                TKvConnection::Verificar(ler, ler.prepare(sqlLer));
                chaves(ler);
                TKvConnection::Executar(ler);
                const QByteArray bytes = ler.next() ? ler.value(0).toByteArray() : QByteArray();
                ler.finish();
                const QImage img = Imagens::Decodificar(bytes);
                if (!img.isNull())
                    thumb = Imagens::CodificarPng(Imagens::GerarThumb(img));
            }
            QSqlQuery gravar(db);
            TKvConnection::Verificar(gravar, gravar.prepare(sqlGravar));
            chaves(gravar);
            gravar.bindValue(QStringLiteral(":THUMB"),
                             thumb.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(thumb));
            TKvConnection::Executar(gravar);
            gravar.finish();
        });
    }
    sqlGerarThumbs.Close();
}

// Texts in databases made as the customer's programs make them: created with the default character
// set NONE (Windows-1252 bytes, as the ERP's Windows programs store them), WIN1252 or UTF8. Rows go
// in through a WIN1252 connection of another client, bytes and all; the program must read the
// characters those bytes mean, store what it writes as the bytes the ERP would, refuse a character
// the code page can't hold, and leave every byte it did not write alone.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "Fixture.h"
#include "uCatalogo.h"
#include "uCp1252.h"
#include "uDMExterno.h"
#include "uDmGLobal.h"
#include "uEsquema.h"
#include "uImportarPasta.h"
#include "uIniFile.h"
#include "uLixeira.h"
#include "uTextoBanco.h"

using namespace Qt::Literals::StringLiterals;

namespace {
struct TCaso {
    const char* Charset;
    Teste::Modo Modo;
};

std::string NomeCaso(const ::testing::TestParamInfo<TCaso>& i)
{
    return std::string(i.param.Charset) + "_" + Teste::NomeModo(i.param.Modo);
}

// Texts with accents, the 0x80-0x9F range Windows-1252 fills (euro, curly quotes, S caron) and a tab.
const QString Cafe = u"CAFÉ"_s;
const QString Acucar = u"AÇÚCAR MASCAVO"_s;
const QString Caixa = u"CAIXA PADRÃO"_s;
const QString Produto = u"Calçado em ação €“”Š\t‰"_s;
const QString Colecao = u"VERÃO 26"_s;

class Charset : public ::testing::TestWithParam<TCaso> {
protected:
    void SetUp() override
    {
        if (GetParam().Modo == Teste::Modo::Servidor && !Teste::ServidorDisponivel())
            GTEST_SKIP() << "sem servidor de teste (GALVORA_TEST_SERVER)";
        dir = tmp.filePath(u"inst"_s);
        Esquema::TOpcoesInstalacao o;
        o.Senha = Teste::Senha(GetParam().Modo);
        o.Prefixo = Teste::Prefixo(GetParam().Modo);
        o.Charset = QString::fromLatin1(GetParam().Charset);
        Esquema::CriarInstalacao(dir, o);
        erp = Teste::Prefixo(GetParam().Modo) + QDir(dir).filePath(u"erp.fdb"_s);
        g = std::make_unique<TdmGlobal>(dir);
        e = std::make_unique<TdmExterno>(g.get());
        g->sqlConn->Open();
        e->sqlConn->Open();  // the upgrade adds the box's reach column
        // The ERP's own program, connected as WIN1252, writes Windows-1252 bytes.
        for (const QString& sql : {
                 u"INSERT INTO TABELA VALUES ('03', 'V26', '%1')"_s.arg(Colecao),
                 u"INSERT INTO PRODUTO (COD_PR, DESC_PR, COLECAO_PR) VALUES ('100', '%1', 'V26')"_s.arg(
                     Produto),
                 u"INSERT INTO PADRONIZ_PRODUTO (PROD_PP, PADRONIZ_PP, DESC_PP) VALUES ('100', '01', '%1')"_s
                     .arg(Cafe),
                 u"INSERT INTO PADRONIZ_PRODUTO (PROD_PP, PADRONIZ_PP, DESC_PP) VALUES ('100', '02', '%1')"_s
                     .arg(Acucar),
                 u"INSERT INTO PADRONIZ VALUES ('01', '100', '%1')"_s.arg(Cafe),
                 u"INSERT INTO PADRONIZ_GRADE (COD_PG, PROD_PG, DESCRICAO_PG, TIPO_PG) VALUES (1, '100', "
                 u"'%1', "
                 "'P')"_s.arg(Caixa),
                 u"INSERT INTO PADRONIZ_GRADE_NUMERO VALUES (1, 1, '34', 6)"_s,
                 u"ALTER SEQUENCE COD_PADRONIZ_GRADE RESTART WITH 100"_s,
             })
            Teste::ExecutarComCharset(erp, Teste::Senha(GetParam().Modo), "WIN1252", Cp1252::encode(sql));
        g->sqlConn->ExecutarTexto(u"INSERT INTO PRODUTO (COD_PR) VALUES ('100')"_s);
        for (const char* v : {"01", "02"})
            g->sqlConn->ExecutarTexto(
                u"INSERT INTO PADRONIZ_PRODUTO (COD_PP, PRODUTO_PP, PADRONIZ_PP, RESOLUCAO_PP) VALUES "
                "(GEN_ID(PADRONIZACAO, 1), '100', '%1', 1)"_s.arg(QLatin1String(v)));
    }

    bool Nenhum() const { return qstrcmp(GetParam().Charset, "NONE") == 0; }
    bool Utf8() const { return qstrcmp(GetParam().Charset, "UTF8") == 0; }
    // The bytes the ERP's programs store for a text in this database.
    QByteArray Bytes(const QString& t) const { return Utf8() ? t.toUtf8() : Cp1252::encode(t); }
    // What a column holds, byte for byte, read by a connection that converts nothing.
    QByteArray Guardado(TKvConnection& c, const QString& coluna, const QString& tabela, const QString& onde)
    {
        return Teste::Valor(c,
                            u"SELECT CAST(CAST(%1 AS VARCHAR(400) CHARACTER SET OCTETS) AS BLOB SUB_TYPE 0) "
                            "FROM %2 WHERE %3"_s.arg(coluna, tabela, onde))
            .toByteArray();
    }

    QTemporaryDir tmp;
    QString dir, erp;
    std::unique_ptr<TdmGlobal> g;
    std::unique_ptr<TdmExterno> e;
};

TEST_P(Charset, DeclaredCharacterSetsAreFound)
{
    const QString esperado = QString::fromLatin1(GetParam().Charset);
    QSqlDatabase db = e->sqlConn->Banco();
    EXPECT_EQ(TextoBanco::CharsetDaColuna(db, u"DESC_PP"_s), esperado);
    EXPECT_EQ(TextoBanco::CharsetDaColuna(db, u"NAO_EXISTE_XX"_s), QString());
    // A column declared with its own set keeps it in any database.
    g->sqlConnAcesso->Open();
    QSqlDatabase acesso = g->sqlConnAcesso->Banco();
    EXPECT_EQ(TextoBanco::CharsetDaColuna(acesso, u"SENHA_US"_s), u"WIN1252"_s);
}

TEST_P(Charset, ErpTextsReadAsTheirCharacters)
{
    const TPadronizList variantes = e->Padronizacoes(u"100"_s);
    ASSERT_EQ(variantes.size(), 2);
    EXPECT_EQ(e->PadronizacaoDescricao(u"100"_s, u"02"_s), Acucar);
    const TCaixas caixas = e->Caixas(u"100"_s);
    ASSERT_EQ(caixas.size(), 1);
    EXPECT_EQ(caixas[0].Descricao, Caixa);

    // The strip's code tables and the variant colours, through the row-by-row reader.
    QStringList tabelas;
    Catalogo::TabelasClassificacao(*e).Percorrer([&](const QStringList& v) { tabelas << v[2]; });
    EXPECT_EQ(tabelas, QStringList{Colecao});
    TKvQuery cores = Catalogo::CoresPadronizacoesERP(*e);
    cores.SetParam(u"PRODUTO"_s, u"100"_s);
    cores.Open();
    QStringList lidas;
    for (cores.First(); !cores.Eof(); cores.Next())
        lidas << cores.AsString(u"DESC_PP"_s);
    lidas.sort();
    EXPECT_EQ(lidas, (QStringList{Acucar, Cafe}));

    // The product search's description: an accented prefix finds the row.
    TKvQuery busca(e->sqlConn, u"SELECT COD_PR, {{PR.DESC_PR}} FROM PRODUTO PR WHERE PR.DESC_PR LIKE "
                               "{{:DESCRICAO DESC_PR}} || '%'"_s);
    busca.SetParam(u"DESCRICAO"_s, u"Calçado em aç"_s);
    busca.Open();
    ASSERT_EQ(busca.RecordCount(), 1);
    EXPECT_EQ(busca.AsString(u"DESC_PR"_s), Produto);
}

TEST_P(Charset, WrittenTextsAreTheBytesTheErpWrites)
{
    auto conferir = Teste::Conectar(erp, Teste::Senha(GetParam().Modo));
    const QByteArray antes =
        Guardado(*conferir, u"DESC_PP"_s, u"PADRONIZ_PRODUTO"_s, u"PADRONIZ_PP = '01'"_s);
    EXPECT_EQ(antes, Bytes(Cafe));

    // A box described on the boxes page, and edited again from what the window read.
    const QString nova = u"CAIXA PADRÃO “NOVA” €"_s;
    TCaixaInfo lida = e->Caixas(u"100"_s).value(0);
    e->AtualizarCaixa(1, nova, QString(), &lida);
    EXPECT_EQ(Guardado(*conferir, u"DESCRICAO_PG"_s, u"PADRONIZ_GRADE"_s, u"COD_PG = 1"_s), Bytes(nova));
    lida = e->Caixas(u"100"_s).value(0);
    EXPECT_EQ(lida.Descricao, nova);
    e->AtualizarCaixa(1, nova + u" 2"_s, QString(), &lida);
    EXPECT_EQ(e->Caixas(u"100"_s).value(0).Descricao, nova + u" 2"_s);
    const int inserida = e->InserirCaixa(u"100"_s, u"Ação"_s);
    ASSERT_GT(inserida, 0);
    EXPECT_EQ(Guardado(*conferir, u"DESCRICAO_PG"_s, u"PADRONIZ_GRADE"_s, u"COD_PG = %1"_s.arg(inserida)),
              Bytes(u"Ação"_s));

    // The catalog's own texts: the product's description.
    auto catalogo = Teste::Conectar(Teste::Prefixo(GetParam().Modo) + QDir(dir).filePath(u"catalogo.fdb"_s),
                                    Teste::Senha(GetParam().Modo));
    Catalogo::GravarDescricaoProduto(*g, u"100"_s, Produto, QString());
    EXPECT_EQ(Guardado(*catalogo, u"TEXT_PR"_s, u"PRODUTO"_s, u"COD_PR = '100'"_s), Bytes(Produto));
    EXPECT_EQ(Catalogo::DescricaoProduto(*g, u"100"_s), Produto);
    Catalogo::GravarDescricaoProduto(*g, u"100"_s, u"Visão café"_s, Produto);
    EXPECT_EQ(Guardado(*catalogo, u"TEXT_PR"_s, u"PRODUTO"_s, u"COD_PR = '100'"_s), Bytes(u"Visão café"_s));

    // Nothing else was touched on the way.
    EXPECT_EQ(Guardado(*conferir, u"DESC_PP"_s, u"PADRONIZ_PRODUTO"_s, u"PADRONIZ_PP = '01'"_s), antes);
    EXPECT_EQ(Guardado(*conferir, u"DESC_PR"_s, u"PRODUTO"_s, u"COD_PR = '100'"_s), Bytes(Produto));
}

TEST_P(Charset, CharacterTheCodePageLacksIsRefusedByName)
{
    auto conferir = Teste::Conectar(erp, Teste::Senha(GetParam().Modo));
    const QByteArray antes = Guardado(*conferir, u"DESCRICAO_PG"_s, u"PADRONIZ_GRADE"_s, u"COD_PG = 1"_s);
    const struct {
        QString Texto, Nome;
    } casos[] = {{u"Caixa → frente"_s, u"→"_s}, {u"Caixa 😀"_s, u"😀"_s}, {u"Caixa \u0081"_s, u"U+0081"_s}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Texto.toStdString());
        if (Utf8()) {
            e->AtualizarCaixa(1, c.Texto, QString(), nullptr);
            EXPECT_EQ(e->Caixas(u"100"_s).value(0).Descricao, c.Texto);
            continue;
        }
        try {
            e->AtualizarCaixa(1, c.Texto, QString(), nullptr);
            ADD_FAILURE() << "gravou um caractere que o banco não comporta";
        } catch (const TErroBanco& erro) {
            EXPECT_TRUE(erro.Mensagem().contains(c.Nome)) << erro.Mensagem().toStdString();
            EXPECT_TRUE(erro.Mensagem().contains(u"nada foi gravado"_s)) << erro.Mensagem().toStdString();
        }
        EXPECT_EQ(Guardado(*conferir, u"DESCRICAO_PG"_s, u"PADRONIZ_GRADE"_s, u"COD_PG = 1"_s), antes);
    }
}

TEST_P(Charset, ShootFolderMatchesAccentedColour)
{
    const QString pasta = tmp.filePath(u"sessao"_s);
    ASSERT_TRUE(QDir().mkpath(pasta));
    for (const QString& nome : {u"100_cafe.jpg"_s, u"100_CAFÉ_2.jpg"_s, u"100_Cafe_3.jpg"_s,
                                u"100_acucar "
                                "mascavo.jpg"_s}) {
        QFile f(QDir(pasta).filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    const QList<ImportarPasta::TArquivo> r =
        ImportarPasta::Relacionar(*g, *e, ImportarPasta::ArquivosDaPasta(pasta));
    ASSERT_EQ(r.size(), 4);
    for (const ImportarPasta::TArquivo& a : r) {
        SCOPED_TRACE(a.Nome.toStdString());
        EXPECT_EQ(a.Referencia, u"100"_s);
        EXPECT_EQ(a.Padronizacao, a.Nome.contains(u"acucar"_s) ? u"02"_s : u"01"_s);
        EXPECT_EQ(a.Cor, a.Nome.contains(u"acucar"_s) ? Acucar : Cafe);
    }
}

TEST_P(Charset, TrashKeepsAndRestoresTheBytes)
{
    // An odd byte the code page leaves unassigned (0x81) rides along in a NONE column.
    if (Nenhum())
        Teste::ExecutarComCharset(
            erp, Teste::Senha(GetParam().Modo), "NONE",
            "UPDATE PADRONIZ_GRADE SET DESCRICAO_PG = 'CAIXA PADR\xC3O \x81\x80' WHERE COD_PG = 1");
    auto conferir = Teste::Conectar(erp, Teste::Senha(GetParam().Modo));
    const QByteArray antes = Guardado(*conferir, u"DESCRICAO_PG"_s, u"PADRONIZ_GRADE"_s, u"COD_PG = 1"_s);
    e->ExcluirCaixa(1);
    EXPECT_EQ(Teste::Contar(*conferir, u"SELECT COUNT(*) FROM PADRONIZ_GRADE WHERE COD_PG = 1"_s), 0);
    const QList<Lixeira::TEntrada> entradas = Lixeira::Entradas(*g);
    ASSERT_EQ(entradas.size(), 1);
    // The readable line names the box as the ERP shows it.
    EXPECT_TRUE(entradas[0].Descricao.contains(u"CAIXA PADRÃO"_s)) << entradas[0].Descricao.toStdString();
    Lixeira::Restaurar(*g, e.get(), entradas[0].Codigo);
    EXPECT_EQ(Guardado(*conferir, u"DESCRICAO_PG"_s, u"PADRONIZ_GRADE"_s, u"COD_PG = 1"_s), antes);
    EXPECT_EQ(Teste::Contar(*conferir, u"SELECT COUNT(*) FROM PADRONIZ_GRADE_NUMERO WHERE GRADE_GN = 1"_s),
              1);
}

TEST(CharsetNone, SettingNamesTheSetAndIsChecked)
{
    EXPECT_THROW(TextoBanco::setCharsetNone(u"WIN1252; DROP TABLE X"_s), TErroBanco);
    TextoBanco::setCharsetNone(u"iso8859_1"_s);
    EXPECT_EQ(TextoBanco::CharsetNone(), u"ISO8859_1"_s);
    TextoBanco::setCharsetNone(QString());
    EXPECT_EQ(TextoBanco::CharsetNone(), u"WIN1252"_s);
}

INSTANTIATE_TEST_SUITE_P(Bancos, Charset,
                         ::testing::Values(TCaso{"NONE", Teste::Modo::Embutido},
                                           TCaso{"WIN1252", Teste::Modo::Embutido},
                                           TCaso{"UTF8", Teste::Modo::Embutido},
                                           TCaso{"NONE", Teste::Modo::Servidor}),
                         NomeCaso);
}  // namespace

// A set named in Parametros.ini that the server does not know: said in Portuguese, nothing read.
TEST(CharsetNoneDesconhecido, IsNamedWhenANoneColumnIsRead)
{
    QTemporaryDir tmp;
    const QString dir = tmp.filePath(u"inst"_s);
    Esquema::TOpcoesInstalacao o;
    o.Charset = u"NONE"_s;
    Esquema::CriarInstalacao(dir, o);
    TIniFile(QDir(dir).filePath(u"Parametros.ini"_s)).WriteString(u"Banco"_s, u"CharsetNone"_s, u"WIN9999"_s);
    TdmGlobal g(dir);
    TdmExterno e(&g);
    try {
        e.Padronizacoes(u"100"_s);
        ADD_FAILURE() << "leu com um conjunto de caracteres que não existe";
    } catch (const TErroBanco& erro) {
        EXPECT_TRUE(erro.Mensagem().contains(u"WIN9999"_s)) << erro.Mensagem().toStdString();
        EXPECT_TRUE(erro.Mensagem().contains(u"CharsetNone"_s)) << erro.Mensagem().toStdString();
    }
    TextoBanco::setCharsetNone(QString());
}

// galvora-admin as an installer or support person runs it: a child process on a folder, checked
// afterwards in the embedded Firebird files it wrote.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>
#include <csignal>
#include <memory>

#include "uBanco.h"
#include "uDMExterno.h"
#include "uCp1252.h"
#include "uDmGLobal.h"
#include "uImagens.h"
#include "uIniFile.h"

namespace {
// Outcome of one child run. Codigo stays -1 when the process did not end by itself, a value
// outside the 0 to 255 that a normal exit gives on Unix.
struct TSaida {
    int Codigo = -1;
    QString Erro;
};

// Blocks until the child ends, for at most 180000 ms, that is three minutes. Only standard error
// is handed back, because the messages checked in these tests go there.
TSaida Executar(const QStringList& args,
                const QProcessEnvironment& ambiente = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    // The environment has to be set before start(); a child that is already running would not see
    // it.
    p.setProcessEnvironment(ambiente);
    p.start(QStringLiteral(GALVORA_ADMIN_EXE), args);
    // waitForFinished also returns false when the program could not be started, so a missing
    // executable, a timeout and a crash all end in the same -1 result.
    if (!p.waitForFinished(180000) || p.exitStatus() != QProcess::NormalExit)
        return {-1, QStringLiteral("galvora-admin não terminou")};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

// Gives the first column of the first row, or an invalid QVariant when the query finds no row. An
// empty param means the SQL has no parameter, and valor is then ignored.
QVariant Valor(TKvConnection* c, const QString& sql, const QString& param = {}, const QVariant& valor = {})
{
    TKvQuery q(c, sql);
    if (!param.isEmpty())
        q.SetParam(param, valor);
    q.Open();
    return q.IsEmpty() ? QVariant() : q.Linhas().first().value(0);
}

// An invalid QVariant converts to 0, so a query that finds no row counts as 0 instead of failing.
int Contar(TKvConnection* c, const QString& sql, const QString& param = {}, const QVariant& valor = {})
{
    return Valor(c, sql, param, valor).toInt();
}

// A plain connection (no upgrade hooks) on one database of an installation folder.
std::unique_ptr<TKvConnection> Abrir(const QString& dir, const char* chave)
{
    // The counter gives each connection a name of its own within the process: teste_admin_1, then
    // teste_admin_2. The upgrade test holds two of them open at the same time.
    static int n = 0;
    auto c = std::make_unique<TKvConnection>(QStringLiteral("teste_admin_%1").arg(++n));
    // The location comes from the [Paths] section that the command itself wrote, so opening the
    // connection also checks that the entry leads to a usable database.
    c->DatabaseName = TIniFile(QDir(dir).filePath(QStringLiteral("Parametros.ini")))
                          .ReadString(QStringLiteral("Paths"), QString::fromLatin1(chave), QString());
    c->Open();
    return c;
}

// Hidden entries are listed too, so a leftover dot file would show up. Sorting by name makes the
// result comparable with a fixed list.
QStringList Conteudo(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// ---------------------------------------------------------------------------------------------
// The demo: created once per process and read by every check through the program's own data
// modules. Under CTest a fixture test creates it once for all test processes
// (GALVORA_ADMIN_DEMO); run by hand, the first check creates one in a temporary folder.

struct TDemo {
    // Members are destroyed in reverse order: Externo goes before the Global it points to, and the
    // folder held by Temp is removed last, after both data modules are gone. Keep this declaration
    // order.
    QTemporaryDir Temp;
    QString Dir;
    // Empty when the demo is usable. Otherwise it holds the reason, and DemoTest::SetUp fails each
    // test with that text.
    QString Erro;
    std::unique_ptr<TdmGlobal> Global;
    std::unique_ptr<TdmExterno> Externo;
};
// Stays null until the first call of Demo(), so a run that picks only AdminTest cases never
// creates a demo.
TDemo* gDemo = nullptr;

// GoogleTest calls TearDown after the last test but before RUN_ALL_TESTS returns. The connections
// are thus closed and the temporary folder removed there, not during the destruction of static
// objects.
class TAmbiente : public ::testing::Environment {
public:
    void TearDown() override
    {
        // Deleting a null pointer does nothing, which covers a run in which no test asked for the
        // demo.
        delete gDemo;
        gDemo = nullptr;
    }
};

// Builds the shared demo on first use and returns the same object afterwards. The result is never
// null, so callers look at Erro to learn whether it worked.
TDemo* Demo()
{
    if (gDemo)
        return gDemo;
    // The pointer is set before anything can fail, so a failed creation is remembered too: later
    // tests report the same error at once instead of running the slow command again.
    gDemo = new TDemo;
    // The prepared folder counts only if it holds Parametros.ini. When the variable is unset or
    // names a folder without that file, the demo is made here.
    const QString pronta = qEnvironmentVariable("GALVORA_ADMIN_DEMO");
    if (!pronta.isEmpty() && QFileInfo::exists(QDir(pronta).filePath(QStringLiteral("Parametros.ini")))) {
        gDemo->Dir = pronta;
    } else {
        // A path inside the temporary folder that does not exist yet, since the command refuses a
        // folder that already has something in it.
        gDemo->Dir = gDemo->Temp.filePath(QStringLiteral("demo"));
        const TSaida s = Executar({QStringLiteral("demo"), gDemo->Dir});
        if (s.Codigo != 0) {
            gDemo->Erro = QStringLiteral("galvora-admin demo falhou: ") + s.Erro;
            return gDemo;
        }
    }
    // An exception while opening becomes text in Erro, so it appears as an ordinary test failure
    // with its message.
    try {
        gDemo->Global = std::make_unique<TdmGlobal>(gDemo->Dir);
        // The ERP module is built on a pointer to the global one, which therefore has to exist
        // first and live longer.
        gDemo->Externo = std::make_unique<TdmExterno>(gDemo->Global.get());
        gDemo->Global->sqlConn->Open();
        gDemo->Externo->sqlConn->Open();
    } catch (const std::exception& e) {
        gDemo->Erro = QString::fromUtf8(e.what());
    }
    return gDemo;
}

// Base of the tests that read the demo. They share one installation and its open connections, so a
// test that changed data would affect those that run after it.
class DemoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no body runs with the
        // two module pointers still null.
        ASSERT_TRUE(Demo()->Erro.isEmpty()) << Demo()->Erro.toStdString();
        FGlobal = Demo()->Global.get();
        FExterno = Demo()->Externo.get();
    }

    // PRODUTO and PADRONIZ_PRODUTO exist both in the catalogue and in the ERP, so the connection
    // passed to a query decides which of the two tables is read.
    TKvConnection* Catalogo() const { return FGlobal->sqlConn; }
    TKvConnection* Erp() const { return FExterno->sqlConn; }
    TKvConnection* Acesso() const { return FGlobal->sqlConnAcesso; }
    // Collects the first column as text. The rows are copied into the list, so the query is
    // already gone when the caller starts others on the same connection.
    static QStringList Lista(TKvConnection* c, const QString& sql)
    {
        TKvQuery q(c, sql);
        q.Open();
        QStringList r;
        for (const QSqlRecord& l : q.Linhas())
            r << l.value(0).toString();
        return r;
    }

    TdmGlobal* FGlobal = nullptr;
    TdmExterno* FExterno = nullptr;
};

TEST_F(DemoTest, EveryScriptIsAppliedOnce)
{
    // The two counts work together: 58 rows with 58 different codes leave no room for a repeat. If
    // one script were recorded twice, the first count would be 59 and the second still 58. The
    // upgrade test below expects the same number.
    EXPECT_EQ(Contar(Catalogo(), QStringLiteral("SELECT COUNT(*) FROM ATUALIZACOES")), 58);
    EXPECT_EQ(Contar(Catalogo(), QStringLiteral("SELECT COUNT(DISTINCT CODIGO) FROM ATUALIZACOES")), 58);
}

TEST_F(DemoTest, CodeTablesHoldPortugueseDescriptions)
{
    // For each code table: its number, the fewest rows it may have, and one description that must
    // be present. The examples include accented letters, so they also check that text survives the
    // trip through the database.
    const struct {
        const char* tabela;
        int minimo;
        const char* exemplo;
    } casos[] = {
        {"03", 4, "Primavera-Verão 2027"},    {"05", 5, "Infantil"},      {"06", 6, "Tênis"},
        {"22", 3, "37 38 39 40 41 42 43 44"}, {"70", 4, "Gaúcho Couros"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tabela);
        EXPECT_GE(Contar(Erp(), QStringLiteral("SELECT COUNT(*) FROM TABELA WHERE NUM_TA = :N"),
                         QStringLiteral("N"), QString::fromLatin1(c.tabela)),
                  c.minimo);
        // The search is not limited to the table number, so the description must occur exactly
        // once across all the code tables together.
        EXPECT_EQ(Contar(Erp(), QStringLiteral("SELECT COUNT(*) FROM TABELA WHERE DESC_TA = :D"),
                         QStringLiteral("D"), QString::fromUtf8(c.exemplo)),
                  1);
    }
    // Size lists are sizes separated by single spaces.
    for (const QString& l : Lista(Erp(), QStringLiteral("SELECT DESC_TA FROM TABELA WHERE NUM_TA = '22'")))
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+( \\d+)+$")).match(l).hasMatch())
            << l.toStdString();
}

TEST_F(DemoTest, ProductsSpreadOverClassificationsAndFlags)
{
    EXPECT_GE(Contar(Erp(), QStringLiteral("SELECT COUNT(*) FROM PRODUTO")), 300);
    // Product column, the code table it refers to, and the fewest different values expected. Table
    // 05, for instance, must supply at least 4 lines that products really use.
    const struct {
        const char *coluna, *tabela;
        int minimo;
    } classes[] = {
        {"LINHA_PR", "05", 4}, {"COLECAO_PR", "03", 4}, {"GRUPO_PR", "06", 6}, {"MARCA_PR", "70", 4}};
    // Column names cannot be bound as SQL parameters, so they are put into the text with arg().
    // The second query joins from the product side: a code without a matching row leaves T.COD_TA
    // null and is counted, hence the expected 0.
    for (const auto& c : classes) {
        SCOPED_TRACE(c.coluna);
        EXPECT_GE(
            Contar(Erp(),
                   QStringLiteral("SELECT COUNT(DISTINCT %1) FROM PRODUTO").arg(QLatin1String(c.coluna))),
            c.minimo);
        // Every code has its row in the code table.
        EXPECT_EQ(Contar(Erp(), QStringLiteral(
                                    "SELECT COUNT(*) FROM PRODUTO P LEFT JOIN TABELA T ON T.NUM_TA = '%2' "
                                    "AND T.COD_TA = P.%1 WHERE T.COD_TA IS NULL")
                                    .arg(QLatin1String(c.coluna), QLatin1String(c.tabela))),
                  0);
    }
    // At least one product is needed for each of the three values, or part of the filter on this
    // flag would have nothing to show.
    for (const char* f : {"S", "N", "A"})
        EXPECT_GT(Contar(Erp(), QStringLiteral("SELECT COUNT(*) FROM PRODUTO WHERE EMLINHA_PR = :F"),
                         QStringLiteral("F"), QString::fromLatin1(f)),
                  0)
            << f;
    EXPECT_GT(Contar(Erp(), QStringLiteral("SELECT COUNT(*) FROM PRODUTO WHERE GALVORA_PR = 'N'")), 0);
    // Products marked S must outnumber those marked N, so the refused ones stay a minority of the
    // demo.
    EXPECT_GT(Contar(Erp(), QStringLiteral("SELECT COUNT(*) FROM PRODUTO WHERE GALVORA_PR = 'S'")),
              Contar(Erp(), QStringLiteral("SELECT COUNT(*) FROM PRODUTO WHERE GALVORA_PR = 'N'")));
    // IS DISTINCT FROM also counts rows where the flag is null; a plain <> would pass over them.
    EXPECT_EQ(
        Contar(Erp(), QStringLiteral("SELECT COUNT(*) FROM PRODUTO WHERE BLOQUEIO_PR IS DISTINCT FROM 'N'")),
        0);
}

TEST_F(DemoTest, SizeRangesRunFromFirstToLastSize)
{
    TKvQuery q(Erp(), QStringLiteral("SELECT COD_PR, TAM_INI_PR, TAM_FIM_PR FROM PRODUTO"));
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        const QString cod = q.AsString(QStringLiteral("COD_PR"));
        // An empty variant code asks for the product's own range, before any size blocked for a
        // variant is taken out.
        const TNumeracao n = FExterno->GradePadronizacao(cod, QString());
        // This has to be fatal: first() and last() on the next lines must not be called on an
        // empty list.
        ASSERT_GE(n.size(), 3) << cod.toStdString();
        EXPECT_EQ(n.first().Numero, q.AsString(QStringLiteral("TAM_INI_PR"))) << cod.toStdString();
        EXPECT_EQ(n.last().Numero, q.AsString(QStringLiteral("TAM_FIM_PR"))) << cod.toStdString();
    }
}

TEST_F(DemoTest, VariantsHaveDescriptionsAndSomeAreBlocked)
{
    EXPECT_GE(Contar(Erp(), QStringLiteral("SELECT COUNT(*) FROM PADRONIZ_PRODUTO")), 600);
    // COALESCE treats a missing PADRONIZ row, a null description and an empty one alike, so any of
    // the three makes the count differ from 0.
    EXPECT_EQ(
        Contar(Erp(), QStringLiteral("SELECT COUNT(*) FROM PADRONIZ_PRODUTO PP LEFT JOIN PADRONIZ PA ON "
                                     "PA.PROD_PA = PP.PROD_PP AND PA.CODIGO_PA = PP.PADRONIZ_PP WHERE "
                                     "COALESCE(PA.DESC_PA, '') = '' OR COALESCE(PP.DESC_PP, '') = ''")),
        0);
    // The demo must contain variants blocked in the register and, in the next check, variants
    // created by customisation, so that both special cases can be seen.
    EXPECT_GT(Contar(Erp(), QStringLiteral(
                                "SELECT COUNT(*) FROM PADRONIZ_PRODUTO WHERE BLOQUEIO_CADASTRO_PP = 'S'")),
              0);
    EXPECT_GT(
        Contar(Erp(),
               QStringLiteral("SELECT COUNT(*) FROM PADRONIZ_PRODUTO WHERE CRIADA_PERSONALIZACAO_PP = 'S'")),
        0);
    EXPECT_GT(Contar(Erp(), QStringLiteral("SELECT COUNT(*) FROM PADRONIZ WHERE DESC_PA = :D"),
                     QStringLiteral("D"), QStringLiteral("Branco/Nude")),
              0);
    // Every product keeps at least one variant on offer.
    for (const QString& cod : Lista(Erp(), QStringLiteral("SELECT COD_PR FROM PRODUTO")))
        ASSERT_FALSE(FExterno->Padronizacoes(cod).isEmpty()) << cod.toStdString();
}

TEST_F(DemoTest, BlockedSizesLeaveTheVariantsRange)
{
    TKvQuery q(Erp(), QStringLiteral("SELECT PROD_TB, PADRONIZ_TB, TAM_TB FROM PADRONIZ_PRODUTO_TAM_BLOQ"));
    q.Open();
    // Without a blocked size the loop would run zero times and the test would pass without having
    // checked anything.
    ASSERT_GT(q.RecordCount(), 0);
    // Tells whether a size, compared as text, occurs in a range.
    auto tem = [](const TNumeracao& n, const QString& t) {
        return std::any_of(n.begin(), n.end(), [&](const TNumero& x) { return x.Numero == t; });
    };
    for (q.First(); !q.Eof(); q.Next()) {
        const QString prod = q.AsString(QStringLiteral("PROD_TB")),
                      tam = q.AsString(QStringLiteral("TAM_TB"));
        // The size must be in the product's range and missing from the variant's. The first half
        // shows that the block took it out, and that it was not simply a size the product never
        // had.
        EXPECT_TRUE(tem(FExterno->GradePadronizacao(prod, QString()), tam)) << prod.toStdString();
        EXPECT_FALSE(tem(FExterno->GradePadronizacao(prod, q.AsString(QStringLiteral("PADRONIZ_TB"))), tam))
            << prod.toStdString();
    }
}

TEST_F(DemoTest, BoxesOfEveryReachWithGrids)
{
    for (const char* t : {"P", "G", "L"})
        EXPECT_GT(Contar(Erp(), QStringLiteral("SELECT COUNT(*) FROM PADRONIZ_GRADE WHERE TIPO_PG = :T"),
                         QStringLiteral("T"), QString::fromLatin1(t)),
                  0)
            << t;
    // A box without a single row of sizes would be useless, so NOT EXISTS looks for such boxes and
    // must find none.
    EXPECT_EQ(
        Contar(Erp(), QStringLiteral("SELECT COUNT(*) FROM PADRONIZ_GRADE PG WHERE NOT EXISTS (SELECT 1 FROM "
                                     "PADRONIZ_GRADE_NUMERO GN WHERE GN.GRADE_GN = PG.COD_PG)")),
        0);
    // The sequence is past every code, so a box the user adds gets a new one.
    EXPECT_GT(FExterno->Generator(QStringLiteral("COD_PADRONIZ_GRADE"), 0),
              Contar(Erp(), QStringLiteral("SELECT MAX(COD_PG) FROM PADRONIZ_GRADE")) - 1);

    // A group box reaches another product of the owner's group, with that product's sizes.
    TKvQuery g(Erp(),
               QStringLiteral("SELECT FIRST 1 PG.COD_PG, P2.COD_PR FROM PADRONIZ_GRADE PG JOIN PRODUTO P1 ON "
                              "P1.COD_PR = PG.PROD_PG JOIN PRODUTO P2 ON P2.GRUPO_PR = P1.GRUPO_PR AND "
                              "P2.COD_PR <> P1.COD_PR WHERE PG.TIPO_PG = 'G'"));
    // The query yields a box of type G together with a product P2 that shares the owner's group
    // but is not the owner. Asking for the boxes of P2 therefore shows that the box reaches beyond
    // its own product.
    g.Open();
    ASSERT_FALSE(g.IsEmpty());
    const TCaixas caixas = FExterno->Caixas(g.AsString(QStringLiteral("COD_PR")));
    // Looks up that same box by code in the list the program builds for the other product.
    const auto c = std::find_if(caixas.begin(), caixas.end(), [&](const TCaixaInfo& x) {
        return x.Codigo == g.AsInteger(QStringLiteral("COD_PG"));
    });
    // Fatal because the iterator is dereferenced right after it; the same goes for the check that
    // Grades is not empty before first() is called.
    ASSERT_NE(c, caixas.end());
    EXPECT_EQ(c->Exibir, QStringLiteral("G"));
    ASSERT_FALSE(c->Grades.isEmpty());
    EXPECT_FALSE(c->Grades.first().Numeracao.isEmpty());
}

TEST_F(DemoTest, DefaultTabParameter)
{
    // X differs from the expected C, so a match cannot come from the argument passed in here.
    EXPECT_EQ(FExterno->Param(QStringLiteral("PEDVENDA"), QStringLiteral("ABA_PADRAO"), QStringLiteral("X")),
              QStringLiteral("C"));
}

// One login attempt and its expected outcome. permitido matters only when entra is true, because
// the test stops after a refused login.
struct TCasoLogin {
    const char* nome;  // of the case, for the test's name
    const char *usuario, *senha;
    bool entra, permitido;
};

// GoogleTest finds this overload through the namespace of the type and uses it to show the case in
// failure messages, in place of the raw bytes of the struct.
void PrintTo(const TCasoLogin& c, std::ostream* os) { *os << c.usuario << "/" << c.senha; }

class DemoLoginTest : public DemoTest, public ::testing::WithParamInterface<TCasoLogin> {};

TEST_P(DemoLoginTest, UsersLogInWithTheirPermission)
{
    const TCasoLogin c = GetParam();
    // Fatal on a mismatch, because the code below reads sqlLogin, which describes the user only
    // after a login that succeeded.
    ASSERT_EQ(FGlobal->validarLogin(QString::fromLatin1(c.usuario), QString::fromLatin1(c.senha)), c.entra);
    if (!c.entra)
        return;
    // validarLogin leaves the user's row in sqlLogin. The group read from it is what
    // validarPermissao judges, so the calls have to come in this order.
    const QString grupos = FGlobal->sqlLogin.AsString(QStringLiteral("GRUPOS_US"));
    EXPECT_EQ(FGlobal->validarPermissao(grupos), c.permitido) << grupos.toStdString();
}

// Two cases log in with permission and one logs in without it. The two refused ones are an
// existing user with another user's password and a user name in lower case, which shows that names
// are matched with regard to case.
INSTANTIATE_TEST_SUITE_P(Demo, DemoLoginTest,
                         ::testing::Values(TCasoLogin{"Mestre", "ADMIN", "admin", true, true},
                                           TCasoLogin{"PermitidoPorOpcao", "ESTUDIO", "foto2027", true, true},
                                           TCasoLogin{"SemPermissao", "VENDEDOR", "vendas", true, false},
                                           TCasoLogin{"SenhaDeOutro", "ADMIN", "vendas", false, false},
                                           TCasoLogin{"NomeMinusculo", "admin", "admin", false, false}),
                         [](const ::testing::TestParamInfo<TCasoLogin>& i) {
                             // Test names must be unique and made of letters, digits or
                             // underscores. The user name would not do, since ADMIN occurs in two
                             // cases.
                             return std::string(i.param.nome);
                         });

TEST_F(DemoTest, AccessHasMasterUserAndNoStoredErpLocation)
{
    // The master user's stored form holds bytes Windows-1252 leaves unassigned, and it logs in.
    EXPECT_FALSE(Cp1252::todosAtribuidos(FGlobal->FormatarSenhaInstalacao("ADMIN", "admin")));
    EXPECT_EQ(Contar(Acesso(), QStringLiteral("SELECT COUNT(*) FROM USUARIOS WHERE GRUPOS_US = 'MASTER'")),
              1);
    EXPECT_EQ(Contar(Acesso(), QStringLiteral("SELECT COUNT(*) FROM BD_PRINCIPAL")), 0);
    // Names are stored in upper case without exception, which fits the refused lower-case login
    // above.
    EXPECT_EQ(
        Contar(Acesso(), QStringLiteral("SELECT COUNT(*) FROM USUARIOS WHERE NOME_US <> UPPER(NOME_US)")), 0);
}

TEST_F(DemoTest, CatalogueProductsAreEligibleAndGrouped)
{
    // These codes come from the catalogue, while the checks below look up the same codes in the
    // ERP. The catalogue holds a selection of 24 to 80 products out of the 300 or more there.
    const QStringList codigos = Lista(Catalogo(), QStringLiteral("SELECT COD_PR FROM PRODUTO"));
    EXPECT_GE(codigos.size(), 24);
    EXPECT_LE(codigos.size(), 80);
    EXPECT_GT(Contar(Catalogo(), QStringLiteral("SELECT COUNT(*) FROM PRODUTO WHERE TEXT_PR IS NOT NULL")),
              0);
    // Sets drop repeats, so their sizes at the end tell how many different values the catalogue
    // products cover.
    QSet<QString> linhas, grupos, colecoes, marcas, emLinha;
    for (const QString& cod : codigos) {
        SCOPED_TRACE(cod.toStdString());
        EXPECT_EQ(Valor(Erp(), QStringLiteral("SELECT GALVORA_PR FROM PRODUTO WHERE COD_PR = :C"),
                        QStringLiteral("C"), cod)
                      .toString(),
                  QStringLiteral("S"));
        // The query object is shared and may still be open from the previous product. It is
        // closed, given the new code and opened again, so that it runs for this product.
        FExterno->sqlProdutoInfo.Close();
        FExterno->sqlProdutoInfo.SetParam(QStringLiteral("PRODUTO"), cod);
        FExterno->sqlProdutoInfo.Open();
        ASSERT_FALSE(FExterno->sqlProdutoInfo.IsEmpty());
        linhas << FExterno->sqlProdutoInfo.AsString(QStringLiteral("LINHA_DESCRICAO"));
        grupos << FExterno->sqlProdutoInfo.AsString(QStringLiteral("GRUPO_DESCRICAO"));
        colecoes << FExterno->sqlProdutoInfo.AsString(QStringLiteral("COLECAO_DESCRICAO"));
        marcas << FExterno->sqlProdutoInfo.AsString(QStringLiteral("MARCA_DESCRICAO"));
        emLinha << FExterno->sqlProdutoInfo.AsString(QStringLiteral("EMLINHA_PR"));

        // Its catalogue variants are variants the ERP offers.
        QSet<QString> oferecidas;
        // Padronizacoes gives the variants on offer for the product. Each variant in the catalogue
        // must be among them, but the ERP may offer more than the catalogue holds.
        for (const TPadroniz& p : FExterno->Padronizacoes(cod))
            oferecidas << p.Codigo;
        TKvQuery v(Catalogo(),
                   QStringLiteral("SELECT PADRONIZ_PP FROM PADRONIZ_PRODUTO WHERE PRODUTO_PP = :P"));
        v.SetParam(QStringLiteral("P"), cod);
        v.Open();
        // A product without variants would skip the loop below unnoticed, so that is checked
        // separately.
        EXPECT_FALSE(v.IsEmpty());
        for (v.First(); !v.Eof(); v.Next())
            EXPECT_TRUE(oferecidas.contains(v.AsString(QStringLiteral("PADRONIZ_PP"))));
    }
    EXPECT_GE(linhas.size(), 4);
    EXPECT_GE(grupos.size(), 5);
    EXPECT_GE(colecoes.size(), 3);
    EXPECT_GE(marcas.size(), 4);
    // An empty string in the set would mean that some product's line has no description.
    EXPECT_FALSE(linhas.contains(QString()));
    // One product that is not marked S is enough here, with either of the other two values.
    EXPECT_TRUE(emLinha.contains(QStringLiteral("N")) || emLinha.contains(QStringLiteral("A")));
}

TEST_F(DemoTest, CatalogueVariantsCarryPhotosAndThumbnails)
{
    EXPECT_EQ(
        Contar(Catalogo(), QStringLiteral("SELECT COUNT(*) FROM PADRONIZ_PRODUTO WHERE RESOLUCAO_PP <> 1")),
        0);
    // COD_PP must be unique, because the loop further down fetches each picture by this code
    // alone.
    EXPECT_EQ(Contar(Catalogo(), QStringLiteral("SELECT COUNT(DISTINCT COD_PP) FROM PADRONIZ_PRODUTO")),
              Contar(Catalogo(), QStringLiteral("SELECT COUNT(*) FROM PADRONIZ_PRODUTO")));
    EXPECT_GT(Contar(Catalogo(),
                     QStringLiteral("SELECT COUNT(*) FROM PADRONIZ_PRODUTO WHERE ENVIAR_ZIVOVERO_PP = 'N'")),
              0);
    // Some variants must lack a photo, so that the demo also shows the case without one; the check
    // on q below asks that more than half have one.
    EXPECT_GT(
        Contar(Catalogo(), QStringLiteral("SELECT COUNT(*) FROM PADRONIZ_PRODUTO WHERE IMAGEM_PP IS NULL")),
        0);
    // Both sides are true or false, so the comparison finds rows that have a photo without a
    // thumbnail or a thumbnail without a photo. The two must be filled or empty together.
    EXPECT_EQ(Contar(Catalogo(),
                     QStringLiteral("SELECT COUNT(*) FROM PADRONIZ_PRODUTO WHERE (IMAGEM_PP IS NULL) <> "
                                    "(THUMB_PP IS NULL)")),
              0);

    // Only the codes are read here. Selecting the picture columns as well would make this one
    // query carry the images of the whole catalogue.
    TKvQuery q(Catalogo(), QStringLiteral("SELECT COD_PP FROM PADRONIZ_PRODUTO WHERE IMAGEM_PP IS NOT NULL"));
    q.Open();
    const int total = Contar(Catalogo(), QStringLiteral("SELECT COUNT(*) FROM PADRONIZ_PRODUTO"));
    // Integer division rounds down: with 101 variants, total / 2 is 50 and at least 51 photos are
    // needed.
    EXPECT_GT(q.RecordCount(), total / 2);
    // Pictures one at a time, as the program reads them.
    TKvQuery foto(Catalogo(),
                  QStringLiteral("SELECT IMAGEM_PP, THUMB_PP FROM PADRONIZ_PRODUTO WHERE COD_PP = :C"));
    for (q.First(); !q.Eof(); q.Next()) {
        foto.Close();
        foto.SetParam(QStringLiteral("C"), q.Field(QStringLiteral("COD_PP")));
        foto.Open();
        const QByteArray bytes = foto.AsBytes(QStringLiteral("IMAGEM_PP"));
        // FF D8 are the bytes every JPEG file begins with. The check is fatal, so a wrong format
        // stops the test before decoding and is not repeated for each picture.
        ASSERT_TRUE(bytes.startsWith("\xFF\xD8")) << "JPEG";
        // Decoding the stored bytes and comparing the dimensions proves more than the header does:
        // photo and thumbnail must each have exactly the size the program defines for them.
        EXPECT_EQ(Imagens::Decodificar(bytes).size(), TamanhoImagem);
        EXPECT_EQ(Imagens::Decodificar(foto.AsBytes(QStringLiteral("THUMB_PP"))).size(), TamanhoThumb);
    }
    // Every reference in the strip with photos shows a thumbnail of its own.
    EXPECT_GT(Contar(Catalogo(),
                     QStringLiteral("SELECT COUNT(DISTINCT PRODUTO_PP) FROM PADRONIZ_PRODUTO WHERE THUMB_PP "
                                    "IS NOT NULL")),
              Contar(Catalogo(), QStringLiteral("SELECT COUNT(*) FROM PRODUTO")) * 3 / 4);
}

// ---------------------------------------------------------------------------------------------
// Commands that must refuse and leave everything as it was.

class AdminTest : public ::testing::Test {
protected:
    // GoogleTest creates a new fixture object for each test, so each one gets its own folder,
    // removed together with the object.
    QTemporaryDir FTemp;
    // Only builds the path and creates nothing. Tests that need the folder to exist make it
    // themselves; the others rely on its absence.
    QString Pasta(const char* nome) const { return FTemp.filePath(QString::fromLatin1(nome)); }
};

TEST_F(AdminTest, BadArgumentsFailWithoutTouchingAnything)
{
    const QString dir = Pasta("nova");
    // In order: no arguments, no folder, an unknown command, one argument too many, a command in
    // upper case, an option without a value, one with an empty value, and an unknown option.
    const QList<QStringList> casos = {
        {},
        {QStringLiteral("init")},
        {QStringLiteral("instalar"), dir},
        {QStringLiteral("init"), dir, QStringLiteral("extra")},
        {QStringLiteral("INIT"), dir},
        {QStringLiteral("init"), dir, QStringLiteral("--server")},
        {QStringLiteral("init"), dir, QStringLiteral("--server"), QString()},
        {QStringLiteral("demo"), dir, QStringLiteral("--servidor"), QStringLiteral("127.0.0.1/3050")},
    };
    for (const QStringList& args : casos) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        const TSaida s = Executar(args);
        EXPECT_NE(s.Codigo, 0);
        // The usage text shows that the arguments themselves were refused; a failure later in the
        // work would also give a status other than 0.
        EXPECT_TRUE(s.Erro.contains(QStringLiteral("Uso:"))) << s.Erro.toStdString();
        // The folder does not exist beforehand, so its absence here shows that the arguments are
        // checked before anything is created.
        EXPECT_FALSE(QFileInfo::exists(dir));
    }
}

// SIGTERM while the demo is being filled in: the command stops at the next statement, leaves no
// half-made installation behind and ends with status 0, instead of running on after the client
// library has shut its connections down.
TEST_F(AdminTest, TermDuringDemoEndsCleanly)
{
    const QString dir = Pasta("demo");
    QProcess p;
    // Executar would block until the end, while this test needs the process id of a child that is
    // still running.
    p.start(QStringLiteral(GALVORA_ADMIN_EXE), {QStringLiteral("demo"), dir});
    ASSERT_TRUE(p.waitForStarted());
    const QString parametros = QDir(dir).filePath(QStringLiteral("Parametros.ini"));
    // The appearance of Parametros.ini shows that the installation has been started on disk.
    // Waiting in steps of 20 ms also lets QProcess notice an early end, so the loop stops in that
    // case too.
    while (p.state() == QProcess::Running && !QFileInfo::exists(parametros))
        p.waitForFinished(20);
    // If the demo ended first there is nothing left to interrupt, so the test is skipped and not
    // failed.
    if (p.state() != QProcess::Running)
        GTEST_SKIP() << "a demonstração terminou antes do sinal";
    ASSERT_EQ(::kill(pid_t(p.processId()), SIGTERM), 0);
    const bool terminou = p.waitForFinished(180000);
    // A child that ignores the signal is killed and waited for before the fatal check leaves the
    // test, so it does not go on working in the temporary folder.
    if (!terminou) {
        p.kill();
        p.waitForFinished();
    }
    ASSERT_TRUE(terminou) << "galvora-admin continuou rodando depois do sinal";
    const QByteArray erro = p.readAllStandardError();
    // A process that SIGTERM ends by its default action would be reported as CrashExit. NormalExit
    // therefore means the program handled the signal and left on its own.
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << erro.toStdString();
    EXPECT_TRUE(erro.contains("Interrompido")) << erro.toStdString();
    // Parametros.ini was in this folder when the signal was sent, so its absence now means that
    // files already written were removed as well.
    EXPECT_FALSE(QFileInfo::exists(dir));
}

TEST_F(AdminTest, InitAndDemoRefuseANonEmptyFolder)
{
    const QString dir = Pasta("ocupada");
    ASSERT_TRUE(QDir().mkpath(dir));
    QFile f(QDir(dir).filePath(QStringLiteral("Parametros.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Paths]\r\nDB=servidor:/dados/erp.fdb\r\n");
    f.close();
    // Both commands run on the same folder in turn, so the second also shows that the first left
    // it unchanged.
    for (const char* cmd : {"init", "demo"}) {
        SCOPED_TRACE(cmd);
        const TSaida s = Executar({QString::fromLatin1(cmd), dir});
        EXPECT_NE(s.Codigo, 0);
        EXPECT_FALSE(s.Erro.trimmed().isEmpty());
        EXPECT_EQ(Conteudo(dir), QStringList{QStringLiteral("Parametros.ini")});
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The file is compared byte by byte, line ends included, since rewriting it with the same
        // entries would already be a change.
        EXPECT_EQ(f.readAll(), QByteArray("[Paths]\r\nDB=servidor:/dados/erp.fdb\r\n"));
        f.close();
    }
}

// On a server the databases are made by the server and the installation points at them through
// it; the server's password comes from ISC_PASSWORD, and without it nothing is made.
TEST_F(AdminTest, InitOnAServerMakesTheDatabasesThere)
{
    const QString servidor = qEnvironmentVariable("GALVORA_TEST_SERVER");
    if (servidor.isEmpty())
        GTEST_SKIP() << "sem servidor de teste (GALVORA_TEST_SERVER)";
    const QString dir = Pasta("servidor");
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    // A password inherited from the environment of the test run would hide the case checked first,
    // so it is taken out of the copy given to the child.
    ambiente.remove(QStringLiteral("ISC_PASSWORD"));
    const TSaida semSenha =
        Executar({QStringLiteral("init"), dir, QStringLiteral("--server"), servidor}, ambiente);
    EXPECT_EQ(semSenha.Codigo, 1);
    EXPECT_TRUE(semSenha.Erro.contains(QStringLiteral("ISC_PASSWORD"))) << semSenha.Erro.toStdString();
    // The refusal must come before the folder is made. The next run uses the same path and needs
    // it free.
    EXPECT_FALSE(QFileInfo::exists(dir));

    const QString senha = qEnvironmentVariable("GALVORA_TEST_SERVER_PASSWORD");
    ambiente.insert(QStringLiteral("ISC_PASSWORD"), senha);
    const TSaida s = Executar({QStringLiteral("init"), dir, QStringLiteral("--server"), servidor}, ambiente);
    ASSERT_EQ(s.Codigo, 0) << s.Erro.toStdString();
    const TIniFile ini(QDir(dir).filePath(QStringLiteral("Parametros.ini")));
    for (const char* chave : {"DB", "DB_ZIVOVERO", "ACESSO"}) {
        const QString local = ini.ReadString(QStringLiteral("Paths"), QString::fromLatin1(chave), QString());
        EXPECT_TRUE(local.startsWith(servidor + u':')) << local.toStdString();
        TKvConnection c(QStringLiteral("teste_admin_servidor_%1").arg(QString::fromLatin1(chave)));
        c.DatabaseName = local;
        c.Password = senha;
        EXPECT_NO_THROW(c.Open()) << chave;
        // Relations with system flag 0 are those not built into Firebird, so a database that was
        // created but left without its tables fails here.
        EXPECT_GT(Contar(&c, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0")),
                  0)
            << chave;
        c.Close();
    }
}

TEST_F(AdminTest, UpgradeWithoutParametrosFails)
{
    const QString dir = Pasta("vazia");
    ASSERT_TRUE(QDir().mkpath(dir));
    const TSaida s = Executar({QStringLiteral("upgrade"), dir});
    EXPECT_NE(s.Codigo, 0);
    EXPECT_TRUE(s.Erro.contains(QStringLiteral("Parametros.ini"))) << s.Erro.toStdString();
    // The folder was empty before, so the failed command must not have left even a new
    // Parametros.ini behind.
    EXPECT_TRUE(Conteudo(dir).isEmpty());
}

TEST_F(AdminTest, UpgradeOnFreshInstallationAppliesEveryScriptOnce)
{
    const QString dir = Pasta("instalacao");
    ASSERT_EQ(Executar({QStringLiteral("init"), dir}).Codigo, 0);
    for (const char* f : {"Parametros.ini", "Instalacao.ini", "catalogo.fdb", "erp.fdb", "acesso.fdb"})
        EXPECT_TRUE(QFileInfo::exists(QDir(dir).filePath(QString::fromLatin1(f)))) << f;
    // The first pass may have scripts to apply; the second must find them all recorded and add
    // nothing, so both end with the same counts.
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        const TSaida s = Executar({QStringLiteral("upgrade"), dir});
        EXPECT_EQ(s.Codigo, 0) << s.Erro.toStdString();
        // The message is checked apart from the exit status, so a failure that is only reported in
        // the output is noticed too.
        EXPECT_FALSE(s.Erro.contains(QStringLiteral("Falha"))) << s.Erro.toStdString();
        // Both connections are local to the loop body and close at its end, before the next child
        // process opens the same database files.
        const auto catalogo = Abrir(dir, "DB_ZIVOVERO");
        EXPECT_EQ(Contar(catalogo.get(), QStringLiteral("SELECT COUNT(*) FROM ATUALIZACOES")), 58);
        EXPECT_EQ(Contar(catalogo.get(), QStringLiteral("SELECT COUNT(DISTINCT CODIGO) FROM ATUALIZACOES")),
                  58);
        // The ERP's own scripts ran on the ERP.
        const auto erp = Abrir(dir, "DB");
        // The system table lists the columns of each table. Finding TIPO_PG in PADRONIZ_GRADE
        // shows that a change to the structure reached the ERP database and not just the
        // catalogue.
        EXPECT_EQ(
            Contar(erp.get(),
                   QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE "
                                  "RDB$RELATION_NAME = 'PADRONIZ_GRADE' AND RDB$FIELD_NAME = 'TIPO_PG'")),
            1);
    }
}
// A run that fails halfway (a disk that fills up, no inodes left) removes what it created, so
// that a rerun starts from the same place; a folder that was there before stays. The disk is a
// small tmpfs in a private user and mount namespace, made bigger again for the rerun.
const QStringList ArgumentosUnshare = {QStringLiteral("--user"), QStringLiteral("--map-root-user"),
                                       QStringLiteral("--mount")};

// Tries out a private tmpfs mount, since not every system lets an ordinary user create these
// namespaces. The answer is kept, so the trial runs once per process.
bool NamespaceDeMontagem()
{
    static const bool disponivel = [] {
        QTemporaryDir d;
        QProcess p;
        // With sh -c, the first argument after the script becomes $0. The folder thus reaches
        // mount as one quoted word, whatever characters it contains.
        p.start(QStringLiteral("unshare"),
                ArgumentosUnshare + QStringList{QStringLiteral("sh"), QStringLiteral("-c"),
                                                QStringLiteral("mount -t tmpfs tmpfs \"$0\""), d.path()});
        // A missing unshare program, a refusal by the system and a trial longer than 10 seconds
        // all count as not available.
        return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }();
    return disponivel;
}

TEST_F(AdminTest, FailedInitOrDemoRemovesWhatItCreatedAndARerunWorks)
{
    if (!NamespaceDeMontagem())
        GTEST_SKIP() << "no private mount namespace (unshare) for a small disk";
    // The first disk runs out of space below folders that do not exist yet, the second has ample
    // space but only four inodes, and the third fills up while the target is the root of the disk
    // itself, which must stay.
    struct Caso {
        const char* nome;
        const char* comando;
        const char* disco;  // tmpfs options of the disk that fills up
        const char* alvo;   // the installation folder on that disk ("" = the disk's own, existing, folder)
    } casos[] = {{"init sem espaco", "init", "size=1m", "nova/sub/instalacao"},
                 {"init sem inodes", "init", "size=64m,nr_inodes=4", "instalacao"},
                 {"demo sem espaco em pasta existente", "demo", "size=8m", ""}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QTemporaryDir base;
        const QString disco = QDir(base.path()).filePath(QStringLiteral("disco"));
        const QString saida = QDir(base.path()).filePath(QStringLiteral("saida"));
        // This folder and the one for results lie outside the small disk, so lock files and output
        // can still be written when that disk is full.
        const QString trava = QDir(base.path()).filePath(QStringLiteral("trava"));
        for (const QString& d : {disco, saida, trava})
            ASSERT_TRUE(QDir().mkpath(d));
        // An empty alvo is recognised by its first character being the terminator, and then the
        // disk's own folder is the target.
        const QString alvo = *c.alvo ? QDir(disco).filePath(QString::fromLatin1(c.alvo)) : disco;
        // Exit codes 90 and 91 mark a failed mount, while the results of the two commands go into
        // files. The contents are listed before the remount, which enlarges the disk but keeps
        // what is on it, so the rerun meets exactly what the first run left. The rerun is always
        // an init, also after a failed demo.
        const QString script =
            QStringLiteral("mount -t tmpfs -o \"$OPCOES\" tmpfs \"$DISCO\" || exit 90\n"
                           "\"$ADMIN\" \"$COMANDO\" \"$ALVO\" 2> \"$SAIDA/erro1\"; echo $? > \"$SAIDA/rc1\"\n"
                           "ls -A \"$DISCO\" > \"$SAIDA/depois\"\n"
                           "mount -o remount,size=256m,nr_inodes=100000 \"$DISCO\" || exit 91\n"
                           "\"$ADMIN\" init \"$ALVO\" 2> \"$SAIDA/erro2\"; echo $? > \"$SAIDA/rc2\"\n");
        // The values travel as environment variables that the script quotes, so paths with spaces
        // or special characters need no escaping in its text.
        QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
        amb.insert(QStringLiteral("OPCOES"), QString::fromLatin1(c.disco));
        amb.insert(QStringLiteral("DISCO"), disco);
        amb.insert(QStringLiteral("ALVO"), alvo);
        amb.insert(QStringLiteral("SAIDA"), saida);
        amb.insert(QStringLiteral("COMANDO"), QString::fromLatin1(c.comando));
        amb.insert(QStringLiteral("ADMIN"), QStringLiteral(GALVORA_ADMIN_EXE));
        // The engine's lock files somewhere the namespace's root may write.
        amb.insert(QStringLiteral("FIREBIRD_LOCK"), trava);
        QProcess p;
        p.setProcessEnvironment(amb);
        p.start(QStringLiteral("unshare"),
                ArgumentosUnshare + QStringList{QStringLiteral("sh"), QStringLiteral("-c"), script});
        ASSERT_TRUE(p.waitForFinished(240000));
        // The script's last command is an echo, so 0 only says that it ran to its end; how the two
        // runs went is read from the files below.
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        // An unreadable file gives a question mark, so a missing listing is not mistaken for an
        // empty disk.
        const auto ler = [&](const char* nome) {
            QFile f(QDir(saida).filePath(QString::fromLatin1(nome)));
            return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed()
                                               : QStringLiteral("?");
        };
        EXPECT_NE(ler("rc1"), QStringLiteral("0"));
        EXPECT_TRUE(ler("erro1").contains(QStringLiteral("Erro:"))) << ler("erro1").toStdString();
        // In the first case this covers the parent folders nova and nova/sub too: they were
        // created by the run, so they must go with it.
        EXPECT_EQ(ler("depois"), QString()) << "what the failed run created is gone; the disk's folder stays";
        EXPECT_EQ(ler("rc2"), QStringLiteral("0")) << ler("erro2").toStdString();
    }
}

// A database file cut short (a failed copy, a full disk) opens and fails only where the missing
// pages are read: upgrade reports it and writes nothing.
TEST_F(AdminTest, UpgradeReportsACatalogFileCutShort)
{
    const QString dir = Pasta("cortada");
    ASSERT_EQ(Executar({QStringLiteral("init"), dir}).Codigo, 0);
    const QString catalogo = QDir(dir).filePath(QStringLiteral("catalogo.fdb"));
    const qint64 inteiro = QFileInfo(catalogo).size();
    QFile f(catalogo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The whole file is kept in memory, because each cut version and the final restoration are
    // written from it.
    const QByteArray original = f.readAll();
    f.close();
    // Cut at a page boundary (64 KiB is a multiple of every page size) and in the middle of a page.
    for (const qint64 tamanho : {(inteiro / 2) & ~qint64(0xFFFF), inteiro - 100}) {
        // The mask rounds half the size down to a multiple of 65536. A file of 3000000 bytes is
        // cut at 1441792, which is 22 times 65536, and in the second pass at 2999900.
        SCOPED_TRACE(tamanho);
        // Truncating and writing from the kept original makes each cut independent of the one
        // before it.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(original.left(tamanho));
        f.close();
        const TSaida s = Executar({QStringLiteral("upgrade"), dir});
        EXPECT_NE(s.Codigo, 0);
        // The message must say that the file is damaged and also which one it is, since an
        // installation has three databases.
        EXPECT_TRUE(s.Erro.contains(QStringLiteral("danificado")) &&
                    s.Erro.contains(QStringLiteral("catalogo.fdb")))
            << s.Erro.toStdString();
        // An unchanged length shows that the engine did not extend the file again while the
        // command was failing.
        EXPECT_EQ(QFileInfo(catalogo).size(), tamanho) << "nothing was written into the damaged file";
    }
    // The whole file again: upgrade works.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Success with the original bytes back in place shows that the earlier refusals came from the
    // cut alone and that the failed runs left nothing in the folder that blocks an upgrade.
    f.write(original);
    f.close();
    const TSaida s = Executar({QStringLiteral("upgrade"), dir});
    EXPECT_EQ(s.Codigo, 0) << s.Erro.toStdString();
}

// Registered before the shared main runs the tests.
[[maybe_unused]] const auto* const ambiente = ::testing::AddGlobalTestEnvironment(new TAmbiente);
}  // namespace

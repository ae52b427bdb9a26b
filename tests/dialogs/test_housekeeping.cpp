// The out-of-line list and the blocked-variant check on real windows and real catalog and ERP
// databases: what is listed and ticked, the confirmation protocol, the question with its count,
// answering No, the deletions checked in the catalog, and the ERP going away during a check.
#include <QApplication>
#include <QProgressBar>
#include <QSignalSpy>
#include <functional>

#include "Controles.h"
#include "Ambiente.h"
#include "uExcluirLinha.h"
#include "uExcluirPadronizacaoBloqueada.h"
#include "uKvButton.h"

using namespace Qt::Literals::StringLiterals;

using Teste::Modo;

namespace {
// Drives two housekeeping windows through their real controls, once per mode, against the
// installation that Dialogos shares between tests of the same mode. SetUp of each fixture lets the
// base empty the tables, then fills the ERP and the catalog with rows whose differences decide
// what the windows pick. A test queues its answer with Mensagens::ResponderProxima before the
// action that asks, then compares the recorded messages, the window's state and the rows left in
// the catalog. The first window hands back the chosen codes and leaves the catalog alone, while
// the second deletes there itself and reports the deletions by signal.
class ForaDeLinha : public Teste::Dialogos {
protected:
    void SetUp() override
    {
        // The base goes first because it sets amb and empties the tables; seeding before it would
        // lose the rows. Its GTEST_SKIP returns from the base method alone, so without the
        // IsSkipped check the code below would go on and use a null amb.
        Dialogos::SetUp();
        if (IsSkipped())
            return;
        // The EMLINHA_PR values cover 'S', 'N', 'A' and NULL. SEMTAB is out of line as well, but
        // it has no line, collection or brand, and its group G9 has no row in TABELA, so every
        // description lookup for it comes up empty.
        Erp({
            "INSERT INTO TABELA VALUES ('05', 'L1', 'Feminino')",
            "INSERT INTO TABELA VALUES ('06', 'G1', 'Botas')",
            "INSERT INTO TABELA VALUES ('03', 'C1', 'Verão')",
            "INSERT INTO TABELA VALUES ('70', 'M1', 'Galvora')",
            "INSERT INTO PRODUTO (COD_PR, COLECAO_PR, GRUPO_PR, LINHA_PR, MARCA_PR, EMLINHA_PR) VALUES "
            "('EML', 'C1', 'G1', 'L1', 'M1', 'S')",
            "INSERT INTO PRODUTO (COD_PR, COLECAO_PR, GRUPO_PR, LINHA_PR, MARCA_PR, EMLINHA_PR) VALUES "
            "('FORA', 'C1', 'G1', 'L1', 'M1', 'N')",
            "INSERT INTO PRODUTO (COD_PR, COLECAO_PR, GRUPO_PR, LINHA_PR, MARCA_PR, EMLINHA_PR) VALUES "
            "('ESTOQUE', 'C1', 'G1', 'L1', 'M1', 'A')",
            "INSERT INTO PRODUTO (COD_PR, COLECAO_PR, GRUPO_PR, LINHA_PR, MARCA_PR, EMLINHA_PR) VALUES "
            "('NULO', 'C1', 'G1', 'L1', 'M1', NULL)",
            "INSERT INTO PRODUTO (COD_PR, GRUPO_PR, EMLINHA_PR) VALUES ('SEMTAB', 'G9', 'N')",
        });
        // The catalog: the five above, one the ERP no longer has, one with a quote in its code.
        Catalogo({
            "INSERT INTO PRODUTO (COD_PR) VALUES ('EML')",
            "INSERT INTO PRODUTO (COD_PR) VALUES ('FORA')",
            "INSERT INTO PRODUTO (COD_PR) VALUES ('ESTOQUE')",
            "INSERT INTO PRODUTO (COD_PR) VALUES ('NULO')",
            "INSERT INTO PRODUTO (COD_PR) VALUES ('SEMTAB')",
            "INSERT INTO PRODUTO (COD_PR) VALUES ('SUMIU')",
            "INSERT INTO PRODUTO (COD_PR) VALUES ('X''Y')",
        });
    }

    // Waiting for the window to be exposed gives the grid its layout before ClicarTick asks for a
    // cell's rectangle. The check is an EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    std::unique_ptr<TfrmExcluirLinha> Abrir()
    {
        auto f = std::make_unique<TfrmExcluirLinha>(amb->global.get(), amb->externo.get());
        f->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(f.get()));
        return f;
    }
};

TEST_P(ForaDeLinha, ListsProductsOutOfLineOrMissingInTheErpAllTicked)
{
    auto f = Abrir();
    // Of the seven catalog products, EML, ESTOQUE and NULO stay out, so 'A' and NULL count as in
    // line. FORA and SEMTAB come in through 'N'; SUMIU and X'Y come in because the ERP has no row
    // for them.
    EXPECT_EQ(Coluna(Teste::Controle<TKvTabelaMemoria>(f.get(), "cdsProdutos"), "COD_PR"),
              (QStringList{u"FORA"_s, u"SEMTAB"_s, u"SUMIU"_s, u"X'Y"_s}));
    EXPECT_EQ(Coluna(Teste::Controle<TKvTabelaMemoria>(f.get(), "cdsProdutos"), "SELECAO"),
              (QStringList{u"true"_s, u"true"_s, u"true"_s, u"true"_s}));
    // A product with no description to show is still listed, with blank text. The same holds for
    // the three columns checked next, so a lookup that dropped unmatched rows would lose three of
    // the four products.
    EXPECT_EQ(Coluna(Teste::Controle<TKvTabelaMemoria>(f.get(), "cdsProdutos"), "LINHA"),
              (QStringList{u"Feminino"_s, u""_s, u""_s, u""_s}));
    EXPECT_EQ(Coluna(Teste::Controle<TKvTabelaMemoria>(f.get(), "cdsProdutos"), "GRUPO"),
              (QStringList{u"Botas"_s, u""_s, u""_s, u""_s}));
    EXPECT_EQ(Coluna(Teste::Controle<TKvTabelaMemoria>(f.get(), "cdsProdutos"), "COLECAO"),
              (QStringList{u"Verão"_s, u""_s, u""_s, u""_s}));
    EXPECT_EQ(Coluna(Teste::Controle<TKvTabelaMemoria>(f.get(), "cdsProdutos"), "MARCA"),
              (QStringList{u"Galvora"_s, u""_s, u""_s, u""_s}));

    // Rows count from zero, so this unticks SEMTAB, which is why it is absent from Selecionados
    // below.
    ClicarTick(Teste::Controle<TKvGrade>(f.get(), "Grid1"), 1);
    // The click runs the handler before it returns, so the answer must already be waiting when the
    // question comes up.
    Mensagens::ResponderProxima(true);
    Clicar(Teste::Controle<TKvButton>(f.get(), "btExcluir"));
    EXPECT_EQ(Mostradas(), QStringList{u"Deseja excluir os produtos selecionados?"_s});
    EXPECT_FALSE(f->Cancel());
    EXPECT_FALSE(f->isVisible());
    // The codes are joined by commas with the quote left single, so whoever puts them into SQL has
    // to escape X'Y.
    EXPECT_EQ(f->Selecionados(), u"FORA,SUMIU,X'Y"_s);
    EXPECT_EQ(ContarCatalogo("SELECT COUNT(*) FROM PRODUTO"), 7) << "the dialog itself deletes nothing";
}

TEST_P(ForaDeLinha, ExcluirNeedsATickAndAskesFirst)
{
    auto f = Abrir();
    Clicar(Teste::Controle<TKvButton>(f.get(), "btNenhum"));
    Clicar(Teste::Controle<TKvButton>(f.get(), "btExcluir"));
    EXPECT_EQ(Mensagens::Mostradas().size(), 1);
    EXPECT_EQ(Mensagens::Mostradas().value(0).tipo, Mensagens::Tipo::Aviso);
    EXPECT_EQ(Mostradas(), QStringList{u"É necessário selecionar um produto para excluir."_s});
    EXPECT_TRUE(f->isVisible());

    Clicar(Teste::Controle<TKvButton>(f.get(), "btTodos"));
    Mensagens::ResponderProxima(false);
    Clicar(Teste::Controle<TKvButton>(f.get(), "btExcluir"));
    // The warning from the first click is still recorded, so the question is the second entry.
    // value(1) gives an empty string if it is missing, where an index would read past the end.
    EXPECT_EQ(Mostradas().value(1), u"Deseja excluir os produtos selecionados?"_s);
    EXPECT_TRUE(f->isVisible());
    // Cancel() is already true here, before btCancelar is pressed: answering No leaves the window
    // open and does not count as a confirmation.
    EXPECT_TRUE(f->Cancel());

    Clicar(Teste::Controle<TKvButton>(f.get(), "btCancelar"));
    EXPECT_FALSE(f->isVisible());
    EXPECT_TRUE(f->Cancel());
    EXPECT_EQ(ContarCatalogo("SELECT COUNT(*) FROM PRODUTO"), 7);
}

TEST_P(ForaDeLinha, ErpGoingAwayLeavesTheConstructorWithTheDriversMessage)
{
    BancoSome();
    try {
        // The list is read while the window is being built, so the error leaves the constructor
        // and no window object remains.
        TfrmExcluirLinha f(amb->global.get(), amb->externo.get());
        ADD_FAILURE() << "no error";
    } catch (const TErroBanco& e) {
        EXPECT_TRUE(e.Mensagem().contains(u"erp.fdb"_s)) << e.Mensagem().toStdString();
    }
    BancoVolta();
    // BancoVolta puts the file back but does not reopen the connection that BancoSome closed. The
    // second window must therefore manage with a connection that starts out closed, and list the
    // same four products.
    auto f = Abrir();
    EXPECT_EQ(Teste::Controle<TKvTabelaMemoria>(f.get(), "cdsProdutos")->RecordCount(), 4);
}

// Each COD_PP is the product's digit followed by the variant's, so 21 is P2/01. The ERP row P9/01
// is blocked from the start but has no catalog counterpart: a check that matched on the variant
// code alone would wrongly pick 11 and 21.
class Bloqueadas : public Teste::Dialogos {
protected:
    void SetUp() override
    {
        Dialogos::SetUp();
        if (IsSkipped())
            return;
        // P1/01 and P2/01 can be blocked by a case; P1/02 is not; P1/03 is gone from the ERP;
        // P2/02 has no flag; P3/01 is blocked for another product only.
        Erp({
            "INSERT INTO PADRONIZ_PRODUTO (PROD_PP, PADRONIZ_PP, BLOQUEIO_CADASTRO_PP) VALUES ('P1', '01', "
            "'N')",
            "INSERT INTO PADRONIZ_PRODUTO (PROD_PP, PADRONIZ_PP, BLOQUEIO_CADASTRO_PP) VALUES ('P1', '02', "
            "'N')",
            "INSERT INTO PADRONIZ_PRODUTO (PROD_PP, PADRONIZ_PP, BLOQUEIO_CADASTRO_PP) VALUES ('P2', '01', "
            "'N')",
            "INSERT INTO PADRONIZ_PRODUTO (PROD_PP, PADRONIZ_PP, BLOQUEIO_CADASTRO_PP) VALUES ('P2', '02', "
            "NULL)",
            "INSERT INTO PADRONIZ_PRODUTO (PROD_PP, PADRONIZ_PP, BLOQUEIO_CADASTRO_PP) VALUES ('P9', '01', "
            "'S')",
        });
        Catalogo({
            "INSERT INTO PRODUTO (COD_PR) VALUES ('P1')",
            "INSERT INTO PRODUTO (COD_PR) VALUES ('P2')",
            "INSERT INTO PADRONIZ_PRODUTO (COD_PP, PRODUTO_PP, PADRONIZ_PP) VALUES (11, 'P1', '01')",
            "INSERT INTO PADRONIZ_PRODUTO (COD_PP, PRODUTO_PP, PADRONIZ_PP) VALUES (12, 'P1', '02')",
            "INSERT INTO PADRONIZ_PRODUTO (COD_PP, PRODUTO_PP, PADRONIZ_PP) VALUES (13, 'P1', '03')",
            "INSERT INTO PADRONIZ_PRODUTO (COD_PP, PRODUTO_PP, PADRONIZ_PP) VALUES (21, 'P2', '01')",
            "INSERT INTO PADRONIZ_PRODUTO (COD_PP, PRODUTO_PP, PADRONIZ_PP) VALUES (22, 'P2', '02')",
        });
    }

    // Reads the table itself, not what the window reports, and sorts by code so that the result
    // can be compared with a literal list.
    QList<int> Restantes()
    {
        TKvQuery q(amb->global->sqlConn, u"SELECT COD_PP FROM PADRONIZ_PRODUTO ORDER BY COD_PP"_s);
        q.Open();
        QList<int> r;
        for (; !q.Eof(); q.Next())
            r << q.AsInteger(u"COD_PP"_s);
        return r;
    }
};

TEST_P(Bloqueadas, AsksWithTheCountAndDeletesOnlyOnYes)
{
    using R = TfrmExcluirPadronizacaoBloqueada::TResultado;
    // bloquear names the products whose variant 01 gets blocked. The cases must keep to variant
    // 01, because the loop's end rebuilds deleted rows from the code alone: 21 / 10 gives 'P2',
    // and '01' is fixed in the text.
    const struct {
        const char* caso;
        std::initializer_list<const char*> bloquear;
        bool sim;
        QString mensagem;
        R resultado;
        QList<int> excluidas, restantes;
    } casos[] = {
        {"duas, Sim",
         {"P1", "P2"},
         true,
         u"Deseja excluir 2 padronizações bloqueadas."_s,
         R::Excluidas,
         {11, 21},
         {12, 13, 22}},
        {"duas, Não",
         {"P1", "P2"},
         false,
         u"Deseja excluir 2 padronizações bloqueadas."_s,
         R::Recusada,
         {},
         {11, 12, 13, 21, 22}},
        {"uma, Sim",
         {"P2"},
         true,
         u"Deseja excluir 1 padronização bloqueada."_s,
         R::Excluidas,
         {21},
         {11, 12, 13, 22}},
        {"nenhuma",
         {},
         true,
         u"Não existem padronizações bloqueadas para excluir."_s,
         R::Nenhuma,
         {},
         {11, 12, 13, 21, 22}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Clears the blocks left by the previous case. P9 keeps its 'S', and P2/02 keeps its NULL
        // because the update touches variant 01 only.
        Erp({"UPDATE PADRONIZ_PRODUTO SET BLOQUEIO_CADASTRO_PP = 'N' WHERE PADRONIZ_PP = '01' AND PROD_PP <> "
             "'P9'"});
        for (const char* p : c.bloquear)
            amb->externo->sqlConn->ExecutarTexto(
                QStringLiteral("UPDATE PADRONIZ_PRODUTO SET BLOQUEIO_CADASTRO_PP = 'S' WHERE PADRONIZ_PP = "
                               "'01' AND PROD_PP = '%1'")
                    .arg(QString::fromLatin1(p)));
        // Without this, messages from earlier cases would break the check for exactly one message.
        Mensagens::LimparMostradas();
        // In the case "nenhuma" no question is asked, so sim has no bearing on its result.
        Mensagens::ResponderProxima(c.sim);

        TfrmExcluirPadronizacaoBloqueada f(amb->global.get(), amb->externo.get());
        // The signal is emitted while Executar runs, so the spy has to be attached before it.
        QSignalSpy excluidas(&f, &TfrmExcluirPadronizacaoBloqueada::PadronizacoesExcluidas);
        EXPECT_EQ(f.Executar(), c.resultado);
        EXPECT_FALSE(f.isVisible());
        // Progress counts the five catalog variants examined, not the blocked ones, so it ends at
        // 5 even when nothing is blocked.
        EXPECT_EQ(Teste::Controle<QProgressBar>(&f, "progresso")->value(), 5);
        EXPECT_EQ(Teste::Controle<QProgressBar>(&f, "progresso")->maximum(), 5);
        // A null override cursor means that none is left on the application's stack. One left
        // behind would show over every window and carry into later tests.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        // An ASSERT, because the lines below index the first message; failing here also ends the
        // remaining cases.
        ASSERT_EQ(Mensagens::Mostradas().size(), 1);
        EXPECT_EQ(Mensagens::Mostradas()[0].texto, c.mensagem);
        EXPECT_EQ(Mensagens::Mostradas()[0].tipo,
                  c.resultado == R::Nenhuma ? Mensagens::Tipo::Erro : Mensagens::Tipo::Pergunta);
        EXPECT_EQ(f.Excluidas(), c.excluidas);
        EXPECT_EQ(excluidas.size(), c.excluidas.isEmpty() ? 0 : 1)
            << "the variant column is reloaded only after deletions";
        EXPECT_EQ(Restantes(), c.restantes);

        // Put back what was deleted for the next case.
        for (int cod : c.excluidas)
            amb->global->sqlConn->ExecutarTexto(
                QStringLiteral(
                    "INSERT INTO PADRONIZ_PRODUTO (COD_PP, PRODUTO_PP, PADRONIZ_PP) VALUES (%1, 'P%2', '01')")
                    .arg(cod)
                    .arg(cod / 10));
    }
}

TEST_P(Bloqueadas, ShownOnItsOwnTheCheckRunsOnceTheWindowIsUp)
{
    Erp({"UPDATE PADRONIZ_PRODUTO SET BLOQUEIO_CADASTRO_PP = 'S' WHERE PROD_PP = 'P1' AND PADRONIZ_PP = "
         "'02'"});
    // Queued before show, since the check starts by itself once events are processed and asks
    // without further action from the test.
    Mensagens::ResponderProxima(true);
    TfrmExcluirPadronizacaoBloqueada f(amb->global.get(), amb->externo.get());
    QSignalSpy excluidas(&f, &TfrmExcluirPadronizacaoBloqueada::PadronizacoesExcluidas);
    f.show();
    // Still visible right after show returns, which proves that the check is deferred and does not
    // run inside show.
    EXPECT_TRUE(f.isVisible());
    // wait runs the event loop, and with it the check, for up to ten seconds. It must succeed
    // before the signal's argument is read.
    ASSERT_TRUE(excluidas.wait(10000));
    EXPECT_EQ(excluidas[0][0].value<QList<int>>(), QList<int>{12});
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(Restantes(), (QList<int>{11, 13, 21, 22}));
}

TEST_P(Bloqueadas, ErpGoingAwayEndsTheCheckBeforeAnyDeletion)
{
    // Blocks 11 and 21 so that there would be something to delete if the check went on. It must
    // come before BancoSome, which closes the connection Erp uses.
    Erp({"UPDATE PADRONIZ_PRODUTO SET BLOQUEIO_CADASTRO_PP = 'S' WHERE PADRONIZ_PP = '01'"});
    BancoSome();
    // Built outside the try: unlike the out-of-line list, this window is expected to reach the ERP
    // only in Executar.
    TfrmExcluirPadronizacaoBloqueada f(amb->global.get(), amb->externo.get());
    try {
        f.Executar();
        ADD_FAILURE() << "no error";
    } catch (const TErroBanco& e) {
        EXPECT_TRUE(e.Mensagem().contains(u"erp.fdb"_s)) << e.Mensagem().toStdString();
    }
    EXPECT_FALSE(f.isVisible()) << "the window without a close button must not stay up";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(f.Resultado(), TfrmExcluirPadronizacaoBloqueada::TResultado::NaoVerificado);
    EXPECT_TRUE(Mensagens::Mostradas().isEmpty()) << "no question after an error";
    EXPECT_EQ(Restantes(), (QList<int>{11, 12, 13, 21, 22}));
}

TEST_P(Bloqueadas, AnErrorStopsTheRemainingDeletionsAndThoseMadeAreReported)
{
    Erp({"UPDATE PADRONIZ_PRODUTO SET BLOQUEIO_CADASTRO_PP = 'S' WHERE PADRONIZ_PP = '01'"});
    // The trigger refuses code 21 alone, so deleting 11 succeeds and the failure falls in the
    // middle of the batch.
    Catalogo({"CREATE OR ALTER EXCEPTION E_TESTE_RECUSA 'exclusao recusada pelo teste'",
              "CREATE OR ALTER TRIGGER TESTE_RECUSA FOR PADRONIZ_PRODUTO ACTIVE BEFORE DELETE POSITION 9 AS\n"
              "BEGIN\n  IF (OLD.COD_PP = 21) THEN EXCEPTION E_TESTE_RECUSA;\nEND"});
    // Cleans up on every way out, including a failed ASSERT, because the installation is shared
    // and the trigger would disturb later tests. The trigger is dropped first, as the exception
    // cannot go while a trigger depends on it. Being declared before the window, it runs after the
    // window is destroyed.
    struct Desfazer {
        std::function<void()> f;
        ~Desfazer() { f(); }
    } desfazer{[this] { Catalogo({"DROP TRIGGER TESTE_RECUSA", "DROP EXCEPTION E_TESTE_RECUSA"}); }};

    Mensagens::ResponderProxima(true);
    TfrmExcluirPadronizacaoBloqueada f(amb->global.get(), amb->externo.get());
    QSignalSpy excluidas(&f, &TfrmExcluirPadronizacaoBloqueada::PadronizacoesExcluidas);
    try {
        f.Executar();
        ADD_FAILURE() << "no error";
    } catch (const TErroBanco& e) {
        EXPECT_TRUE(e.Mensagem().contains(u"exclusao recusada pelo teste"_s)) << e.Mensagem().toStdString();
    }
    // Bloqueadas keeps everything the check found, while Excluidas holds only what was really
    // deleted.
    EXPECT_EQ(f.Bloqueadas(), (QList<int>{11, 21}));
    EXPECT_EQ(f.Excluidas(), QList<int>{11});
    // The signal goes out even though Executar ends in an exception, so a listener still learns
    // that 11 is gone.
    ASSERT_EQ(excluidas.size(), 1);
    EXPECT_EQ(excluidas[0][0].value<QList<int>>(), QList<int>{11});
    // The deletion of 11 stands; the later error does not bring it back.
    EXPECT_EQ(Restantes(), (QList<int>{12, 13, 21, 22}));
}

// Each test runs once per mode, and the server runs are skipped in SetUp when no test server is
// available.
INSTANTIATE_TEST_SUITE_P(Modos, ForaDeLinha, ::testing::Values(Modo::Embutido, Modo::Servidor),
                         Teste::NomeParametro);
INSTANTIATE_TEST_SUITE_P(Modos, Bloqueadas, ::testing::Values(Modo::Embutido, Modo::Servidor),
                         Teste::NomeParametro);
}  // namespace

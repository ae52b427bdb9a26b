// The main window frame: pages and the travelling strip, pop-ups, actions, the loading window,
// closing; and the process ends as the program's start sequence runs it.
#include <QCheckBox>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>

#include "Controles.h"
#include "Ambiente.h"
#include "Controles.h"
#include "Fixture.h"
#include "TesteMain.h"
#include "uAplicacao.h"
#include "uButtonGallery.h"
#include "uCarregarReferencias.h"
#include "uEncerramento.h"
#include "uInicioLogin.h"
#include "uItemGaleria.h"
#include "uKvButton.h"
#include "uKvHorzScrollBox.h"
#include <QPlainTextEdit>
#include "uKvImage.h"
#include "uLogin.h"
#include "uPaginaDetalhes.h"
#include "uPaginaFotos.h"
#include "uPrincipal.h"
#include "uResources.h"
#include "uServicos.h"
#include "uTabButton.h"
#include "uAcoes.h"
#include "uPopupGrupo.h"
#include "uSelecao.h"
#include "uFaixaReferencias.h"
#include "Controles.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Drives real catalog windows over a sample installation and checks geometry, selection, messages
// and stored text. The installation is made once per suite, while the data modules are rebuilt for
// each test, so a change to the database lasts into later tests of the suite. The process tests
// build on this fixture and run the application's event loop until it exits by itself. The signal
// test starts this same executable again with --processo-sinal; the command registered at the end
// of the code catches that argument, runs the program as a child and says over stdout when the
// signal may be sent.
class Janela : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Instalacao = new TInstalacaoTeste(); }
    static void TearDownTestSuite()
    {
        delete Instalacao;
        // The derived suite inherits this static pointer and fills it again in its own set-up,
        // after this suite has been torn down.
        Instalacao = nullptr;
    }
    void SetUp() override { modulos = std::make_unique<TModulos>(Instalacao->Dir()); }
    // Windows are locals of the test body, so they are already gone when the modules they point to
    // are destroyed here.
    void TearDown() override { modulos.reset(); }
    static TInstalacaoTeste* Instalacao;
    ServicosDeTeste servicos;
    std::unique_ptr<TModulos> modulos;
};
TInstalacaoTeste* Janela::Instalacao = nullptr;

TEST_F(Janela, LoadingWindowFillsTheStripAndShowsTheMainWindow)
{
    TfrmGaleria janela(&modulos->Global, &modulos->Externo);
    EXPECT_FALSE(janela.isVisible());
    // A guarded pointer, because the loading window deletes itself; a plain pointer would dangle
    // by the end of the test.
    QPointer<TfrmCarregarReferencias> carregando = new TfrmCarregarReferencias(&janela);
    EXPECT_EQ(carregando->windowTitle(), u"Aguarde"_s);
    EXPECT_EQ(Teste::Controle<QLabel>(carregando, "Label8")->text(),
              u"Carregando as referências, aguarde..."_s);
    // Both spies must exist before the loading starts: it runs to its end inside the call, and
    // signals emitted earlier would not be counted.
    QSignalSpy carregada(&janela, &TfrmGaleria::ReferenciasCarregadas);
    QSignalSpy progresso(Teste::Controle<QProgressBar>(carregando, "prgReferencia"),
                         &QProgressBar::valueChanged);
    carregando->show();
    // The splash only follows: the loading is started by whoever made it.
    janela.CarregarReferencias();
    EXPECT_EQ(carregada.count(), 1);
    EXPECT_TRUE(janela.isVisible());
    EXPECT_TRUE(janela.windowState() & Qt::WindowMaximized);
    EXPECT_GE(progresso.count(), 2);
    // The deletion waits for the event loop, which this check keeps running until the pointer
    // turns null.
    QTRY_VERIFY(carregando.isNull());  // closed and deleted
    EXPECT_EQ(janela.Faixa()->RefList().size(), Amostra::NumProdutos);
    EXPECT_TRUE(Teste::Controle<TKvHorzScrollBox>(&janela, "scrReferencia")->isVisible());
}

TEST_F(Janela, FrameLayoutButtonsAndActions)
{
    TfrmGaleria janela(&modulos->Global, &modulos->Externo);
    janela.CarregarReferencias();
    EXPECT_EQ(janela.windowTitle(), u"Galvora"_s);
    ASSERT_EQ(janela.findChildren<TTabButton*>().size(), 5);
    const char* legendas[] = {"Fotos", "Detalhes", "Caixas", "Marketing", "Cobertura"};
    QWidget* paginas[] = {
        Teste::Controle<QWidget>(&janela, "pgFotos"), Teste::Controle<QWidget>(&janela, "pgDetalhes"),
        Teste::Controle<QWidget>(&janela, "pgCaixas"), Teste::Controle<QWidget>(&janela, "pgMarketing"),
        Teste::Controle<QWidget>(&janela, "pgCobertura")};
    for (int i = 0; i < 5; ++i) {
        TTabButton* b = Teste::Controle<TTabButton>(&janela, u"btPagina%1"_s.arg(i));
        EXPECT_EQ(b->Text(), QString::fromUtf8(legendas[i]));
        EXPECT_EQ(b->Reference(), paginas[i]);
        // The buttons form an unbroken column below the first 61 pixels: button 2 starts at 61 +
        // 160 = 221, where button 1 (141 + 80) ends.
        EXPECT_EQ(b->geometry(), QRect(0, 61 + 80 * i, 82, 80));
        EXPECT_EQ(b->Selected(), i == 0);
    }
    ASSERT_EQ(janela.findChildren<TButtonGallery*>().size(), 6);
    const char* ferramentas[] = {"pesquisar", "adicionar", "excluir", "agrupar", "importar_pasta", "lixeira"};
    // Stacked inside the tool column: 36 high while six fit, less when the column is shorter.
    auto* coluna = Teste::Controle<QWidget>(&janela, "rectTools");
    // Two pixels stay free above and below. A column 220 high gives min(36, 216 / 6) = 36; one 190
    // high gives 186 / 6 = 31.
    const int altura = qMin(36, (coluna->height() - 4) / 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(Teste::Controle<TButtonGallery>(&janela, u"btGaleria%1"_s.arg(i))->ImageResource(),
                  QString::fromUtf8(ferramentas[i]));
        EXPECT_EQ(Teste::Controle<TButtonGallery>(&janela, u"btGaleria%1"_s.arg(i))->geometry(),
                  QRect(0, 2 + altura * i, 48, altura));
        // The integer division rounds down, so six buttons take at most the column height less 4
        // and the last one ends inside it.
        EXPECT_LE(2 + altura * (i + 1), coluna->height());
    }
    EXPECT_EQ(NomesImagensAcoes().size(), 20);
    EXPECT_EQ(ThumbSemImagem().size(), QSize(256, 192));
    const struct {
        QAction* acao;
        const char* texto;
    } acoes[] = {
        {Teste::Controle<QAction>(&janela, "acAdicionar"), "Adicionar produto"},
        {Teste::Controle<QAction>(&janela, "acColecao"), "Coleção"},
        {Teste::Controle<QAction>(&janela, "acExcluirProdutoLinha"), "Excluir produtos fora de linha"},
        {Teste::Controle<QAction>(&janela, "acOcultarZivovero"), "Ocultar no catálogo"},
        {Teste::Controle<QAction>(&janela, "acImportarPadronizações"), "Importar novas padronizações"},
        {Teste::Controle<QAction>(&janela, "acCopiarImagemPadronizacao"),
         "Copiar foto para padronizações sem imagem"},
        {Teste::Controle<QAction>(&janela, "acDetalhe360"), "Imagem 360º"}};
    for (const auto& a : acoes)
        EXPECT_EQ(a.acao->text(), QString::fromUtf8(a.texto));
    // The lists are compared element by element, so the order of the entries counts and an extra
    // separator would also fail.
    EXPECT_EQ(Teste::Controle<QMenu>(&janela, "popupExcluir")->actions(),
              (QList<QAction*>{Teste::Controle<QAction>(&janela, "acExcluirProduto"),
                               Teste::Controle<QAction>(&janela, "acExcluirProdutoLinha"),
                               Teste::Controle<QAction>(&janela, "acLixeira")}));
}

TEST_F(Janela, StripTravelsWithThePageAndKeepsTheSelection)
{
    TfrmGaleria janela(&modulos->Global, &modulos->Externo);
    janela.CarregarReferencias();
    // A tab other than the first is chosen, so a strip that fell back to its first tab on a page
    // change would be noticed.
    janela.Faixa()->Abas()[2]->setSelected(true);
    // The tab and the selected item are kept as pointers and compared by identity later: a strip
    // rebuilt with equal contents would fail.
    TAbaGaleria* aba = janela.Faixa()->SelectedTab();
    TItemGaleria* ref = janela.Selecao()->Referencia();
    // The order matters: page 3 hides the strip, and page 2 right after it proves that the strip
    // comes back. The window starts on page 0, so each click really changes the page.
    const struct {
        int botao;
        QWidget* pagina;  // nullptr: the strip is hidden
    } casos[] = {{1, Teste::Controle<QWidget>(&janela, "pgDetalhes")},
                 {3, nullptr},
                 {2, Teste::Controle<QWidget>(&janela, "pgCaixas")},
                 {0, Teste::Controle<QWidget>(&janela, "pgFotos")}};
    for (const auto& c : casos) {
        QTest::mouseClick(Teste::Controle<TTabButton>(&janela, u"btPagina%1"_s.arg(c.botao)), Qt::LeftButton,
                          {}, QPoint(40, 40));
        EXPECT_EQ(Teste::Controle<QStackedWidget>(&janela, "paginas")->currentIndex(), c.botao);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(Teste::Controle<TTabButton>(&janela, u"btPagina%1"_s.arg(i))->Selected(), i == c.botao);
        if (c.pagina) {
            // There is a single strip, moved by changing its parent, so its parent tells which
            // page holds it now.
            EXPECT_EQ(Teste::Controle<QWidget>(&janela, "layReferencias")->parentWidget(), c.pagina);
            EXPECT_TRUE(Teste::Controle<QWidget>(&janela, "layReferencias")->isVisible());
        } else {
            EXPECT_FALSE(Teste::Controle<QWidget>(&janela, "layReferencias")->isVisible());
        }
        EXPECT_EQ(janela.Faixa()->SelectedTab(), aba);
        EXPECT_EQ(janela.Selecao()->Referencia(), ref);
    }
}

TEST_F(Janela, GroupingPopupHighlightsTheCurrentGrouping)
{
    TfrmGaleria janela(&modulos->Global, &modulos->Externo);
    janela.CarregarReferencias();
    const struct {
        QAction* acao;
        int k;
    } casos[] = {{Teste::Controle<QAction>(&janela, "acGrupo"), 0},
                 {Teste::Controle<QAction>(&janela, "acLinha"), 1},
                 {Teste::Controle<QAction>(&janela, "acColecao"), 2},
                 {Teste::Controle<QAction>(&janela, "acMarca"), 3}};
    QWidget* botao = Teste::Controle<TButtonGallery>(&janela, u"btGaleria%1"_s.arg(3));
    for (const auto& c : casos) {
        // The grouping is changed through its action before the pop-up opens, so the highlight has
        // to follow the current state and not a click inside the pop-up.
        c.acao->trigger();
        QTest::mouseClick(botao, Qt::LeftButton, {}, QPoint(10, 10));
        ASSERT_TRUE(Teste::Controle<TPopupCallout>(&janela, "popGrupo")->isVisible());
        // Rows are 44 apart: for k = 2 the highlight starts at 5 + 88 = 93. Being 46 high, it
        // reaches 2 pixels into the next row.
        EXPECT_EQ(Teste::Controle<QWidget>(&janela, "rectGrupoSelecao")->geometry(),
                  QRect(8, 5 + 44 * c.k, 161, 46));
        // Pointing left at the button, the pointer at the button's middle.
        EXPECT_EQ(Teste::Controle<TPopupCallout>(&janela, "popGrupo")->x(),
                  botao->mapToGlobal(QPoint(botao->width(), 0)).x());
        // Hidden before the next round, so that the next visibility check can pass only if the
        // click opened it again.
        Teste::Controle<TPopupCallout>(&janela, "popGrupo")->hide();
    }
    EXPECT_EQ(Teste::Controle<TKvButton>(&janela, "btColecao")->Text(), u"Coleção"_s);
}

TEST_F(Janela, DeletionMenuOpensBesideTheButton)
{
    TfrmGaleria janela(&modulos->Global, &modulos->Externo);
    janela.CarregarReferencias();
    TButtonGallery* b = Teste::Controle<TButtonGallery>(&janela, u"btGaleria%1"_s.arg(2));
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(10, 10));
    QTRY_VERIFY(Teste::Controle<QMenu>(&janela, "popupExcluir")->isVisible());
    EXPECT_EQ(Teste::Controle<QMenu>(&janela, "popupExcluir")->pos(), janela.Faixa()->PosicaoPopupExcluir(b));
    // The menu's corner lies on the button's right edge, 30 pixels below its bottom: for a button
    // of 48 by 36 that is the local point (48, 66).
    EXPECT_EQ(janela.Faixa()->PosicaoPopupExcluir(b), b->mapToGlobal(QPoint(b->width(), b->height() + 30)));
    Teste::Controle<QMenu>(&janela, "popupExcluir")->hide();
}

TEST_F(Janela, LoadingErrorStillShowsTheWindowAndReportsTheDriver)
{
    // This test drops a table, so it works on an installation of its own and leaves the suite's
    // one intact for the other tests. Window, modules and installation are destroyed in the
    // reverse order of their declaration.
    TInstalacaoTeste inst(false);
    TModulos m(inst.Dir());
    TfrmGaleria janela(&m.Global, &m.Externo);
    inst.Executar("DB_ZIVOVERO", u"INSERT INTO PRODUTO (COD_PR) VALUES ('X1')"_s);
    // Dropped only after the window is built, so the failure falls in the loading. The table's
    // name is then looked for in the message, which shows that the driver's own text gets through.
    m.Externo.sqlConn->ExecutarTexto(u"DROP TABLE TABELA"_s);
    auto* carregando = new TfrmCarregarReferencias(&janela);
    QSignalSpy carregada(&janela, &TfrmGaleria::ReferenciasCarregadas);
    carregando->show();
    // As the login starts it: the error reaches the application's handler.
    QTimer::singleShot(0, &janela, [&janela] { janela.CarregarReferencias(); });
    // The wait runs the event loop, which also fires the timer above. The signal has to come even
    // though the loading failed.
    ASSERT_TRUE(carregada.wait(60000));
    QTRY_COMPARE(Mensagens::Mostradas().size(), 1);
    EXPECT_EQ(Mensagens::Mostradas()[0].tipo, Mensagens::Tipo::Erro);
    EXPECT_TRUE(Mensagens::UltimaMensagem().contains(u"TABELA"_s))
        << Mensagens::UltimaMensagem().toStdString();
    EXPECT_TRUE(janela.isVisible());
    EXPECT_TRUE(Teste::Controle<TKvHorzScrollBox>(&janela, "scrReferencia")->isVisible());
}

TEST_F(Janela, ClosingFlushesTheFocusedDescriptionEdit)
{
    TfrmGaleria janela(&modulos->Global, &modulos->Externo);
    janela.CarregarReferencias();
    auto* edit = new QLineEdit(Teste::Parte<TPaginaDetalhes>(&janela));
    QStringList gravados;
    // The callback receives the edit itself and reads its text when it runs, so it records what
    // the field holds at closing time.
    janela.RegistrarEdicao(edit, [&](QObject* s) { gravados << static_cast<QLineEdit*>(s)->text(); });
    edit->setText(u"Detalhe da sola"_s);
    // The window is told directly which field had the focus last, so the test does not depend on
    // the desktop making the window active.
    janela.setLastFocus(edit);
    // Closing stores the text before it returns, as the next line reads the result at once. The
    // window is a local and is shown again below, so closing must not delete it.
    janela.close();
    // Comparing the whole list also proves that the callback ran exactly once.
    EXPECT_EQ(gravados, QStringList{u"Detalhe da sola"_s});
    // The reference description memo is not a one-line edit: nothing is stored for it.
    gravados.clear();
    janela.show();
    janela.setLastFocus(Teste::Controle<QPlainTextEdit>(&janela, "edtRefDescricao"));
    janela.close();
    // The first edit is still registered, so an empty list also shows that closing stores only the
    // field focused last, not every registered one.
    EXPECT_TRUE(gravados.isEmpty());
}

// The process ends as the start sequence runs it: the login window from IniciarLogin, the loop.
class Processo : public Janela {
protected:
    // Queues the step, runs the event loop and returns its exit code. The step must run inside the
    // loop, because an exit requested before exec starts has no effect.
    int Executar(std::function<void()> passo)
    {
        QTimer::singleShot(0, passo);
        // A guard against a program that never ends: after 120 seconds the loop is left with 99,
        // which no test expects. As a local it dies with this call and cannot end a later loop.
        QTimer guarda;
        guarda.setSingleShot(true);
        QObject::connect(&guarda, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        guarda.start(120000);
        return QApplication::exec();
    }
    // Searches the top-level windows, since IniciarLogin's result is only tested for success here.
    // Returns null when no login window is visible.
    static TfrmLogin* LoginAberto()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* l = qobject_cast<TfrmLogin*>(w); l && w->isVisible())
                return l;
        return nullptr;
    }
};

TEST_F(Processo, ClosingTheLoginBeforeALoginEndsTheProgram)
{
    ASSERT_TRUE(IniciarLogin());
    QPointer<TfrmLogin> login = LoginAberto();
    ASSERT_FALSE(login.isNull());
    const int rc = Executar([login] {
        QTest::mouseClick(Teste::Controle<TKvImage>(login.data(), "btnClose"), Qt::LeftButton, {},
                          QPoint(8, 10));
    });
    // Zero means that closing the window ended the loop; 99 would mean that the guard had to.
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(login.isNull());
}

TEST_F(Processo, ClosingTheMainWindowEndsTheProgram)
{
    ASSERT_TRUE(IniciarLogin());
    QPointer<TfrmLogin> login = LoginAberto();
    ASSERT_FALSE(login.isNull());
    // Declared outside the step because the signal handler uses it after the step has returned. It
    // stays valid, as Executar returns only when the loop is over.
    QPointer<TfrmGaleria> galeria;
    const int rc = Executar([&] {
        QTest::keyClicks(Teste::Controle<QLineEdit>(login.data(), "edtUsuario"), u"gerente"_s);
        QTest::keyClicks(Teste::Controle<QLineEdit>(login.data(), "edtSenha"), u"galvora"_s);
        QTest::keyClick(Teste::Controle<QLineEdit>(login.data(), "edtSenha"), Qt::Key_Return);
        // Return completes the login within the key event, so the main window can be asked for
        // right away. Null means that the login failed, and the program leaves with 98.
        galeria = login->Galeria();
        if (!galeria)
            return QCoreApplication::exit(98);
        // The close is queued instead of called directly, so the window is not closed while it is
        // still emitting its own signal.
        QObject::connect(galeria, &TfrmGaleria::ReferenciasCarregadas, galeria,
                         [&] { QTimer::singleShot(0, galeria, [&] { galeria->close(); }); });
    });
    EXPECT_EQ(rc, 0) << Mensagens::UltimaMensagem().toStdString();
    EXPECT_TRUE(login.isNull());
    EXPECT_TRUE(galeria.isNull());
    EXPECT_EQ(frmGaleria(), nullptr);
}
}

namespace {
// Used on both sides: the child process types it and the parent looks for it in the database.
const QString TextoAoEncerrar = u"Guardado ao encerrar"_s;

TfrmLogin* LoginVisivel()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* l = qobject_cast<TfrmLogin*>(w); l && w->isVisible())
            return l;
    return nullptr;
}

// SIGTERM (a logout, a service manager) and SIGINT (Ctrl+C) sent to a real process whose
// catalog window is open, with a typed description not yet stored: the process ends with status
// 0 and the description is in the database, as when the window is closed.
TEST(Sinais, EndTheProgramAsClosingTheWindowDoes)
{
    // Each signal gets a new installation; otherwise the second round could find the text stored
    // by the first and pass for nothing.
    for (const int sinal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sinal);
        TInstalacaoTeste inst;
        QProcess p;
        p.start(QCoreApplication::applicationFilePath(), {u"--processo-sinal"_s, inst.Dir()});
        ASSERT_TRUE(p.waitForStarted());
        QByteArray saida;
        // Output may arrive in pieces, so it is gathered until the word is complete. The loop also
        // stops when the child ends or stays silent for 120 seconds, and the next assertion
        // reports that.
        while (!saida.contains("PRONTO") && p.waitForReadyRead(120000))
            saida += p.readAllStandardOutput();
        ASSERT_TRUE(saida.contains("PRONTO")) << p.readAllStandardError().toStdString();
        ASSERT_EQ(::kill(pid_t(p.processId()), sinal), 0);
        const bool terminou = p.waitForFinished(120000);
        // The child is killed before the assertion leaves the test, so a failure does not leave a
        // process running.
        if (!terminou) {
            p.kill();
            p.waitForFinished();
        }
        ASSERT_TRUE(terminou) << "o programa continuou rodando depois do sinal";
        // A process ended by the signal's default action would count as a crash; a normal exit
        // shows that the signal was handled.
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        const QByteArray erro = p.readAllStandardError();
        EXPECT_EQ(p.exitCode(), 0) << erro.toStdString();
        // The database is opened from here only after the child has ended, so the query reads what
        // the child really left stored.
        TModulos m(inst.Dir());
        EXPECT_EQ(
            Teste::Valor(*m.Global.sqlConn,
                         u"SELECT TEXT_PR FROM PRODUTO WHERE COD_PR = (SELECT MIN(COD_PR) FROM PRODUTO)"_s)
                .toString(),
            TextoAoEncerrar);
    }
}
}  // namespace

// test_catalog --processo-sinal DIR: the program's start (signals, data modules, login window,
// message loop) on the installation in DIR; logs in, leaves a registered description edit focused
// with text not yet stored, prints PRONTO and waits for a signal.
namespace {
// Returns the loop's exit code, with two of its own for a failed start: 97 when no login window is
// visible, 98 when the login gives no main window.
int ProcessoSinal(const QString& dir)
{
    ServicosDeTeste servicos;
    Encerramento::Instalar();
    TdmGlobal global(dir);
    TdmExterno externo(&global);
    // IniciarLogin takes no arguments, so the modules are made known before it is called.
    DefinirModulos(&global, &externo);
    IniciarLogin();
    QTimer::singleShot(0, [&global] {
        TfrmLogin* login = LoginVisivel();
        if (!login)
            return QCoreApplication::exit(97);
        QTest::keyClicks(Teste::Controle<QLineEdit>(login, "edtUsuario"), u"gerente"_s);
        QTest::keyClicks(Teste::Controle<QLineEdit>(login, "edtSenha"), u"galvora"_s);
        QTest::keyClick(Teste::Controle<QLineEdit>(login, "edtSenha"), Qt::Key_Return);
        TfrmGaleria* g = login->Galeria();
        if (!g) {
            std::fprintf(stderr, "%s\n", qPrintable(Mensagens::UltimaMensagem()));
            return QCoreApplication::exit(98);
        }
        // Runs once the references are loaded. The edit is a child of the photo page, which owns
        // it.
        QObject::connect(g, &TfrmGaleria::ReferenciasCarregadas, g, [g, &global] {
            auto* edit = new QLineEdit(Teste::Parte<TPaginaFotos>(g));
            edit->show();
            // The update runs when the edit is flushed, not now. It reaches the connection by
            // reference, which holds because global outlives the event loop.
            g->RegistrarEdicao(edit, [&global](QObject* s) {
                TKvQuery q(
                    global.sqlConn,
                    u"UPDATE PRODUTO SET TEXT_PR = :TEXTO WHERE COD_PR = (SELECT MIN(COD_PR) FROM PRODUTO)"_s);
                q.SetParam(u"TEXTO"_s, static_cast<QLineEdit*>(s)->text());
                q.ExecSQL();
            });
            edit->setText(TextoAoEncerrar);
            // The window's focus widget, as after typing: activating the window gives it the focus back.
            edit->setFocus();
            g->setLastFocus(edit);
            std::printf("PRONTO\n");
            // Standard output to a pipe is buffered in blocks; without the flush the parent would
            // wait for a word still held in this process. It is printed last, when the edit is
            // ready for the signal.
            std::fflush(stdout);
        });
    });
    const int rc = QApplication::exec();
    // The modules are locals of this function, so the global pointers to them are cleared before
    // they are destroyed.
    DefinirModulos(nullptr, nullptr);
    // Messages shown during the run go to the error stream, which the parent adds to its failure
    // text.
    for (const auto& m : Mensagens::Mostradas())
        std::fprintf(stderr, "%s\n", qPrintable(m.texto));
    return rc;
}

// Registered while the program's static objects are initialised, before main. The argument count
// is checked first, so argv[1] and argv[2] exist when read; other command lines give no value,
// meaning the command does not apply.
const bool registrado = Teste::RegistrarComando([](int argc, char** argv) -> std::optional<int> {
    if (argc == 3 && !std::strcmp(argv[1], "--processo-sinal"))
        return ProcessoSinal(QString::fromLocal8Bit(argv[2]));
    return std::nullopt;
});
}  // namespace

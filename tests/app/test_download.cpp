// The update window and the download it shows: its look, the download into the update file and
// the hand-over, in-process, with and without the window.
// The "launcher" here is the stand-in program, which records its folder and arguments.
#include "Auxiliares.h"
#include "Controles.h"
#include "ServidorHttp.h"
#include "uAtualizacao.h"
#include "uFrmAtualizacao.h"
#include "uKvImage.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace Atualizacao;
using namespace Qt::Literals::StringLiterals;

namespace {
// What one download run leaves behind for the checks, filled by Baixar or BaixarSemJanela. With
// the window, valores and maximo come from the progress bar; without it they come straight from
// the download's signals, and visivelDurante stays false because there is nothing to show.
struct Resultado {
    bool concluido = false;
    QString erro;
    QList<int> valores;  // progress bar values, in order
    // Still -1 after a run without the window means that no size was ever announced.
    int maximo = -1;
    bool visivelDurante = false;
};

// Gives each test its own scratch folder, HTTP server and settings. A test defines the routes and
// changes inst first, then calls Baixar or BaixarSemJanela, which build the download from inst; a
// later change would not be part of that run.
class JanelaAtualizacao : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pasta.isValid());
        programa = LerArquivo(QStringLiteral(SUBSTITUTO_EXE));
        // With an empty program the later comparisons of file contents and sizes would prove
        // nothing, so the test stops here.
        ASSERT_FALSE(programa.isEmpty());
        ASSERT_TRUE(QFile::copy(QStringLiteral(SUBSTITUTO_EXE), Caminho(NomeLauncher())));
        inst.ServidorAtualizacao = servidor.Endereco();
        inst.TempoLimiteMs = 3000;
    }

    QString Caminho(const QString& nome) const { return QDir(pasta.path()).filePath(nome); }
    QString Rotulo() const { return QStringLiteral("/atualizacoes/") + NomePrograma(); }

    // The download as the program runs it: shown by the update window, started once it is up.
    Resultado Baixar()
    {
        Resultado r;
        // Declared before the window so that it is destroyed after it: the window never outlives
        // the download it follows.
        TDownload download(pasta.path(), inst);
        TfrmAtualizacao frm;
        frm.Acompanhar(download);
        auto* progresso = Teste::Controle<QProgressBar>(&frm, "progresso");
        QObject::connect(progresso, &QProgressBar::valueChanged, [&](int v) {
            r.valores << v;
            // Accumulates: one step seen while the window is up is enough, and a later step with
            // the window hidden does not undo it.
            r.visivelDurante = r.visivelDurante || frm.isVisible();
        });
        QEventLoop laco;
        QObject::connect(&download, &TDownload::Terminado, &laco, &QEventLoop::quit);
        // Upper limit of 20 s so that a download that never reports its end fails the test's
        // checks instead of hanging the run. It must stay well above TempoLimiteMs, or the loop
        // would stop before the download gives its own error.
        QTimer::singleShot(20000, &laco, &QEventLoop::quit);
        frm.show();
        // Queued, so Iniciar runs only once laco.exec() handles events. A Terminado sent before
        // the loop runs would be lost, since quit() has no effect on a loop that has not started,
        // and the wait would last the full 20 s.
        QMetaObject::invokeMethod(&download, &TDownload::Iniciar, Qt::QueuedConnection);
        laco.exec();
        r.concluido = download.Concluido();
        r.erro = download.Erro();
        r.maximo = progresso->maximum();
        EXPECT_FALSE(frm.isVisible()) << "the window closes itself when the transfer ends";
        return r;
    }

    // The download alone, no window: what it reports through its signals.
    Resultado BaixarSemJanela()
    {
        Resultado r;
        TDownload download(pasta.path(), inst);
        bool encerrado = false;
        bool recebido = false;
        // The signals carry 64-bit counts, stored here as int; that is enough for the test
        // program, but not for files of 2 GiB or more.
        QObject::connect(&download, &TDownload::Progresso, [&](qint64 v) { r.valores << int(v); });
        QObject::connect(&download, &TDownload::Tamanho, [&](qint64 t) { r.maximo = int(t); });
        QObject::connect(&download, &TDownload::Recebido, [&] { recebido = true; });
        // Two different ends are told apart: Encerrado closes the transfer and must come exactly
        // once at most, while Terminado ends the whole download and must find encerrado already
        // set.
        QObject::connect(&download, &TDownload::Encerrado, [&] {
            EXPECT_FALSE(encerrado) << "the transfer ends once";
            encerrado = true;
        });
        QEventLoop laco;
        QObject::connect(&download, &TDownload::Terminado, &laco, [&] {
            EXPECT_TRUE(encerrado) << "the transfer is over before the download has ended";
            laco.quit();
        });
        QTimer::singleShot(20000, &laco, &QEventLoop::quit);
        download.Iniciar();
        laco.exec();
        r.concluido = download.Concluido();
        r.erro = download.Erro();
        // Recebido and Concluido must agree: the signal is sent on success and must stay silent on
        // failure.
        EXPECT_EQ(recebido, r.concluido);
        return r;
    }

    // First of the members, so it is destroyed last and the folder is removed only after the
    // server and the settings are gone.
    QTemporaryDir pasta;
    ServidorHttp servidor;
    TInstalacao inst;
    QByteArray programa;
};

TEST_F(JanelaAtualizacao, Aparencia)
{
    TfrmAtualizacao frm;
    frm.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frm));
    EXPECT_EQ(frm.objectName(), QStringLiteral("frmAtualizacao"));
    EXPECT_EQ(frm.windowTitle(), QStringLiteral("Atualização"));
    EXPECT_EQ(frm.size(), QSize(363, 114));
    EXPECT_TRUE(frm.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(frm.windowFlags() & Qt::WindowCloseButtonHint);
    auto* background = Teste::Controle<QWidget>(&frm, "background");
    auto* KvImage1 = Teste::Controle<TKvImage>(&frm, "KvImage1");
    auto* Label2 = Teste::Controle<QLabel>(&frm, "Label2");
    auto* Label1 = Teste::Controle<QLabel>(&frm, "Label1");
    auto* progresso = Teste::Controle<QProgressBar>(&frm, "progresso");
    EXPECT_EQ(background->geometry(), frm.rect());
    EXPECT_EQ(background->palette().color(QPalette::Window), QColor(0xFF, 0xF5, 0xEE));
    EXPECT_EQ(KvImage1->geometry(), QRect(16, 7, 89, 81));
    EXPECT_FALSE(KvImage1->Bitmap().isNull());
    EXPECT_EQ(Label2->geometry(), QRect(116, 15, 235, 17));
    EXPECT_EQ(Label2->text(), QStringLiteral("Baixando as atualizações"));
    EXPECT_TRUE(Label2->font().bold());
    EXPECT_EQ(Label1->geometry(), QRect(116, 31, 235, 57));
    EXPECT_EQ(Label1->text(), QStringLiteral("Foi encontrada uma atualização. O sistema será atualizado "
                                             "automaticamente, aguarde."));
    EXPECT_EQ(progresso->geometry(), QRect(16, 87, 332, 20));
    EXPECT_EQ(progresso->orientation(), Qt::Horizontal);
    // The user cannot close it.
    frm.close();
    // close() must be refused here, yet Baixar expects the window to be gone after the transfer:
    // only the download's end may take it down.
    EXPECT_TRUE(frm.isVisible());
}

TEST_F(JanelaAtualizacao, DownloadSemJanelaInformaOProgressoEEntrega)
{
    servidor.Definir(Rotulo(), Rota{200, programa});
    // Lower-case hexadecimal here and upper-case in the test with the window, so both spellings of
    // a configured digest have to be accepted.
    inst.Sha256Atualizacao =
        QString::fromLatin1(QCryptographicHash::hash(programa, QCryptographicHash::Sha256).toHex());

    const Resultado r = BaixarSemJanela();
    ASSERT_TRUE(r.concluido) << r.erro.toStdString();
    EXPECT_EQ(LerArquivo(Caminho(NomeAtualizacao())), programa);
    EXPECT_EQ(r.maximo, programa.size());
    ASSERT_FALSE(r.valores.isEmpty());
    EXPECT_EQ(r.valores.last(), programa.size());
    // Repeated values pass, steps backwards do not: 0, 4096, 4096 is sorted, 4096, 0 is not.
    EXPECT_TRUE(std::is_sorted(r.valores.begin(), r.valores.end()));
    const QString marca = Caminho(QStringLiteral("executou.txt"));
    // The launcher is a process of its own and may write its mark after the download has ended, so
    // the file is polled for up to 10 s.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(marca); }, 10000));
}

TEST_F(JanelaAtualizacao, DownloadSemJanelaFalhaComAMensagem)
{
    // A file from an earlier update must not survive a failed download, or it could be taken for
    // the new one.
    ASSERT_TRUE(GravarArquivo(Caminho(NomeAtualizacao()), "anterior"));
    servidor.Definir(Rotulo(), Rota{404, "<html>no</html>", "text/html"});
    const Resultado r = BaixarSemJanela();
    EXPECT_FALSE(r.concluido);
    EXPECT_TRUE(r.erro.startsWith(QStringLiteral("Não foi possível baixar a atualização.")))
        << r.erro.toStdString();
    EXPECT_TRUE(r.erro.contains(QStringLiteral("código 404"))) << r.erro.toStdString();
    EXPECT_FALSE(QFile::exists(Caminho(NomeAtualizacao())));
}

TEST_F(JanelaAtualizacao, TransferenciaCompletaSubstituiOArquivoAnteriorEEntregaAoLauncher)
{
    // Three times the new size, so that writing over the old file without truncating it would
    // show: for a program of 20,000 bytes, 40,000 'x' would remain after it and the comparison
    // below would fail.
    ASSERT_TRUE(GravarArquivo(Caminho(NomeAtualizacao()), QByteArray(3 * programa.size(), 'x')));
    servidor.Definir(Rotulo(), Rota{200, programa});
    inst.Sha256Atualizacao =
        QString::fromLatin1(QCryptographicHash::hash(programa, QCryptographicHash::Sha256).toHex()).toUpper();

    const Resultado r = Baixar();
    ASSERT_TRUE(r.concluido) << r.erro.toStdString();
    EXPECT_EQ(LerArquivo(Caminho(NomeAtualizacao())), programa);
    EXPECT_TRUE(QFileInfo(Caminho(NomeAtualizacao())).isExecutable());
    // The bar follows the bytes: its maximum is the announced size and it ends full.
    EXPECT_EQ(r.maximo, programa.size());
    ASSERT_FALSE(r.valores.isEmpty());
    EXPECT_EQ(r.valores.last(), programa.size());
    EXPECT_TRUE(std::is_sorted(r.valores.begin(), r.valores.end()));
    EXPECT_TRUE(r.visivelDurante);
    // Exactly one request: with a digest in the settings, the one published beside the file is not
    // asked for.
    EXPECT_EQ(servidor.Pedidos(), QList<QString>{QStringLiteral("GET ") + Rotulo()});

    // The launcher was started in the program's folder with the command list in hexadecimal.
    const QString marca = Caminho(QStringLiteral("executou.txt"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(marca); }, 10000));
    const QList<QByteArray> linhas = LerArquivo(marca).split('\n');
    ASSERT_GE(linhas.size(), 2);
    // Both sides are made canonical because the temporary folder may be reached through a symbolic
    // link, and the two spellings would then differ.
    EXPECT_EQ(QDir(QString::fromUtf8(linhas[0])).canonicalPath(), QDir(pasta.path()).canonicalPath());
    EXPECT_EQ(QString::fromLatin1(linhas[1]), StringToHex(ComandosAtualizacao()));
}

TEST_F(JanelaAtualizacao, DownloadPorHttps)
{
    ServidorHttp seguro(true);
    seguro.Definir(Rotulo(), Rota{200, programa});
    inst.ServidorAtualizacao = seguro.Endereco();
    // A named object lives until the end of the test and so covers the whole download; a temporary
    // would be gone before Baixar starts.
    ConfiarNoCertificadoTeste confiar;
    const Resultado r = Baixar();
    ASSERT_TRUE(r.concluido) << r.erro.toStdString();
    EXPECT_EQ(LerArquivo(Caminho(NomeAtualizacao())), programa);
}

// One way for a download to fail. A route body of "PROGRAMA" is a placeholder that the test
// replaces with the real program.
struct CasoFalha {
    const char* nome;
    Rota rota;
    const char* sha256;  // expected digest in the settings ("" = none)
    bool servidorFora;
    const char* mensagem;  // part of the error shown
};
// Found by GoogleTest through the argument's type; failure messages then show the case's name
// instead of the raw bytes of the struct.
void PrintTo(const CasoFalha& c, std::ostream* os) { *os << c.nome; }

class FalhaDownload : public JanelaAtualizacao, public ::testing::WithParamInterface<CasoFalha> {};

TEST_P(FalhaDownload, NadaEntregueENadaFica)
{
    const CasoFalha c = GetParam();
    ASSERT_TRUE(GravarArquivo(Caminho(NomeAtualizacao()), "anterior"));
    Rota rota = c.rota;
    // The table of cases is built before SetUp has read the program, so the bytes can only be put
    // in here, on a copy because the parameter is const.
    if (rota.corpo == "PROGRAMA")
        rota.corpo = programa;
    servidor.Definir(Rotulo(), rota);
    // Nothing listens on that port, so the connection itself fails and the route defined above is
    // never reached.
    if (c.servidorFora)
        inst.ServidorAtualizacao = QStringLiteral("http://127.0.0.1:%1").arg(PortaFechada());
    inst.Sha256Atualizacao = QString::fromLatin1(c.sha256);
    // Short, so that the case whose server stays silent runs into its limit after about half a
    // second, far below the 20 s of the loop.
    inst.TempoLimiteMs = 500;

    const Resultado r = Baixar();
    EXPECT_FALSE(r.concluido);
    EXPECT_TRUE(r.erro.contains(QString::fromUtf8(c.mensagem))) << r.erro.toStdString();
    EXPECT_FALSE(QFile::exists(Caminho(NomeAtualizacao()))) << "no incomplete or unchecked program stays";
    EXPECT_FALSE(QFile::exists(Caminho(QStringLiteral("executou.txt"))));
}

// ErroDoServidor sends the whole program with status 503, so a good body does not make up for a
// bad status. ResumoIlegivel shows that an unreadable digest in the settings refuses the update,
// whereas an unreadable published one is ignored. The names become part of the test names and must
// be unique, with letters and digits only.
INSTANTIATE_TEST_SUITE_P(
    Casos, FalhaDownload,
    ::testing::Values(
        CasoFalha{"NaoEncontrado", Rota{404, "<html>no</html>", "text/html"}, "", false, "código 404"},
        CasoFalha{"ErroDoServidor", Rota{503, "PROGRAMA"}, "", false, "código 503"},
        CasoFalha{"Cortada", Rota{200, "PROGRAMA", "application/octet-stream", Rota::Modo::Cortada}, "",
                  false, "Não foi possível baixar a atualização."},
        CasoFalha{"Vazia", Rota{200, ""}, "", false, "arquivo vazio"},
        CasoFalha{"TempoEsgotado", Rota{200, "PROGRAMA", "application/octet-stream", Rota::Modo::Muda}, "",
                  false, "não respondeu a tempo"},
        CasoFalha{"ServidorFora", Rota{}, "", true, "A conexão com o servidor de atualizações falhou"},
        CasoFalha{"ResumoDiferente", Rota{200, "PROGRAMA"},
                  "0000000000000000000000000000000000000000000000000000000000000000", false, "SHA-256"},
        CasoFalha{"ResumoIlegivel", Rota{200, "PROGRAMA"}, "não é um resumo", false, "SHA-256"}),
    [](const ::testing::TestParamInfo<CasoFalha>& i) { return std::string(i.param.nome); });

// The digest the server may publish beside the file is optional: an address it forbids, or answers
// with anything that is not a digest, counts as none and the update goes on; a digest that is read
// must match the download.
struct CasoResumo {
    const char* nome;
    int status;
    const char* corpo;  // "CERTO" / "ERRADO": the download's digest or another one, as sha256sum writes
    bool entregue;
};
void PrintTo(const CasoResumo& c, std::ostream* os) { *os << c.nome; }

class ResumoPublicado : public JanelaAtualizacao, public ::testing::WithParamInterface<CasoResumo> {};

TEST_P(ResumoPublicado, SoUmResumoLidoPodeRecusar)
{
    const CasoResumo c = GetParam();
    const QByteArray modelo(c.corpo);
    QByteArray corpo = modelo;
    // The right digest is sent in upper case and followed by the file name, so the reader has to
    // ignore case and whatever comes after the digest.
    if (modelo == "CERTO")
        corpo = QCryptographicHash::hash(programa, QCryptographicHash::Sha256).toHex().toUpper() + "  " +
                NomePrograma().toUtf8() + "\n";
    else if (modelo == "ERRADO")
        corpo = QCryptographicHash::hash("outro", QCryptographicHash::Sha256).toHex() + "  " +
                NomePrograma().toUtf8() + "\n";
    else if (modelo == "HTML_GRANDE")  // larger than any digest: its reading is cut short
        corpo = "<!DOCTYPE html><html><body>" + QByteArray(64 * 1024, 'x') + "</body></html>";
    servidor.Definir(Rotulo(), Rota{200, programa});
    // Served as text/html in all cases, the real digests too: ResumoErrado must still be refused,
    // so the content type cannot decide whether a digest counts.
    servidor.Definir(Rotulo() + u".sha256"_s, Rota{c.status, corpo, "text/html"});

    const Resultado r = Baixar();
    // The program is fetched first and the digest after it, once each, whether the update is then
    // delivered or refused.
    EXPECT_EQ(servidor.Pedidos(),
              (QList<QString>{u"GET "_s + Rotulo(), u"GET "_s + Rotulo() + u".sha256"_s}));
    const QString marca = Caminho(u"executou.txt"_s);
    if (c.entregue) {
        ASSERT_TRUE(r.concluido) << r.erro.toStdString();
        EXPECT_EQ(LerArquivo(Caminho(NomeAtualizacao())), programa);
        EXPECT_TRUE(QFileInfo(Caminho(NomeAtualizacao())).isExecutable());
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(marca); }, 10000)) << "the launcher never ran";
    } else {
        EXPECT_FALSE(r.concluido);
        EXPECT_TRUE(r.erro.contains(u"não confere com o resumo SHA-256"_s)) << r.erro.toStdString();
        EXPECT_FALSE(QFile::exists(Caminho(NomeAtualizacao())));
        EXPECT_FALSE(QFile::exists(marca));
    }
}

// Only ResumoErrado is refused: it is a well-formed digest, but of other data. The pages, the
// plain text and the 403 answer leave the update to go on without a check.
INSTANTIATE_TEST_SUITE_P(
    Casos, ResumoPublicado,
    ::testing::Values(CasoResumo{"Proibido", 403, "<html><body>403 Forbidden</body></html>", true},
                      CasoResumo{"PaginaHtml", 200, "<html><body>Página não encontrada</body></html>", true},
                      CasoResumo{"PaginaHtmlGrande", 200, "HTML_GRANDE", true},
                      CasoResumo{"TextoQualquer", 200, "sem resumo publicado", true},
                      CasoResumo{"ResumoErrado", 200, "ERRADO", false},
                      CasoResumo{"ResumoCerto", 200, "CERTO", true}),
    [](const ::testing::TestParamInfo<CasoResumo>& i) { return std::string(i.param.nome); });

TEST(Launcher, GravadoIgualAoProgramaConstruidoEExecutavel)
{
    QTemporaryDir pasta;
    const QString destino = QDir(pasta.path()).filePath(NomeLauncher());
    // 16 << 20 is 16,777,216 bytes; any tail left from it would make the comparison with the built
    // launcher fail.
    ASSERT_TRUE(GravarArquivo(destino, QByteArray(16 << 20, 'z')));  // an older, larger file
    QString erro;
    ASSERT_TRUE(GravarLauncher(pasta.path(), &erro)) << erro.toStdString();
    EXPECT_EQ(LerArquivo(destino), LerArquivo(QStringLiteral(SORNEL_LAUNCHER_EXE)));
    EXPECT_TRUE(QFileInfo(destino).isExecutable());

    // The folder does not exist, so the write has to return false and put its message in erro, the
    // same string that was passed to the successful call.
    EXPECT_FALSE(GravarLauncher(QDir(pasta.path()).filePath(QStringLiteral("nao/existe")), &erro));
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Não foi possível gravar o arquivo"))) << erro.toStdString();
}
}  // namespace

// The hand-over with real processes: a copy of Galvora in a scratch folder, the test's server
// announcing a newer version, the real launcher replacing the program and starting the stand-in.
//
// The launcher ends every process of the program's name on the machine, so these runs happen in
// a private process namespace (unshare) whenever the system allows one; the hand-over itself is
// skipped without it.
#include "Auxiliares.h"
#include "ServidorHttp.h"
#include "uAtualizacao.h"
#include "uInstalacao.h"

#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace Atualizacao;

namespace {
const QStringList ArgumentosUnshare = {QStringLiteral("--user"),       QStringLiteral("--map-root-user"),
                                       QStringLiteral("--pid"),        QStringLiteral("--fork"),
                                       QStringLiteral("--kill-child"), QStringLiteral("--mount-proc")};

bool NamespaceDisponivel()
{
    static const bool disponivel = [] {
        QProcess p;
        p.start(QStringLiteral("unshare"), ArgumentosUnshare + QStringList{QStringLiteral("true")});
        return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }();
    return disponivel;
}

class Entrega : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pasta.isValid());
        original = LerArquivo(QStringLiteral(GALVORA_EXE));
        novo = LerArquivo(QStringLiteral(SUBSTITUTO_EXE));
        ASSERT_FALSE(original.isEmpty());
        ASSERT_FALSE(novo.isEmpty());
        ASSERT_TRUE(QFile::copy(QStringLiteral(GALVORA_EXE), Caminho(NomePrograma())));
        servidor.Definir(QString::fromLatin1(CaminhoVersao), Rota{200, "2.0.37", "text/plain"});
        inst.ServidorAtualizacao = servidor.Endereco();
        inst.TempoLimiteMs = 5000;
    }

    void TearDown() override
    {
        if (processo.state() != QProcess::NotRunning) {
            processo.kill();  // in a namespace this ends everything inside it
            processo.waitForFinished(5000);
        }
    }

    QString Caminho(const QString& nome) const { return QDir(pasta.path()).filePath(nome); }
    QString Download() const { return QStringLiteral("/atualizacoes/") + NomePrograma(); }

    // Starts the scratch copy of Galvora and waits until it has ended; answers its exit code.
    int ExecutarGalvora(bool isolado)
    {
        inst.Gravar(pasta.path());
        QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
        amb.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        amb.insert(QStringLiteral("GALVORA_MENSAGENS_STDERR"), QStringLiteral("1"));
        processo.setProcessEnvironment(amb);
        processo.setWorkingDirectory(pasta.path());
        const QString rc = Caminho(QStringLiteral("galvora_rc"));
        if (isolado) {
            // The namespace's first process stays until the test ends it, so that what the launcher
            // starts is not ended with it; right after Galvora it lists the processes still running.
            const QString script =
                QStringLiteral("./%1 2>galvora_err.txt; echo $? > galvora_rc.tmp; "
                               "for p in /proc/[0-9]*; do readlink $p/exe; done > processos.txt; "
                               "mv galvora_rc.tmp galvora_rc; exec sleep 120")
                    .arg(NomePrograma());
            processo.start(QStringLiteral("unshare"),
                           ArgumentosUnshare +
                               QStringList{QStringLiteral("sh"), QStringLiteral("-c"), script});
            if (!QTest::qWaitFor([&] { return QFile::exists(rc); }, 60000))
                return -1000;
            erros = QString::fromUtf8(LerArquivo(Caminho(QStringLiteral("galvora_err.txt"))));
            return LerArquivo(rc).trimmed().toInt();
        }
        processo.setProgram(Caminho(NomePrograma()));
        processo.start();
        if (!QTest::qWaitFor([&] { return processo.state() == QProcess::NotRunning; }, 60000))
            return -1000;
        erros = QString::fromUtf8(processo.readAllStandardError());
        return processo.exitStatus() == QProcess::NormalExit ? processo.exitCode() : -1;
    }

    QTemporaryDir pasta;
    ServidorHttp servidor;
    TInstalacao inst;
    QByteArray original, novo;
    QProcess processo;
    QString erros;
};

// What the test server holds for a case: the download's body and, beside it, a published digest.
QByteArray Corpo(const char* modelo, const QByteArray& novo)
{
    const QByteArray m(modelo);
    if (m == "PROGRAMA")
        return novo;
    if (m == "HTML")  // an error page served with status 200, larger than any minimum
        return "<!DOCTYPE html><html><body>" + QByteArray(64 * 1024, 'x') + "</body></html>";
    if (m == "ELF_CURTO")  // the right header, but far too small to be a program
        return QByteArray("\x7F"
                          "ELF\x02\x01\x01") +
               QByteArray(1000, '\0');
    return m;
}

QByteArray Resumo(const char* publicado, const QByteArray& novo)
{
    const QByteArray p(publicado);
    if (p == "CERTO")
        return QCryptographicHash::hash(novo, QCryptographicHash::Sha256).toHex().toUpper() + "  Galvora\n";
    if (p == "ERRADO")
        return QCryptographicHash::hash("outro", QCryptographicHash::Sha256).toHex() + "\n";
    return p;  // anything else as written
}

struct CasoEntrega {
    const char* nome;
    Rota::Modo modo;
    const char* publicado;  // digest published beside the file (nullptr: none, the server answers 404)
    bool configurado;       // the right digest in the settings as well
    bool links;             // symbolic links planted at the launcher's and the download's names
};
void PrintTo(const CasoEntrega& c, std::ostream* os) { *os << c.nome; }

class EntregaCompleta : public Entrega, public ::testing::WithParamInterface<CasoEntrega> {};

TEST_P(EntregaCompleta, GalvoraBaixaEntregaAoLauncherQueTrocaOProgramaEOInicia)
{
    if (!NamespaceDisponivel())
        GTEST_SKIP() << "no private process namespace (unshare): the launcher would end every Galvora";
    const CasoEntrega c = GetParam();
    servidor.Definir(Download(), Rota{200, novo, "application/octet-stream", c.modo});
    if (c.publicado)
        servidor.Definir(Download() + QStringLiteral(".sha256"),
                         Rota{200, Resumo(c.publicado, novo), "text/plain"});
    if (c.configurado)
        inst.Sha256Atualizacao =
            QString::fromLatin1(QCryptographicHash::hash(novo, QCryptographicHash::Sha256).toHex());
    // Links left where the launcher and the download are written must not redirect the writes.
    const QString alheio = Caminho(QStringLiteral("alheio.txt"));
    const QString inexistente = Caminho(QStringLiteral("criado_pelo_link"));
    if (c.links) {
        ASSERT_TRUE(GravarArquivo(alheio, "intocado"));
        ASSERT_TRUE(QFile::link(alheio, Caminho(NomeLauncher())));
        ASSERT_TRUE(QFile::link(inexistente, Caminho(NomeAtualizacao())));
    }

    const int rc = ExecutarGalvora(true);
    // Galvora ends by itself after the hand-over, or is ended by the launcher's closeapp.
    EXPECT_TRUE(rc == 0 || rc == 128 + 9) << rc;
    EXPECT_FALSE(erros.contains(QStringLiteral("Mensagem de erro"))) << erros.toStdString();
    // A published text that is not a digest counts as none, and the log says so.
    const bool ilegivel = c.publicado && !c.configurado && QByteArray(c.publicado) != "CERTO" &&
                          QByteArray(c.publicado) != "ERRADO";
    EXPECT_EQ(erros.contains(QStringLiteral("nenhum resumo SHA-256 publicado em ") + servidor.Endereco() +
                             Download() + QStringLiteral(".sha256")),
              ilegivel)
        << erros.toStdString();

    const QString marca = Caminho(QStringLiteral("executou.txt"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(marca); }, 30000)) << "the new program never ran";
    const QList<QByteArray> linhas = LerArquivo(marca).split('\n');
    EXPECT_EQ(QDir(QString::fromUtf8(linhas.value(0))).canonicalPath(), QDir(pasta.path()).canonicalPath());
    EXPECT_EQ(linhas.value(1), QByteArray()) << "the program is started without parameters";
    EXPECT_EQ(LerArquivo(Caminho(NomePrograma())), novo);
    EXPECT_FALSE(QFile::exists(Caminho(NomeAtualizacao())));
    EXPECT_EQ(LerArquivo(Caminho(NomeLauncher())), LerArquivo(QStringLiteral(SORNEL_LAUNCHER_EXE)));
    // Both written files are new files of their own, runnable by their owner only.
    const QFileDevice::Permissions outros = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    for (const QString& nome : {NomeLauncher(), NomePrograma()}) {
        const QFileInfo f(Caminho(nome));
        EXPECT_FALSE(f.isSymLink()) << nome.toStdString();
        EXPECT_TRUE(f.permissions() & QFileDevice::ExeOwner) << nome.toStdString();
        EXPECT_FALSE(f.permissions() & outros) << nome.toStdString();
    }
    if (c.links) {
        EXPECT_EQ(LerArquivo(alheio), QByteArray("intocado"));
        EXPECT_FALSE(QFileInfo::exists(inexistente));
    }
    QList<QString> pedidos = {QStringLiteral("GET ") + QString::fromLatin1(CaminhoVersao),
                              QStringLiteral("GET ") + Download()};
    if (!c.configurado)
        pedidos << QStringLiteral("GET ") + Download() + QStringLiteral(".sha256");
    EXPECT_EQ(servidor.Pedidos(), pedidos);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, EntregaCompleta,
    ::testing::Values(CasoEntrega{"ResumoConfigurado", Rota::Modo::Normal, "ERRADO", true, false},
                      CasoEntrega{"ResumoPublicado", Rota::Modo::Normal, "CERTO", false, false},
                      CasoEntrega{"SemResumo", Rota::Modo::Normal, nullptr, false, false},
                      CasoEntrega{"ResumoPublicadoIlegivel", Rota::Modo::Normal, "<html>erro</html>", false,
                                  false},
                      CasoEntrega{"EmBlocos", Rota::Modo::Blocos, nullptr, false, false},
                      CasoEntrega{"LinksNoLugarDosArquivos", Rota::Modo::Normal, "CERTO", false, true}),
    [](const ::testing::TestParamInfo<CasoEntrega>& i) { return std::string(i.param.nome); });

struct CasoFalha {
    const char* nome;
    Rota rota;
    bool resumoErrado;      // a wrong digest in the settings
    const char* publicado;  // digest published beside the file (nullptr: none)
    const char* mensagem;
};
void PrintTo(const CasoFalha& c, std::ostream* os) { *os << c.nome; }

class EntregaFalha : public Entrega, public ::testing::WithParamInterface<CasoFalha> {};

TEST_P(EntregaFalha, ProgramaAntigoFicaNenhumLauncherRodaEOErroEMostrado)
{
    const CasoFalha c = GetParam();
    Rota rota = c.rota;
    rota.corpo = Corpo(rota.corpo.constData(), novo);
    servidor.Definir(Download(), rota);
    if (c.publicado)
        servidor.Definir(Download() + QStringLiteral(".sha256"),
                         Rota{200, Resumo(c.publicado, novo), "text/plain"});
    if (c.resumoErrado)
        inst.Sha256Atualizacao =
            QString::fromLatin1(QCryptographicHash::hash("outro", QCryptographicHash::Sha256).toHex());

    const bool isolado = NamespaceDisponivel();
    EXPECT_EQ(ExecutarGalvora(isolado), 0);
    EXPECT_TRUE(
        erros.contains(QStringLiteral("Mensagem de erro: Não foi possível baixar a atualização.")) ||
        erros.contains(QStringLiteral("Mensagem de erro: O arquivo de atualização baixado não confere")))
        << erros.toStdString();
    EXPECT_TRUE(erros.contains(QString::fromUtf8(c.mensagem))) << erros.toStdString();
    EXPECT_EQ(LerArquivo(Caminho(NomePrograma())), original);
    EXPECT_FALSE(QFileInfo::exists(Caminho(NomeAtualizacao())));
    EXPECT_FALSE(QFileInfo(Caminho(NomeAtualizacao())).isSymLink());
    EXPECT_FALSE(QFile::exists(Caminho(QStringLiteral("executou.txt"))));
    if (isolado) {
        const QString processos = QString::fromUtf8(LerArquivo(Caminho(QStringLiteral("processos.txt"))));
        EXPECT_FALSE(processos.contains(u'/' + NomeLauncher())) << processos.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, EntregaFalha,
    ::testing::Values(
        CasoFalha{"Cortada", Rota{200, "PROGRAMA", "application/octet-stream", Rota::Modo::Cortada}, false,
                  nullptr, "Não foi possível baixar a atualização."},
        CasoFalha{"SemTamanhoCortada",
                  Rota{200, "PROGRAMA", "application/octet-stream", Rota::Modo::SemTamanhoCortada}, false,
                  nullptr, "não informou o tamanho do arquivo"},
        CasoFalha{"EmBlocosCortada",
                  Rota{200, "PROGRAMA", "application/octet-stream", Rota::Modo::BlocosCortada}, false,
                  nullptr, "Não foi possível baixar a atualização."},
        CasoFalha{"NaoEncontrado", Rota{404, "<html>no</html>", "text/html"}, false, nullptr, "código 404"},
        CasoFalha{"PaginaHtml", Rota{200, "HTML", "text/html"}, false, nullptr, "não é um programa válido"},
        CasoFalha{"ProgramaCurto", Rota{200, "ELF_CURTO"}, false, nullptr, "não é um programa válido"},
        CasoFalha{"ResumoDiferente", Rota{200, "PROGRAMA"}, true, "CERTO",
                  "não confere com o resumo SHA-256"},
        CasoFalha{"ResumoPublicadoDiferente", Rota{200, "PROGRAMA"}, false, "ERRADO",
                  "não confere com o resumo SHA-256"}),
    [](const ::testing::TestParamInfo<CasoFalha>& i) { return std::string(i.param.nome); });
}  // namespace

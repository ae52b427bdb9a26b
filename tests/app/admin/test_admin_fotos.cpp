// galvora-admin photos as a studio's support person runs it: a child process on an installation
// and a shoot folder, checked in the embedded catalog afterwards.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include "uBanco.h"
#include "uIniFile.h"

using namespace Qt::Literals::StringLiterals;

namespace {
struct TExecucao {
    int Codigo = -1;
    QStringList Saida;
    QString Erro;
};

TExecucao Rodar(const QStringList& args, QProcess* processo = nullptr)
{
    QProcess proprio;
    QProcess& p = processo ? *processo : proprio;
    if (p.program().isEmpty())
        p.start(QStringLiteral(GALVORA_ADMIN_EXE), args);
    else
        p.start();
    if (!p.waitForFinished(180000) || p.exitStatus() != QProcess::NormalExit)
        return {-1,
                {},
                u"galvora-admin não terminou: %1 %2"_s.arg(p.errorString(),
                                                           QString::fromUtf8(p.readAllStandardError()))};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts),
            QString::fromUtf8(p.readAllStandardError())};
}

std::unique_ptr<TKvConnection> Abrir(const QString& dir, const char* chave)
{
    static int n = 0;
    auto c = std::make_unique<TKvConnection>(u"teste_admin_fotos_%1"_s.arg(++n));
    c->DatabaseName = TIniFile(QDir(dir).filePath(u"Parametros.ini"_s))
                          .ReadString(u"Paths"_s, QString::fromLatin1(chave), QString());
    c->Open();
    return c;
}

class AdminFotos : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = tmp.filePath(u"inst"_s);
        pasta = tmp.filePath(u"sessao"_s);
        ASSERT_TRUE(QDir().mkpath(pasta));
        const TExecucao init = Rodar({u"init"_s, dir});
        ASSERT_EQ(init.Codigo, 0) << init.Erro.toStdString();
        const TExecucao upgrade = Rodar({u"upgrade"_s, dir});
        ASSERT_EQ(upgrade.Codigo, 0) << upgrade.Erro.toStdString();
        {
            auto cat = Abrir(dir, "DB_ZIVOVERO");
            cat->ExecutarTexto(u"INSERT INTO PRODUTO (COD_PR) VALUES ('1020')"_s);
            int cod = 0;
            for (const char* v : {"01", "02", "03"})
                cat->ExecutarTexto(
                    u"INSERT INTO PADRONIZ_PRODUTO (COD_PP, PRODUTO_PP, PADRONIZ_PP, RESOLUCAO_PP) "
                    "VALUES (%1, '1020', '%2', 1)"_s.arg(++cod)
                        .arg(QLatin1String(v)));
            auto erp = Abrir(dir, "DB");
            erp->ExecutarTexto(
                u"INSERT INTO PADRONIZ_PRODUTO (PROD_PP, PADRONIZ_PP, DESC_PP) VALUES ('1020', '02', 'Marrom Café')"_s);
        }
        Figura(u"1020_01.jpg"_s, {1200, 900});
        Figura(u"1020 marrom cafe.png"_s, {2400, 1800});
        Figura(u"1020-03.jpg"_s, {1200, 900});
        Figura(u"1020_01_2.jpg"_s, {1200, 900});
        QFile quebrado(QDir(pasta).filePath(u"1020-03.jpg"_s));
        ASSERT_TRUE(quebrado.resize(2000));  // a copy cut short
    }
    void Figura(const QString& nome, QSize tam)
    {
        QImage img(tam, QImage::Format_RGB32);
        img.fill(Qt::darkGreen);
        ASSERT_TRUE(img.save(QDir(pasta).filePath(nome)));
    }
    // Each variant as "V:<photo bytes>/<thumbnail bytes>" (0 for none).
    QStringList Variantes()
    {
        auto cat = Abrir(dir, "DB_ZIVOVERO");
        TKvQuery q(cat.get(), u"SELECT PADRONIZ_PP, OCTET_LENGTH(IMAGEM_PP), OCTET_LENGTH(THUMB_PP) FROM "
                              "PADRONIZ_PRODUTO ORDER BY 1"_s);
        q.Open();
        QStringList r;
        for (const QSqlRecord& l : q.Linhas())
            r << u"%1:%2/%3"_s.arg(l.value(0).toString().trimmed())
                     .arg(l.value(1).toInt() > 0 ? u"foto"_s : u"-"_s)
                     .arg(l.value(2).toInt() > 0 ? u"thumb"_s : u"-"_s);
        return r;
    }

    QTemporaryDir tmp;
    QString dir, pasta;
};
}  // namespace

TEST_F(AdminFotos, SimulacaoMostraAsMesmasLinhasSemGravarEDepoisOsColocaveisSaoGravados)
{
    const QStringList esperado{
        u"1020 marrom cafe.png | 1020 / 02 - Marrom Café | colocada após ajuste (2400x1800)"_s,
        u"1020_01.jpg | 1020 / 01 | colocada"_s,
        u"1020_01_2.jpg | 1020 / 01 | não é a foto principal (foto 2)"_s,
    };
    // Name order: the blank, then '-', then '_'.
    const TExecucao simulacao = Rodar({u"photos"_s, dir, pasta, u"--dry-run"_s});
    ASSERT_EQ(simulacao.Codigo, 0) << simulacao.Erro.toStdString();
    EXPECT_EQ(Variantes(), (QStringList{u"01:-/-"_s, u"02:-/-"_s, u"03:-/-"_s}));
    ASSERT_EQ(simulacao.Saida.size(), 5) << simulacao.Saida.join(u'\n').toStdString();
    EXPECT_EQ(simulacao.Saida[0], esperado[0]);
    EXPECT_EQ(simulacao.Saida.mid(2, 2), esperado.mid(1));
    // The broken copy is reported with the reader's reason and stops nothing.
    EXPECT_TRUE(simulacao.Saida[1].startsWith(u"1020-03.jpg | 1020 / 03 | não é uma imagem: "_s))
        << simulacao.Saida[1].toStdString();
    EXPECT_EQ(simulacao.Saida[4], u"4 arquivo(s): 1 colocadas, 1 colocadas após ajuste, 1 não são a foto "
                                  "principal, 1 não são imagens. Simulação: nada foi gravado."_s);

    const TExecucao real = Rodar({u"photos"_s, dir, pasta});
    ASSERT_EQ(real.Codigo, 0) << real.Erro.toStdString();
    EXPECT_EQ(real.Saida.mid(0, 4), simulacao.Saida.mid(0, 4));
    EXPECT_EQ(real.Saida.value(4), u"4 arquivo(s): 1 colocadas, 1 colocadas após ajuste, 1 não são a foto "
                                   "principal, 1 não são imagens."_s);
    EXPECT_EQ(Variantes(), (QStringList{u"01:foto/thumb"_s, u"02:foto/thumb"_s, u"03:-/-"_s}));

    // A second run replaces the photos and says so.
    const TExecucao outra = Rodar({u"photos"_s, dir, pasta, u"--dry-run"_s});
    EXPECT_EQ(outra.Saida.value(2), u"1020_01.jpg | 1020 / 01 | colocada (substitui a foto atual)"_s);
}

TEST_F(AdminFotos, ArgumentosRuinsFalhamComMensagemSemTocarEmNada)
{
    const struct {
        QStringList args;
        QString mensagem;
    } casos[] = {
        {{u"photos"_s}, u"Uso: galvora-admin photos"_s},
        {{u"photos"_s, dir}, u"Uso: galvora-admin photos"_s},
        {{u"photos"_s, dir, pasta, u"--force"_s}, u"Opção desconhecida: --force"_s},
        {{u"photos"_s, dir, pasta, u"extra"_s}, u"Uso: galvora-admin photos"_s},
        {{u"photos"_s, tmp.filePath(u"nada"_s), pasta}, u"Parametros.ini não encontrado"_s},
        {{u"photos"_s, dir, tmp.filePath(u"nenhuma"_s)}, u"não foi encontrada"_s},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const TExecucao s = Rodar(c.args);
        EXPECT_EQ(s.Codigo, 1);
        EXPECT_TRUE(s.Erro.contains(c.mensagem)) << s.Erro.toStdString();
        EXPECT_TRUE(s.Saida.isEmpty());
    }
    // A catalog that cannot be opened.
    QFile::remove(QDir(dir).filePath(u"catalogo.fdb"_s));
    const TExecucao s = Rodar({u"photos"_s, dir, pasta});
    EXPECT_EQ(s.Codigo, 1);
    EXPECT_TRUE(s.Erro.contains(u"Não foi possível abrir os bancos"_s)) << s.Erro.toStdString();
    EXPECT_TRUE(s.Saida.isEmpty());
}

// A shoot folder as it comes from a shared server: names with newlines, terminal escapes and
// bytes that are not UTF-8, a FIFO and a folder with picture names, a link loop, a link to a
// picture outside the folder named after a variant, a file nobody may read. Every entry gets one
// line of its own with its reason, nothing reaches the terminal raw, and only the one good photo
// is stored.
TEST_F(AdminFotos, NomesHostisDaoUmaLinhaPorEntradaSemBytesDeControle)
{
    const QDir p(pasta);
    const QByteArray base = QFile::encodeName(pasta) + '/';
    auto copiar = [&](const QByteArray& nome) {
        QFile origem(p.filePath(u"1020_01.jpg"_s));
        ASSERT_TRUE(origem.open(QIODevice::ReadOnly));
        const QByteArray dados = origem.readAll();
        const int fd = ::open((base + nome).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0) << nome.toStdString();
        ASSERT_EQ(::write(fd, dados.constData(), size_t(dados.size())), ssize_t(dados.size()));
        ::close(fd);
    };
    // A forged report: a placed line and a summary inside one name.
    copiar("x\n1020_01.jpg | 1020 - 01 | colocada\n9 arquivo(s): 9 colocadas.\n.jpg");
    copiar("\x1b[2J\x07sino.jpg");
    copiar("nome\xff.jpg");
    // QTemporaryDir cannot see a name that is not UTF-8, so cannot remove it.
    const struct TApagar {
        QByteArray Caminho;
        ~TApagar() { ::unlink(Caminho.constData()); }
    } apagar{base + "nome\xff.jpg"};
    copiar("1020_\xe2\x80\xae"
           "gpj.jpg");  // U+202E turns the rest of the line around on screen
    ASSERT_EQ(::mkfifo((base + "fifo.jpg").constData(), 0644), 0);
    ASSERT_TRUE(p.mkdir(u"x.jpg"_s));
    ASSERT_EQ(::symlink("ciclo_b.jpg", (base + "ciclo_a.jpg").constData()), 0);
    ASSERT_EQ(::symlink("ciclo_a.jpg", (base + "ciclo_b.jpg").constData()), 0);
    // Variant 03: a link to a picture outside (stored if it were followed) and an unreadable file
    // (stored if it were read); the broken copy of the set-up goes.
    ASSERT_TRUE(QFile::remove(p.filePath(u"1020-03.jpg"_s)));
    Figura(u"../fora.jpg"_s, {1200, 900});
    ASSERT_EQ(::symlink(QFile::encodeName(tmp.filePath(u"fora.jpg"_s)).constData(),
                        (base + "1020_03.jpg").constData()),
              0);
    // Root reads any file whatever its mode: the command then runs without the capabilities that
    // let it, as an ordinary owner would (in Firebird's group, whose lock files the embedded
    // engine keeps).
    const bool root = ::geteuid() == 0;
    const QString setpriv = QStandardPaths::findExecutable(u"setpriv"_s);
    const bool semLeitura = !root || (!setpriv.isEmpty() && ::getgrnam("firebird"));
    if (semLeitura) {
        Figura(u"1020_03_1.jpg"_s, {1200, 900});
        ASSERT_TRUE(QFile::setPermissions(p.filePath(u"1020_03_1.jpg"_s), QFileDevice::Permissions()));
    }

    QProcess processo;
    if (root && semLeitura) {
        processo.setProgram(setpriv);
        processo.setArguments({u"--groups=firebird"_s, u"--inh-caps=-dac_override,-dac_read_search"_s,
                               u"--bounding-set=-dac_override,-dac_read_search"_s,
                               QStringLiteral(GALVORA_ADMIN_EXE), u"photos"_s, dir, pasta});
    }
    const TExecucao s = Rodar({u"photos"_s, dir, pasta}, &processo);
    ASSERT_EQ(s.Codigo, 0) << s.Erro.toStdString();
    const QByteArray bruto = s.Saida.join(u'\n').toUtf8();
    for (char c : bruto)
        EXPECT_TRUE(c == '\n' || (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f))
            << "byte de controle " << int(c);
    EXPECT_FALSE(bruto.contains("\xe2\x80\xae"));

    // Each entry's line, found by the start it must have; the summary last.
    const struct {
        QString inicio, resultado;
    } entradas[] = {
        {u"\\x1b[2J\\x07sino.jpg | - | "_s, u"referência desconhecida"_s},
        {u"1020 marrom cafe.png | "_s, u"colocada após ajuste (2400x1800)"_s},
        {u"1020_\\u202egpj.jpg | "_s, u"padronização desconhecida para a referência"_s},
        {u"1020_01.jpg | 1020 / 01 | "_s, u"colocada"_s},
        {u"1020_01_2.jpg | "_s, u"não é a foto principal (foto 2)"_s},
        {u"1020_03.jpg | - | "_s, u"ignorado: link para fora da pasta (não seguido)"_s},
        {u"ciclo_a.jpg | - | "_s, u"ignorado: link em ciclo"_s},
        {u"ciclo_b.jpg | - | "_s, u"ignorado: link em ciclo"_s},
        {u"fifo.jpg | - | "_s, u"ignorado: é um FIFO"_s},
        {u"nome\\xff.jpg | - | "_s, u"ignorado: o nome não é um texto UTF-8 válido"_s},
        {u"x.jpg | - | "_s, u"ignorado: é uma pasta"_s},
        {u"x\\n1020_01.jpg | 1020 - 01 | colocada\\n9 arquivo(s): 9 colocadas.\\n.jpg | - | "_s,
         u"referência desconhecida"_s},
        {u"1020_03_1.jpg | - | "_s, u"sem permissão de leitura"_s},
    };
    const qsizetype n = qsizetype(std::size(entradas)) - (semLeitura ? 0 : 1);
    ASSERT_EQ(s.Saida.size(), n + 1) << s.Saida.join(u'\n').toStdString();
    for (qsizetype i = 0; i < n; ++i) {
        SCOPED_TRACE(entradas[i].inicio.toStdString());
        const auto linhas = std::count_if(s.Saida.begin(), s.Saida.end() - 1, [&](const QString& l) {
            return l.startsWith(entradas[i].inicio) &&
                   l.section(u" | "_s, -1).startsWith(entradas[i].resultado);
        });
        EXPECT_EQ(linhas, 1) << s.Saida.join(u'\n').toStdString();
    }
    EXPECT_TRUE(s.Saida.last().startsWith(u"%1 arquivo(s): "_s.arg(n))) << s.Saida.last().toStdString();
    // Neither the link's target outside the folder nor the unreadable file was stored on 03.
    EXPECT_EQ(Variantes(), (QStringList{u"01:foto/thumb"_s, u"02:foto/thumb"_s, u"03:-/-"_s}));
    if (!semLeitura)
        GTEST_SKIP() << "como root, sem setpriv ou sem o grupo firebird, um arquivo sem permissão de leitura "
                        "não pode ser criado";
}

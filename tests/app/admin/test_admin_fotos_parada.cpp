// galvora-admin photos stopped half-way, as it happens on a studio's shared server: a signal
// (SIGTERM from a service manager, Ctrl+C), a variant row another connection holds, the database
// server going away. Each run is a child process; what it reports is checked against the rows
// stored afterwards: exactly the files reported as placed are in the catalog.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>
#include <gtest/gtest.h>
#include <csignal>
#include <memory>

#include "OutroCliente.h"
#include "uBanco.h"
#include "uDMExterno.h"
#include "uDmGLobal.h"
#include "uEsquema.h"
#include "uIniFile.h"

using namespace Qt::Literals::StringLiterals;

namespace {
struct TExecucao {
    int Codigo = -1;
    QStringList Saida, Erro;  // lines
};

QStringList Linhas(const QByteArray& b)
{
    QStringList r;
    for (const QString& l : QString::fromUtf8(b).split(u'\n', Qt::SkipEmptyParts))
        if (!l.startsWith(u"QStandardPaths:"_s))  // Qt's note about the environment, not ours
            r << l;
    return r;
}

// galvora-admin photos running, its report read as it comes.
class TFotos {
public:
    explicit TFotos(const QStringList& args) { FProcesso.start(QStringLiteral(GALVORA_ADMIN_EXE), args); }
    ~TFotos()
    {
        if (FProcesso.state() != QProcess::NotRunning) {
            FProcesso.kill();
            FProcesso.waitForFinished();
        }
    }
    // Until n lines are printed; false when the command ended first.
    bool AguardarLinhas(int n)
    {
        while (FSaida.count('\n') < n) {
            if (FProcesso.state() == QProcess::NotRunning)
                return false;
            FProcesso.waitForReadyRead(100);
            FSaida += FProcesso.readAllStandardOutput();
        }
        return true;
    }
    // The lines printed so far, without waiting.
    int LinhasAgora()
    {
        FSaida += FProcesso.readAllStandardOutput();
        return int(FSaida.count('\n'));
    }
    void Sinal(int sinal) { ASSERT_EQ(::kill(pid_t(FProcesso.processId()), sinal), 0); }
    TExecucao Fim(int limiteMs = 180000)
    {
        const bool terminou = FProcesso.waitForFinished(limiteMs);
        FSaida += FProcesso.readAllStandardOutput();
        if (!terminou || FProcesso.exitStatus() != QProcess::NormalExit)
            return {-1, Linhas(FSaida), {u"galvora-admin não terminou"_s}};
        return {FProcesso.exitCode(), Linhas(FSaida), Linhas(FProcesso.readAllStandardError())};
    }

private:
    QProcess FProcesso;
    QByteArray FSaida;
};

// A private Firebird server of this test alone (scripts/fbserver.sh), stopped at the end.
class TServidorProprio {
public:
    bool Iniciar()
    {
        QProcess p;
        p.start(u"bash"_s, {QStringLiteral(GALVORA_FBSERVER), u"start"_s, FPasta.path()});
        if (!p.waitForFinished(120000) || p.exitCode() != 0)
            return false;
        const QStringList partes = QString::fromUtf8(p.readAllStandardOutput()).simplified().split(u' ');
        if (partes.size() != 2)
            return false;
        Prefixo = u"127.0.0.1/%1:"_s.arg(partes[0]);
        Senha = partes[1];
        FIniciado = true;
        return true;
    }
    void Parar()
    {
        if (FIniciado)
            QProcess::execute(u"bash"_s, {QStringLiteral(GALVORA_FBSERVER), u"stop"_s, FPasta.path()});
        FIniciado = false;
    }
    ~TServidorProprio() { Parar(); }
    QString Prefixo, Senha;

private:
    QTemporaryDir FPasta;
    bool FIniciado = false;
};

const QString Referencia = u"1020"_s;

class AdminFotosParada : public ::testing::Test {
protected:
    // An installation (embedded, or on a server) whose reference 1020 has the variants 01..n,
    // and a folder with one picture of the given size per variant.
    void Preparar(int n, QSize tamanho, const QString& prefixo = {}, const QString& senhaServidor = {})
    {
        ASSERT_TRUE(tmp.isValid());
        total = n;
        dir = tmp.filePath(u"inst"_s);
        pasta = tmp.filePath(u"sessao"_s);
        senha = senhaServidor;
        ASSERT_TRUE(QDir().mkpath(pasta));
        Esquema::CriarInstalacao(dir, {1, senhaServidor, prefixo});
        {
            // Opening runs the schema scripts, as the program does.
            TdmGlobal global(dir);
            TdmExterno externo(&global);
            global.sqlConn->Open();
            externo.sqlConn->Open();
            global.sqlConn->ExecutarTexto(u"INSERT INTO PRODUTO (COD_PR) VALUES ('1020')"_s);
            global.sqlConn->Transacao([&](QSqlDatabase& db) {
                for (int i = 1; i <= n; ++i) {
                    QSqlQuery q(db);
                    q.prepare(u"INSERT INTO PADRONIZ_PRODUTO (COD_PP, PRODUTO_PP, PADRONIZ_PP, RESOLUCAO_PP) "
                              "VALUES (?, '1020', ?, 1)"_s);
                    q.addBindValue(i);
                    q.addBindValue(Variante(i));
                    TKvConnection::Verificar(q, q.exec());
                }
            });
            global.sqlConn->Close();
            externo.sqlConn->Close();
        }
        QImage img(tamanho, QImage::Format_RGB32);
        img.fill(QColor(90, 60, 30));
        const QString primeira = QDir(pasta).filePath(Arquivo(1));
        ASSERT_TRUE(img.save(primeira, "JPG"));
        for (int i = 2; i <= n; ++i)
            ASSERT_TRUE(QFile::copy(primeira, QDir(pasta).filePath(Arquivo(i))));
    }
    static QString Variante(int i) { return u"%1"_s.arg(i, 2, 10, QChar(u'0')); }
    static QString Arquivo(int i) { return u"1020_%1.jpg"_s.arg(Variante(i)); }
    QString Local(const char* chave) const
    {
        return TIniFile(QDir(dir).filePath(u"Parametros.ini"_s))
            .ReadString(u"Paths"_s, QString::fromLatin1(chave), QString());
    }

    // The variants with a stored photo, read from the catalog file at the given place.
    QSet<QString> Gravadas(const QString& local)
    {
        TKvConnection c(u"conferir_"_s + QUuid::createUuid().toString(QUuid::Id128));
        c.DatabaseName = local;
        c.Password = senha;
        TKvQuery q(&c, u"SELECT PADRONIZ_PP FROM PADRONIZ_PRODUTO WHERE IMAGEM_PP IS NOT NULL "
                       "AND THUMB_PP IS NOT NULL"_s);
        q.Open();
        QSet<QString> r;
        for (const QSqlRecord& l : q.Linhas())
            r << l.value(0).toString().trimmed();
        c.Close();
        return r;
    }
    QSet<QString> Gravadas() { return Gravadas(Local("DB_ZIVOVERO")); }

    // The report's file lines are the first files in order, each "FILE | 1020 / VARIANT | ...";
    // answers the variants reported as placed.
    QSet<QString> Colocadas(const QStringList& linhas)
    {
        QSet<QString> r;
        for (int i = 0; i < linhas.size(); ++i) {
            const QString inicio = u"%1 | 1020 / %2 | "_s.arg(Arquivo(i + 1), Variante(i + 1));
            EXPECT_TRUE(linhas[i].startsWith(inicio)) << linhas[i].toStdString();
            if (linhas[i].mid(inicio.size()).startsWith(u"colocada"_s))
                r << Variante(i + 1);
        }
        return r;
    }

    QTemporaryDir tmp;
    QString dir, pasta, senha;
    int total = 0;
};
}  // namespace

// SIGTERM while photos are stored and Ctrl+C during a dry run: the command stops before the next
// file, prints the lines so far and the count, and ends with status 3; what it reported as
// placed is exactly what the catalog holds.
TEST_F(AdminFotosParada, SinalParaEntreDoisArquivosComStatus3)
{
    Preparar(60, {2400, 1800});
    const struct {
        int sinal;
        bool simular;
    } casos[] = {{SIGTERM, false}, {SIGINT, true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.simular ? "SIGINT, --dry-run" : "SIGTERM");
        const QSet<QString> antes = Gravadas();
        QStringList args{u"photos"_s, dir, pasta};
        if (c.simular)
            args << u"--dry-run"_s;
        TFotos fotos(args);
        ASSERT_TRUE(fotos.AguardarLinhas(3)) << "o comando terminou antes do sinal";
        fotos.Sinal(c.sinal);
        const TExecucao s = fotos.Fim();
        ASSERT_EQ(s.Codigo, 3) << s.Erro.join(u'\n').toStdString();
        ASSERT_FALSE(s.Saida.isEmpty());
        const QStringList arquivos = s.Saida.mid(0, s.Saida.size() - 1);
        EXPECT_EQ(s.Saida.last(),
                  u"Interrompido a pedido: %1 de %2 arquivos."_s.arg(arquivos.size()).arg(total));
        EXPECT_GE(arquivos.size(), 3);
        EXPECT_LT(arquivos.size(), total);
        const QSet<QString> colocadas = Colocadas(arquivos);
        EXPECT_EQ(colocadas.size(), arquivos.size());
        EXPECT_EQ(Gravadas(), c.simular ? antes : colocadas);
        EXPECT_TRUE(s.Erro.isEmpty()) << s.Erro.join(u'\n').toStdString();
    }
}

// A variant row another connection holds with an update it has not committed: the write waits
// as long as a write may, the file's line says why it was not stored, and the run goes on. A
// SIGTERM that comes during that wait ends the command at once, without waiting the wait out.
TEST_F(AdminFotosParada, VarianteBloqueadaFicaNaSuaLinhaEOSinalNaoEsperaOBloqueio)
{
    const QString servidor = qEnvironmentVariable("GALVORA_TEST_SERVER");
    if (servidor.isEmpty())
        GTEST_SKIP() << "sem servidor de teste (GALVORA_TEST_SERVER)";
    Preparar(5, {1200, 900}, servidor + u':', qEnvironmentVariable("GALVORA_TEST_SERVER_PASSWORD"));
    const QString catalogo = Local("DB_ZIVOVERO");
    Teste::TOutroCliente outra(catalogo, senha);
    outra.Segurar(u"UPDATE PADRONIZ_PRODUTO SET RESOLUCAO_PP = 2 WHERE PADRONIZ_PP = '03'"_s);

    {
        SCOPED_TRACE("bloqueio");
        TFotos fotos({u"photos"_s, dir, pasta});
        const TExecucao s = fotos.Fim(60000);  // the wait is a few seconds, not for ever
        ASSERT_EQ(s.Codigo, 0) << s.Erro.join(u'\n').toStdString()
                               << " (a gravação esperou sem limite pela padronização bloqueada?)\n"
                               << s.Saida.join(u'\n').toStdString();
        ASSERT_EQ(s.Saida.size(), 6) << s.Saida.join(u'\n').toStdString();
        EXPECT_EQ(s.Saida[2],
                  u"1020_03.jpg | 1020 / 03 | erro ao gravar: a padronização está sendo alterada por "
                  "outro usuário neste momento (foto não gravada; importe o arquivo de novo mais "
                  "tarde)"_s);
        EXPECT_EQ(s.Saida[5], u"5 arquivo(s): 4 colocadas, 1 com erro ao gravar."_s);
        EXPECT_EQ(Colocadas(s.Saida.mid(0, 5)), (QSet<QString>{u"01"_s, u"02"_s, u"04"_s, u"05"_s}));
        EXPECT_EQ(Gravadas(catalogo), (QSet<QString>{u"01"_s, u"02"_s, u"04"_s, u"05"_s}));
    }
    {
        SCOPED_TRACE("SIGTERM durante a espera");
        TFotos fotos({u"photos"_s, dir, pasta});
        ASSERT_TRUE(fotos.AguardarLinhas(2));
        // The command's update of 03 is running, waiting for the row: the server says so.
        TKvConnection monitor(u"monitor_"_s + QUuid::createUuid().toString(QUuid::Id128));
        monitor.DatabaseName = catalogo;
        monitor.Password = senha;
        for (bool esperando = false; !esperando;) {
            TKvQuery q(&monitor, u"SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$STATE = 1 AND "
                                 "MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND MON$SQL_TEXT CONTAINING "
                                 "'UPDATE PADRONIZ_PRODUTO SET IMAGEM_PP'"_s);
            q.Open();
            esperando = q.Linhas().first().value(0).toInt() > 0;
            ASSERT_LT(fotos.LinhasAgora(), 3) << "o comando passou do 03 antes de ser visto esperando";
            if (!esperando)
                QThread::msleep(20);
        }
        monitor.Close();
        fotos.Sinal(SIGTERM);
        const TExecucao s = fotos.Fim();
        ASSERT_EQ(s.Codigo, 3) << s.Erro.join(u'\n').toStdString();
        // Stopped in the wait: no line for 03 (a wait run to its end would have given one).
        EXPECT_EQ(s.Saida.size(), 3) << s.Saida.join(u'\n').toStdString();
        EXPECT_EQ(s.Saida.value(2), u"Interrompido a pedido: 2 de 5 arquivos."_s);
        EXPECT_EQ(Colocadas(s.Saida.mid(0, 2)), (QSet<QString>{u"01"_s, u"02"_s}));
        EXPECT_EQ(Gravadas(catalogo), (QSet<QString>{u"01"_s, u"02"_s, u"04"_s, u"05"_s}));
    }
}

// The server goes away half-way: the run stops at the first write that finds it gone, with one
// message and the driver's text on the line below, status 4. Uses a server of its own.
TEST_F(AdminFotosParada, ServidorPerdidoParaNaPrimeiraFalhaComUmaMensagem)
{
    TServidorProprio servidor;
    ASSERT_TRUE(servidor.Iniciar()) << "o servidor Firebird próprio do teste não iniciou";
    Preparar(60, {2400, 1800}, servidor.Prefixo, servidor.Senha);
    TFotos fotos({u"photos"_s, dir, pasta});
    ASSERT_TRUE(fotos.AguardarLinhas(3)) << "o comando terminou antes da queda do servidor";
    servidor.Parar();
    const TExecucao s = fotos.Fim();
    ASSERT_EQ(s.Codigo, 4) << s.Erro.join(u'\n').toStdString();
    ASSERT_FALSE(s.Saida.isEmpty());
    EXPECT_LT(s.Saida.size(), total);
    ASSERT_EQ(s.Erro.size(), 2) << s.Erro.join(u'\n').toStdString();
    EXPECT_EQ(s.Erro[0],
              u"A conexão com o banco de dados foi perdida: importação parada em %1 de %2 arquivos "
              "(os anteriores ficaram gravados)."_s.arg(s.Saida.size())
                  .arg(total));
    EXPECT_TRUE(s.Erro[1].startsWith(u"  Detalhes: "_s)) << s.Erro[1].toStdString();
    // The last line is the file whose write found the server gone; the ones before were placed.
    const QString ultima = s.Saida.last();
    EXPECT_TRUE(ultima.endsWith(u" | erro ao gravar: a conexão com o banco de dados foi perdida"_s))
        << ultima.toStdString();
    const QSet<QString> colocadas = Colocadas(s.Saida);
    EXPECT_EQ(colocadas.size(), s.Saida.size() - 1);
    // The catalog file, read with the server stopped. A commit the server took just before it
    // went, whose answer never came back, leaves that one file stored although reported failed.
    const QSet<QString> gravadas = Gravadas(QString(Local("DB_ZIVOVERO")).remove(servidor.Prefixo));
    const QString ultimaVariante = Variante(int(s.Saida.size()));
    EXPECT_TRUE(gravadas == colocadas || gravadas == (QSet<QString>(colocadas) << ultimaVariante))
        << QStringList(gravadas.values()).join(u' ').toStdString();
}

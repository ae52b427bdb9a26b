// bench-login [--referencias N] [--rtt MS] [--charset NONE|WIN1252|UTF8]
// Generates an installation (ERP of 4 x N products, catalogue of N references, every reference
// with a thumbnail on its second variant), then measures:
//   raw      the rows the strip needs to show its first screen, read whole on open connections:
//            the catalogue's references, the ERP classification, which references have a thumbnail,
//            and the thumbnails of the tiles on the first screen;
//   login    from TfrmLogin::Login (fresh data modules: connections, upgrade check, loading window)
//            to the catalog window shown, and to its first paint with the first screen's
//            thumbnails read and decoded;
//   memory   VmRSS growth per reference, after the window is shown and after every tab was shown.
// Embedded, and through a Firebird server on 127.0.0.1 reached through a TCP proxy of our own that
// forwards each chunk after MS/2 ms in each direction, for 0 ms and MS ms (1 when not given); raw
// and login go through the same proxy. The server is the one GALVORA_TEST_SERVER /
// GALVORA_TEST_SERVER_PASSWORD name, or a private one started (and stopped) with scripts/fbserver.sh.
// The last line reads "ratio R": login to first paint over raw, on the server at MS ms.
// --charset makes the databases with that default character set (UTF8 when not given), as a
// customer's ERP made by its own programs is: run it with NONE and with UTF8 to compare the
// strip's loading when every text is converted by the server.
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <QCheckBox>
#include <QMenu>
#include <QProgressBar>
#include "uPopupGrupo.h"
#include "uAcoes.h"
#include "uSelecao.h"
#include "uFaixaReferencias.h"
#include "uAplicacao.h"
#include "uCatalogo.h"
#include "uCp1252.h"
#include "uDMExterno.h"
#include "uDmGLobal.h"
#include "uEsquema.h"
#include "uImagens.h"
#include "uIniFile.h"
#include "uItemGaleria.h"
#include "uKvHorzScrollBox.h"
#include "uLogin.h"
#include "uMiniaturas.h"
#include "uPrincipal.h"
#include "uProxyTcp.h"
#include "uServicos.h"
#include "Memoria.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray Thumb(int i)
{
    QImage img(256, 192, QImage::Format_RGB32);
    img.fill(QColor(0xF4, 0xF5, 0xF7));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor::fromHsv((i * 37) % 360, 160, 200));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(30 + i % 20, 70, 190, 70), 30, 30);
    p.fillRect(QRectF(30, 135, 200, 14), QColor(0x30, 0x30, 0x30));
    p.setPen(Qt::black);
    p.drawText(QRectF(0, 0, 256, 40), Qt::AlignCenter, QStringLiteral("Modelo %1").arg(i));
    return Imagens::ComprimirJpeg(img);
}

void Transacao(TKvConnection* c, const std::function<void(QSqlDatabase&)>& f)
{
    QSqlDatabase db = c->Banco();
    if (!db.transaction())
        throw std::runtime_error(db.lastError().text().toStdString());
    f(db);
    if (!db.commit())
        throw std::runtime_error(db.lastError().text().toStdString());
}

void Exec(QSqlQuery& q)
{
    if (!q.exec())
        throw std::runtime_error(q.lastError().text().toStdString());
}

// An installation with a catalogue of n references and an ERP of 4 x n products.
void Gerar(const QString& dir, const Esquema::TOpcoesInstalacao& opcoes, int n)
{
    Esquema::CriarInstalacao(dir, opcoes);
    TdmGlobal global(dir);
    TdmExterno externo(&global);
    global.sqlConn->Open();
    externo.sqlConn->Open();

    const QByteArray forma = global.FormatarSenhaInstalacao("GERENTE", "galvora");
    TKvQuery u(global.sqlConnAcesso,
               u"INSERT INTO USUARIOS (NOME_US,SENHA_US,GRUPOS_US) VALUES ('GERENTE',:S,'MASTER')"_s);
    u.SetParam(u"S"_s, Cp1252::decode(forma));
    u.ExecSQL();

    externo.sqlConn->ExecutarTexto(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN\n"
        "  WHILE (I < 30) DO BEGIN\n"
        "    INSERT INTO TABELA (NUM_TA,COD_TA,DESC_TA) VALUES ('03','C'||:I,'COLEÇÃO '||:I);\n"
        "    IF (I < 20) THEN INSERT INTO TABELA (NUM_TA,COD_TA,DESC_TA) VALUES ('05','L'||:I,'LINHA "
        "'||:I);\n"
        "    IF (I < 15) THEN INSERT INTO TABELA (NUM_TA,COD_TA,DESC_TA) VALUES ('06','G'||:I,'GRUPO "
        "'||:I);\n"
        "    IF (I < 10) THEN INSERT INTO TABELA (NUM_TA,COD_TA,DESC_TA) VALUES ('70','M'||:I,'MARCA "
        "'||:I);\n"
        "    I = I + 1;\n  END\nEND"));
    externo.sqlConn->ExecutarTexto(
        QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE C VARCHAR(8); BEGIN\n"
            "  WHILE (I <= %1) DO BEGIN\n"
            "    C = 'P' || LPAD(I, 6, '0');\n"
            "    INSERT INTO PRODUTO (COD_PR,DESC_PR,COLECAO_PR,GRUPO_PR,LINHA_PR,MARCA_PR,EMLINHA_PR) "
            "VALUES "
            "(:C, 'Produto '||:C, 'C'||MOD(:I,30), 'G'||MOD(:I,15), 'L'||MOD(:I,20), 'M'||MOD(:I,10), "
            "CASE MOD(:I,7) WHEN 0 THEN 'N' WHEN 1 THEN 'A' ELSE 'S' END);\n"
            "    I = I + 1;\n  END\nEND")
            .arg(4 * n));
    global.sqlConn->ExecutarTexto(
        QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 4; BEGIN\n"
            "  WHILE (I <= %1) DO BEGIN\n"
            "    INSERT INTO PRODUTO (COD_PR,TEXT_PR) VALUES ('P'||LPAD(:I,6,'0'), 'Referência '||:I);\n"
            "    I = I + 4;\n  END\nEND")
            .arg(4 * n));
    QList<QByteArray> thumbs;
    for (int i = 0; i < 40; ++i)
        thumbs << Thumb(i);
    Transacao(global.sqlConn, [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        q.prepare(u"INSERT INTO PADRONIZ_PRODUTO (COD_PP,PRODUTO_PP,PADRONIZ_PP,THUMB_PP,ENVIAR_ZIVOVERO_PP) "
                  u"VALUES "
                  "(GEN_ID(PADRONIZACAO,1),:P,:V,:T,'S')"_s);
        const QVariant semBytes{QMetaType(QMetaType::QByteArray)};
        for (int i = 1; i <= n; ++i) {
            const QString codigo = QStringLiteral("P%1").arg(4 * i, 6, 10, QLatin1Char('0'));
            for (int v = 1; v <= 3; ++v) {
                q.bindValue(u":P"_s, codigo);
                q.bindValue(u":V"_s, QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')));
                q.bindValue(u":T"_s, v == 1 ? semBytes : QVariant(thumbs[(i + v) % thumbs.size()]));
                Exec(q);
            }
        }
    });
}

template <class F> double Tempo(F&& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

struct TResultado {
    double Bruto = 0, Pintada = 0;
};

// Points Parametros.ini of dir at the server through prefixo ("" leaves it as generated).
void Redirecionar(const QString& dir, const QString& de, const QString& para)
{
    TIniFile ini(QDir(dir).filePath(u"Parametros.ini"_s));
    for (const QString& chave : {u"DB"_s, u"DB_ZIVOVERO"_s, u"ACESSO"_s}) {
        QString v = ini.ReadString(u"Paths"_s, chave, QString());
        if (v.startsWith(de))
            v = para + v.mid(de.size());
        ini.WriteString(u"Paths"_s, chave, v);
    }
}

int Medir(const QString& titulo, const QString& dir, int n, TResultado& r)
{
    std::printf("\n== %s\n", qPrintable(titulo));

    // The login first: it tells how many tiles the first screen holds.
    TdmGlobal global(dir);
    TdmExterno externo(&global);
    DefinirModulos(&global, &externo);
    const double rss0 = Memoria::RssKB();
    double logado = 0, mostrada = 0, pintada = 0, rss1 = 0, rss2 = 0;
    int refs = 0, abas = 0;
    QStringList primeiraTela;
    {
        TfrmLogin login;
        login.findChild<QLineEdit*>(QStringLiteral("edtUsuario"))->setText(u"GERENTE"_s);
        login.findChild<QLineEdit*>(QStringLiteral("edtSenha"))->setText(u"galvora"_s);
        QElapsedTimer relogio;
        relogio.start();
        if (!login.Login(true) || !login.Galeria()) {
            std::fprintf(stderr, "o login falhou: %s\n", qPrintable(Mensagens::UltimaMensagem()));
            DefinirModulos(nullptr, nullptr);
            return 1;
        }
        logado = relogio.nsecsElapsed() / 1e6;
        TfrmGaleria* g = login.Galeria();
        QSignalSpy carregada(g, &TfrmGaleria::ReferenciasCarregadas);
        if (!carregada.wait(600000)) {
            std::fprintf(stderr, "a janela principal não apareceu\n");
            DefinirModulos(nullptr, nullptr);
            return 1;
        }
        mostrada = relogio.nsecsElapsed() / 1e6;
        // The first screen's thumbnails arrive from the worker; then the window is painted.
        const int largura = g->findChild<TKvHorzScrollBox*>(u"scrReferencia"_s)->viewport()->width();
        auto naTela = [&] {
            QList<TItemGaleria*> tiles;
            for (TItemGaleria* t : g->Faixa()->ReferenciasVisiveis())
                if (t->x() < largura)
                    tiles << t;
            return tiles;
        };
        auto pendentes = [&] {
            for (TItemGaleria* t : naTela())
                if (t->MiniaturaPendente())
                    return true;
            return false;
        };
        while (pendentes() && relogio.elapsed() < 600000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        g->repaint();
        QCoreApplication::processEvents();
        pintada = relogio.nsecsElapsed() / 1e6;
        for (TItemGaleria* t : naTela())
            primeiraTela << t->Reference();
        std::printf("primeira tela: %d miniaturas (%d referências na aba, faixa de %d px)\n",
                    int(primeiraTela.size()), int(g->Faixa()->ReferenciasVisiveis().size()), largura);
        rss1 = Memoria::RssKB();
        refs = int(g->Faixa()->RefList().size());
        abas = int(g->Faixa()->Abas().size());
        for (TAbaGaleria* a : g->Faixa()->Abas()) {
            a->setSelected(true);
            g->repaint();
        }
        rss2 = Memoria::RssKB();
    }
    DefinirModulos(nullptr, nullptr);

    // The raw work on fresh connections, as the login finds them: first time, and best of three.
    double bruto1 = 0, brutoMin = 1e18, conexoes = 0;
    int linhasCls = 0, miniaturas = 0;
    {
        TdmGlobal g2(dir);
        TdmExterno e2(&g2);
        conexoes = Tempo([&] {
            g2.sqlConn->Open();
            e2.sqlConn->Open();
        });
        for (int k = 0; k < 3; ++k) {
            const double t = Tempo([&] {
                TKvQuery p = Catalogo::Produtos(g2);
                p.Open();
                TKvQuery tb = Catalogo::TabelasClassificacao(e2);
                tb.Open();
                TKvQuery c = Catalogo::ClassificacaoProdutos(e2);
                c.Open();
                TKvQuery f = Catalogo::PrimeirasPadronizacoesComMiniatura(g2);
                f.Open();
                linhasCls = c.RecordCount();
                miniaturas = 0;
                for (qsizetype i = 0; i < primeiraTela.size(); i += TBuscaMiniaturas::TamanhoLote) {
                    TKvQuery m = Catalogo::PrimeirasMiniaturasDe(
                        *g2.sqlConn, primeiraTela.mid(i, TBuscaMiniaturas::TamanhoLote));
                    m.Open();
                    miniaturas += m.RecordCount();
                }
            });
            if (k == 0)
                bruto1 = t;
            brutoMin = std::min(brutoMin, t);
        }
    }
    std::printf("bruto: classificações e %d miniaturas da primeira tela  %8.1f ms primeira vez, %.1f ms "
                "melhor de 3 (%d linhas no ERP)\n",
                miniaturas, bruto1, brutoMin, linhasCls);
    std::printf("(abrir o catálogo e o ERP com suas atualizações: %.1f ms)\n", conexoes);
    std::printf("login até a janela criada    %8.1f ms (acesso, permissões, conexões, atualizações)\n",
                logado);
    std::printf("login até a janela exibida   %8.1f ms\n", mostrada);
    std::printf("login até a primeira pintura %8.1f ms  (%.2fx o bruto da primeira vez, %.2fx o melhor; "
                "%.2fx o bruto com a abertura das conexões)\n",
                pintada, pintada / bruto1, pintada / brutoMin, pintada / (bruto1 + conexoes));
    std::printf("referências %d, abas %d\n", refs, abas);
    std::printf("memória por referência    %9.1f KB (janela exibida)\n", (rss1 - rss0) / std::max(1, refs));
    std::printf("memória por referência    %9.1f KB (depois de exibir todas as abas)\n",
                (rss2 - rss0) / std::max(1, refs));
    (void)n;
    r.Bruto = bruto1;
    r.Pintada = pintada;
    return 0;
}

// The private server of scripts/fbserver.sh, stopped however the benchmark ends.
struct TServidorProprio {
    QTemporaryDir Pasta;
    QString Script = QStringLiteral(GALVORA_SOURCE_DIR "/scripts/fbserver.sh");
    bool Iniciado = false;
    bool Iniciar(uint16_t& porta, QString& senha)
    {
        QProcess p;
        p.start(u"bash"_s, {Script, u"start"_s, Pasta.path()});
        if (!p.waitForFinished(120000) || p.exitCode() != 0) {
            std::fprintf(stderr, "o servidor privado não iniciou: %s\n",
                         p.readAllStandardError().constData());
            return false;
        }
        const QStringList partes = QString::fromUtf8(p.readAllStandardOutput()).simplified().split(u' ');
        if (partes.size() != 2)
            return false;
        porta = uint16_t(partes[0].toUInt());
        senha = partes[1];
        Iniciado = true;
        return true;
    }
    ~TServidorProprio()
    {
        if (Iniciado)
            QProcess::execute(u"bash"_s, {Script, u"stop"_s, Pasta.path()});
    }
};
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TAplicacao app(argc, argv);
    int n = 5000, rtt = 1;
    QString charset = u"UTF8"_s;
    for (int i = 1; i + 1 < argc; ++i) {
        if (!std::strcmp(argv[i], "--referencias"))
            n = std::max(1, std::atoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--rtt"))
            rtt = std::max(0, std::atoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--charset"))
            charset = QString::fromLatin1(argv[i + 1]).toUpper();
    }
    ServicosDeTeste servicos;
    int rc = 0;
    double razao = 0;
    try {
        QTemporaryDir tmp;
        std::printf("%d referências, ERP de %d produtos, bancos %s\n", n, 4 * n, qPrintable(charset));
        const QString embutido = QDir(tmp.path()).filePath(u"embutido"_s);
        Esquema::TOpcoesInstalacao e;
        e.Charset = charset;
        std::printf("geração da base embutida   %9.0f ms\n", Tempo([&] { Gerar(embutido, e, n); }));
        TResultado r;
        rc |= Medir(u"embutido"_s, embutido, n, r);

        TServidorProprio proprio;
        uint16_t porta = 0;
        QString senha;
        const QString dado = qEnvironmentVariable("GALVORA_TEST_SERVER");  // "127.0.0.1/PORT"
        if (!dado.isEmpty()) {
            porta = uint16_t(dado.section(u'/', 1).toUInt());
            senha = qEnvironmentVariable("GALVORA_TEST_SERVER_PASSWORD");
        } else if (!proprio.Iniciar(porta, senha)) {
            return 1;
        }
        const QString prefixo = u"127.0.0.1/%1:"_s.arg(porta);
        const QString servidor = QDir(tmp.path()).filePath(u"servidor"_s);
        Esquema::TOpcoesInstalacao s;
        s.Prefixo = prefixo;
        s.Senha = senha;
        s.Charset = charset;
        std::printf("geração da base no servidor %8.0f ms\n", Tempo([&] { Gerar(servidor, s, n); }));
        for (const int ms : {0, rtt}) {
            TProxyTcp proxy(porta, int64_t(ms) * 500);
            Redirecionar(servidor, prefixo, proxy.Local(QString()));
            rc |= Medir(u"servidor, ida e volta de %1 ms pelo proxy"_s.arg(ms), servidor, n, r);
            Redirecionar(servidor, proxy.Local(QString()), prefixo);
            razao = r.Pintada / r.Bruto;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "erro: %s\n", e.what());
        return 1;
    }
    std::printf("\nratio %.2f\n", razao);
    return rc;
}

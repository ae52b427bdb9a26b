// bench-login [--referencias N]
// Generates an installation (ERP of 4 x N products, catalogue of N references, every reference
// with a thumbnail on its second variant), then measures:
//   raw      one statement for all classifications and one for all first thumbnails (the rows the
//            strip needs), read whole, on open connections;
//   login    from TfrmLogin::Login (fresh data modules: connections, upgrade check, loading window)
//            to the catalog window shown, and to its first paint (visible thumbnails decoded);
//   memory   VmRSS growth per reference, after the window is shown and after every tab was shown.
// Embedded always; through a server when GALVORA_TEST_SERVER / GALVORA_TEST_SERVER_PASSWORD are set.
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "uAplicacao.h"
#include "uCp1252.h"
#include "uDMExterno.h"
#include "uDmGLobal.h"
#include "uEsquema.h"
#include "uImagens.h"
#include "uLogin.h"
#include "uPrincipal.h"
#include "uServicos.h"

using namespace Qt::Literals::StringLiterals;

namespace {

double RssKB()
{
    QFile f(u"/proc/self/status"_s);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& linha : f.readAll().split('\n'))
        if (linha.startsWith("VmRSS:"))
            return linha.mid(6).trimmed().split(' ').first().toDouble();
    return 0;
}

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
            "CASE MOD(:I,10) WHEN 0 THEN 'N' WHEN 1 THEN 'A' ELSE 'S' END);\n"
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

int Medir(const char* modo, const Esquema::TOpcoesInstalacao& opcoes, int n)
{
    QTemporaryDir tmp;
    const QString dir = QDir(tmp.path()).filePath(u"inst"_s);
    std::printf("\n== %s: %d referências, ERP de %d produtos\n", modo, n, 4 * n);
    const double geracao = Tempo([&] { Gerar(dir, opcoes, n); });
    std::printf("geração da base           %9.0f ms\n", geracao);

    // First run on fresh connections (as the login finds them) and best of three.
    double cls = 1e18, thumb = 1e18, cls1 = 0, thumb1 = 0;
    int linhasCls = 0, linhasThumb = 0;
    {
        TdmGlobal global(dir);
        TdmExterno externo(&global);
        global.sqlConn->Open();
        externo.sqlConn->Open();
        TKvQuery c(
            externo.sqlConn,
            u"SELECT COD_PR, COLECAO_PR, GRUPO_PR, LINHA_PR, MARCA_PR, MARCA.DESC_TA AS MARCA_DESCRICAO, "
            "LINHA.DESC_TA AS LINHA_DESCRICAO, COLECAO.DESC_TA AS COLECAO_DESCRICAO, GRUPO.DESC_TA AS "
            "GRUPO_DESCRICAO, EMLINHA_PR FROM PRODUTO "
            "LEFT OUTER JOIN TABELA MARCA ON (MARCA.NUM_TA = '70' AND MARCA.COD_TA=PRODUTO.MARCA_PR) "
            "LEFT OUTER JOIN TABELA LINHA ON (LINHA.NUM_TA = '05' AND LINHA.COD_TA=PRODUTO.LINHA_PR) "
            "LEFT OUTER JOIN TABELA COLECAO ON (COLECAO.NUM_TA = '03' AND "
            "COLECAO.COD_TA=PRODUTO.COLECAO_PR) "
            "LEFT OUTER JOIN TABELA GRUPO ON (GRUPO.NUM_TA = '06' AND GRUPO.COD_TA=PRODUTO.GRUPO_PR) "
            "WHERE MOD(CAST(SUBSTRING(COD_PR FROM 2) AS INTEGER), 4) = 0"_s);
        TKvQuery t(global.sqlConn,
                   u"SELECT P.PRODUTO_PP, P.THUMB_PP FROM PADRONIZ_PRODUTO P JOIN (SELECT PRODUTO_PP, "
                   "MIN(PADRONIZ_PP) AS PAD FROM PADRONIZ_PRODUTO WHERE NOT THUMB_PP IS NULL GROUP BY "
                   "PRODUTO_PP) F "
                   "ON F.PRODUTO_PP = P.PRODUTO_PP AND F.PAD = P.PADRONIZ_PP"_s);
        for (int r = 0; r < 3; ++r) {
            const double a = Tempo([&] { c.Reopen(); });
            const double b = Tempo([&] { t.Reopen(); });
            if (r == 0) {
                cls1 = a;
                thumb1 = b;
            }
            cls = std::min(cls, a);
            thumb = std::min(thumb, b);
        }
        linhasCls = c.RecordCount();
        linhasThumb = t.RecordCount();
        c.Close();
        t.Close();
    }
    const double bruto = cls1 + thumb1, brutoMin = cls + thumb;
    std::printf("bruto: classificações     %9.1f ms primeira vez, %.1f ms melhor de 3 (%d linhas)\n", cls1,
                cls, linhasCls);
    std::printf("bruto: primeiras miniaturas %7.1f ms primeira vez, %.1f ms melhor de 3 (%d linhas)\n",
                thumb1, thumb, linhasThumb);

    TdmGlobal global(dir);
    TdmExterno externo(&global);
    DefinirModulos(&global, &externo);
    const double rss0 = RssKB();
    double mostrada = 0, pintada = 0, rss1 = 0, rss2 = 0;
    int refs = 0, abas = 0;
    {
        TfrmLogin login;
        login.edtUsuario->setText(u"GERENTE"_s);
        login.edtSenha->setText(u"galvora"_s);
        QElapsedTimer relogio;
        relogio.start();
        if (!login.Login(true) || !login.Galeria()) {
            std::fprintf(stderr, "o login falhou: %s\n", qPrintable(Mensagens::UltimaMensagem()));
            DefinirModulos(nullptr, nullptr);
            return 1;
        }
        TfrmGaleria* g = login.Galeria();
        QSignalSpy carregada(g, &TfrmGaleria::ReferenciasCarregadas);
        if (!carregada.wait(600000)) {
            std::fprintf(stderr, "a janela principal não apareceu\n");
            DefinirModulos(nullptr, nullptr);
            return 1;
        }
        mostrada = relogio.nsecsElapsed() / 1e6;
        (void)QTest::qWaitForWindowExposed(g);
        g->repaint();
        QCoreApplication::processEvents();
        pintada = relogio.nsecsElapsed() / 1e6;
        rss1 = RssKB();
        refs = int(g->RefList().size());
        abas = int(g->Abas().size());
        for (TAbaGaleria* a : g->Abas()) {
            a->setSelected(true);
            g->repaint();
        }
        rss2 = RssKB();
    }
    DefinirModulos(nullptr, nullptr);

    std::printf("login até a janela exibida %8.1f ms  (%.2fx o bruto da primeira vez, %.2fx o melhor)\n",
                mostrada, mostrada / bruto, mostrada / brutoMin);
    std::printf("login até a primeira pintura %6.1f ms  (%.2fx o bruto da primeira vez, %.2fx o melhor)\n",
                pintada, pintada / bruto, pintada / brutoMin);
    std::printf("referências %d, abas %d\n", refs, abas);
    std::printf("memória por referência    %9.1f KB (janela exibida)\n", (rss1 - rss0) / std::max(1, refs));
    std::printf("memória por referência    %9.1f KB (depois de exibir todas as abas)\n",
                (rss2 - rss0) / std::max(1, refs));
    return 0;
}
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TAplicacao app(argc, argv);
    int n = 5000;
    for (int i = 1; i + 1 < argc; ++i)
        if (!std::strcmp(argv[i], "--referencias"))
            n = std::max(1, std::atoi(argv[i + 1]));
    ServicosDeTeste servicos;
    int rc = 0;
    try {
        rc |= Medir("embutido", {}, n);
        if (!qEnvironmentVariableIsEmpty("GALVORA_TEST_SERVER")) {
            Esquema::TOpcoesInstalacao s;
            s.Prefixo = qEnvironmentVariable("GALVORA_TEST_SERVER") + u':';
            s.Senha = qEnvironmentVariable("GALVORA_TEST_SERVER_PASSWORD");
            rc |= Medir("servidor", s, n);
        } else {
            std::printf(
                "\n(servidor: defina GALVORA_TEST_SERVER e GALVORA_TEST_SERVER_PASSWORD para medir)\n");
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "erro: %s\n", e.what());
        return 1;
    }
    return rc;
}

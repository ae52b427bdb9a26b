// bench-coverage [--referencias N] [--rtt MS] [--vezes K] [--embutido]
// Generates an installation with N references (default 5,000) of 4 variants each in the catalog
// and the ERP: photos on 3 of 4 variants, an image detail for the reference on half of them, one of
// the variant's own on a third, callouts on those, a 360 on every fifth (one in four short of a
// frame), a video on every seventh, a few details for every product, some of everything hidden.
// Then measures, as the median of K runs (default 5):
//   raw      the aggregate statements a whole reading sends (catalog and ERP, the ERP's
//            classification included), their rows walked and dropped, on open connections;
//   page     a coverage page made, shown at 1600 x 1000 and painted: its reading, grouping and table;
//   update   one detail stored for a reference, and the page shown again (only that reference and
//            the details for every product are read), against the page's whole reading;
//   memory   VmRSS growth with the page shown.
// Embedded, and through a Firebird server on 127.0.0.1 reached through a TCP proxy of our own that
// forwards each chunk after MS/2 ms in each direction (MS = 1 when not given). The server is the one
// GALVORA_TEST_SERVER / GALVORA_TEST_SERVER_PASSWORD name, or a private one started (and stopped)
// with scripts/fbserver.sh. The last line reads "ratio R": page over raw, the worse of the two.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "Mediana.h"
#include "uAplicacao.h"
#include "uCargaReferencias.h"
#include "uCobertura.h"
#include "uDMExterno.h"
#include "uDmGLobal.h"
#include "uEsquema.h"
#include "uIniFile.h"
#include "uPaginaCobertura.h"
#include "uProxyTcp.h"
#include "uSelecao.h"
#include "uServicos.h"
#include "Memoria.h"

using namespace Qt::Literals::StringLiterals;

namespace {
template <class F> double Tempo(F&& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

void Preparar(QSqlQuery& q, QSqlDatabase& db, const QString& sql)
{
    q = QSqlQuery(db);
    if (!q.prepare(sql))
        throw std::runtime_error(q.lastError().text().toStdString());
}

void Rodar(QSqlQuery& q, const QVariantList& v)
{
    for (int i = 0; i < v.size(); ++i)
        q.bindValue(i, v[i]);
    if (!q.exec())
        throw std::runtime_error(q.lastError().text().toStdString());
}

QString Ref(int i) { return u"R%1"_s.arg(i, 5, 10, QChar(u'0')); }

// The generated catalogue; every write of one database in one transaction.
void Gerar(const QString& dir, const Esquema::TOpcoesInstalacao& opcoes, int n)
{
    Esquema::CriarInstalacao(dir, opcoes);
    TdmGlobal global(dir);
    TdmExterno externo(&global);
    global.sqlConn->Open();
    externo.sqlConn->Open();
    const QVariant nulo{QMetaType(QMetaType::QString)};
    externo.sqlConn->Transacao([&](QSqlDatabase& db) {
        QSqlQuery t, p, v;
        Preparar(t, db, u"INSERT INTO TABELA (NUM_TA, COD_TA, DESC_TA) VALUES (?, ?, ?)"_s);
        for (int c = 0; c < 20; ++c)
            Rodar(t, {u"03"_s, u"C%1"_s.arg(c), u"COLEÇÃO %1"_s.arg(c, 2, 10, QChar(u'0'))});
        Preparar(p, db,
                 u"INSERT INTO PRODUTO (COD_PR, DESC_PR, COLECAO_PR, EMLINHA_PR) VALUES (?, ?, ?, 'S')"_s);
        Preparar(v, db, u"INSERT INTO PADRONIZ_PRODUTO (PROD_PP, PADRONIZ_PP, DESC_PP) VALUES (?, ?, ?)"_s);
        for (int i = 0; i < n; ++i) {
            Rodar(p, {Ref(i), u"Sapato modelo %1"_s.arg(i), u"C%1"_s.arg(i % 20)});
            for (int k = 1; k <= 4; ++k)
                Rodar(v, {Ref(i), u"0%1"_s.arg(k), u"Cor %1 da %2"_s.arg(k).arg(i)});
        }
    });
    global.sqlConn->Transacao([&](QSqlDatabase& db) {
        QSqlQuery p, v, d, inf, q;
        Preparar(p, db, u"INSERT INTO PRODUTO (COD_PR) VALUES (?)"_s);
        Preparar(v, db,
                 u"INSERT INTO PADRONIZ_PRODUTO (COD_PP, PRODUTO_PP, PADRONIZ_PP, IMAGEM_PP, "
                 "ENVIAR_ZIVOVERO_PP) VALUES (GEN_ID(PADRONIZACAO, 1), ?, ?, ?, ?)"_s);
        Preparar(d, db,
                 u"INSERT INTO DETALHE (COD_DT, PROD_DT, PADRONIZ_DT, TODAS_PADRONIZACOES_DT, TIPO_DT, "
                 "IMAGEM_DT, ENVIAR_ZIVOVERO_DT) VALUES (?, ?, ?, ?, ?, ?, ?)"_s);
        Preparar(
            inf, db,
            u"INSERT INTO DETALHE_INFORMATIVO (COD_IF, DETALHE_IF, ENVIAR_ZIVOVERO_IF) VALUES (?, ?, ?)"_s);
        Preparar(q, db,
                 u"INSERT INTO DETALHE360 (ID, DETALHE, LINHA, COLUNA, IMAGEM) VALUES (?, ?, 1, ?, ?)"_s);
        const QByteArray bytes("jpeg");
        int cod = 0, codIf = 0, codQ = 0;
        for (int i = 0; i < n; ++i) {
            const QString r = Ref(i);
            Rodar(p, {r});
            for (int k = 1; k <= 4; ++k)
                Rodar(v, {r, u"0%1"_s.arg(k),
                          k == 4 ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(bytes),
                          i % 50 == 0 && k == 2 ? QVariant(u"N"_s) : nulo});
            if (i % 2 == 0) {
                Rodar(d, {++cod, r, u"01"_s, u"S"_s, u"I"_s, bytes, i % 40 == 0 ? QVariant(u"N"_s) : nulo});
                Rodar(inf, {++codIf, cod, nulo});
            }
            if (i % 3 == 0) {
                Rodar(d, {++cod, r, u"02"_s, u"N"_s, u"I"_s, bytes, u"S"_s});
                Rodar(inf, {++codIf, cod, i % 9 == 0 ? QVariant(u"N"_s) : nulo});
                Rodar(inf, {++codIf, cod, nulo});
            }
            if (i % 5 == 0) {
                Rodar(d,
                      {++cod, r, u"01"_s, u"S"_s, u"3"_s, QVariant(QMetaType(QMetaType::QByteArray)), nulo});
                const int quadros = i % 20 == 0 ? 24 : 25;
                for (int c = 1; c <= quadros; ++c)
                    Rodar(q, {++codQ, cod, c, bytes});
            }
            if (i % 7 == 0)
                Rodar(d, {++cod, r, u"03"_s, u"N"_s, u"V"_s, bytes, nulo});
        }
        for (int k = 0; k < 3; ++k)
            Rodar(d, {++cod, Ref(k), u"01"_s, u"I"_s, u"I"_s, bytes, nulo});
    });
}

// The same statements, bare: each run, its rows walked and dropped.
double Bruto(TdmGlobal& global, TdmExterno& externo)
{
    return Tempo([&] {
        global.sqlConn->Leitura([&](QSqlDatabase&) {
            for (const QString& sql : Cobertura::ConsultasCatalogo())
                TKvQuery(global.sqlConn, sql).Percorrer([](const QStringList&) {});
        });
        externo.sqlConn->Leitura([&](QSqlDatabase&) {
            for (const QString& sql : Cobertura::ConsultasErp())
                TKvQuery(externo.sqlConn, sql).Percorrer([](const QStringList&) {});
        });
        LerClassificacoes(*externo.sqlConn, {});
    });
}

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

double Medir(const QString& titulo, const QString& dir, int n, int vezes)
{
    std::printf("\n== %s\n", qPrintable(titulo));
    TdmGlobal global(dir);
    TdmExterno externo(&global);
    global.sqlConn->Open();
    externo.sqlConn->Open();
    std::vector<double> brutos, paginas, calculos;
    double rss = 0, atualizacao = 0;
    int linhas = 0;
    for (int k = 0; k < vezes; ++k) {
        brutos.push_back(Bruto(global, externo));
        Cobertura::TCobertura c;
        calculos.push_back(Tempo([&] { c.Calcular(*global.sqlConn, *externo.sqlConn); }));
        TSelecao selecao;
        const double rss0 = Memoria::RssKB();
        auto pagina = std::make_unique<TPaginaCobertura>(&selecao, &global, &externo);
        pagina->resize(1600, 1000);
        paginas.push_back(Tempo([&] {
            pagina->show();
            pagina->repaint();
        }));
        if (k == 0)  // later pages reuse what the first one freed
            rss = Memoria::RssKB() - rss0;
        linhas = int(pagina->LinhasFiltradas().size());
        if (k == vezes - 1) {
            // A detail stored for one reference, told as an intake tells it.
            global.sqlConn->ExecutarTexto(
                u"INSERT INTO DETALHE (COD_DT, PROD_DT, PADRONIZ_DT, TODAS_PADRONIZACOES_DT, TIPO_DT, "
                u"IMAGEM_DT) "
                "VALUES (99999999, '%1', '04', 'N', 'V', 'x')"_s.arg(Ref(n / 2)));
            atualizacao = Tempo([&] {
                selecao.AnunciarAlteracao({Ref(n / 2)});
                pagina->repaint();
            });
            int videos = 0;
            for (const Cobertura::TLinha& l : pagina->LinhasFiltradas())
                if (l.Referencia == Ref(n / 2) && l.Padronizacao == u"04"_s)
                    videos = l[Cobertura::TTipo::Videos];
            if (videos < 1)
                throw std::runtime_error("a atualização não mostrou o vídeo gravado");
        }
    }
    const double bruto = Mediana(brutos), pag = Mediana(paginas);
    std::printf("consultas brutas            %9.1f ms\n", bruto);
    std::printf("leitura (uCobertura)        %9.1f ms  (%.2fx o bruto)\n", Mediana(calculos),
                Mediana(calculos) / bruto);
    std::printf("página aberta e pintada     %9.1f ms  (%.2fx o bruto)\n", pag, pag / bruto);
    std::printf("atualização de 1 referência %9.1f ms  (%.0f%% da página inteira)\n", atualizacao,
                100.0 * atualizacao / pag);
    std::printf("padronizações %d; memória da página %.0f KB (%.2f KB por padronização)\n", linhas, rss,
                rss / std::max(1, linhas));
    return pag / bruto;
}

struct TServidorProprio {
    QTemporaryDir Pasta;
    QString Script = QStringLiteral(GALVORA_SOURCE_DIR "/scripts/fbserver.sh");
    bool Iniciado = false;
    bool Iniciar(uint16_t& porta, QString& senha)
    {
        QProcess p;
        p.start(u"bash"_s, {Script, u"start"_s, Pasta.path()});
        if (!p.waitForFinished(120000) || p.exitCode() != 0)
            return false;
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
}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TAplicacao app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int n = 5000, rtt = 1, vezes = 5;
    bool soEmbutido = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--referencias") && i + 1 < argc)
            n = std::max(1, std::atoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--rtt") && i + 1 < argc)
            rtt = std::max(0, std::atoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--embutido"))
            soEmbutido = true;
        else if (!std::strcmp(argv[i], "--vezes") && i + 1 < argc)
            vezes = std::max(1, std::atoi(argv[i + 1]));
    }
    ServicosDeTeste servicos;
    double pior = 0;
    try {
        QTemporaryDir tmp;
        std::printf("%d referências, %d padronizações\n", n, 4 * n);
        const QString embutido = QDir(tmp.path()).filePath(u"embutido"_s);
        std::printf("geração da base embutida   %9.0f ms\n", Tempo([&] { Gerar(embutido, {}, n); }));
        pior = std::max(pior, Medir(u"embutido"_s, embutido, n, vezes));
        if (soEmbutido) {
            std::printf("\nratio %.2f\n", pior);
            return pior <= 1.3 ? 0 : 2;
        }

        TServidorProprio proprio;
        uint16_t porta = 0;
        QString senha;
        const QString dado = qEnvironmentVariable("GALVORA_TEST_SERVER");  // "127.0.0.1/PORT"
        if (!dado.isEmpty()) {
            porta = uint16_t(dado.section(u'/', 1).toUInt());
            senha = qEnvironmentVariable("GALVORA_TEST_SERVER_PASSWORD");
        } else if (!proprio.Iniciar(porta, senha)) {
            std::fprintf(stderr, "o servidor privado não iniciou\n");
            return 1;
        }
        const QString prefixo = u"127.0.0.1/%1:"_s.arg(porta);
        const QString servidor = QDir(tmp.path()).filePath(u"servidor"_s);
        Esquema::TOpcoesInstalacao s;
        s.Prefixo = prefixo;
        s.Senha = senha;
        std::printf("geração da base no servidor %8.0f ms\n", Tempo([&] { Gerar(servidor, s, n); }));
        TProxyTcp proxy(porta, int64_t(rtt) * 500);
        Redirecionar(servidor, prefixo, proxy.Local(QString()));
        pior = std::max(pior,
                        Medir(u"servidor, ida e volta de %1 ms pelo proxy"_s.arg(rtt), servidor, n, vezes));
        Redirecionar(servidor, proxy.Local(QString()), prefixo);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "erro: %s\n", e.what());
        return 1;
    }
    std::printf("\nratio %.2f\n", pior);
    return pior <= 1.3 ? 0 : 2;
}

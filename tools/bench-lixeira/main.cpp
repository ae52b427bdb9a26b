// bench-lixeira [ROUNDS]: removing a product with 4 colours, 10 details (one of them a 360 of 25
// frames) and 20 callouts, with pictures of the size the program stores (about 130 kB each, 15 kB
// thumbnails): Catalogo::ExcluirProdutos, which keeps every row in the trash first, against the
// same deletes without the copy, in one transaction each. Medians of ROUNDS removals (default 10)
// and their ratio (target: at most 1.30).
// Embedded databases always; through a Firebird server too when GALVORA_TEST_SERVER and
// GALVORA_TEST_SERVER_PASSWORD are set.
#include "Mediana.h"
#include "uCatalogo.h"
#include "uDmGLobal.h"
#include "uEsquema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

namespace {
// Random bytes barely compress, much like JPEG data. The fill works in whole 32-bit words, so n
// has to be a multiple of 4 to cover the buffer: 130000 / 4 = 32500 words.
QByteArray Bytes(int n)
{
    QByteArray b(n, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(b.data()), n / 4);
    return b;
}

// Parameter names are given without the colon here, unlike the bindValue call in Medir.
void Executar(TdmGlobal& g, const QString& sql, const QList<QPair<QString, QVariant>>& p)
{
    TKvQuery q(g.sqlConn, sql);
    for (const auto& [n, v] : p)
        q.SetParam(n, v);
    q.ExecSQL();
}

// The product and everything under it, as the program would have stored it.
void Criar(TdmGlobal& g, const QString& produto, int& codigo)
{
    // One set of buffers serves all the rows of a product, so generating random data costs little,
    // while every row still carries a full-size picture.
    const QByteArray imagem = Bytes(130000), thumb = Bytes(15000), quadro = Bytes(110000);
    Executar(g, QStringLiteral("INSERT INTO PRODUTO (COD_PR) VALUES (:P)"), {{QStringLiteral("P"), produto}});
    for (int c = 1; c <= 4; ++c)
        Executar(g,
                 QStringLiteral(
                     "INSERT INTO PADRONIZ_PRODUTO (COD_PP, PRODUTO_PP, PADRONIZ_PP, IMAGEM_PP, THUMB_PP, "
                     "RESOLUCAO_PP) VALUES (GEN_ID(PADRONIZACAO, 1), :P, :C, :I, :T, 1)"),
                 {{QStringLiteral("P"), produto},
                  {QStringLiteral("C"), QStringLiteral("0%1").arg(c * 10)},
                  {QStringLiteral("I"), imagem},
                  {QStringLiteral("T"), thumb}});
    int informativos = 0;
    for (int d = 0; d < 10; ++d) {
        // The caller owns the counter and passes it to every call, so detail codes stay unique
        // across products and rounds. Each product uses ten.
        const int cod = ++codigo;
        // Only the last detail, d = 9, is the 360. It gets the 25 frames and no callouts.
        const bool giro = d == 9;
        Executar(g,
                 QStringLiteral(
                     "INSERT INTO DETALHE (COD_DT, PROD_DT, PADRONIZ_DT, DESCRICAO_DT, TIPO_DT, IMAGEM_DT, "
                     "THUMB_DT) VALUES (:D, :P, :C, :N, :K, :I, :T)"),
                 {{QStringLiteral("D"), cod},
                  {QStringLiteral("P"), produto},
                  {QStringLiteral("C"), QStringLiteral("0%1").arg((d % 4 + 1) * 10)},
                  {QStringLiteral("N"), QStringLiteral("Detalhe %1").arg(d)},
                  {QStringLiteral("K"), giro ? QStringLiteral("3") : QStringLiteral("I")},
                  {QStringLiteral("I"), imagem},
                  {QStringLiteral("T"), thumb}});
        for (int f = 1; giro && f <= 25; ++f)
            Executar(
                g,
                QStringLiteral("INSERT INTO DETALHE360 (ID, DETALHE, LINHA, COLUNA, IMAGEM, THUMB) VALUES "
                               "(GEN_ID(DETALHE360, 1), :D, 1, :F, :I, :T)"),
                {{QStringLiteral("D"), cod},
                 {QStringLiteral("F"), f},
                 {QStringLiteral("I"), quadro},
                 {QStringLiteral("T"), thumb}});
        // Details 0 and 1 get three callouts and details 2 to 8 get two: 6 + 14 = 20, the number
        // the benchmark promises. Changing the number of details or the per-detail count changes
        // that total, up to the cap of 20.
        for (int i = 0; !giro && i < 2 + (d < 2 ? 1 : 0) && informativos < 20; ++i, ++informativos)
            Executar(g,
                     QStringLiteral(
                         "INSERT INTO DETALHE_INFORMATIVO (COD_IF, DETALHE_IF, TITULO_IF, TEXTO_IF, POSX_IF, "
                         "POSY_IF) VALUES (GEN_ID(DETALHE_INFORMATIVO, 1), :D, 'Conforto', :X, 120.5, 80)"),
                     {{QStringLiteral("D"), cod},
                      {QStringLiteral("X"), QStringLiteral("Couro legítimo e forro macio")}});
    }
}

// Runs the comparison on one new catalog and returns whether the ratio met the target. An empty
// prefixo means the embedded database; otherwise it is the server name followed by a colon.
bool Medir(const char* modo, const QString& prefixo, const QString& senha, int rodadas)
{
    // Declared before global, so it is destroyed after it: the folder is removed only once the
    // database module is gone.
    QTemporaryDir tmp;
    const QString dir = tmp.filePath(QStringLiteral("inst"));
    Esquema::CriarInstalacao(dir, {1, senha, prefixo});
    TdmGlobal global(dir);
    global.sqlConn->Open();
    int codigo = 0;
    std::vector<double> com, sem;
    QElapsedTimer t;
    // Each round builds two identical products, one for each way of removing, because a removal
    // uses its product up. Both are created before the timer starts, so inserting them isn't
    // measured.
    for (int r = 0; r < rodadas; ++r) {
        const QString a = QStringLiteral("A%1").arg(r), b = QStringLiteral("B%1").arg(r);
        Criar(global, a, codigo);
        Criar(global, b, codigo);
        // The removal as it was before the trash: the same two deletes, one transaction.
        t.start();
        global.sqlConn->Transacao([&](QSqlDatabase& db) {
            for (const QString& sql : {QStringLiteral("DELETE FROM PADRONIZ_PRODUTO WHERE PRODUTO_PP = :P"),
                                       QStringLiteral("DELETE FROM PRODUTO WHERE COD_PR = :P")}) {
                QSqlQuery q(db);
                q.prepare(sql);
                q.bindValue(QStringLiteral(":P"), a);
                TKvConnection::Executar(q);
            }
        });
        // Read after Transacao has returned, so the whole transaction is counted and not just the
        // two statements.
        sem.push_back(double(t.nsecsElapsed()) / 1e6);
        t.start();
        Catalogo::ExcluirProdutos(global, {b});
        com.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    // Each list gets its own median before dividing, so a single slow round on either side hardly
    // moves the ratio.
    const double mc = Mediana(com), ms = Mediana(sem), razao = mc / ms;
    std::printf("%-9s remoção com a lixeira %.1f ms, sem %.1f ms: razão %.2f (meta <= 1.30)\n", modo, mc, ms,
                razao);
    return razao <= 1.30;
}
}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Text that isn't a number converts to 0 and is raised to 3, so a mistyped argument runs three
    // rounds, not the default ten.
    const int rodadas = argc > 1 ? std::max(3, QString::fromLocal8Bit(argv[1]).toInt()) : 10;
    bool ok = true;
    try {
        // Medir stands to the left of && so that it runs whatever ok holds. The server call below
        // is written the same way, so it is still measured when the embedded run misses the
        // target.
        ok = Medir("embutido", QString(), QString(), rodadas) && ok;
        if (!qEnvironmentVariableIsEmpty("GALVORA_TEST_SERVER"))
            ok = Medir("servidor", qEnvironmentVariable("GALVORA_TEST_SERVER") + u':',
                       qEnvironmentVariable("GALVORA_TEST_SERVER_PASSWORD"), rodadas) &&
                 ok;
        else
            std::printf("servidor  não medido (defina GALVORA_TEST_SERVER e GALVORA_TEST_SERVER_PASSWORD)\n");
    } catch (const std::exception& e) {
        // An exception exits with 2, which keeps a run that broke apart from one that finished but
        // missed the target, which exits with 1.
        std::fprintf(stderr, "bench-lixeira: %s\n", e.what());
        return 2;
    }
    return ok ? 0 : 1;
}

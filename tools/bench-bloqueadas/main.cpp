// bench-bloqueadas [VARIANTS]: the blocked-variant check (TfrmExcluirPadronizacaoBloqueada, shown,
// checking, asking, answered No) over a catalogue of 5,000 variants by default, against fetching
// the same ERP variant rows with one statement. Embedded databases always; through a Firebird
// server too when GALVORA_TEST_SERVER and GALVORA_TEST_SERVER_PASSWORD are set.
// Prints the medians and their ratio (target: at most 2 embedded, 3 through the server), and how
// often the progress bar was painted during a check.
#include "Mediana.h"
#include "uCatalogo.h"
#include "uDMExterno.h"
#include "uDmGLobal.h"
#include "uEsquema.h"
#include "uExcluirPadronizacaoBloqueada.h"
#include "uServicos.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
// Divisor and modulus for the generated rows: row i belongs to product i / 5 and takes variant i %
// 5, so row 7 becomes product P00001, variant 002.
constexpr int Variantes = 5;  // variants per product

class ContaPinturas : public QObject {
public:
    int n = 0;
    // Returning false lets the event go on to the progress bar, which still paints itself; the
    // filter just counts.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++n;
        return false;
    }
};

// Returns false when the ratio misses the target.
bool Medir(const char* modo, const QString& prefixo, const QString& senha, int total, double meta)
{
    // Declared before the modules, so it is destroyed after them and the folder outlives the
    // databases opened in it.
    QTemporaryDir tmp;
    const QString dir = tmp.filePath(QStringLiteral("inst"));
    Esquema::CriarInstalacao(dir, {1, senha, prefixo});
    TdmGlobal global(dir);
    TdmExterno externo(&global);
    global.sqlConn->Open();
    externo.sqlConn->Open();

    // Catalog and ERP hold the same variants; every 20th is blocked in the ERP.
    const QString bloco = QStringLiteral(
        "EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < %1) DO BEGIN %2 i = i + 1; END END");
    // The block loops inside the database engine, so a whole table is filled by one statement
    // instead of one call per row. %1 takes the row count and %2 the statement to repeat.
    global.sqlConn->ExecutarTexto(
        bloco.arg(total / Variantes)
            .arg(QStringLiteral("INSERT INTO PRODUTO (COD_PR) VALUES ('P' || LPAD(:i, 5, '0'));")));
    // The inner text gets its own %1 (the variants per product) filled in before it is placed into
    // the block, so the two sets of place markers never mix.
    global.sqlConn->ExecutarTexto(bloco.arg(total).arg(
        QStringLiteral("INSERT INTO PADRONIZ_PRODUTO (COD_PP, PRODUTO_PP, PADRONIZ_PP) VALUES "
                       "(:i + 1, 'P' || LPAD(:i / %1, 5, '0'), LPAD(MOD(:i, %1), 3, '0'));")
            .arg(Variantes)));
    // Uses the same product and variant formulas as the catalogue insert, so the keys match row by
    // row. With 5,000 rows, i = 0, 20, 40 and so on gives 250 blocked variants.
    externo.sqlConn->ExecutarTexto(bloco.arg(total).arg(
        QStringLiteral(
            "INSERT INTO PADRONIZ_PRODUTO (PROD_PP, PADRONIZ_PP, DESC_PP, BLOQUEIO_CADASTRO_PP) VALUES "
            "('P' || LPAD(:i / %1, 5, '0'), LPAD(MOD(:i, %1), 3, '0'), 'VARIANTE ' || :i, "
            "IIF(MOD(:i, 20) = 0, 'S', 'N'));")
            .arg(Variantes)));

    // Created once and only reopened in the rounds, so building the query object stays out of the
    // reading time.
    TKvQuery umaLeitura(
        externo.sqlConn,
        QStringLiteral("SELECT PADRONIZ_PP,PROD_PP,BLOQUEIO_CADASTRO_PP FROM PADRONIZ_PRODUTO"));
    std::vector<double> tVerificar, tLeitura;
    int achadas = 0, pinturas = 0, passos = 0;
    const int rodadas = 7;
    for (int r = -1; r < rodadas; ++r) {  // round -1 warms the caches up
        QElapsedTimer t;
        t.start();
        umaLeitura.Reopen();
        const double leitura = t.nsecsElapsed() / 1e6;
        // A baseline that fetched fewer rows would make the ratio meaningless, so the run stops
        // here. The count is asked for after the time was taken and adds nothing to it.
        if (umaLeitura.RecordCount() != total)
            throw std::runtime_error("leitura incompleta");

        // The No has to be in place before Executar, because the question comes up inside that
        // call.
        Mensagens::ResponderProxima(false);
        TfrmExcluirPadronizacaoBloqueada f(&global, &externo);
        // Declared after the form, so it is destroyed first; Qt then drops the filter from the bar
        // by itself. Being new in each round, it starts again from zero.
        ContaPinturas conta;
        f.findChild<QProgressBar*>(QStringLiteral("progresso"))->installEventFilter(&conta);
        // Restarted after the form is built and the filter installed, so only Executar is timed.
        t.restart();
        f.Executar();
        const double verificar = t.nsecsElapsed() / 1e6;
        // Optional split of the cost into its catalogue and ERP reads. It runs after the check's
        // time was taken, so the extra reads are not part of that figure; the warm-up round prints
        // a line too.
        if (qEnvironmentVariableIsSet("BENCH_PARTES")) {
            t.restart();
            global.sqlExcluirPadronizacoesBloqueadas.Reopen();
            const double cat = t.nsecsElapsed() / 1e6;
            t.restart();
            Catalogo::PadronizacoesBloqueadas(externo);
            std::printf("catalogo %.1f erp %.1f\n", cat, t.nsecsElapsed() / 1e6);
        }
        if (r < 0)
            continue;
        tLeitura.push_back(leitura);
        tVerificar.push_back(verificar);
        // Overwritten in each round, so the printed counts come from the last one, while the times
        // are medians over all seven.
        achadas = int(f.Bloqueadas().size());
        pinturas = conta.n;
        passos = f.findChild<QProgressBar*>(QStringLiteral("progresso"))->value();
    }
    // A check of 30 ms against a reading of 20 ms gives 1.50, which passes a target of 2.
    const double v = Mediana(tVerificar), l = Mediana(tLeitura), razao = v / l;
    std::printf("%-9s %d variantes, %d bloqueadas, barra em %d/%d, %d pinturas da barra\n", modo, total,
                achadas, passos, total, pinturas);
    std::printf("%-9s verificação %.1f ms, uma leitura %.1f ms, razão %.2f (meta <= %.0f) %s\n", modo, v, l,
                razao, meta, razao <= meta ? "ok" : "ACIMA DA META");
    return razao <= meta;
}
}  // namespace

int main(int argc, char** argv)
{
    // Has to happen before QApplication is constructed, which is when Qt picks its platform
    // plugin. A value already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Text that is not a number converts to 0 and is raised to 5, enough for one full product.
    const int total = argc > 1 ? std::max(Variantes, QString::fromLocal8Bit(argv[1]).toInt()) : 5000;
    ServicosDeTeste servicos;
    bool ok = true;
    try {
        // The call stands to the left of &&, so a target missed earlier never keeps a later
        // measurement from running.
        ok = Medir("embutido", QString(), QString(), total, 2) && ok;
        if (!qEnvironmentVariableIsEmpty("GALVORA_TEST_SERVER"))
            ok = Medir("servidor", qEnvironmentVariable("GALVORA_TEST_SERVER") + u':',
                       qEnvironmentVariable("GALVORA_TEST_SERVER_PASSWORD"), total, 3) &&
                 ok;
        else
            std::printf("servidor  não medido (defina GALVORA_TEST_SERVER e GALVORA_TEST_SERVER_PASSWORD)\n");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench-bloqueadas: %s\n", e.what());
        return 2;
    }
    // Exit codes: 0 when the targets were met, 1 when a ratio missed its target, 2 when an
    // exception ended the run.
    return ok ? 0 : 1;
}

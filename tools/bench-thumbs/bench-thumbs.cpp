// Times the first catalog opening of a legacy catalog that holds N variant photos and no
// thumbnail column yet (script 1 adds it and builds every thumbnail), against decoding, scaling
// and PNG-encoding the same pictures without the database, and reports peak memory per phase.
//
//   bench-thumbs                 500 and 2000 rows, each in a process of its own
//   bench-thumbs 1000 4000 ...   those row counts
//   bench-thumbs --uma N [DIR]   one measurement (used by the runs above)
//   --sem-fsync                  measure with the catalog's forced writes off (Firebird's default
//                                for a new database is on: one disk flush per commit)
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include <ibase.h>

#include "uBanco.h"
#include "uDmGLobal.h"
#include "uEsquema.h"
#include "uImagens.h"
#include "uIniFile.h"
#include "Memoria.h"

namespace {
// Processor time of the whole process (every thread, the embedded engine's included), in seconds.
double Cpu()
{
    // Only the difference between two readings is meaningful; it can exceed the elapsed time when
    // several threads work at once.
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + ts.tv_nsec / 1e9;
}

// A studio-like photo with texture, so it compresses and decodes like a real one.
QByteArray Foto(int semente)
{
    QImage img(TamanhoImagem, QImage::Format_RGB32);
    // The seed fixes both the colour and the noise, so a given index draws the same picture in
    // every process and runs stay comparable.
    QRandomGenerator rng(quint32(semente) + 1);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, img.height());
    g.setColorAt(0, QColor(250, 250, 250));
    g.setColorAt(1, QColor(215, 215, 212));
    p.fillRect(img.rect(), g);
    const QColor cor =
        QColor::fromHsv(int(rng.bounded(360)), 120 + int(rng.bounded(120)), 60 + int(rng.bounded(160)));
    QPainterPath forma;
    forma.moveTo(150, 640);
    forma.cubicTo(140, 420, 380, 330, 560, 420);
    forma.cubicTo(760, 470, 1020, 480, 1060, 640);
    forma.closeSubpath();
    QLinearGradient gf(0, 330, 0, 640);
    gf.setColorAt(0, cor.lighter(130));
    gf.setColorAt(1, cor.darker(150));
    p.setPen(QPen(cor.darker(180), 3));
    p.setBrush(gf);
    p.drawPath(forma);
    // The painter has to let go of the image before the loop below writes its pixels directly.
    p.end();
    for (int y = 0; y < img.height(); ++y) {
        auto* linha = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            // One draw from -8 to 8 is shared by the three channels, so the noise changes
            // brightness and hardly the hue. The clamp matters near white: 250 + 8 would be 258
            // and is held at 255 instead of spilling into the neighbouring channel.
            const int r = int(rng.bounded(17)) - 8;
            const QRgb c = linha[x];
            linha[x] = qRgb(std::clamp(qRed(c) + r, 0, 255), std::clamp(qGreen(c) + r, 0, 255),
                            std::clamp(qBlue(c) + r, 0, 255));
        }
    }
    return Imagens::ComprimirJpeg(img);
}

// Sets the forced-writes flag by attaching through Firebird's C API with that item in the
// parameter block. The flag is kept in the database itself, so it still holds after the detach,
// for the connections opened later. Throws when the attach fails.
void GravacaoForcada(const QString& local, bool forcada)
{
    QByteArray dpb(1, char(isc_dpb_version1));
    // After the version byte, each item is a tag, a length byte and the value; the 6 is the length
    // of SYSDBA and must change with the name.
    dpb.append(char(isc_dpb_user_name)).append(char(6)).append("SYSDBA");
    dpb.append(char(isc_dpb_force_write)).append(char(1)).append(char(forcada ? 1 : 0));
    const QByteArray caminho = local.toUtf8();
    ISC_STATUS_ARRAY st{};
    isc_db_handle db = 0;
    if (isc_attach_database(st, short(caminho.size()), caminho.constData(), &db, short(dpb.size()),
                            dpb.constData()))
        throw std::runtime_error("Não foi possível abrir o catálogo para ajustar a gravação.");
    isc_detach_database(st, &db);
}

// Runs three phases in order: building the catalog, opening it, and repeating the picture work
// without it. Each phase restarts the peak counter and the clock, but the encoded photos stay in
// memory throughout and count in all three peaks. Returns 1 if any script reported a failure,
// otherwise 0.
int Uma(int linhas, const QString& pasta, bool fsync)
{
    Memoria::ZerarPico();
    QElapsedTimer t;
    t.start();
    // Rows reuse these photos in rotation (row 24 takes photo 0 again), so the memory they hold
    // does not grow with the row count and does not distort the comparison between counts.
    const int distintas = 24;
    std::vector<QByteArray> fotos;
    qint64 bytes = 0;
    for (int i = 0; i < distintas; ++i) {
        fotos.push_back(Foto(i));
        bytes += fotos.back().size();
    }

    // A legacy catalog: base tables only, rows in before the program ever opened it.
    Esquema::CriarInstalacao(pasta);
    const QString catalogo =
        TIniFile(QDir(pasta).filePath(QStringLiteral("Parametros.ini")))
            .ReadString(QStringLiteral("Paths"), QStringLiteral("DB_ZIVOVERO"), QString());
    // Off while the rows go in, so that preparation does not wait for the disk; the mode asked for
    // is set again before the measured opening.
    GravacaoForcada(catalogo, false);
    {
        TKvConnection c(QStringLiteral("bench_preparo"));
        c.DatabaseName = catalogo;
        c.Open();
        TKvQuery ins(
            &c, QStringLiteral("INSERT INTO PADRONIZ_PRODUTO (PRODUTO_PP,PADRONIZ_PP,IMAGEM_PP,RESOLUCAO_PP) "
                               "VALUES (:PRODUTO,:PADRONIZ,:IMAGEM,1)"));
        for (int i = 0; i < linhas; ++i) {
            // Four variants per product: row 5 becomes product P00001 with variant 002, so no
            // product and variant pair repeats.
            ins.SetParam(QStringLiteral("PRODUTO"),
                         QStringLiteral("P%1").arg(i / 4, 5, 10, QLatin1Char('0')));
            ins.SetParam(QStringLiteral("PADRONIZ"),
                         QStringLiteral("%1").arg(i % 4 + 1, 3, 10, QLatin1Char('0')));
            ins.SetParam(QStringLiteral("IMAGEM"), fotos[size_t(i % distintas)]);
            ins.ExecSQL();
        }
    }
    GravacaoForcada(catalogo, fsync);
    std::printf("  preparo: %d fotos 1200x900 JPEG (média %.0f kB) em %.1f s; pico RSS %.1f MB\n", linhas,
                bytes / 1024.0 / distintas, t.elapsed() / 1000.0, Memoria::PicoMB());
    std::fflush(stdout);

    // The program's first opening: every catalog script, script 1's thumbnail pass among them.
    Memoria::ZerarPico();
    t.restart();
    double cpu = Cpu();
    int falhas = 0;
    {
        TdmGlobal global(pasta);
        // Must be set before Open, which runs the scripts. A failure is counted and printed here,
        // and later marks the timing line and the exit code.
        global.FalhaScript = [&](int, const QString& msg, const QString& det) {
            ++falhas;
            std::fprintf(stderr, "%s: %s\n", qPrintable(msg), qPrintable(det));
        };
        global.sqlConn->Open();
    }
    // Read after the block, so the time includes destroying the data module as well as opening the
    // catalog.
    const double abertura = t.elapsed() / 1000.0;
    const double cpuAbertura = Cpu() - cpu;
    const double picoAbertura = Memoria::PicoMB();
    std::printf("  primeira abertura (scripts e miniaturas): %.2f s (CPU %.2f s); pico RSS %.1f MB%s\n",
                abertura, cpuAbertura, picoAbertura, falhas ? " (com falhas)" : "");
    std::fflush(stdout);

    // The same pictures without the database.
    Memoria::ZerarPico();
    t.restart();
    cpu = Cpu();
    qint64 png = 0;
    // Follows the same rotation as the inserts and decodes again for every row, repeats included,
    // so the work matches the opening's picture for picture.
    for (int i = 0; i < linhas; ++i) {
        const QImage img = Imagens::Decodificar(fotos[size_t(i % distintas)]);
        png += Imagens::CodificarPng(Imagens::GerarThumb(img)).size();
    }
    const double referencia = t.elapsed() / 1000.0;
    const double cpuReferencia = Cpu() - cpu;
    std::printf(
        "  sem banco (decodificar, miniatura, PNG): %.2f s (CPU %.2f s); pico RSS %.1f MB (%lld kB de PNG)\n",
        referencia, cpuReferencia, Memoria::PicoMB(), png / 1024);
    // An opening of 13 s against 10 s of plain picture work gives 1.30, the limit of the goal. The
    // ratio is only printed and does not affect the exit code.
    std::printf("  razão: %.2f em tempo decorrido, %.2f em CPU (meta <= 1.30)\n", abertura / referencia,
                cpuAbertura / cpuReferencia);
    // Read by the parent process, which splits it at the spaces; the word and the field order must
    // match the parsing in main.
    std::printf("PICO_ABERTURA %d %.1f\n", linhas, picoAbertura);
    return falhas ? 1 : 0;
}
}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // removeAll returns how many it removed, so the option may stand anywhere and is gone before
    // the counts are parsed.
    const bool fsync = !args.removeAll(QStringLiteral("--sem-fsync"));
    try {
        // Child mode. Without a directory the catalog lives in a temporary folder deleted on
        // return; a directory given by the caller is kept.
        if (args.size() >= 2 && args[0] == QStringLiteral("--uma")) {
            QTemporaryDir temp;
            const QString pasta = args.size() > 2 ? args[2] : temp.filePath(QStringLiteral("catalogo"));
            return Uma(args[1].toInt(), pasta, fsync);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Erro: %s\n", e.what());
        return 1;
    }

    // Every count is checked before any process starts, so a bad argument ends with the usage text
    // and code 2 without measuring.
    QList<int> contagens;
    for (const QString& a : args) {
        bool ok = false;
        const int n = a.toInt(&ok);
        if (!ok || n <= 0) {
            std::fprintf(stderr, "Uso: bench-thumbs [--sem-fsync] [linhas ...]\n");
            return 2;
        }
        contagens << n;
    }
    if (contagens.isEmpty())
        contagens = {500, 2000};
    std::printf("Gravação forçada (fsync por commit): %s\n",
                fsync ? "ligada, como num banco novo" : "desligada");
    // Each count in a process of its own, so each peak is that run's alone.
    QList<QPair<int, double>> picos;
    int rc = 0;
    for (int n : contagens) {
        std::printf("%d linhas:\n", n);
        // Flushed so that the heading comes out before any error text the child writes straight to
        // the shared error channel.
        std::fflush(stdout);
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList a{QStringLiteral("--uma"), QString::number(n)};
        if (!fsync)
            a << QStringLiteral("--sem-fsync");
        p.start(QCoreApplication::applicationFilePath(), a);
        p.waitForFinished(-1);
        for (const QString& l :
             QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
            // The peak line is kept for the summary and not shown; the child's other lines are
            // passed on.
            if (l.startsWith(QStringLiteral("PICO_ABERTURA "))) {
                const QStringList c = l.split(u' ');
                picos << qMakePair(c[1].toInt(), c[2].toDouble());
            } else {
                std::printf("%s\n", qPrintable(l));
            }
        }
        // A failed run marks the result, but the remaining counts are still measured.
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            rc = 1;
    }
    if (picos.size() >= 2) {
        QStringList partes;
        for (const auto& p : picos)
            partes << QStringLiteral("%1 linhas %2 MB").arg(p.first).arg(p.second, 0, 'f', 1);
        // Compares the last run with the first, in the order given: 80 MB at 500 rows and 88 MB at
        // 2000 print as +10.0% for 4.0x the rows.
        const double cresc = (picos.last().second / picos.first().second - 1.0) * 100.0;
        std::printf("Pico de memória da primeira abertura: %s (variação %+.1f%% para %.1fx as linhas)\n",
                    qPrintable(partes.join(QStringLiteral(", "))), cresc,
                    double(picos.last().first) / picos.first().first);
    }
    return rc;
}

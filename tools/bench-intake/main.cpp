// bench-intake [N]: the shoot-folder intake of N pictures (default 300: half 1200 x 900 and half
// 2400 x 1800 JPEG, each named after its reference and variant) into an embedded catalog, against
// the single-threaded raw work on the same files (decode, fit, photo JPEG, thumbnail JPEG; no
// database). Prints both wall times and their ratio, then the peak resident memory of an intake
// of a third of the files and of all of them (it must not grow with the number of files).
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>

#include "uDMExterno.h"
#include "uDmGLobal.h"
#include "uEsquema.h"
#include "uImagens.h"
#include "uImportarPasta.h"
#include "uLeitorImagem.h"
#include "Memoria.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// A photo-like picture: gradients and shapes, so the codecs have real work.
QImage Foto(QSize tam, int semente)
{
    QImage img(tam, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, tam.width(), tam.height());
    g.setColorAt(0, QColor::fromHsv(semente * 13 % 360, 60, 235));
    g.setColorAt(1, QColor(60, 80, 140));
    p.fillRect(img.rect(), g);
    p.setRenderHint(QPainter::Antialiasing);
    const double k = tam.width() / 1200.0;
    for (int i = 0; i < 40; ++i) {
        p.setBrush(QColor::fromHsv((i * 37 + semente) % 360, 160, 200, 200));
        p.drawEllipse(QPointF((100 + (i * 97) % 1000) * k, (80 + (i * 53) % 740) * k), (40 + i % 50) * k,
                      (30 + i % 40) * k);
    }
    return img;
}

// The work of one file without the database, on this thread.
void TrabalhoBruto(const QString& caminho)
{
    QImage img = LerImagem(caminho);
    if (img.size() != TamanhoImagem)
        img = ImportarPasta::Ajustar(img);
    const QByteArray foto = Imagens::ComprimirJpeg(img);
    const QByteArray thumb = Imagens::ComprimirJpeg(Imagens::GerarThumb(img));
    if (foto.isEmpty() || thumb.isEmpty())
        std::abort();
}
}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int n = std::max(6, argc > 1 ? std::atoi(argv[1]) : 300) / 2 * 2;
    QTemporaryDir tmp;
    const QString dir = tmp.filePath(u"inst"_s), pasta = tmp.filePath(u"sessao"_s);
    QDir().mkpath(pasta);
    Esquema::CriarInstalacao(dir);
    TdmGlobal global(dir);
    TdmExterno externo(&global);
    global.sqlConn->Open();
    externo.sqlConn->Open();

    // n / 2 references with two variants each: 01 gets a 1200 x 900 file, 02 a 2400 x 1800 one.
    std::printf("Preparando %d arquivos...\n", n);
    QStringList arquivos;
    global.sqlConn->Transacao([&](QSqlDatabase& db) {
        QSqlQuery pr(db), pp(db);
        pr.prepare(u"INSERT INTO PRODUTO (COD_PR) VALUES (:P)"_s);
        pp.prepare(u"INSERT INTO PADRONIZ_PRODUTO (COD_PP, PRODUTO_PP, PADRONIZ_PP, RESOLUCAO_PP) VALUES "
                   "(GEN_ID(PADRONIZACAO, 1), :P, :V, 1)"_s);
        for (int r = 0; r < n / 2; ++r) {
            const QString ref = u"R%1"_s.arg(r, 4, 10, QLatin1Char('0'));
            pr.bindValue(u":P"_s, ref);
            pr.exec();
            for (const QString& v : {u"01"_s, u"02"_s}) {
                pp.bindValue(u":P"_s, ref);
                pp.bindValue(u":V"_s, v);
                pp.exec();
            }
            const QString a = QDir(pasta).filePath(ref + u"_01.jpg"_s),
                          b = QDir(pasta).filePath(ref + u"_02.jpg"_s);
            Foto({1200, 900}, r).save(a, "JPEG", 85);
            Foto({2400, 1800}, r).save(b, "JPEG", 85);
            arquivos << a << b;
        }
    });
    arquivos.sort();

    QElapsedTimer t;
    t.start();
    for (const QString& a : std::as_const(arquivos))
        TrabalhoBruto(a);
    const double bruto = t.elapsed() / 1000.0;

    auto importar = [&](const QStringList& lista, double* pico) {
        Memoria::ZerarPico();
        QElapsedTimer tt;
        tt.start();
        QList<ImportarPasta::TArquivo> l = ImportarPasta::Relacionar(global, externo, lista);
        ImportarPasta::Executar(global, l);
        const double s = tt.elapsed() / 1000.0;
        *pico = Memoria::PicoMB();
        for (const auto& a : l)
            if (!ImportarPasta::Colocavel(a.Resultado)) {
                std::fprintf(stderr, "inesperado: %s\n", qPrintable(ImportarPasta::Linha(a)));
                std::exit(1);
            }
        return s;
    };
    double picoTerco = 0, picoTodos = 0;
    const double terco = importar(arquivos.mid(0, n / 3 / 2 * 2), &picoTerco);
    const double todos = importar(arquivos, &picoTodos);

    std::printf("núcleos: %d\n", QThread::idealThreadCount());
    std::printf("trabalho bruto em uma thread (%d arquivos): %.2f s\n", n, bruto);
    std::printf("importação da pasta (%d arquivos, gravando): %.2f s\n", n, todos);
    std::printf("razão importação / bruto: %.2f (meta: no máximo 0,75)\n", todos / bruto);
    std::printf("pico de memória: %.0f MB com %d arquivos (%.2f s), %.0f MB com %d arquivos\n", picoTerco,
                int(n / 3 / 2 * 2), terco, picoTodos, n);
    return 0;
}

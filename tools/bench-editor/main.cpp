// bench-editor [WIDTHxHEIGHT]: opens the image editor on a camera-sized JPEG (6000 x 4000 by
// default), finds the content and crops it; compares load + FindContentBounds + crop with a bare
// QImageReader decode plus a smooth scale to 1200 x 900, and reports the peak memory.
#include "uImageEditor.h"
#include "uKvImage.h"
#include "uLeitorImagem.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

// On Linux ru_maxrss is the highest resident size the process has reached, in kilobytes. It never
// goes down, so a later reading includes the peaks of everything that ran before it.
static long PicoKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// A product shot: white sweep, a dark object with texture, sensor noise everywhere.
static QImage Foto(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        // The painter lives only inside this block, so painting is finished before the loop below
        // edits the pixels directly.
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, h * 0.3, 0, h * 0.75);
        g.setColorAt(0, QColor(0x6A, 0x45, 0x2C));
        g.setColorAt(1, QColor(0x2A, 0x1A, 0x10));
        p.setBrush(g);
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(w * 0.2, h * 0.3, w * 0.6, h * 0.42), w * 0.08, h * 0.1);
    }
    // The fixed seed gives the same noise on every run, so runs of one size work on the same
    // picture.
    QRandomGenerator r(42);
    for (int y = 0; y < h; ++y) {
        auto* l = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // bounded(7u) yields 0 to 6, so n runs from -3 to 3. Adding one n to all three
            // channels keeps the noise grey, and the clamp stops white at 255 instead of letting
            // 258 wrap.
            const int n = int(r.bounded(7u)) - 3;
            const QRgb p = l[x];
            l[x] = qRgb(std::clamp(qRed(p) + n, 0, 255), std::clamp(qGreen(p) + n, 0, 255),
                        std::clamp(qBlue(p) + n, 0, 255));
        }
    }
    return img;
}

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform plugin while it is constructed. A
    // value set by the caller wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int w = 6000, h = 4000;
    // Numbers that sscanf can't read keep their defaults: "3000" alone gives 3000 x 4000.
    if (argc > 1)
        std::sscanf(argv[1], "%dx%d", &w, &h);

    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("foto.jpg"));
    Foto(w, h).save(arquivo, "JPG", 92);
    std::printf("picture: %dx%d JPEG, %lld KB\n", w, h, QFileInfo(arquivo).size() / 1024);
    const long rssInicial = PicoKb();

    const int rodadas = 3;
    double base = 1e18;
    for (int i = 0; i < rodadas; ++i) {
        QElapsedTimer t;
        t.start();
        QImageReader leitor(arquivo);
        QImage img = leitor.read();
        // The aspect ratio is kept, so 6000 x 4000 becomes 1200 x 800 here.
        QImage menor = img.scaled(1200, 900, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        base = std::min(base, double(t.nsecsElapsed()) / 1e6);
        // A failed save or decode ends up as a null image, which stops the run before any ratio is
        // printed.
        if (menor.isNull())
            return 1;
    }

    double melhor = 1e18, cLoad = 0, cBounds = 0, cCrop = 0, cShow = 0;
    for (int i = 0; i < rodadas; ++i) {
        // Each round gets a new editor, so nothing loaded or cropped earlier carries over.
        TfrmImageEditor ed;
        ed.setWindowState(Qt::WindowNoState);
        ed.resize(1051, 741);
        QElapsedTimer t;
        t.start();
        ed.LoadBitmap(LerImagem(arquivo));
        const double load = double(t.nsecsElapsed()) / 1e6;
        t.restart();
        const QRectF conteudo = TfrmImageEditor::FindContentBounds(ed.Picture());
        const double bounds = double(t.nsecsElapsed()) / 1e6;
        // Showing runs Ajustar (its own FindContentBounds) and the first paint; reported apart.
        QElapsedTimer ts;
        ts.start();
        ed.show();
        if (!QTest::qWaitForWindowExposed(&ed))
            return 1;
        // repaint() paints at once rather than queuing, so the first paint falls inside the show
        // time.
        ed.findChild<TKvImage*>(QStringLiteral("imgEditor"))->repaint();
        const double show = double(ts.nsecsElapsed()) / 1e6;
        t.restart();
        ed.Cortar();
        const double crop = double(t.nsecsElapsed()) / 1e6;
        if (ed.Picture().size() != QSize(1200, 900) || conteudo.isEmpty())
            return 1;
        // The parts are kept from the fastest round as a set, so the printed load, bounds and crop
        // add up to the printed total.
        if (load + bounds + crop < melhor) {
            melhor = load + bounds + crop;
            cLoad = load;
            cBounds = bounds;
            cCrop = crop;
            cShow = show;
        }
    }
    std::printf("bare decode + scale (QImageReader, QImage::scaled): %8.1f ms\n", base);
    std::printf("editor: load %.1f + FindContentBounds %.1f + crop %.1f = %8.1f ms\n", cLoad, cBounds, cCrop,
                melhor);
    std::printf("        (show with Ajustar and first paint, not in the ratio: %.1f ms)\n", cShow);
    std::printf("ratio: %.2f (target <= 1.50)\n", melhor / base);
    std::printf("peak memory: %ld MB (%ld MB after making the test picture)\n", PicoKb() / 1024,
                rssInicial / 1024);
    return 0;
}

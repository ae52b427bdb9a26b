// galvora-tour DIR [--xvfb] [--only NAME]
// Opens every registered window offscreen (or under Xvfb with --xvfb) and writes DIR/NAME.png.
#include "Tour.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <vector>

static int Uso()
{
    std::fprintf(stderr, "uso: galvora-tour PASTA [--xvfb] [--only NOME]\n");
    return 2;
}

int main(int argc, char** argv)
{
    const char* pasta = nullptr;
    const char* somente = nullptr;
    bool xvfb = false;
    // A second folder, an unknown option or a trailing --only without a name ends in Uso, exit
    // code 2.
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--xvfb"))
            xvfb = true;
        else if (!std::strcmp(argv[i], "--only") && i + 1 < argc)
            somente = argv[++i];
        else if (argv[i][0] != '-' && !pasta)
            pasta = argv[i];
        else
            return Uso();
    }
    if (!pasta)
        return Uso();

    // The new process gets --xvfb again; the variable set here makes it skip this block instead of
    // starting itself without end.
    if (xvfb && qEnvironmentVariableIsEmpty("GALVORA_TOUR_XVFB")) {
        // Run again inside a private X server with the real window system plugin.
        qputenv("GALVORA_TOUR_XVFB", "1");
        qputenv("QT_QPA_PLATFORM", "xcb");
        std::vector<char*> args = {const_cast<char*>("xvfb-run"), const_cast<char*>("-a"),
                                   const_cast<char*>("-s"), const_cast<char*>("-screen 0 1600x1000x24")};
        for (int i = 0; i < argc; ++i)
            args.push_back(argv[i]);
        // execvp finds the end of the arguments by this null pointer.
        args.push_back(nullptr);
        // On success this never returns; the two lines below run only when xvfb-run can't be
        // started.
        execvp("xvfb-run", args.data());
        std::perror("xvfb-run");
        return 1;
    }
    // Must come before QApplication, which loads the platform plugin. A value already set, such as
    // xcb from the block above, is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Galvora"));
    QDir().mkpath(QString::fromLocal8Bit(pasta));
    // A sorted copy: registration order across files is not defined, so names give a stable order.
    auto janelas = RegistroTour();
    std::sort(janelas.begin(), janelas.end(),
              [](const JanelaTour& a, const JanelaTour& b) { return a.nome < b.nome; });
    int falhas = 0;
    for (const JanelaTour& j : janelas) {
        if (somente && j.nome != QString::fromLocal8Bit(somente))
            continue;
        QWidget* w = nullptr;
        try {
            // A builder that throws counts as a failure and the tour goes on; one that returns
            // null is skipped without counting.
            w = j.construir();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(j.nome), e.what());
            ++falhas;
            continue;
        }
        if (!w)
            continue;
        w->show();
        // A timeout only warns: the picture is still taken and falhas stays as it is.
        if (!QTest::qWaitForWindowExposed(w, 5000))
            std::fprintf(stderr, "%s: a janela não foi exibida a tempo\n", qPrintable(j.nome));
        // Several rounds, because handling one event can post others, such as a layout that asks
        // for a repaint.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        const QString arquivo = QDir(QString::fromLocal8Bit(pasta)).filePath(j.nome + QStringLiteral(".png"));
        if (!w->grab().save(arquivo)) {
            std::fprintf(stderr, "%s: não foi possível gravar %s\n", qPrintable(j.nome), qPrintable(arquivo));
            ++falhas;
        } else {
            std::printf("%s\n", qPrintable(arquivo));
        }
        w->close();
        delete w;
    }
    return falhas ? 1 : 0;
}

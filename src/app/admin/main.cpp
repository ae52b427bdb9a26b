// galvora-admin: installation and support commands that need no window.
//   galvora-admin init DIR      new installation with empty databases
//   galvora-admin demo DIR      new installation with sample data
//   galvora-admin upgrade DIR   applies the pending schema scripts as the program does at start
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>
#include <cstdio>

#include "uBanco.h"
#include "uDMExterno.h"
#include "uDemo.h"
#include "uDmGLobal.h"
#include "uEsquema.h"

namespace {
int uso()
{
    std::fprintf(stderr,
                 "Uso:\n"
                 "  galvora-admin init DIR      cria DIR com bancos vazios, Parametros.ini e Instalacao.ini\n"
                 "  galvora-admin demo DIR      como init, com dados de demonstração\n"
                 "  galvora-admin upgrade DIR   aplica os scripts pendentes aos bancos de DIR\n");
    return 2;
}

int upgrade(const QString& dir)
{
    if (!QFile::exists(QDir(dir).filePath(QStringLiteral("Parametros.ini")))) {
        std::fprintf(stderr, "Parametros.ini não encontrado em %s\n",
                     qPrintable(QDir::toNativeSeparators(dir)));
        return 1;
    }
    TdmGlobal global(QDir(dir).absolutePath());
    int falhas = 0;
    global.FalhaScript = [&](int, const QString& msg, const QString& detalhe) {
        ++falhas;
        std::fprintf(stderr, "%s\n  %s\n", qPrintable(msg), qPrintable(detalhe));
    };
    TdmExterno externo(&global);
    global.sqlConn->Open();
    externo.sqlConn->Open();
    if (Firebird::ParadaPedida()) {
        // The scripts not yet applied stay pending for the next run.
        std::fprintf(stderr, "Interrompido a pedido.\n");
        return 0;
    }
    if (falhas) {
        std::fprintf(stderr, "%d script(s) falharam.\n", falhas);
        return 1;
    }
    std::printf("Bancos atualizados.\n");
    return 0;
}
}  // namespace

int main(int argc, char** argv)
{
    // Pictures of the demo are drawn without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // SIGINT and SIGTERM stop the work at the next statement (what was committed stays, nothing
    // is half-written) and the command ends, leaving no half-made installation behind.
    Firebird::AssumirSinais([](int) { Firebird::PedirParada(); });
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return uso();
    const QString cmd = args[1];
    const QString dir = args[2];
    try {
        if (cmd == QStringLiteral("init")) {
            try {
                Esquema::CriarInstalacao(dir);
            } catch (...) {
                if (Firebird::ParadaPedida())
                    QDir(dir).removeRecursively();
                throw;
            }
            std::printf("Instalação criada em %s\n", qPrintable(QDir::toNativeSeparators(dir)));
            return 0;
        }
        if (cmd == QStringLiteral("demo")) {
            Esquema::CriarInstalacao(dir);
            try {
                Demo::Popular(dir);
            } catch (...) {
                // The folder was created empty by this command: leave nothing half-filled behind.
                QDir(dir).removeRecursively();
                throw;
            }
            std::printf("Demonstração criada em %s\n", qPrintable(QDir::toNativeSeparators(dir)));
            return 0;
        }
        if (cmd == QStringLiteral("upgrade"))
            return upgrade(dir);
    } catch (const std::exception& e) {
        if (Firebird::ParadaPedida()) {
            std::fprintf(stderr, "Interrompido a pedido.\n");
            return 0;
        }
        std::fprintf(stderr, "Erro: %s\n", e.what());
        return 1;
    }
    return uso();
}

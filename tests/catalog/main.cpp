#include <gtest/gtest.h>

#include <cstring>

#include "Ambiente.h"
#include "uAplicacao.h"

int ProcessoSinal(const QString& dir);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The program's application object: its event dispatch is the default error handler.
    TAplicacao app(argc, argv);
    // test_catalog --criar-modelos DIR: the ready installations every test process copies.
    if (argc == 3 && !std::strcmp(argv[1], "--criar-modelos")) {
        CriarModelos(QString::fromLocal8Bit(argv[2]));
        return 0;
    }
    if (argc == 3 && !std::strcmp(argv[1], "--processo-sinal"))
        return ProcessoSinal(QString::fromLocal8Bit(argv[2]));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

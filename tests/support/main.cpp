// The one main of every test program. The program picks its application object with a definition
// set by galvora_test_executable: GALVORA_TEST_APP_CORE, _GUI, _WIDGETS, _GALVORA (the program's own
// TAplicacao, whose event dispatch is the default error handler) or _NONE (plain C++, no Qt).
#include <gtest/gtest.h>

#include "TesteMain.h"

#if defined(GALVORA_TEST_APP_GALVORA)
#include "uAplicacao.h"
using Aplicacao = TAplicacao;
#elif defined(GALVORA_TEST_APP_WIDGETS)
#include <QApplication>
using Aplicacao = QApplication;
#elif defined(GALVORA_TEST_APP_GUI)
#include <QGuiApplication>
using Aplicacao = QGuiApplication;
#elif defined(GALVORA_TEST_APP_CORE)
#include <QCoreApplication>
using Aplicacao = QCoreApplication;
#endif

int main(int argc, char** argv)
{
#if !defined(GALVORA_TEST_APP_NONE)
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Aplicacao app(argc, argv);
#endif
    for (const auto& comando : Teste::ComandosDoPrograma())
        if (const auto status = comando(argc, argv))
            return *status;
    ::testing::InitGoogleTest(&argc, argv);
    const int r = RUN_ALL_TESTS();
    for (const auto& fim : Teste::AoTerminar())
        fim();
    return r;
}

// The dialogs run under the program's own application object, so an error that escapes an event
// handler reaches the default error handler as it does in Galvora.
#include <gtest/gtest.h>

#include "Ambiente.h"
#include "uAplicacao.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TAplicacao app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int r = RUN_ALL_TESTS();
    Teste::Ambientes().clear();
    return r;
}

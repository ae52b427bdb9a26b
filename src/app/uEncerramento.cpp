#include "uEncerramento.h"

#include "uBanco.h"

#include <QApplication>
#include <QSocketNotifier>
#include <fcntl.h>
#include <unistd.h>

namespace Encerramento {
namespace {
// The signal only writes a byte here; the message loop reads it and does the work.
int gTubo[2] = {-1, -1};

void aoSinal(int sinal)
{
    // A statement waiting for a lock or a slow server would keep the loop from seeing the byte.
    Firebird::CancelarEmCurso();
    const char b = static_cast<char>(sinal);
    [[maybe_unused]] const ssize_t n = ::write(gTubo[1], &b, 1);
}

void encerrar()
{
    char buf[16];
    while (::read(gTubo[0], buf, sizeof buf) > 0) {
    }
    QApplication::closeAllWindows();
    QCoreApplication::quit();
}
}  // namespace

void Instalar()
{
    if (gTubo[0] >= 0)
        return;
    if (::pipe2(gTubo, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* aviso = new QSocketNotifier(gTubo[0], QSocketNotifier::Read, qApp);
    QObject::connect(aviso, &QSocketNotifier::activated, qApp, [] { encerrar(); });
    Firebird::AssumirSinais(aoSinal);
}
}  // namespace Encerramento

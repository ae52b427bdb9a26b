#include "uEncerramento.h"

#include "uBanco.h"

#include <QApplication>

#ifdef Q_OS_WIN
#include <QTimer>
#include <atomic>
#else
#include <QSocketNotifier>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace Encerramento {
namespace {
void encerrar()
{
    QApplication::closeAllWindows();
    QCoreApplication::quit();
}

#ifdef Q_OS_WIN
// Windows has no pipe a socket notifier can watch: the signal sets a flag that the message loop
// looks at a few times a second.
std::atomic<bool> gPedido{false};
bool gInstalado = false;

void aoSinal(int)
{
    // A statement waiting for a lock or a slow server would keep the loop from seeing the flag.
    Firebird::CancelarEmCurso();
    gPedido.store(true);
}
#else
// The signal only writes a byte here; the message loop reads it and does the work.
int gTubo[2] = {-1, -1};

void aoSinal(int sinal)
{
    // A statement waiting for a lock or a slow server would keep the loop from seeing the byte.
    Firebird::CancelarEmCurso();
    const char b = static_cast<char>(sinal);
    [[maybe_unused]] const ssize_t n = ::write(gTubo[1], &b, 1);
}
#endif
}  // namespace

void Instalar()
{
#ifdef Q_OS_WIN
    if (gInstalado)
        return;
    gInstalado = true;
    auto* vigia = new QTimer(qApp);
    QObject::connect(vigia, &QTimer::timeout, qApp, [] {
        if (gPedido.exchange(false))
            encerrar();
    });
    vigia->start(200);
#else
    if (gTubo[0] >= 0)
        return;
    if (::pipe2(gTubo, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* aviso = new QSocketNotifier(gTubo[0], QSocketNotifier::Read, qApp);
    QObject::connect(aviso, &QSocketNotifier::activated, qApp, [] {
        char buf[16];
        while (::read(gTubo[0], buf, sizeof buf) > 0) {
        }
        encerrar();
    });
#endif
    Firebird::AssumirSinais(aoSinal);
}
}  // namespace Encerramento

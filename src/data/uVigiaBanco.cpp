#include "uVigiaBanco.h"

#include "uBanco.h"

#include <QLibrary>
#include <QSqlDriver>
#include <QVariant>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <list>
#include <mutex>
#include <signal.h>
#include <thread>

namespace {
using Vigia::TEmCurso;

std::atomic<bool> gParada{false};
static_assert(std::atomic<bool>::is_always_lock_free);
std::atomic<unsigned> gCancelamentos{0};  // CancelarEmCurso calls so far
static_assert(std::atomic<unsigned>::is_always_lock_free);
std::atomic<int> gEsperaBloqueio{0};
constexpr int EsperaBloqueioPadrao = 5000;
Firebird::TAoSinal gAoSinal = nullptr;

// Ends waits nobody would sit through. Firebird 3 gives Qt's driver no way to put a lock
// time-out into its transactions, so a thread of its own cancels (fb_cancel_operation, made to
// be called from another thread) a statement that writes once it has waited longer than the
// limit, and every statement running when the program is asked to stop. It wakes only while
// statements run.
class TVigia {
public:
    static TVigia& Instancia()
    {
        static TVigia v;
        return v;
    }
    void Entrar(TEmCurso* op)
    {
        std::lock_guard l(FTrava);
        FEmCurso.push_back(op);
        if (!FThread.joinable())
            FThread = std::thread([this] { Vigiar(); });
        FSinal.notify_one();
    }
    void Sair(TEmCurso* op)
    {
        std::lock_guard l(FTrava);
        FEmCurso.remove(op);
    }
    ~TVigia()
    {
        {
            std::lock_guard l(FTrava);
            FFim = true;
            FSinal.notify_one();
        }
        if (FThread.joinable())
            FThread.join();
    }

private:
    void Vigiar()
    {
        std::unique_lock l(FTrava);
        while (!FFim) {
            if (FEmCurso.empty()) {
                FSinal.wait(l);
                continue;
            }
            FSinal.wait_for(l, std::chrono::milliseconds(50));
            const auto agora = std::chrono::steady_clock::now();
            const bool parada = gParada.load();
            const unsigned cancelamentos = gCancelamentos.load();
            for (TEmCurso* op : FEmCurso) {
                if (op->Cancelado != TTipoErroBanco::Outro)
                    continue;
                if (parada || op->Cancelamentos != cancelamentos)
                    op->Cancelado = TTipoErroBanco::Interrompido;
                else if (op->ComLimite && agora >= op->Limite)
                    op->Cancelado = TTipoErroBanco::Bloqueio;
                else
                    continue;
                ISC_STATUS_ARRAY status{};
                fb_cancel_operation(status, &op->Banco, fb_cancel_raise);
            }
        }
    }
    std::mutex FTrava;
    std::condition_variable FSinal;
    std::list<TEmCurso*> FEmCurso;
    std::thread FThread;
    bool FFim = false;
};

isc_db_handle HandleDe(const QSqlDriver* driver)
{
    const QVariant h = driver ? driver->handle() : QVariant();
    if (!h.isValid() || h.metaType().sizeOf() != int(sizeof(isc_db_handle)))
        return 0;
    return *static_cast<const isc_db_handle*>(h.constData());
}
}  // namespace

namespace Vigia {

TVigiado::TVigiado(const QSqlDriver* driver, bool comLimite)
{
    FOp.Banco = HandleDe(driver);
    FOp.ComLimite = comLimite;
    const int espera = gEsperaBloqueio.load();
    FOp.Limite = std::chrono::steady_clock::now() +
                 std::chrono::milliseconds(espera > 0 ? espera : EsperaBloqueioPadrao);
    FOp.Cancelamentos = gCancelamentos.load();
    if (FOp.Banco)
        TVigia::Instancia().Entrar(&FOp);
}

TTipoErroBanco TVigiado::Sair()
{
    if (FOp.Banco && !FSaiu)
        TVigia::Instancia().Sair(&FOp);
    FSaiu = true;
    return FOp.Cancelado;
}

// Whether a statement may wait for another transaction's row lock: anything but a plain SELECT.
bool PodeEsperarBloqueio(const QString& sql)
{
    const QString t = sql.trimmed();
    const bool consulta = t.startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive) ||
                          t.startsWith(QStringLiteral("WITH"), Qt::CaseInsensitive);
    return !consulta || t.contains(QStringLiteral("WITH LOCK"), Qt::CaseInsensitive);
}

void VerificarParada()
{
    if (gParada.load())
        throw TErroBanco(QStringLiteral("Operação interrompida."), TTipoErroBanco::Interrompido);
}

}  // namespace Vigia

void TKvConnection::setEsperaBloqueio(int Milissegundos)
{
    gEsperaBloqueio.store(std::max(0, Milissegundos));
}

int TKvConnection::EsperaBloqueio()
{
    const int espera = gEsperaBloqueio.load();
    return espera > 0 ? espera : EsperaBloqueioPadrao;
}

namespace Firebird {
namespace {
void tratarSinal(int sinal)
{
    if (gAoSinal)
        gAoSinal(sinal);
}

// The client library asks before it shuts down on a signal: the answer is no, and the program
// ends its own way.
int confirmarEncerramento(const int motivo, const int, void*)
{
    if (motivo != fb_shutrsn_signal)
        return 0;
    tratarSinal(SIGTERM);
    return 1;
}
}  // namespace

void AssumirSinais(TAoSinal aoSinal)
{
    gAoSinal = aoSinal;
    // Installed before the client library sets up its own handling, which then calls this one too.
#ifdef Q_OS_WIN
    // Windows knows only the C runtime's signals: Ctrl+C in a console, and SIGTERM raised inside.
    std::signal(SIGINT, tratarSinal);
    std::signal(SIGTERM, tratarSinal);
#else
    struct sigaction acao {};
    acao.sa_handler = tratarSinal;
    sigemptyset(&acao.sa_mask);
    acao.sa_flags = SA_RESTART;
    sigaction(SIGINT, &acao, nullptr);
    sigaction(SIGTERM, &acao, nullptr);
#endif
    // Where the client is loaded on first use and is missing, there is nothing to veto (and the call
    // would fail to load it).
    if (!ClienteIndisponivel().isEmpty())
        return;
    ISC_STATUS_ARRAY status{};
    fb_shutdown_callback(status, confirmarEncerramento, fb_shut_confirmation, nullptr);
}

QString ClienteIndisponivel()
{
#ifdef Q_OS_WIN
    QLibrary cliente(QStringLiteral("fbclient"));
    if (!cliente.load())
        return QStringLiteral(
            "O cliente do Firebird (fbclient.dll) não está instalado neste computador.\n\n"
            "Instale o cliente do Firebird 3, o mesmo que o ERP usa, e abra o programa de novo.");
#endif
    return {};
}

void PedirParada() { gParada.store(true); }
void CancelarEmCurso() { gCancelamentos.fetch_add(1); }
bool ParadaPedida() { return gParada.load(); }
}  // namespace Firebird

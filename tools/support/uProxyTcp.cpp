/*
 * Relays TCP connections between clients on the loopback interface and one local port, adding a
 * fixed delay in each direction. One thread runs the whole relay in a ppoll loop: each pass
 * answers pending requests, moves due chunks to the ready buffers, writes them, waits, then reads
 * new chunks and accepts new clients. The public methods run on the caller's thread and never
 * touch the connections while the loop runs. They set atomic flags and wake the loop through an
 * eventfd, and a cut or restore also waits for the loop's answer.
 */
#include "uProxyTcp.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <list>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
using Relogio = std::chrono::steady_clock;

// Nonblocking mode lets one thread serve all the sockets. TCP_NODELAY stops small chunks from
// being held back to be merged, which would distort the configured delay.
void NaoBloqueante(int fd)
{
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    const int um = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &um, sizeof um);
}

// One direction of a connection: chunks waiting for their time, then bytes ready to be written.
struct TSentido {
    // Chunks are in order of due time, since each is stamped with its arrival plus the same delay,
    // so looking at the front is enough.
    std::deque<std::pair<Relogio::time_point, std::string>> Atrasados;
    std::string Pronto;
};

// While Conectando is true, bytes from the client are already read and aged, but they stay in Ida
// until the connection to the destination completes.
struct TPar {
    int Cliente = -1, Servidor = -1;
    bool Conectando = true;
    TSentido Ida, Volta;  // client -> server, server -> client
};
}

// Once the thread starts, Pares and Cortado belong to the loop alone and need no lock; the
// destructor touches Pares only after the join.
struct TProxyTcp::TNucleo {
    int Escuta = -1, Aviso = -1;
    uint16_t Destino = 0;
    Relogio::duration Atraso{};
    // A list keeps addresses stable, so the TPar pointers taken during a pass survive the erasure
    // of other pairs.
    std::list<TPar> Pares;
    std::atomic<bool> Segurando{false}, Parar{false};
    std::atomic<int> PedidoCorte{0};  // 1 cut, 2 restore
    bool Cortado = false;
    std::mutex Trava;
    std::condition_variable Feito;
    // Guarded by Trava, together with Feito.
    bool PedidoAtendido = false;
    std::thread Thread;

    // Makes ppoll return at once; otherwise a changed flag could go unnoticed until the timeout,
    // up to a second.
    void Acordar()
    {
        const uint64_t um = 1;
        [[maybe_unused]] const auto n = write(Aviso, &um, sizeof um);
    }
    static void Fechar(TPar& p)
    {
        if (p.Cliente >= 0)
            close(p.Cliente);
        if (p.Servidor >= 0)
            close(p.Servidor);
        // The -1 makes a second call on the same pair harmless, as the descriptor numbers may have
        // been reused by then.
        p.Cliente = p.Servidor = -1;
    }
};

TProxyTcp::TProxyTcp(uint16_t PortaDestino, int64_t AtrasoUs) : FNucleo(std::make_unique<TNucleo>())
{
    // This applies to the whole process, not only to the proxy's sockets.
    signal(SIGPIPE, SIG_IGN);
    TNucleo& n = *FNucleo;
    n.Destino = PortaDestino;
    n.Atraso = std::chrono::microseconds(AtrasoUs);
    n.Escuta = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port; getsockname reads it back into the same address
    // for FPorta.
    a.sin_port = 0;
    socklen_t t = sizeof a;
    if (n.Escuta < 0 || bind(n.Escuta, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        listen(n.Escuta, 64) != 0 || getsockname(n.Escuta, reinterpret_cast<sockaddr*>(&a), &t) != 0)
        throw std::runtime_error(std::string("proxy: não foi possível escutar: ") + std::strerror(errno));
    NaoBloqueante(n.Escuta);
    FPorta = ntohs(a.sin_port);
    n.Aviso = eventfd(0, EFD_NONBLOCK);
    // Started last, because the loop uses the sockets and settings filled in above.
    n.Thread = std::thread([this] { Laco(); });
}

TProxyTcp::~TProxyTcp()
{
    // The flag must be set before the wake-up, and the join must come before the closes, since the
    // loop uses these descriptors until it ends.
    FNucleo->Parar = true;
    FNucleo->Acordar();
    FNucleo->Thread.join();
    for (TPar& p : FNucleo->Pares)
        TNucleo::Fechar(p);
    close(FNucleo->Escuta);
    close(FNucleo->Aviso);
}

QString TProxyTcp::Local(const QString& Caminho) const
{
    return QStringLiteral("127.0.0.1/%1:").arg(FPorta) + Caminho;
}

// Chunks keep their due times while held, so on release the overdue ones go out together. Bytes
// already in Pronto are still written during a hold.
void TProxyTcp::Segurar(bool Value)
{
    FNucleo->Segurando = Value;
    FNucleo->Acordar();
}

void TProxyTcp::Cortar()
{
    std::unique_lock trava(FNucleo->Trava);
    // Cleared before the request is published, so an answer to an earlier request can't end this
    // wait. The wait releases Trava, which the loop needs in order to answer.
    FNucleo->PedidoAtendido = false;
    FNucleo->PedidoCorte = 1;
    FNucleo->Acordar();
    FNucleo->Feito.wait(trava, [this] { return FNucleo->PedidoAtendido; });
}

// Only lets new connections through again; the ones that were cut stay closed, so clients must
// reconnect.
void TProxyTcp::Restabelecer()
{
    std::unique_lock trava(FNucleo->Trava);
    FNucleo->PedidoAtendido = false;
    FNucleo->PedidoCorte = 2;
    FNucleo->Acordar();
    FNucleo->Feito.wait(trava, [this] { return FNucleo->PedidoAtendido; });
}

void TProxyTcp::Laco()
{
    TNucleo& n = *FNucleo;
    std::vector<pollfd> fds;
    std::vector<std::pair<TPar*, bool>> donos;  // pair, is the client side
    char buf[65536];
    while (!n.Parar) {
        // The exchange takes the request and clears it in one step, so it is served once.
        if (const int pedido = n.PedidoCorte.exchange(0)) {
            if (pedido == 1) {
                for (TPar& p : n.Pares)
                    TNucleo::Fechar(p);
                n.Pares.clear();
            }
            n.Cortado = pedido == 1;
            std::lock_guard trava(n.Trava);
            n.PedidoAtendido = true;
            n.Feito.notify_all();
        }
        const auto agora = Relogio::now();
        const bool segurando = n.Segurando;
        // Chunks whose time has come become ready; the earliest one still waiting sets the timeout.
        Relogio::time_point proximo = Relogio::time_point::max();
        for (TPar& p : n.Pares) {
            for (TSentido* s : {&p.Ida, &p.Volta}) {
                // With a delay of 500 µs, a chunk read at 1000 µs moves to Pronto in the first
                // pass at or after 1500 µs.
                while (!segurando && !s->Atrasados.empty() && s->Atrasados.front().first <= agora) {
                    s->Pronto += s->Atrasados.front().second;
                    s->Atrasados.pop_front();
                }
                if (!segurando && !s->Atrasados.empty())
                    proximo = std::min(proximo, s->Atrasados.front().first);
            }
        }
        // Write what is ready right away; the rest waits for the socket to take it.
        for (auto it = n.Pares.begin(); it != n.Pares.end();) {
            TPar& p = *it;
            bool falhou = false;
            auto escrever = [&](TSentido& s, int fd) {
                while (!s.Pronto.empty()) {
                    const ssize_t w = send(fd, s.Pronto.data(), s.Pronto.size(), MSG_NOSIGNAL);
                    if (w > 0) {
                        s.Pronto.erase(0, size_t(w));
                    } else {
                        // A full socket buffer is no failure: the remainder stays in Pronto and
                        // POLLOUT is requested for it below.
                        if (w < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                            falhou = true;
                        break;
                    }
                }
            };
            if (!p.Conectando)
                escrever(p.Ida, p.Servidor);
            escrever(p.Volta, p.Cliente);
            if (falhou) {
                TNucleo::Fechar(p);
                it = n.Pares.erase(it);
            } else {
                ++it;
            }
        }

        // fds and donos run in parallel by index. The first two entries, the listener and the
        // eventfd, have no pair, so the event loop starts at 2.
        fds.clear();
        donos.clear();
        fds.push_back({n.Escuta, POLLIN, 0});
        fds.push_back({n.Aviso, POLLIN, 0});
        donos.push_back({nullptr, false});
        donos.push_back({nullptr, false});
        for (TPar& p : n.Pares) {
            // POLLOUT is requested only with bytes to write; an idle socket is nearly always
            // writable and would make ppoll return continuously.
            fds.push_back({p.Cliente, short(POLLIN | (p.Volta.Pronto.empty() ? 0 : POLLOUT)), 0});
            donos.push_back({&p, true});
            fds.push_back({p.Servidor,
                           short(p.Conectando ? POLLOUT : POLLIN | (p.Ida.Pronto.empty() ? 0 : POLLOUT)), 0});
            donos.push_back({&p, false});
        }
        timespec espera{1, 0};
        if (proximo != Relogio::time_point::max()) {
            const auto falta = std::max(Relogio::duration::zero(), proximo - Relogio::now());
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(falta).count();
            // A wait of 1,500,000 ns becomes {0, 1500000}; poll's whole milliseconds would be too
            // coarse for delays given in microseconds.
            espera = {time_t(ns / 1000000000), long(ns % 1000000000)};
        }
        if (ppoll(fds.data(), fds.size(), &espera, nullptr) < 0 && errno != EINTR)
            break;
        if (fds[1].revents & POLLIN) {
            uint64_t v;
            // Reading resets the eventfd counter; left nonzero, it would end each later ppoll
            // immediately.
            [[maybe_unused]] const auto r = read(n.Aviso, &v, sizeof v);
        }
        const auto chegada = Relogio::now();
        // Pairs are only marked here, because a later entry of fds may still point to the same
        // one. A pair marked twice is still erased once.
        std::vector<TPar*> fechar;
        for (size_t i = 2; i < fds.size(); ++i) {
            TPar* p = donos[i].first;
            const bool cliente = donos[i].second;
            const short ev = fds[i].revents;
            if (!ev)
                continue;
            // A nonblocking connect reports its end as writability, and SO_ERROR tells success (0)
            // from failure.
            if (!cliente && p->Conectando) {
                int erro = 0;
                socklen_t t = sizeof erro;
                getsockopt(p->Servidor, SOL_SOCKET, SO_ERROR, &erro, &t);
                if (erro != 0 || (ev & (POLLERR | POLLHUP)))
                    fechar.push_back(p);
                else
                    p->Conectando = false;
                continue;
            }
            if (ev & (POLLIN | POLLHUP | POLLERR)) {
                const int fd = cliente ? p->Cliente : p->Servidor;
                const ssize_t r = recv(fd, buf, sizeof buf, 0);
                if (r > 0) {
                    (cliente ? p->Ida : p->Volta)
                        .Atrasados.emplace_back(chegada + n.Atraso, std::string(buf, size_t(r)));
                    if (cliente)
                        FBytesClientes += r;
                } else if (r == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                    fechar.push_back(p);
                }
            }
        }
        for (auto it = n.Pares.begin(); it != n.Pares.end();) {
            if (std::find(fechar.begin(), fechar.end(), &*it) != fechar.end()) {
                TNucleo::Fechar(*it);
                it = n.Pares.erase(it);
            } else {
                ++it;
            }
        }
        if (fds[0].revents & POLLIN) {
            for (;;) {
                const int c = accept(n.Escuta, nullptr, nullptr);
                if (c < 0)
                    break;
                // Accepting and closing at once shows the client a dropped connection instead of
                // leaving it waiting in the listen queue.
                if (n.Cortado) {
                    close(c);
                    continue;
                }
                NaoBloqueante(c);
                TPar p;
                p.Cliente = c;
                p.Servidor = socket(AF_INET, SOCK_STREAM, 0);
                NaoBloqueante(p.Servidor);
                sockaddr_in a{};
                a.sin_family = AF_INET;
                a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                a.sin_port = htons(n.Destino);
                // EINPROGRESS is the usual result for a nonblocking socket; the pair is then kept
                // with Conectando set, and a later pass settles it.
                if (connect(p.Servidor, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0)
                    p.Conectando = false;
                else if (errno != EINPROGRESS) {
                    TNucleo::Fechar(p);
                    continue;
                }
                n.Pares.push_back(std::move(p));
            }
        }
    }
}

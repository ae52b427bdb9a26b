#pragma once
// TProxyTcp: a TCP proxy on 127.0.0.1 for benchmarks and tests. Every connection it accepts is
// forwarded to the destination; each chunk read from one side is written to the other AtrasoUs
// microseconds later (so a round trip costs twice that), in order. The traffic can be held (read but
// not forwarded) and every connection cut, as a network that stalls or a server that goes away.
// Runs in a thread of its own (POSIX sockets and ppoll), so the caller may block on the traffic.
#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>

class TProxyTcp {
public:
    // Throws std::runtime_error when it cannot listen.
    TProxyTcp(uint16_t PortaDestino, int64_t AtrasoUs);
    ~TProxyTcp();
    TProxyTcp(const TProxyTcp&) = delete;
    TProxyTcp& operator=(const TProxyTcp&) = delete;

    uint16_t Porta() const { return FPorta; }
    // "127.0.0.1/PORT:" + path: a Firebird location through the proxy.
    QString Local(const QString& Caminho) const;

    // Holds (true) or releases the traffic in both directions.
    void Segurar(bool Value);
    // Closes every connection at once (waits until done); later connections are closed as they
    // arrive until Restabelecer.
    void Cortar();
    void Restabelecer();

    // Bytes read from the clients so far (held ones included).
    int64_t BytesDosClientes() const { return FBytesClientes.load(); }

private:
    struct TNucleo;
    void Laco();

    uint16_t FPorta = 0;
    std::unique_ptr<TNucleo> FNucleo;
    std::atomic<int64_t> FBytesClientes{0};
};

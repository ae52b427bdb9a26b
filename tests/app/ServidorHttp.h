#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the update tests, answering on the caller's thread
// (the code under test runs local event loops, so no thread is needed). Each path has a route;
// unknown paths get 404. Every connection is closed after its answer.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

class QTcpServer;
class QTcpSocket;

struct Rota {
    enum class Modo { Normal, Cortada, Muda };
    int status = 200;
    QByteArray corpo;
    QByteArray tipo = "application/octet-stream";
    // Cortada: announces the whole body, sends half of it and closes. Muda: never answers.
    Modo modo = Modo::Normal;
};

class ServidorHttp : public QObject {
    Q_OBJECT
public:
    // tls: https with the test certificate (CertificadoTeste) instead of plain http.
    explicit ServidorHttp(bool tls = false);
    ~ServidorHttp() override;

    quint16 Porta() const;
    QString Endereco() const;  // "http://127.0.0.1:PORT" (or https)
    void Definir(const QString& caminho, const Rota& rota) { FRotas[caminho] = rota; }
    // Request lines seen so far ("GET /path").
    const QList<QString>& Pedidos() const { return FPedidos; }

private:
    void Atender(QTcpSocket* s);

    bool FTls;
    QTcpServer* FServidor;
    QHash<QString, Rota> FRotas;
    QHash<QTcpSocket*, QByteArray> FRecebido;
    QList<QString> FPedidos;
};

// The self-signed certificate of 127.0.0.1 the https server presents.
QByteArray CertificadoTeste();

// While alive, the process trusts the test certificate (added to the default TLS configuration).
class ConfiarNoCertificadoTeste {
public:
    ConfiarNoCertificadoTeste();
    ~ConfiarNoCertificadoTeste();

private:
    QByteArray FAnterior;  // opaque copy of the previous configuration's CA list (PEM)
};

// A port on 127.0.0.1 where nothing listens.
quint16 PortaFechada();

inline constexpr const char* CaminhoVersao = "/services/index.php/versao/listar?programa=GALVORA";

/*
 * Answers HTTP requests from a table of routes, driven by socket signals on the event loop of the
 * thread that owns the object. Bytes gather per socket until the request's headers are complete;
 * then the path picks a route and its mode decides what is sent. Tests define routes before the
 * request arrives and can read the recorded requests afterwards.
 */
#include "ServidorHttp.h"

#include <QTcpServer>
#include <QTcpSocket>

ServidorHttp::ServidorHttp() : FServidor(new QTcpServer(this))
{
    // Port 0 lets the system choose a free port, which Porta then reports.
    FServidor->listen(QHostAddress::LocalHost, 0);
    connect(FServidor, &QTcpServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so take them until none is left.
        while (QTcpSocket *s = FServidor->nextPendingConnection()) {
            s->setParent(this);
            connect(s, &QTcpSocket::readyRead, this, [this, s] { Atender(s); });
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            connect(s, &QObject::destroyed, this, [this, s] { FRecebido.remove(s); });
        }
    });
}

ServidorHttp::~ServidorHttp() = default;

quint16 ServidorHttp::Porta() const { return FServidor->serverPort(); }

QString ServidorHttp::Endereco() const { return QStringLiteral("http://127.0.0.1:%1").arg(Porta()); }

void ServidorHttp::Atender(QTcpSocket *s)
{
    // A request may arrive in pieces; until the blank line is there, the bytes wait here for the
    // next readyRead.
    QByteArray &buffer = FRecebido[s];
    buffer += s->readAll();
    if (!buffer.contains("\r\n\r\n"))
        return;
    const QList<QByteArray> linha = buffer.left(buffer.indexOf("\r\n")).split(' ');
    buffer = QByteArray(); // one request per connection
    if (linha.size() < 2)
        return;
    // The path keeps its query string, so a route must be defined with the same one to match.
    const QString caminho = QString::fromLatin1(linha[1]);
    FPedidos << QString::fromLatin1(linha[0]) + u' ' + caminho;
    const Rota rota = FRotas.value(caminho, Rota{404, "<html><body>Not found</body></html>", "text/html"});
    // The request is already recorded, but the socket stays open and silent.
    if (rota.modo == Rota::Modo::Muda)
        return;
    // The length is that of the whole body even for Cortada: a 10-byte body announces 10 and sends
    // 5.
    QByteArray resposta = "HTTP/1.1 " + QByteArray::number(rota.status) + " X\r\nContent-Type: " + rota.tipo +
                          "\r\nContent-Length: " + QByteArray::number(rota.corpo.size()) +
                          "\r\nConnection: close\r\n\r\n";
    resposta += rota.modo == Rota::Modo::Cortada ? rota.corpo.left(rota.corpo.size() / 2) : rota.corpo;
    s->write(resposta);
    // Closes only after the pending bytes have been written.
    s->disconnectFromHost();
}

// Listens briefly to obtain a free port number, then closes so that connections to it are refused.
quint16 PortaFechada()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    const quint16 porta = s.serverPort();
    s.close();
    return porta;
}

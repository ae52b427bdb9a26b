#include "ServidorHttp.h"

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>

namespace {
// Made once for these tests: EC P-256, CN and subjectAltName 127.0.0.1, valid from 2000 to 2099.
const char Certificado[] = "-----BEGIN CERTIFICATE-----\n"
                           "MIIBTzCB9qADAgECAhQRmtTe6c6u0ezHVg+83OmzF7u+9TAKBggqhkjOPQQDAjAU\n"
                           "MRIwEAYDVQQDDAkxMjcuMC4wLjEwIBcNMDAwMTAxMDAwMDAwWhgPMjA5OTEyMzEw\n"
                           "MDAwMDBaMBQxEjAQBgNVBAMMCTEyNy4wLjAuMTBZMBMGByqGSM49AgEGCCqGSM49\n"
                           "AwEHA0IABK/HIptwM5q9D8iAU5EkeI9pTbgl3QA3b4gfd7h21T+Oyok/0raFpbGS\n"
                           "e2jjIOC/dJV8UvG/479p24DRox3CWvijJDAiMA8GA1UdEQQIMAaHBH8AAAEwDwYD\n"
                           "VR0TAQH/BAUwAwEB/zAKBggqhkjOPQQDAgNIADBFAiEAkXTe9sQTM5ftHYD9yTbT\n"
                           "Weuf5NRCXb9yzGM72ph+LJ0CIAExfr1+AJGPlvbBGe6NYocqZ7QDLtzE/t5tHC+t\n"
                           "NhAB\n"
                           "-----END CERTIFICATE-----\n";
const char Chave[] = "-----BEGIN PRIVATE KEY-----\n"
                     "MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgErX+aot2afpn0CNv\n"
                     "V8kfpV4T1OVoIgNYLa1v9A86vHyhRANCAASvxyKbcDOavQ/IgFORJHiPaU24Jd0A\n"
                     "N2+IH3e4dtU/jsqJP9K2haWxknto4yDgv3SVfFLxv+O/aduA0aMdwlr4\n"
                     "-----END PRIVATE KEY-----\n";
}

QByteArray CertificadoTeste() { return QByteArray(Certificado); }

ServidorHttp::ServidorHttp(bool tls) : FTls(tls)
{
    if (tls) {
        auto* ssl = new QSslServer(this);
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        conf.setLocalCertificate(QSslCertificate(QByteArray(Certificado)));
        conf.setPrivateKey(QSslKey(QByteArray(Chave), QSsl::Ec));
        ssl->setSslConfiguration(conf);
        FServidor = ssl;
    } else {
        FServidor = new QTcpServer(this);
    }
    FServidor->listen(QHostAddress::LocalHost, 0);
    connect(FServidor, &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket* s = FServidor->nextPendingConnection()) {
            s->setParent(this);
            connect(s, &QTcpSocket::readyRead, this, [this, s] { Atender(s); });
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            connect(s, &QObject::destroyed, this, [this, s] { FRecebido.remove(s); });
        }
    });
}

ServidorHttp::~ServidorHttp() = default;

quint16 ServidorHttp::Porta() const { return FServidor->serverPort(); }

QString ServidorHttp::Endereco() const
{
    return QStringLiteral("%1://127.0.0.1:%2")
        .arg(FTls ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(Porta());
}

void ServidorHttp::Atender(QTcpSocket* s)
{
    QByteArray& buffer = FRecebido[s];
    buffer += s->readAll();
    if (!buffer.contains("\r\n\r\n"))
        return;
    const QList<QByteArray> linha = buffer.left(buffer.indexOf("\r\n")).split(' ');
    buffer = QByteArray();  // one request per connection
    if (linha.size() < 2)
        return;
    const QString caminho = QString::fromLatin1(linha[1]);
    FPedidos << QString::fromLatin1(linha[0]) + u' ' + caminho;
    const Rota rota = FRotas.value(caminho, Rota{404, "<html><body>Not found</body></html>", "text/html"});
    if (rota.modo == Rota::Modo::Muda)
        return;
    QByteArray resposta = "HTTP/1.1 " + QByteArray::number(rota.status) + " X\r\nContent-Type: " + rota.tipo +
                          "\r\nContent-Length: " + QByteArray::number(rota.corpo.size()) +
                          "\r\nConnection: close\r\n\r\n";
    resposta += rota.modo == Rota::Modo::Cortada ? rota.corpo.left(rota.corpo.size() / 2) : rota.corpo;
    s->write(resposta);
    s->disconnectFromHost();
}

ConfiarNoCertificadoTeste::ConfiarNoCertificadoTeste()
{
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    for (const QSslCertificate& c : conf.caCertificates())
        FAnterior += c.toPem();
    conf.addCaCertificate(QSslCertificate(QByteArray(Certificado)));
    QSslConfiguration::setDefaultConfiguration(conf);
}

ConfiarNoCertificadoTeste::~ConfiarNoCertificadoTeste()
{
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    conf.setCaCertificates(QSslCertificate::fromData(FAnterior));
    QSslConfiguration::setDefaultConfiguration(conf);
}

quint16 PortaFechada()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    const quint16 porta = s.serverPort();
    s.close();
    return porta;
}

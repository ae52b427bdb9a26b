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

class ServidorHttp : public QObject
{
    Q_OBJECT
public:
    ServidorHttp();
    ~ServidorHttp() override;

    quint16 Porta() const;
    QString Endereco() const; // "http://127.0.0.1:PORT"
    void Definir(const QString &caminho, const Rota &rota) { FRotas[caminho] = rota; }
    // Request lines seen so far ("GET /path").
    const QList<QString> &Pedidos() const { return FPedidos; }

private:
    void Atender(QTcpSocket *s);

    QTcpServer *FServidor;
    QHash<QString, Rota> FRotas;
    QHash<QTcpSocket *, QByteArray> FRecebido;
    QList<QString> FPedidos;
};

// A port on 127.0.0.1 where nothing listens.
quint16 PortaFechada();

inline constexpr const char *CaminhoVersao = "/services/index.php/versao/listar?programa=GALVORA";

#pragma once
// TBuscaMiniaturas: reads the first thumbnail of product references in a worker thread, on a
// catalog connection of its own, one batch (at most TamanhoLote references) at a time and in the
// order asked; the connection is kept between batches until Liberar. Created and driven from the
// user-interface thread; the answers (Recebidas or Falhou, one per batch) arrive there as queued signals.
// Encerrar (also run by the destructor) cancels the statement in flight and ends the thread; no answer
// arrives after it.
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>

#include "uBanco.h"

class QThread;
class TTrabalhadorMiniaturas;

class TBuscaMiniaturas : public QObject {
    Q_OBJECT
public:
    // Where the catalog is and how to log in.
    using TLocal = TLocalBanco;
    static constexpr int TamanhoLote = 16;

    explicit TBuscaMiniaturas(const TLocal& Local, QObject* parent = nullptr);
    ~TBuscaMiniaturas() override;

    // Queues one batch: the codes of at most TamanhoLote references (more are an error).
    void Buscar(const QStringList& Produtos);
    // Connects now, ahead of the first batch (a failure is reported by that batch).
    void Conectar();
    // Reads on the open catalog connection of that name instead (one of this thread's, given by
    // TCargaReferencias); it goes to the worker's thread, and is closed there when it cannot serve.
    void Adotar(const QString& Nome);
    // Closes the worker's connection once the batches queued before it are done (the next batch
    // connects again); answered by Liberada.
    void Liberar();
    void Encerrar();
    // Batches the worker has finished (answered or failed), counted in the worker thread.
    int LotesConcluidos() const { return FConcluidos->load(); }

signals:
    // Miniaturas: each reference's first thumbnail (encoded bytes); a reference without one is absent.
    void Recebidas(const QStringList& Produtos, const QHash<QString, QByteArray>& Miniaturas);
    // The batch could not be read (connection lost, server gone...): the driver's text.
    void Falhou(const QStringList& Produtos, const QString& Mensagem);
    void Liberada();

private:
    QThread* FThread = nullptr;
    TTrabalhadorMiniaturas* FTrabalhador = nullptr;
    std::shared_ptr<std::atomic<int>> FConcluidos;
};

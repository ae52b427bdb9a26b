/*
 * Runs thumbnail queries away from the user interface by posting each request to a worker object
 * that lives in its own thread. Requests run one after another in that thread's event loop, and
 * their results come back through signals connected as queued. The worker alone creates and
 * destroys its connection; what the two threads share is the batch counter, the shutdown flag and
 * the database handle, the last guarded by a mutex. Cancelar is called directly rather than
 * posted, because a posted call would wait behind the very statement it has to interrupt.
 */
#include "uMiniaturas.h"

#include "uBanco.h"
#include "uCatalogo.h"

#include <QMetaObject>
#include <QSqlDriver>
#include <QThread>
#include <mutex>

#include <ibase.h>

using namespace Qt::Literals::StringLiterals;

// Lives in the worker thread: owns the connection (opened on the first batch, dropped after a
// failure so that the next batch connects again) and answers each batch.
class TTrabalhadorMiniaturas : public QObject {
    Q_OBJECT
public:
    TTrabalhadorMiniaturas(const TBuscaMiniaturas::TLocal& Local,
                           std::shared_ptr<std::atomic<int>> Concluidos)
        : FLocal(Local), FConcluidos(std::move(Concluidos))
    {
    }

    // From the worker thread.
    void Conectar()
    {
        // Requests still queued when shutdown begins end here instead of opening a connection
        // again.
        if (FEncerrando.load())
            return;
        Criar();
        // A connection kept from an earlier batch is reused, and its stored handle is still the
        // right one.
        if (!FConexao->Connected()) {
            FConexao->Open();
            GuardarHandle();
        }
    }
    // An open connection given by the user-interface thread (its driver already moved to this
    // thread) replaces the one made here, if any.
    void Adotar(const QString& Nome)
    {
        try {
            // Criar keeps an existing object, so the old connection has to go first for the
            // adopted one to get a fresh object.
            Desconectar();
            // Thrown rather than returned, so that the handler below also discards the connection
            // named Nome.
            if (FEncerrando.load())
                throw TErroBanco(u"Operação interrompida."_s);
            Criar();
            FConexao->Adotar(Nome);
            GuardarHandle();
        } catch (const std::exception&) {
            Desconectar();
            TKvConnection::Descartar(Nome);  // not adopted: closed here, where it now belongs
        }
    }
    // Connecting ahead of the first batch: a failure is left for that batch to report.
    void Antecipar()
    {
        try {
            Conectar();
        } catch (const std::exception&) {
            Desconectar();
        }
    }
    // A batch that gets past the shutdown check emits one answer, Recebidas or Falhou.
    void Buscar(const QStringList& Produtos)
    {
        if (FEncerrando.load())
            return;
        try {
            Conectar();
            TKvQuery q = Catalogo::PrimeirasMiniaturasDe(*FConexao, Produtos);
            q.Open();
            QHash<QString, QByteArray> r;
            for (q.First(); !q.Eof(); q.Next()) {
                const QString codigo = q.AsString(u"PRODUTO_PP"_s);
                // The first row of a reference wins: rows A/1, A/2, B/3 give A the thumbnail 1 and
                // B the thumbnail 3. The result therefore depends on the row order of the query.
                if (!r.contains(codigo))
                    r.insert(codigo, q.AsBytes(u"THUMB_PP"_s));
            }
            // Counted before the signal, so whoever receives the answer already finds the batch
            // included in LotesConcluidos.
            ++*FConcluidos;
            emit Recebidas(Produtos, r);
        } catch (const std::exception& e) {
            // The query was destroyed on leaving the try block, so it no longer uses the
            // connection being dropped here.
            Desconectar();
            ++*FConcluidos;
            const auto* b = dynamic_cast<const TErroBanco*>(&e);
            emit Falhou(Produtos, b ? b->Mensagem() : QString::fromUtf8(e.what()));
        }
    }

    // From the worker thread: closes the connection where it was made.
    void Fechar() { Desconectar(); }
    void Liberar()
    {
        // Closed before the signal, so the receiver of Liberada can count on the connection being
        // gone. The shutdown flag stays as it was, which lets a later batch connect again.
        Desconectar();
        emit Liberada();
    }

    // From the user-interface thread: no further batch starts, the one running is cancelled.
    void Cancelar()
    {
        // Set before the handle is looked at, so that work not yet begun stops by itself while the
        // running statement is cancelled below.
        FEncerrando = true;
        // Held during the cancel call: Desconectar needs the same lock before it closes, so the
        // handle cannot become stale midway.
        std::lock_guard trava(FTrava);
        if (FHandle) {
            ISC_STATUS_ARRAY status{};
            isc_db_handle h = FHandle;
            fb_cancel_operation(status, &h, fb_cancel_raise);
        }
    }

signals:
    void Recebidas(const QStringList& Produtos, const QHash<QString, QByteArray>& Miniaturas);
    void Falhou(const QStringList& Produtos, const QString& Mensagem);
    void Liberada();

private:
    void Criar()
    {
        if (FConexao)
            return;
        static std::atomic<int> instancia{0};
        // The counter is shared by all workers, giving miniaturas_1, then miniaturas_2 and so on;
        // Qt keeps connection names in one process-wide list, where a repeated name would replace
        // the earlier connection.
        FConexao = std::make_unique<TKvConnection>(u"miniaturas_%1"_s.arg(++instancia));
        FConexao->DatabaseName = FLocal.Banco;
        FConexao->UserName = FLocal.Usuario;
        FConexao->Password = FLocal.Senha;
    }
    void GuardarHandle()
    {
        const QVariant v = FConexao->Banco().driver()->handle();
        std::lock_guard trava(FTrava);
        // An invalid handle is stored as 0, which tells Cancelar that there is nothing to
        // interrupt.
        FHandle = v.isValid() ? isc_db_handle(v.toUInt()) : 0;
    }
    void Desconectar()
    {
        {
            // The handle is cleared before the connection is destroyed, and the lock is released
            // in between so that Cancelar does not wait for the closing. With no connection open,
            // both steps do nothing.
            std::lock_guard trava(FTrava);
            FHandle = 0;
        }
        FConexao.reset();
    }

    TBuscaMiniaturas::TLocal FLocal;
    std::shared_ptr<std::atomic<int>> FConcluidos;
    std::unique_ptr<TKvConnection> FConexao;
    // Written by one thread and read by the other, hence atomic; it is not set back to false, so a
    // cancelled worker stays finished.
    std::atomic<bool> FEncerrando{false};
    std::mutex FTrava;
    isc_db_handle FHandle = 0;
};

TBuscaMiniaturas::TBuscaMiniaturas(const TLocal& Local, QObject* parent)
    : QObject(parent), FConcluidos(std::make_shared<std::atomic<int>>(0))
{
    FThread = new QThread;
    FThread->setObjectName(u"miniaturas"_s);
    FTrabalhador = new TTrabalhadorMiniaturas(Local, FConcluidos);
    // Qt moves only objects without a parent, so the worker gets none and Encerrar deletes it by
    // hand.
    FTrabalhador->moveToThread(FThread);
    connect(FTrabalhador, &TTrabalhadorMiniaturas::Recebidas, this, &TBuscaMiniaturas::Recebidas,
            Qt::QueuedConnection);
    connect(FTrabalhador, &TTrabalhadorMiniaturas::Falhou, this, &TBuscaMiniaturas::Falhou,
            Qt::QueuedConnection);
    connect(FTrabalhador, &TTrabalhadorMiniaturas::Liberada, this, &TBuscaMiniaturas::Liberada,
            Qt::QueuedConnection);
    FThread->start();
}

TBuscaMiniaturas::~TBuscaMiniaturas() { Encerrar(); }

void TBuscaMiniaturas::Buscar(const QStringList& Produtos)
{
    if (!FTrabalhador)
        return;
    // Sixteen references pass and seventeen throw, in the caller's own thread and before anything
    // is queued.
    if (Produtos.size() > TamanhoLote)
        throw TErroBanco(u"Lote de miniaturas grande demais."_s);
    // The lambda captures the worker and not this object; passing the worker as context is what
    // makes it run in the worker's thread.
    TTrabalhadorMiniaturas* t = FTrabalhador;
    QMetaObject::invokeMethod(
        t, [t, Produtos] { t->Buscar(Produtos); }, Qt::QueuedConnection);
}

void TBuscaMiniaturas::Conectar()
{
    if (!FTrabalhador)
        return;
    TTrabalhadorMiniaturas* t = FTrabalhador;
    QMetaObject::invokeMethod(
        t, [t] { t->Antecipar(); }, Qt::QueuedConnection);
}

void TBuscaMiniaturas::Adotar(const QString& Nome)
{
    if (!FTrabalhador) {
        TKvConnection::Descartar(Nome);
        return;
    }
    // Qt lets an object be pushed only from the thread it lives in, so the driver moves here,
    // before the request is queued. The false argument keeps the look-up from opening the
    // connection.
    if (QSqlDriver* d = QSqlDatabase::database(Nome, false).driver())
        d->moveToThread(FThread);
    TTrabalhadorMiniaturas* t = FTrabalhador;
    QMetaObject::invokeMethod(
        t, [t, Nome] { t->Adotar(Nome); }, Qt::QueuedConnection);
}

void TBuscaMiniaturas::Liberar()
{
    if (!FTrabalhador)
        return;
    TTrabalhadorMiniaturas* t = FTrabalhador;
    QMetaObject::invokeMethod(
        t, [t] { t->Liberar(); }, Qt::QueuedConnection);
}

void TBuscaMiniaturas::Encerrar()
{
    if (!FTrabalhador)
        return;
    // Answers still on their way are dropped with the connection to this object.
    disconnect(FTrabalhador, nullptr, this, nullptr);
    TTrabalhadorMiniaturas* t = FTrabalhador;
    t->Cancelar();
    QMetaObject::invokeMethod(
        t, [t] { t->Fechar(); }, Qt::QueuedConnection);
    FThread->quit();
    // The worker may still be running one of its methods until this returns, so deleting it
    // earlier would pull it from under its own thread.
    FThread->wait();
    delete t;
    delete FThread;
    // Null pointers turn later requests, and the second call made by the destructor, into no-ops.
    FTrabalhador = nullptr;
    FThread = nullptr;
}

#include "uMiniaturas.moc"

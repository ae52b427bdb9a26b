#pragma once
// Database access on Qt's Firebird driver. Every statement runs in a transaction of its own, or
// in the Transacao around it, whose commit is checked, so a failure Firebird reports at commit
// time (most DDL errors) is an error; a SELECT's rows are read whole before its transaction ends,
// so no result holds a stale snapshot or a metadata lock. Errors are thrown as TErroBanco carrying the
// driver's text. A connection and its statements belong to the thread that made them: the user-interface
// thread, or the worker that reads the strip's thumbnails on a connection of its own.
#include <QHash>
#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

#include "uErroBanco.h"

class QThread;

// Where a database is (plain path for the embedded engine, or host/port:path) and how to log in.
struct TLocalBanco {
    QString Banco, Usuario, Senha;
    bool operator==(const TLocalBanco&) const = default;
};

// One Firebird connection. "DatabaseName" is a plain path (embedded engine) or host/port:path.
class TKvConnection : public QObject {
    Q_OBJECT
public:
    explicit TKvConnection(const QString& nome, QObject* parent = nullptr);
    ~TKvConnection() override;

    QString DatabaseName;
    QString UserName = QStringLiteral("SYSDBA");
    QString Password;

    // Run just before opening (fill in location and password) and just after it opened.
    std::function<void()> BeforeConnect;
    std::function<void()> AfterConnect;

    bool Connected() const;
    // Opens (running BeforeConnect, then AfterConnect) when not open; throws on failure.
    void Open();
    void Close();
    // Opens on first use, as every statement does.
    void Garantir();

    // A connection opened on one thread and used on another, one after the other: a worker opens
    // and reads, then gives the open connection (Qt's driver object, its only part bound to a
    // thread) to the thread of the connection that adopts it; never both at once.
    // Entregar, on the thread that opened it: no transaction may be running. Answers the name to
    // adopt; this object then neither closes nor removes it, and is left unusable.
    QString Entregar(QThread* Destino);
    // On Destino, while this connection is not open: from now on this object is the named
    // connection (its BeforeConnect is not run; set DatabaseName and the login to the place it
    // opened), and AfterConnect runs as after opening.
    void Adotar(const QString& Nome);
    // Closes and forgets a connection given by Entregar that no one adopted (on its thread).
    static void Descartar(const QString& Nome);

    // Runs one statement text as it is (no placeholder rewriting: PSQL bodies are safe).
    void ExecutarTexto(const QString& sql);

    // Runs fn in one transaction (opening the connection first); rolls back and throws when fn or
    // the commit fails. For work that must read and write together, and for groups of reads:
    // statements and Transacao calls inside fn join it, and every transaction started costs a
    // write of the database header (forced writes) and round trips to a server. A Transacao
    // inside another one runs under a savepoint: when it throws, its own work is undone and the
    // outer one may catch that and go on.
    void Transacao(const std::function<void(QSqlDatabase&)>& fn);
    // Runs Aviso once the outermost transaction of ours commits, or at once when none is running;
    // it is dropped when that transaction, or the savepoint it was asked under, rolls back. For
    // what tells the rest of the program about stored work: several operations run in one
    // transaction announce their work once, after it is committed, and never work that was undone.
    void AposConfirmar(std::function<void()> Aviso);
    // Reads in one transaction, or in the one running, joined with no savepoint of their own (a
    // read has nothing to undo): a group of reads costs one transaction.
    void Leitura(const std::function<void(QSqlDatabase&)>& fn);
    // Throws the query's error when ok is false.
    static void Verificar(const QSqlQuery& q, bool ok);
    // Runs a prepared statement under the bounded lock wait (see EsperaBloqueio) and throws its
    // error, classified. PrimeiraLinha: also fetches the first row (a read WITH LOCK waits as it
    // fetches) and answers whether there was one.
    static bool Executar(QSqlQuery& q, bool PrimeiraLinha = false);

    QSqlDatabase Banco() const;
    const QString& Nome() const { return FNome; }

    // How long a statement that writes (or reads WITH LOCK) may wait for a row another
    // transaction holds; then it is cancelled and fails as TTipoErroBanco::Bloqueio. For every
    // connection of the process; 0 restores the default (5 s).
    static void setEsperaBloqueio(int Milissegundos);
    static int EsperaBloqueio();

private:
    template <typename F> friend void emTransacao(TKvConnection* c, F fn);
    QString FNome;
    bool FAbrindo = false;
    int FProfundidade = 0;  // transactions of ours running: > 0 inside Transacao or a statement
    QList<std::function<void()>> FAposConfirmar;  // for after the outermost commit
};

// A named statement: fixed SQL text with :NAME parameters. Open() reads every row; the cursor
// then walks the rows in memory.
class TKvQuery {
public:
    TKvQuery() = default;
    TKvQuery(TKvConnection* conexao, QString sql);

    TKvConnection* Connection = nullptr;
    QString SQL;

    void SetParam(const QString& nome, const QVariant& valor);
    void ClearParams() { FParams.clear(); }

    void Open();  // runs the SELECT, reads all rows, ends the transaction
    // Runs the SELECT and calls Linha for each row as it arrives, its values as text (NULL as
    // empty, CHAR without padding), keeping none: for a great many rows read once. The cursor
    // is left as it was.
    void Percorrer(const std::function<void(const QStringList&)>& Linha);
    void Close();
    void Reopen()
    {
        Close();
        Open();
    }
    void ExecSQL();  // runs a statement without rows; returns when committed
    int RowsAffected() const { return FAfetadas; }

    bool Active() const { return FAtiva; }
    bool IsEmpty() const { return FLinhas.isEmpty(); }
    bool Eof() const { return FPos >= FLinhas.size(); }
    void First() { FPos = 0; }
    void Next() { ++FPos; }
    int RecordCount() const { return int(FLinhas.size()); }
    int RecNo() const { return FPos; }
    void SetRecNo(int i) { FPos = i; }

    // Field of the current row; a NULL or unknown field gives an invalid QVariant.
    QVariant Field(const QString& nome) const;
    QString AsString(const QString& nome) const;
    int AsInteger(const QString& nome) const;
    QByteArray AsBytes(const QString& nome) const;
    bool IsNull(const QString& nome) const;
    const QList<QSqlRecord>& Linhas() const { return FLinhas; }

private:
    void prepararConexao();
    // Prepares, binds and runs the statement in its transaction; linhas walks the rows.
    void Executar(const std::function<void(QSqlQuery&)>& linhas);
    QList<QPair<QString, QVariant>> FParams;
    QList<QSqlRecord> FLinhas;
    mutable QHash<QString, int> FIndices;  // column of each name asked for, in this result
    int FPos = 0;
    bool FAtiva = false;
    int FAfetadas = 0;
};

// Firebird pads CHAR values with blanks and compares without trailing ones: the value as the
// user reads it and as keys are compared here.
QString SemBrancosFinais(QString Texto);

// GEN_ID(Nome, Incremento) on Conexao: the generator advanced by Incremento (0 reads it), or -1
// when no row comes back. Both data modules' Generator run it.
int Generator(TKvConnection& Conexao, const QString& Nome, int Incremento);

namespace Firebird {
// What runs on SIGINT or SIGTERM: in a signal handler or on a thread of the client library, so
// only async-signal-safe work (set a flag, write to a pipe).
using TAoSinal = void (*)(int sinal);
// Takes SIGINT and SIGTERM for the program. Left to itself the client library answers them by
// shutting every connection down and letting the process run on with dead connections; that is
// vetoed here, and aoSinal is called instead. Call once, before the first connection opens.
void AssumirSinais(TAoSinal aoSinal);
// After PedirParada no statement starts and no connection opens any more: each fails with
// "Operação interrompida." (for work that stops at the next statement when asked to end).
// Async-signal-safe.
// Also cancels the statements running on every connection (within a tenth of a second), so a
// wait for a lock or a slow server ends at once with TTipoErroBanco::Interrompido.
void PedirParada();
bool ParadaPedida();
// Cancels the statements running now on every connection, once, without stopping later ones
// (the window closes on a signal and still stores its last edit). Async-signal-safe.
void CancelarEmCurso();

// Empty when the Firebird client library is there; otherwise what to tell the user. On Windows
// the client is the workstation's fbclient.dll, loaded on first use (the program is linked so),
// and this is asked before anything touches it; elsewhere it is linked and always there.
QString ClienteIndisponivel();

// Creates a new, empty database file (plain path or host/port:path) with UTF8 as its default
// character set (or the one named: an ERP made as the customer's own programs make theirs, with
// NONE or WIN1252). Throws TErroBanco with the engine's message on failure.
void CriarBanco(const QString& local, const QString& usuario, const QString& senha,
                const QString& charset = QStringLiteral("UTF8"));
}

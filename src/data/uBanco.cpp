/*
 * Runs SQL on Firebird through Qt, inside transactions, and turns driver failures into TErroBanco
 * exceptions. A TKvQuery passes its text and parameters through emTransacao, which opens the
 * connection when needed and joins a transaction already running. Open copies the rows into
 * memory, so Field works after the transaction has ended, while Percorrer hands them out one at a
 * time during it. FProfundidade tells the outermost level, which alone commits, from the nested
 * ones, and FAposConfirmar keeps callbacks waiting for that commit.
 */
#include "uBanco.h"

#include "uTextoBanco.h"
#include "uVigiaBanco.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QThread>

#include <map>
#include <memory>
#include <mutex>
#include <ibase.h>

namespace {
QString textoDriver(const QSqlError& e)
{
    QString t = e.databaseText().trimmed();
    const QString d = e.driverText().trimmed();
    if (t.isEmpty())
        return d.isEmpty() ? QStringLiteral("Erro desconhecido no banco de dados.") : d;
    // Both texts are kept unless one already contains the other: driver text "Unable to execute"
    // and database text "lock conflict" give "Unable to execute: lock conflict".
    if (!d.isEmpty() && !t.contains(d))
        t = d + QStringLiteral(": ") + t;
    return t;
}

// Firebird pads CHAR values to their full width (four bytes a character on a UTF8
// connection); the program compares one-character flags exactly, so the padding goes.
bool ehChar(const QSqlField& f)
{
    constexpr int SqlText = 452;  // SQL_TEXT, with or without the nullable bit
    return (f.typeID() & ~1) == SqlText;
}

QSqlRecord semBrancosDeChar(QSqlRecord r)
{
    for (int i = 0; i < r.count(); ++i) {
        const QSqlField f = r.field(i);
        // Nulls are skipped, because writing one back as text would make it an empty string that
        // no longer counts as null.
        if (ehChar(f) && !f.isNull())
            r.setValue(i, SemBrancosFinais(f.value().toString()));
    }
    return r;
}

// Runs q (prepared) under the watchdog; throws the classified error when it fails.
void executarVigiado(QSqlQuery& q, const QSqlDatabase& db, bool comLimite, const QString* texto = nullptr)
{
    Vigia::TVigiado vigiado(db.driver(), comLimite);
    const bool ok = texto ? q.exec(*texto) : q.exec();
    // The watch ends before the error is built, so that a statement the watchdog cancelled is
    // classified by the reason Sair returns.
    const TTipoErroBanco cancelado = vigiado.Sair();
    if (!ok)
        throw TErroBanco::DoDriver(textoDriver(q.lastError()), cancelado);
}

// The embedded engine stalls for about a second when two threads of the process attach the
// same database at the same moment; attaching one at a time costs the second only the first's
// attach.
std::mutex& AberturaDe(const QString& banco)
{
    // This lock covers only the map lookup. The caller locks the returned mutex afterwards, so
    // opening one database does not hold up another. Entries are never removed, which keeps the
    // returned reference valid.
    static std::mutex trava;
    static std::map<QString, std::unique_ptr<std::mutex>> porBanco;
    std::lock_guard t(trava);
    std::unique_ptr<std::mutex>& m = porBanco[banco];
    if (!m)
        m = std::make_unique<std::mutex>();
    return *m;
}

TErroBanco erroDe(const QSqlError& e) { return TErroBanco::DoDriver(textoDriver(e)); }

}  // namespace

// Runs fn inside a transaction; rolls back and throws when anything fails, including the commit.
// Inside another one it joins it: the outer one commits or rolls back.
// A connection found gone (server restarted, network down, database shut down) is closed, so
// that the next statement opens it again instead of failing for as long as the program runs.
template <typename F> void emTransacao(TKvConnection* c, F fn)
{
    Vigia::VerificarParada();
    c->Garantir();
    QSqlDatabase db = c->Banco();
    // A joined call neither commits nor rolls back; its exceptions travel on to the outermost
    // level, which does.
    if (c->FProfundidade > 0) {
        fn(db);
        return;
    }
    if (!db.transaction()) {
        TErroBanco erro = erroDe(db.lastError());
        if (!erro.SemConexao())
            throw erro;
        // Nothing was done yet: open again and start over once (the server came back).
        c->Close();
        c->Garantir();
        db = c->Banco();
        if (!db.transaction()) {
            erro = erroDe(db.lastError());
            if (erro.SemConexao())
                c->Close();
            throw erro;
        }
    }
    // Raised before fn runs, so that calls made from within fn join this transaction.
    ++c->FProfundidade;
    c->FAposConfirmar.clear();
    try {
        fn(db);
    } catch (const TErroBanco& e) {
        --c->FProfundidade;
        c->FAposConfirmar.clear();
        db.rollback();
        if (e.SemConexao())
            c->Close();
        throw;
    } catch (...) {
        // An exception of another type undoes the work too, but says nothing about the connection,
        // which stays open.
        --c->FProfundidade;
        c->FAposConfirmar.clear();
        db.rollback();
        throw;
    }
    --c->FProfundidade;
    // The callbacks are moved out before the commit. A failed commit drops them, and a callback
    // that starts its own transaction cannot disturb the list being walked.
    const QList<std::function<void()>> avisos = std::exchange(c->FAposConfirmar, {});
    if (!db.commit()) {
        const TErroBanco erro = erroDe(db.lastError());
        db.rollback();
        if (erro.SemConexao())
            c->Close();
        throw erro;
    }
    // The data is already committed here: an exception from a callback reaches the caller but
    // undoes nothing, and the callbacks after it do not run.
    for (const auto& aviso : avisos)
        aviso();
}

// Only registers the connection; Open attaches the database. Qt keeps one connection per name, so
// the name must be unique in the process.
TKvConnection::TKvConnection(const QString& nome, QObject* parent) : QObject(parent), FNome(nome)
{
    QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), FNome);
}

TKvConnection::~TKvConnection() { Descartar(FNome); }  // nothing when given away with Entregar

// Gives the open connection to another thread and returns its name for Adotar there. It must run
// in the thread that owns the driver, since a QObject can only be pushed away from its own thread.
// FNome is left empty, so this object has no database any more; a name nobody adopts has to go to
// Descartar.
QString TKvConnection::Entregar(QThread* Destino)
{
    if (!Connected() || FProfundidade > 0)
        throw TErroBanco(QStringLiteral("Conexão sem banco aberto ou em uso."));
    Banco().driver()->moveToThread(Destino);
    return std::exchange(FNome, QString());
}

void TKvConnection::Adotar(const QString& Nome)
{
    if (Connected() || FProfundidade > 0 || Nome.isEmpty())
        throw TErroBanco(QStringLiteral("Conexão já aberta."));
    if (!QSqlDatabase::database(Nome, false).isOpen())
        throw TErroBanco(QStringLiteral("A conexão entregue não está aberta."));
    // The unused registration made by the constructor is dropped before the name is replaced.
    // BeforeConnect is not run, because the database is already open.
    QSqlDatabase::removeDatabase(FNome);
    FNome = Nome;
    if (AfterConnect)
        AfterConnect();
}

void TKvConnection::Descartar(const QString& Nome)
{
    if (Nome.isEmpty())
        return;
    {
        // The inner block destroys this handle before removeDatabase, since Qt requires that no
        // handle to the connection is left by then.
        QSqlDatabase db = QSqlDatabase::database(Nome, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(Nome);
}

// The false argument stops Qt from opening a closed connection by itself, which would bypass the
// hooks and the lock in Open.
QSqlDatabase TKvConnection::Banco() const { return QSqlDatabase::database(FNome, false); }

bool TKvConnection::Connected() const { return Banco().isOpen(); }

void TKvConnection::Garantir()
{
    if (!Connected())
        Open();
}

void TKvConnection::Open()
{
    // FAbrindo stops recursion: a query run from BeforeConnect comes back here through Garantir
    // and must not start a second opening.
    if (Connected() || FAbrindo)
        return;
    Vigia::VerificarParada();
    FAbrindo = true;
    try {
        // Runs before the database name, user and password are read, so the hook can still set
        // them.
        if (BeforeConnect)
            BeforeConnect();
        QSqlDatabase db = Banco();
        if (!db.isValid())
            throw TErroBanco(QStringLiteral("O driver Firebird do Qt (QIBASE) não está instalado."));
        if (DatabaseName.trimmed().isEmpty())
            throw TErroBanco(QStringLiteral("Local do banco de dados não configurado."));
        db.setDatabaseName(DatabaseName);
        db.setUserName(UserName);
        db.setPassword(Password);
        bool aberto = false;
        {
            std::lock_guard abrindo(AberturaDe(DatabaseName));
            aberto = db.open();
        }
        if (!aberto)
            throw erroDe(db.lastError());
        TextoBanco::Esquecer(FNome);
        if (AfterConnect)
            AfterConnect();
    } catch (...) {
        // Left set, the flag would make each later Open return without connecting.
        FAbrindo = false;
        throw;
    }
    FAbrindo = false;
}

void TKvConnection::Close()
{
    QSqlDatabase db = Banco();
    if (db.isOpen())
        db.close();
    TextoBanco::Esquecer(FNome);
}

void TKvConnection::ExecutarTexto(const QString& sql)
{
    emTransacao(this, [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        executarVigiado(q, db, false, &sql);
        q.finish();
    });
}

// Outside a transaction the callback runs at once. Inside one it waits for the outermost commit,
// and a rollback discards it.
void TKvConnection::AposConfirmar(std::function<void()> Aviso)
{
    if (FProfundidade > 0)
        FAposConfirmar.append(std::move(Aviso));
    else
        Aviso();
}

void TKvConnection::Leitura(const std::function<void(QSqlDatabase&)>& fn) { emTransacao(this, fn); }

void TKvConnection::Transacao(const std::function<void(QSqlDatabase&)>& fn)
{
    if (FProfundidade == 0) {
        emTransacao(this, fn);
        return;
    }
    // Inside another one: a savepoint of its own, so that a failure the caller catches undoes this
    // work only and the outer transaction goes on without it.
    emTransacao(this, [&](QSqlDatabase& db) {
        // The depth makes nested names differ: the first nested level uses TRANSACAO_1 and one
        // inside it TRANSACAO_2.
        const QString ponto = QStringLiteral("TRANSACAO_%1").arg(FProfundidade);
        auto executar = [&](const QString& sql) {
            QSqlQuery q(db);
            if (!q.exec(sql))
                throw erroDe(q.lastError());
            q.finish();
        };
        executar(QStringLiteral("SAVEPOINT ") + ponto);
        ++FProfundidade;
        // Remembers how many callbacks were waiting: with 2 before fn and 3 added by it, a failure
        // removes just those 3.
        const qsizetype avisos = FAposConfirmar.size();
        try {
            fn(db);
        } catch (...) {
            --FProfundidade;
            FAposConfirmar.erase(FAposConfirmar.begin() + avisos, FAposConfirmar.end());
            try {
                executar(QStringLiteral("ROLLBACK TO SAVEPOINT ") + ponto);
            } catch (const TErroBanco&) {
                // The first failure is the one reported; the outer transaction still ends.
            }
            throw;
        }
        --FProfundidade;
        // ONLY releases this savepoint alone; its changes stay pending in the outer transaction.
        executar(QStringLiteral("RELEASE SAVEPOINT ") + ponto + QStringLiteral(" ONLY"));
    });
}

void TKvConnection::Verificar(const QSqlQuery& q, bool ok)
{
    if (!ok)
        throw erroDe(q.lastError());
}

bool TKvConnection::Executar(QSqlQuery& q, bool PrimeiraLinha)
{
    Vigia::TVigiado vigiado(q.driver(), Vigia::PodeEsperarBloqueio(q.lastQuery()));
    bool ok = q.exec();
    bool linha = false;
    if (ok && PrimeiraLinha) {
        // next returns false both at the end of the rows and on a failed fetch, so lastError is
        // checked to tell them apart. The query stays on the row for the caller to read.
        linha = q.next();
        ok = !q.lastError().isValid();
    }
    const TTipoErroBanco cancelado = vigiado.Sair();
    if (!ok)
        throw TErroBanco::DoDriver(textoDriver(q.lastError()), cancelado);
    return linha;
}

TKvQuery::TKvQuery(TKvConnection* conexao, QString sql) : Connection(conexao), SQL(std::move(sql)) {}

// The colon is optional and case is ignored: setting "cod" and then ":COD" leaves one parameter,
// with the second value.
void TKvQuery::SetParam(const QString& nome, const QVariant& valor)
{
    const QString key = nome.startsWith(u':') ? nome : u':' + nome;
    for (auto& p : FParams) {
        if (p.first.compare(key, Qt::CaseInsensitive) == 0) {
            p.second = valor;
            return;
        }
    }
    FParams.append({key, valor});
}

void TKvQuery::prepararConexao()
{
    // Opening a connection runs its upgrade, which may use this very statement: keep what the
    // caller set up.
    if (Connection->Connected())
        return;
    const auto params = FParams;
    const QString sql = SQL;
    Connection->Garantir();
    FParams = params;
    SQL = sql;
    Close();
}

void TKvQuery::Close()
{
    FLinhas.clear();
    FPos = 0;
    FAtiva = false;
}

void TKvQuery::Executar(const std::function<void(QSqlQuery&)>& linhas)
{
    prepararConexao();
    emTransacao(Connection, [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        TextoBanco::Preparar(q, db, SQL, FParams);
        // The rows are fetched under the watchdog too: a read WITH LOCK waits as it fetches.
        Vigia::TVigiado vigiado(db.driver(), Vigia::PodeEsperarBloqueio(SQL));
        if (!q.exec())
            throw TErroBanco::DoDriver(textoDriver(q.lastError()), vigiado.Sair());
        linhas(q);
        const TTipoErroBanco cancelado = vigiado.Sair();
        // A failed fetch merely ends the row loop in linhas, so without this check a partial
        // result would pass as complete.
        if (q.lastError().isValid())
            throw TErroBanco::DoDriver(textoDriver(q.lastError()), cancelado);
        q.finish();
    });
}

// The same list is refilled for each row, so a callback that keeps values must copy them, not hold
// the reference. Nulls arrive as empty strings.
void TKvQuery::Percorrer(const std::function<void(const QStringList&)>& Linha)
{
    Executar([&](QSqlQuery& q) {
        const QSqlRecord campos = q.record();
        QList<bool> comBrancos;
        for (int i = 0; i < campos.count(); ++i)
            comBrancos << ehChar(campos.field(i));
        QStringList valores;
        valores.resize(campos.count());
        while (q.next()) {
            for (int i = 0; i < valores.size(); ++i) {
                const QString v = q.value(i).toString();
                valores[i] = comBrancos[i] ? SemBrancosFinais(v) : v;
            }
            Linha(std::as_const(valores));
        }
    });
}

// Does nothing while a result is loaded, so new parameters take effect only after Close.
void TKvQuery::Open()
{
    if (FAtiva)
        return;
    QList<QSqlRecord> linhas;
    Executar([&](QSqlQuery& q) {
        while (q.next())
            linhas.append(semBrancosDeChar(q.record()));
    });
    // Rows are published only once the transaction has succeeded. The index cache is emptied with
    // them, as another statement may have other columns.
    FLinhas = std::move(linhas);
    FIndices.clear();
    FPos = 0;
    FAtiva = true;
}

void TKvQuery::ExecSQL()
{
    Close();
    prepararConexao();
    emTransacao(Connection, [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        TextoBanco::Preparar(q, db, SQL, FParams);
        executarVigiado(q, db, true);
        FAfetadas = q.numRowsAffected();
        q.finish();
    });
}

// Returns an invalid value both for a null and when there is no current row. An unknown name
// throws, but only when there is a row to look in.
QVariant TKvQuery::Field(const QString& nome) const
{
    if (FPos < 0 || FPos >= FLinhas.size())
        return {};
    const QSqlRecord& r = FLinhas[FPos];
    // Every row has the same columns: a name is looked up once per result (a loop over thousands
    // of rows asks for the same few names).
    auto it = FIndices.constFind(nome);
    if (it == FIndices.constEnd())
        it = FIndices.insert(nome, r.indexOf(nome));
    const int i = *it;
    if (i < 0)
        throw TErroBanco(QStringLiteral("Campo %1 não encontrado.").arg(nome));
    const QVariant v = r.value(i);
    return v.isNull() ? QVariant() : v;
}

bool TKvQuery::IsNull(const QString& nome) const { return !Field(nome).isValid(); }

QString TKvQuery::AsString(const QString& nome) const
{
    const QVariant v = Field(nome);
    if (!v.isValid())
        return QString();
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    return v.toString();
}

int TKvQuery::AsInteger(const QString& nome) const
{
    const QVariant v = Field(nome);
    return v.isValid() ? v.toInt() : 0;
}

QByteArray TKvQuery::AsBytes(const QString& nome) const
{
    const QVariant v = Field(nome);
    return v.isValid() ? v.toByteArray() : QByteArray();
}

// Cuts only trailing spaces: "S   " becomes "S", a text of spaces becomes empty, and leading
// spaces stay.
QString SemBrancosFinais(QString Texto)
{
    qsizetype n = Texto.size();
    while (n > 0 && Texto.at(n - 1) == u' ')
        --n;
    Texto.truncate(n);
    return Texto;
}

// Firebird advances a generator outside transaction control, so a rollback does not give numbers
// back and gaps can appear. An increment of 0 reads the current value.
int Generator(TKvConnection& Conexao, const QString& Nome, int Incremento)
{
    TKvQuery q(&Conexao,
               QStringLiteral("SELECT GEN_ID(%1,%2) AS CODIGO FROM RDB$DATABASE").arg(Nome).arg(Incremento));
    q.Open();
    if (q.IsEmpty())
        return -1;
    return q.AsInteger(QStringLiteral("CODIGO"));
}

namespace Firebird {
void CriarBanco(const QString& local, const QString& usuario, const QString& senha, const QString& charset)
{
    auto q = [](QString s) { return s.replace(u'\'', QStringLiteral("''")); };
    // The character set goes into the statement without quotes, so only ASCII letters, digits and
    // underscores pass: "UTF8" is accepted, "UTF 8" refused.
    for (QChar c : charset)
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != u'_')
            throw TErroBanco(QStringLiteral("Conjunto de caracteres inválido: %1").arg(charset));
    const QByteArray sql = QStringLiteral("CREATE DATABASE '%1' USER '%2' PASSWORD '%3' "
                                          "PAGE_SIZE 8192 DEFAULT CHARACTER SET %4")
                               .arg(q(local), q(usuario), q(senha), charset)
                               .toUtf8();
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    if (isc_dsql_execute_immediate(status, &db, &tr, 0, sql.constData(), SQL_DIALECT_V6, nullptr)) {
        char buf[512];
        const ISC_STATUS* p = status;
        QString msg;
        // Each call yields one message and moves p forward, until the status vector is used up.
        while (fb_interpret(buf, sizeof buf, &p)) {
            if (!msg.isEmpty())
                msg += u' ';
            msg += QString::fromLocal8Bit(buf);
        }
        throw TErroBanco(QStringLiteral("Não foi possível criar o banco %1: %2").arg(local, msg));
    }
    // Creating the database also attaches to it; this ends that attachment, and a TKvConnection
    // has to open its own.
    isc_detach_database(status, &db);
}
}  // namespace Firebird

#include "uBanco.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QThread>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <csignal>
#include <signal.h>
#include <ibase.h>

namespace {
QString textoErro(const QSqlError& e)
{
    QString t = e.databaseText().trimmed();
    const QString d = e.driverText().trimmed();
    if (t.isEmpty())
        return d.isEmpty() ? QStringLiteral("Erro desconhecido no banco de dados.") : d;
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

QString semBrancosFinais(QString v)
{
    qsizetype n = v.size();
    while (n > 0 && v.at(n - 1) == u' ')
        --n;
    v.truncate(n);
    return v;
}

QSqlRecord semBrancosDeChar(QSqlRecord r)
{
    for (int i = 0; i < r.count(); ++i) {
        const QSqlField f = r.field(i);
        if (ehChar(f) && !f.isNull())
            r.setValue(i, semBrancosFinais(f.value().toString()));
    }
    return r;
}

std::atomic<bool> gParada{false};
static_assert(std::atomic<bool>::is_always_lock_free);
Firebird::TAoSinal gAoSinal = nullptr;

// The embedded engine stalls for about a second when two threads of the process attach the
// same database at the same moment; attaching one at a time costs the second only the first's
// attach.
std::mutex& AberturaDe(const QString& banco)
{
    static std::mutex trava;
    static std::map<QString, std::unique_ptr<std::mutex>> porBanco;
    std::lock_guard t(trava);
    std::unique_ptr<std::mutex>& m = porBanco[banco];
    if (!m)
        m = std::make_unique<std::mutex>();
    return *m;
}

void verificarParada()
{
    if (gParada.load())
        throw TErroBanco(QStringLiteral("Operação interrompida."));
}

}  // namespace

// Runs fn inside a transaction; rolls back and throws when anything fails, including the commit.
// Inside another one it joins it: the outer one commits or rolls back.
template <typename F> void emTransacao(TKvConnection* c, F fn)
{
    verificarParada();
    c->Garantir();
    QSqlDatabase db = c->Banco();
    if (c->FProfundidade > 0) {
        fn(db);
        return;
    }
    if (!db.transaction())
        throw TErroBanco(textoErro(db.lastError()));
    ++c->FProfundidade;
    try {
        fn(db);
    } catch (...) {
        --c->FProfundidade;
        db.rollback();
        throw;
    }
    --c->FProfundidade;
    if (!db.commit()) {
        const QString msg = textoErro(db.lastError());
        db.rollback();
        throw TErroBanco(msg);
    }
}

TKvConnection::TKvConnection(const QString& nome, QObject* parent) : QObject(parent), FNome(nome)
{
    QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), FNome);
}

TKvConnection::~TKvConnection() { Descartar(FNome); }  // nothing when given away with Entregar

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
        QSqlDatabase db = QSqlDatabase::database(Nome, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(Nome);
}

QSqlDatabase TKvConnection::Banco() const { return QSqlDatabase::database(FNome, false); }

bool TKvConnection::Connected() const { return Banco().isOpen(); }

void TKvConnection::Garantir()
{
    if (!Connected())
        Open();
}

void TKvConnection::Open()
{
    if (Connected() || FAbrindo)
        return;
    verificarParada();
    FAbrindo = true;
    try {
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
            throw TErroBanco(textoErro(db.lastError()));
        if (AfterConnect)
            AfterConnect();
    } catch (...) {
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
}

void TKvConnection::ExecutarTexto(const QString& sql)
{
    emTransacao(this, [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        if (!q.exec(sql))
            throw TErroBanco(textoErro(q.lastError()));
        q.finish();
    });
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
        const QString ponto = QStringLiteral("TRANSACAO_%1").arg(FProfundidade);
        auto executar = [&](const QString& sql) {
            QSqlQuery q(db);
            if (!q.exec(sql))
                throw TErroBanco(textoErro(q.lastError()));
            q.finish();
        };
        executar(QStringLiteral("SAVEPOINT ") + ponto);
        ++FProfundidade;
        try {
            fn(db);
        } catch (...) {
            --FProfundidade;
            try {
                executar(QStringLiteral("ROLLBACK TO SAVEPOINT ") + ponto);
            } catch (const TErroBanco&) {
                // The first failure is the one reported; the outer transaction still ends.
            }
            throw;
        }
        --FProfundidade;
        executar(QStringLiteral("RELEASE SAVEPOINT ") + ponto + QStringLiteral(" ONLY"));
    });
}

void TKvConnection::Verificar(const QSqlQuery& q, bool ok)
{
    if (!ok)
        throw TErroBanco(textoErro(q.lastError()));
}

TKvQuery::TKvQuery(TKvConnection* conexao, QString sql) : Connection(conexao), SQL(std::move(sql)) {}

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
        if (!q.prepare(SQL))
            throw TErroBanco(textoErro(q.lastError()));
        for (const auto& p : FParams)
            q.bindValue(p.first, p.second);
        if (!q.exec())
            throw TErroBanco(textoErro(q.lastError()));
        linhas(q);
        if (q.lastError().isValid())
            throw TErroBanco(textoErro(q.lastError()));
        q.finish();
    });
}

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
                valores[i] = comBrancos[i] ? semBrancosFinais(v) : v;
            }
            Linha(std::as_const(valores));
        }
    });
}

void TKvQuery::Open()
{
    if (FAtiva)
        return;
    QList<QSqlRecord> linhas;
    Executar([&](QSqlQuery& q) {
        while (q.next())
            linhas.append(semBrancosDeChar(q.record()));
    });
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
        if (!q.prepare(SQL))
            throw TErroBanco(textoErro(q.lastError()));
        for (const auto& p : FParams)
            q.bindValue(p.first, p.second);
        if (!q.exec())
            throw TErroBanco(textoErro(q.lastError()));
        FAfetadas = q.numRowsAffected();
        q.finish();
    });
}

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
namespace {
void tratarSinal(int sinal)
{
    if (gAoSinal)
        gAoSinal(sinal);
}

// The client library asks before it shuts down on a signal: the answer is no, and the program
// ends its own way.
int confirmarEncerramento(const int motivo, const int, void*)
{
    if (motivo != fb_shutrsn_signal)
        return 0;
    tratarSinal(SIGTERM);
    return 1;
}
}  // namespace

void AssumirSinais(TAoSinal aoSinal)
{
    gAoSinal = aoSinal;
    // Installed before the client library sets up its own handling, which then calls this one too.
    struct sigaction acao {};
    acao.sa_handler = tratarSinal;
    sigemptyset(&acao.sa_mask);
    acao.sa_flags = SA_RESTART;
    sigaction(SIGINT, &acao, nullptr);
    sigaction(SIGTERM, &acao, nullptr);
    ISC_STATUS_ARRAY status{};
    fb_shutdown_callback(status, confirmarEncerramento, fb_shut_confirmation, nullptr);
}

void PedirParada() { gParada.store(true); }
bool ParadaPedida() { return gParada.load(); }

void CriarBanco(const QString& local, const QString& usuario, const QString& senha)
{
    auto q = [](QString s) { return s.replace(u'\'', QStringLiteral("''")); };
    const QByteArray sql = QStringLiteral("CREATE DATABASE '%1' USER '%2' PASSWORD '%3' "
                                          "PAGE_SIZE 8192 DEFAULT CHARACTER SET UTF8")
                               .arg(q(local), q(usuario), q(senha))
                               .toUtf8();
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    if (isc_dsql_execute_immediate(status, &db, &tr, 0, sql.constData(), SQL_DIALECT_V6, nullptr)) {
        char buf[512];
        const ISC_STATUS* p = status;
        QString msg;
        while (fb_interpret(buf, sizeof buf, &p)) {
            if (!msg.isEmpty())
                msg += u' ';
            msg += QString::fromLocal8Bit(buf);
        }
        throw TErroBanco(QStringLiteral("Não foi possível criar o banco %1: %2").arg(local, msg));
    }
    isc_detach_database(status, &db);
}
}  // namespace Firebird

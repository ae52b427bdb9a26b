#include "uBanco.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <csignal>
#include <signal.h>
#include <ibase.h>

namespace {
QString textoDriver(const QSqlError& e)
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
std::atomic<unsigned> gCancelamentos{0};  // CancelarEmCurso calls so far
static_assert(std::atomic<unsigned>::is_always_lock_free);
std::atomic<int> gEsperaBloqueio{0};
constexpr int EsperaBloqueioPadrao = 5000;
Firebird::TAoSinal gAoSinal = nullptr;

// A statement running now, as the watchdog sees it.
struct TEmCurso {
    isc_db_handle Banco = 0;
    bool ComLimite = false;
    std::chrono::steady_clock::time_point Limite;
    unsigned Cancelamentos = 0;  // gCancelamentos when it started
    TTipoErroBanco Cancelado = TTipoErroBanco::Outro;
};

// Ends waits nobody would sit through. Firebird 3 gives Qt's driver no way to put a lock
// time-out into its transactions, so a thread of its own cancels (fb_cancel_operation, made to
// be called from another thread) a statement that writes once it has waited longer than the
// limit, and every statement running when the program is asked to stop. It wakes only while
// statements run.
class TVigia {
public:
    static TVigia& Instancia()
    {
        static TVigia v;
        return v;
    }
    void Entrar(TEmCurso* op)
    {
        std::lock_guard l(FTrava);
        FEmCurso.push_back(op);
        if (!FThread.joinable())
            FThread = std::thread([this] { Vigiar(); });
        FSinal.notify_one();
    }
    void Sair(TEmCurso* op)
    {
        std::lock_guard l(FTrava);
        FEmCurso.remove(op);
    }
    ~TVigia()
    {
        {
            std::lock_guard l(FTrava);
            FFim = true;
            FSinal.notify_one();
        }
        if (FThread.joinable())
            FThread.join();
    }

private:
    void Vigiar()
    {
        std::unique_lock l(FTrava);
        while (!FFim) {
            if (FEmCurso.empty()) {
                FSinal.wait(l);
                continue;
            }
            FSinal.wait_for(l, std::chrono::milliseconds(50));
            const auto agora = std::chrono::steady_clock::now();
            const bool parada = gParada.load();
            const unsigned cancelamentos = gCancelamentos.load();
            for (TEmCurso* op : FEmCurso) {
                if (op->Cancelado != TTipoErroBanco::Outro)
                    continue;
                if (parada || op->Cancelamentos != cancelamentos)
                    op->Cancelado = TTipoErroBanco::Interrompido;
                else if (op->ComLimite && agora >= op->Limite)
                    op->Cancelado = TTipoErroBanco::Bloqueio;
                else
                    continue;
                ISC_STATUS_ARRAY status{};
                fb_cancel_operation(status, &op->Banco, fb_cancel_raise);
            }
        }
    }
    std::mutex FTrava;
    std::condition_variable FSinal;
    std::list<TEmCurso*> FEmCurso;
    std::thread FThread;
    bool FFim = false;
};

isc_db_handle HandleDe(const QSqlDriver* driver)
{
    const QVariant h = driver ? driver->handle() : QVariant();
    if (!h.isValid() || h.metaType().sizeOf() != int(sizeof(isc_db_handle)))
        return 0;
    return *static_cast<const isc_db_handle*>(h.constData());
}

// One statement under the watchdog: registered while it runs.
class TVigiado {
public:
    TVigiado(const QSqlDriver* driver, bool comLimite)
    {
        FOp.Banco = HandleDe(driver);
        FOp.ComLimite = comLimite;
        const int espera = gEsperaBloqueio.load();
        FOp.Limite = std::chrono::steady_clock::now() +
                     std::chrono::milliseconds(espera > 0 ? espera : EsperaBloqueioPadrao);
        FOp.Cancelamentos = gCancelamentos.load();
        if (FOp.Banco)
            TVigia::Instancia().Entrar(&FOp);
    }
    ~TVigiado() { Sair(); }
    // Why the watchdog cancelled it (Outro: it did not); after the statement returned.
    TTipoErroBanco Sair()
    {
        if (FOp.Banco && !FSaiu)
            TVigia::Instancia().Sair(&FOp);
        FSaiu = true;
        return FOp.Cancelado;
    }
    TVigiado(const TVigiado&) = delete;
    TVigiado& operator=(const TVigiado&) = delete;

private:
    TEmCurso FOp;
    bool FSaiu = false;
};

// Whether a statement may wait for another transaction's row lock: anything but a plain SELECT.
bool PodeEsperarBloqueio(const QString& sql)
{
    const QString t = sql.trimmed();
    const bool consulta = t.startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive) ||
                          t.startsWith(QStringLiteral("WITH"), Qt::CaseInsensitive);
    return !consulta || t.contains(QStringLiteral("WITH LOCK"), Qt::CaseInsensitive);
}

// Runs q (prepared) under the watchdog; throws the classified error when it fails.
void executarVigiado(QSqlQuery& q, const QSqlDatabase& db, bool comLimite, const QString* texto = nullptr)
{
    TVigiado vigiado(db.driver(), comLimite);
    const bool ok = texto ? q.exec(*texto) : q.exec();
    const TTipoErroBanco cancelado = vigiado.Sair();
    if (!ok)
        throw TErroBanco::DoDriver(textoDriver(q.lastError()), cancelado);
}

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
        throw TErroBanco(QStringLiteral("Operação interrompida."), TTipoErroBanco::Interrompido);
}

TErroBanco erroDe(const QSqlError& e) { return TErroBanco::DoDriver(textoDriver(e)); }

}  // namespace

TErroBanco::TErroBanco(const QString& msg, TTipoErroBanco tipo, const QString& detalhe)
    : std::runtime_error(
          (detalhe.isEmpty() ? msg : msg + QStringLiteral("\n\nDetalhes: ") + detalhe).toStdString()),
      FTitulo(msg), FDetalhe(detalhe), FTipo(tipo)
{
    FMensagem = detalhe.isEmpty() ? msg : msg + QStringLiteral("\n\nDetalhes: ") + detalhe;
}

TTipoErroBanco ClassificarErroBanco(const QString& textoDriver)
{
    const QString t = textoDriver.toLower();
    auto tem = [&](const char16_t* s) { return t.contains(QStringView(s)); };
    if (tem(u"shutdown") && (tem(u"database") || tem(u"shut down")) && !tem(u"connection shutdown"))
        return TTipoErroBanco::BancoDesligado;
    if (tem(u"error reading data from the connection") || tem(u"error writing data to the connection") ||
        tem(u"error reading/writing data") || tem(u"connection shutdown") || tem(u"connection lost") ||
        tem(u"unable to complete network request") || tem(u"connection refused") ||
        tem(u"failed to establish a connection") || tem(u"connection rejected") || tem(u"network error") ||
        tem(u"error occurred during login"))
        return TTipoErroBanco::ConexaoPerdida;
    if (tem(u"lock time-out") || tem(u"lock conflict on no wait"))
        return TTipoErroBanco::Bloqueio;
    if (tem(u"deadlock") || tem(u"update conflicts with concurrent update"))
        return TTipoErroBanco::Conflito;
    if (tem(u"violation of primary or unique key"))
        return TTipoErroBanco::Duplicado;
    if (tem(u"violation of foreign key"))
        return TTipoErroBanco::ChaveEstrangeira;
    if (tem(u"operation was cancelled"))
        return TTipoErroBanco::Interrompido;
    return TTipoErroBanco::Outro;
}

TErroBanco TErroBanco::DoDriver(const QString& texto, TTipoErroBanco cancelado)
{
    TTipoErroBanco tipo = ClassificarErroBanco(texto);
    if (tipo == TTipoErroBanco::Interrompido && cancelado != TTipoErroBanco::Outro)
        tipo = cancelado;
    switch (tipo) {
    case TTipoErroBanco::ConexaoPerdida:
        return TErroBanco(
            QStringLiteral("A conexão com o servidor do banco de dados foi perdida ou não pôde ser "
                           "aberta. Verifique a rede e se o servidor está ligado; a próxima ação "
                           "conecta de novo, sem fechar o programa."),
            tipo, texto);
    case TTipoErroBanco::BancoDesligado:
        return TErroBanco(
            QStringLiteral("O banco de dados está desligado no servidor (manutenção). Tente de novo "
                           "mais tarde ou fale com o administrador."),
            tipo, texto);
    case TTipoErroBanco::Bloqueio:
        return TErroBanco(
            QStringLiteral("O registro está sendo alterado por outro usuário neste momento. Aguarde "
                           "alguns segundos e tente de novo."),
            tipo, texto);
    case TTipoErroBanco::Conflito:
        return TErroBanco(
            QStringLiteral("Outro usuário alterou o mesmo registro ao mesmo tempo e a alteração não "
                           "foi gravada. Tente de novo."),
            tipo, texto);
    case TTipoErroBanco::Duplicado:
        return TErroBanco(
            QStringLiteral("Já existe um registro com esta chave, talvez gravado por outro usuário. "
                           "Atualize a tela e tente de novo."),
            tipo, texto);
    case TTipoErroBanco::ChaveEstrangeira:
        return TErroBanco(
            QStringLiteral("O registro depende de outro que não existe mais, ou outro registro ainda "
                           "depende dele. Atualize a tela e tente de novo."),
            tipo, texto);
    case TTipoErroBanco::Interrompido:
        return TErroBanco(QStringLiteral("Operação interrompida."), tipo, texto);
    default:
        return TErroBanco(texto);
    }
}

// Runs fn inside a transaction; rolls back and throws when anything fails, including the commit.
// Inside another one it joins it: the outer one commits or rolls back.
// A connection found gone (server restarted, network down, database shut down) is closed, so
// that the next statement opens it again instead of failing for as long as the program runs.
template <typename F> void emTransacao(TKvConnection* c, F fn)
{
    verificarParada();
    c->Garantir();
    QSqlDatabase db = c->Banco();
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
    ++c->FProfundidade;
    try {
        fn(db);
    } catch (const TErroBanco& e) {
        --c->FProfundidade;
        db.rollback();
        if (e.SemConexao())
            c->Close();
        throw;
    } catch (...) {
        --c->FProfundidade;
        db.rollback();
        throw;
    }
    --c->FProfundidade;
    if (!db.commit()) {
        const TErroBanco erro = erroDe(db.lastError());
        db.rollback();
        if (erro.SemConexao())
            c->Close();
        throw erro;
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
            throw erroDe(db.lastError());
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
        executarVigiado(q, db, false, &sql);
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
                throw erroDe(q.lastError());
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
        throw erroDe(q.lastError());
}

bool TKvConnection::Executar(QSqlQuery& q, bool PrimeiraLinha)
{
    TVigiado vigiado(q.driver(), PodeEsperarBloqueio(q.lastQuery()));
    bool ok = q.exec();
    bool linha = false;
    if (ok && PrimeiraLinha) {
        linha = q.next();
        ok = !q.lastError().isValid();
    }
    const TTipoErroBanco cancelado = vigiado.Sair();
    if (!ok)
        throw TErroBanco::DoDriver(textoDriver(q.lastError()), cancelado);
    return linha;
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
            throw erroDe(q.lastError());
        for (const auto& p : FParams)
            q.bindValue(p.first, p.second);
        // The rows are fetched under the watchdog too: a read WITH LOCK waits as it fetches.
        TVigiado vigiado(db.driver(), PodeEsperarBloqueio(SQL));
        if (!q.exec())
            throw TErroBanco::DoDriver(textoDriver(q.lastError()), vigiado.Sair());
        linhas(q);
        const TTipoErroBanco cancelado = vigiado.Sair();
        if (q.lastError().isValid())
            throw TErroBanco::DoDriver(textoDriver(q.lastError()), cancelado);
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
            throw erroDe(q.lastError());
        for (const auto& p : FParams)
            q.bindValue(p.first, p.second);
        executarVigiado(q, db, true);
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

void TKvConnection::setEsperaBloqueio(int Milissegundos)
{
    gEsperaBloqueio.store(std::max(0, Milissegundos));
}

int TKvConnection::EsperaBloqueio()
{
    const int espera = gEsperaBloqueio.load();
    return espera > 0 ? espera : EsperaBloqueioPadrao;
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
void CancelarEmCurso() { gCancelamentos.fetch_add(1); }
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

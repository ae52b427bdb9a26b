/*
 * Gives tests their access to Firebird databases: where the server is, opened connections, single
 * values, scrambled locations and raw statements. The mode picks the prefix and password, which
 * come from environment variables for the server and are empty for embedded files. Ordinary checks
 * go through TKvConnection, while statements whose bytes must arrive unconverted use the Firebird
 * C API directly. Scrambling also changes the installation's settings on disk, so its result
 * belongs with the key saved by that call.
 */
#include "Fixture.h"

#include <QUuid>

#include <ibase.h>

#include "uCp1252.h"
#include "uInstalacao.h"

namespace Teste {
std::string NomeModo(Modo m) { return m == Modo::Embutido ? "Embutido" : "Servidor"; }

bool ServidorDisponivel() { return !qEnvironmentVariableIsEmpty("GALVORA_TEST_SERVER"); }

// Without the variable this is a lone colon, so check ServidorDisponivel first.
QString PrefixoServidor() { return qEnvironmentVariable("GALVORA_TEST_SERVER") + u':'; }

QString SenhaServidor() { return qEnvironmentVariable("GALVORA_TEST_SERVER_PASSWORD"); }

QString Prefixo(Modo m) { return m == Modo::Servidor ? PrefixoServidor() : QString(); }

QString Senha(Modo m) { return m == Modo::Servidor ? SenhaServidor() : QString(); }

std::unique_ptr<TKvConnection> Conectar(const QString& local, const QString& senha)
{
    // A random name keeps connections that are open together apart.
    auto c = std::make_unique<TKvConnection>(QStringLiteral("teste_") +
                                             QUuid::createUuid().toString(QUuid::Id128));
    c->DatabaseName = local;
    c->Password = senha;
    c->Open();
    return c;
}

// An invalid QVariant means no row came back.
QVariant Valor(TKvConnection& c, const QString& sql)
{
    TKvQuery q(&c, sql);
    q.Open();
    if (q.IsEmpty())
        return {};
    return q.Linhas().first().value(0);
}

namespace {
// Tries start keys from 1000 upwards until the scrambled bytes pass aceitar and hold no NUL or
// quote, then saves that key. Each call replaces StartKey in the settings, so text scrambled
// earlier under a different key no longer matches them.
QByteArray embaralhar(const QString& dir, const QString& local, bool (*aceitar)(const QByteArray&))
{
    TInstalacao inst = TInstalacao::Ler(dir);
    const QByteArray claro = local.toLatin1();
    QByteArray escuro;
    for (std::int32_t start = 1000;; ++start) {
        escuro.clear();
        std::uint32_t k = std::uint32_t(start);
        for (char ch : claro) {
            // Only bits 8 to 15 of the key mask a byte: with key 1000 the mask is 3, so 'l' (0x6C)
            // becomes 0x6F.
            const unsigned char c = static_cast<unsigned char>(ch) ^ ((k >> 8) & 0xFF);
            escuro.append(char(c));
            // The scrambled byte feeds the next key, so a change in one byte alters those after
            // it. Unsigned arithmetic makes the overflow wrap around.
            k = (k + c) * std::uint32_t(inst.MultKey) + std::uint32_t(inst.AddKey);
        }
        if (aceitar(escuro) && !escuro.contains('\0') && !escuro.contains('\'')) {
            inst.StartKey = start;
            break;
        }
    }
    inst.Gravar(dir);
    return escuro;
}

QString erroIsc(const ISC_STATUS* status)
{
    char buf[512];
    QString msg;
    // fb_interpret moves the pointer to the next message and returns 0 at the end; only this
    // function's copy of the pointer moves.
    while (fb_interpret(buf, sizeof buf, &status)) {
        if (!msg.isEmpty())
            msg += u' ';
        msg += QString::fromLocal8Bit(buf);
    }
    return msg;
}
}  // namespace

QString EmbaralharLocal(const QString& dir, const QString& local)
{
    // Decoding loses nothing here, because the accepted bytes all have a character in
    // Windows-1252.
    return Cp1252::decode(
        embaralhar(dir, local, [](const QByteArray& b) { return Cp1252::todosAtribuidos(b); }));
}

QByteArray EmbaralharLocalNaoAtribuido(const QString& dir, const QString& local)
{
    return embaralhar(dir, local, [](const QByteArray& b) { return !Cp1252::todosAtribuidos(b); });
}

void ExecutarComCharset(const QString& local, const QString& senha, const char* charset,
                        const QByteArray& sql)
{
    QByteArray dpb(1, char(isc_dpb_version1));
    // Each item is a tag, a one-byte length and the value, so a value may have at most 255 bytes.
    auto item = [&](char tipo, const QByteArray& valor) {
        dpb.append(tipo);
        dpb.append(char(valor.size()));
        dpb.append(valor);
    };
    item(isc_dpb_user_name, "SYSDBA");
    item(isc_dpb_password, senha.toUtf8());
    item(isc_dpb_lc_ctype, charset);
    ISC_STATUS_ARRAY st{};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    const QByteArray nome = local.toLocal8Bit();
    if (isc_attach_database(st, 0, nome.constData(), &db, short(dpb.size()), dpb.constData()))
        throw TErroBanco(erroIsc(st));
    // From here on an error is kept as text and thrown only after the detach, so a failed
    // statement does not leave the connection open.
    QString erro;
    if (isc_start_transaction(st, &tr, 1, &db, 0, nullptr)) {
        erro = erroIsc(st);
    } else if (isc_dsql_execute_immediate(st, &db, &tr, static_cast<unsigned short>(sql.size()),
                                          sql.constData(), SQL_DIALECT_V6, nullptr)) {
        // Read the message before the rollback, which reuses the status vector.
        erro = erroIsc(st);
        isc_rollback_transaction(st, &tr);
    } else if (isc_commit_transaction(st, &tr)) {
        erro = erroIsc(st);
    }
    isc_detach_database(st, &db);
    if (!erro.isEmpty())
        throw TErroBanco(erro);
}

// An empty result also counts as 0, since an invalid value converts to 0.
int Contar(TKvConnection& c, const QString& sql) { return Valor(c, sql).toInt(); }
}

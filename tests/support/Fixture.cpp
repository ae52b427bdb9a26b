#include "Fixture.h"

#include <QUuid>

#include "uCp1252.h"
#include "uInstalacao.h"

namespace Teste {
std::string NomeModo(Modo m) { return m == Modo::Embutido ? "Embutido" : "Servidor"; }

bool ServidorDisponivel() { return !qEnvironmentVariableIsEmpty("GALVORA_TEST_SERVER"); }

QString PrefixoServidor() { return qEnvironmentVariable("GALVORA_TEST_SERVER") + u':'; }

QString SenhaServidor() { return qEnvironmentVariable("GALVORA_TEST_SERVER_PASSWORD"); }

QString Prefixo(Modo m) { return m == Modo::Servidor ? PrefixoServidor() : QString(); }

QString Senha(Modo m) { return m == Modo::Servidor ? SenhaServidor() : QString(); }

std::unique_ptr<TKvConnection> Conectar(const QString& local, const QString& senha)
{
    auto c = std::make_unique<TKvConnection>(QStringLiteral("teste_") +
                                             QUuid::createUuid().toString(QUuid::Id128));
    c->DatabaseName = local;
    c->Password = senha;
    c->Open();
    return c;
}

QVariant Valor(TKvConnection& c, const QString& sql)
{
    TKvQuery q(&c, sql);
    q.Open();
    if (q.IsEmpty())
        return {};
    return q.Linhas().first().value(0);
}

QString EmbaralharLocal(const QString& dir, const QString& local)
{
    TInstalacao inst = TInstalacao::Ler(dir);
    const QByteArray claro = local.toLatin1();
    QByteArray escuro;
    for (std::int32_t start = 1000;; ++start) {
        escuro.clear();
        std::uint32_t k = std::uint32_t(start);
        for (char ch : claro) {
            const unsigned char c = static_cast<unsigned char>(ch) ^ ((k >> 8) & 0xFF);
            escuro.append(char(c));
            k = (k + c) * std::uint32_t(inst.MultKey) + std::uint32_t(inst.AddKey);
        }
        if (Cp1252::todosAtribuidos(escuro) && !escuro.contains('\0')) {
            inst.StartKey = start;
            break;
        }
    }
    inst.Gravar(dir);
    return Cp1252::decode(escuro);
}

int Contar(TKvConnection& c, const QString& sql) { return Valor(c, sql).toInt(); }
}

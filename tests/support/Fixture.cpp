#include "Fixture.h"

#include <QUuid>

namespace Teste {
std::string NomeModo(Modo m) { return m == Modo::Embutido ? "Embutido" : "Servidor"; }

bool ServidorDisponivel() { return !qEnvironmentVariableIsEmpty("GALVORA_TEST_SERVER"); }

QString PrefixoServidor() { return qEnvironmentVariable("GALVORA_TEST_SERVER") + u':'; }

QString SenhaServidor() { return qEnvironmentVariable("GALVORA_TEST_SERVER_PASSWORD"); }

QString Prefixo(Modo m) { return m == Modo::Servidor ? PrefixoServidor() : QString(); }

QString Senha(Modo m) { return m == Modo::Servidor ? SenhaServidor() : QString(); }

std::unique_ptr<TKvConnection> Conectar(const QString &local, const QString &senha)
{
    auto c = std::make_unique<TKvConnection>(QStringLiteral("teste_") + QUuid::createUuid().toString(QUuid::Id128));
    c->DatabaseName = local;
    c->Password = senha;
    c->Open();
    return c;
}

QVariant Valor(TKvConnection &c, const QString &sql)
{
    TKvQuery q(&c, sql);
    q.Open();
    if (q.IsEmpty())
        return {};
    return q.Linhas().first().value(0);
}

int Contar(TKvConnection &c, const QString &sql) { return Valor(c, sql).toInt(); }
}

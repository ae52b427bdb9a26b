#pragma once
// Creation of new databases: the catalog's base tables, sequences and triggers (which the
// upgrade scripts then complete), and the ERP and access tables as far as the program uses them.
// Serves a real first install (galvora-admin init), the demo and the tests.
#include <QString>
#include <QStringList>

#include "uBanco.h"

namespace Esquema {
QStringList CatalogoBase();
QStringList ErpBase();
QStringList AcessoBase();

// Runs each statement on an open connection without hooks.
void Executar(TKvConnection& conexao, const QStringList& comandos);

// Creates the file at local and fills it with the statements (a plain path or host/port:path).
void CriarBanco(const QString& local, const QString& senha, const QStringList& comandos,
                const QString& charset = QStringLiteral("UTF8"));

// Checks that a database file on this machine holds every page the database uses (a file cut
// short by a failed copy or a full disk opens, and fails only where the missing pages are read).
// Answers "" when it does, or when the location is not a local Firebird 3/4 file it can read;
// otherwise the damage, in a sentence for the user.
QString ConferirArquivo(const QString& local);

struct TOpcoesInstalacao {
    int Chave = 1;
    QString Senha;    // password entry Chave (empty for embedded files)
    QString Prefixo;  // "" for embedded files, "127.0.0.1/PORT:" for a server
    // The databases' default character set: UTF8 for every installation this program makes;
    // NONE or WIN1252 to stand for a customer's databases in tests and benchmarks.
    QString Charset = QStringLiteral("UTF8");
};

// Creates DIR with catalogo.fdb, erp.fdb and acesso.fdb, Parametros.ini pointing at them
// and Instalacao.ini. DIR must not exist or be empty; throws std::runtime_error otherwise.
void CriarInstalacao(const QString& dir, const TOpcoesInstalacao& opcoes = {});
}

#pragma once
// Test fixtures on real Firebird databases: embedded files in a temporary folder, and the same
// through the private server the test command starts on 127.0.0.1 (GALVORA_TEST_SERVER).
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "uBanco.h"

namespace Teste {
enum class Modo { Embutido, Servidor };

std::string NomeModo(Modo m);
bool ServidorDisponivel();
QString PrefixoServidor();  // "127.0.0.1/PORT:"
QString SenhaServidor();

// Prefix and password for databases in the given mode.
QString Prefixo(Modo m);
QString Senha(Modo m);

// A connection opened on a database (no hooks), for checking results afterwards.
std::unique_ptr<TKvConnection> Conectar(const QString& local, const QString& senha);

// Scrambles a location as the ERP's own tool writes BD_PRINCIPAL, with the installation's
// multiplier and addend and a start key chosen so that every byte fits the WIN1252 column
// (Windows-1252 leaves five byte values unassigned). The chosen start key is written into
// DIR/Instalacao.ini; the scrambled text is returned as the column stores it.
QString EmbaralharLocal(const QString& dir, const QString& local);
// The same, but with a start key whose scrambled bytes include at least one of the five values
// Windows-1252 leaves unassigned (none is NUL or a quote); returns the bytes themselves.
QByteArray EmbaralharLocalNaoAtribuido(const QString& dir, const QString& local);

// Runs one statement given as bytes on a connection of its own opened with the character set
// charset ("WIN1252", "NONE", ...), as the legacy programs write: the bytes of text literals
// reach the database exactly as given.
void ExecutarComCharset(const QString& local, const QString& senha, const char* charset,
                        const QByteArray& sql);

// Runs a query with the given SQL and returns the first column of the first row (or invalid).
QVariant Valor(TKvConnection& c, const QString& sql);
int Contar(TKvConnection& c, const QString& sql);
}

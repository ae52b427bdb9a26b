#pragma once
// Texts as the ERP's own programs store them. Qt's Firebird driver talks UTF8 and decodes every
// text it reads as UTF-8, whatever ISC_DPB_LC_CTYPE says; a database created with the default
// character set NONE hands its bytes over untouched, and the ERP's Windows programs keep
// Windows-1252 bytes there. So the statements name the text columns whose bytes need reading,
// and this unit turns each name into what the column's declared character set asks for:
//
//   {{PA.DESC_PA}}             a column read in a select list (alias kept, or the column's name)
//   {{:DESCRICAO DESCRICAO_PG}} a parameter that goes into (or is compared with) that column
//   {{DESC_PP BYTES}}, {{:V DESC_PP BYTES}}  the same, one character a byte (ISO8859_1): what the
//                               trash keeps and puts back, byte for byte, whatever the bytes mean
//
// On a NONE column the value is converted by Firebird itself, as Windows-1252 (or the set
// [Banco] CharsetNone of Parametros.ini names): CAST(col AS VARCHAR(n) CHARACTER SET WIN1252)
// reads the bytes as their characters and CAST(:P AS ...) stores the characters as those bytes.
// Any other column is left to the driver, which transliterates correctly. A character the
// column's code page cannot hold is refused before anything is written, with its name.
//
// What a column is comes from the database's own catalogue (RDB$FIELDS), once per connection.
#include <QList>
#include <QPair>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

class QSqlQuery;

namespace TextoBanco {
using TParametros = QList<QPair<QString, QVariant>>;

// The character set the texts of NONE columns are read and written in. Empty sets it back to
// WIN1252. Throws TErroBanco for a text that can't be a character set's name.
void setCharsetNone(const QString& Nome);
QString CharsetNone();

// The statement as it runs on db, its marks resolved. Throws TErroBanco when the set named for
// NONE columns does not exist in that database.
QString Resolver(QSqlDatabase& db, const QString& Sql);

// Prepares Sql (marks resolved) on q, binds Parametros and checks every marked parameter's
// text against its column's code page. Throws TErroBanco; nothing is run.
void Preparar(QSqlQuery& q, QSqlDatabase& db, const QString& Sql, const TParametros& Parametros);

// The text is refused when a character has no place in the named character set (WIN1252 or
// ISO8859_1 are known here; others are left to the server). Throws TErroBanco naming it.
void VerificarTexto(const QString& Texto, const QString& Charset);

// What was learnt of a connection's database is forgotten (it was closed or opened elsewhere).
void Esquecer(const QString& Conexao);

// A table's columns in order, and those of them that are NONE text columns (read once per
// connection): what a copy names to keep those texts as their bytes.
struct TColunasTabela {
    QStringList Todas;
    QSet<QString> Nenhum;
};
TColunasTabela ColunasDe(QSqlDatabase& db, const QString& Tabela);

// A text as the bytes a NONE column keeps (one character a byte) and back, in the set for NONE.
QString Decodificar(const QByteArray& Bytes);

// A column's character set as declared ("NONE", "WIN1252", "UTF8"...), empty when db has no
// text column of that name. For tests and tools.
QString CharsetDaColuna(QSqlDatabase& db, const QString& Coluna);
}  // namespace TextoBanco

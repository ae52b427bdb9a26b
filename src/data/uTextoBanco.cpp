/*
 * Turns SQL with text marks between double braces into SQL the server can run, adding casts so
 * that text in columns of character set NONE is read and written in a chosen set. Preparar asks
 * for the resolved statement, checks the text values against the sets involved, then prepares and
 * binds. Resolving looks up the columns in the system tables once and keeps columns and finished
 * statements per connection name. One non-recursive mutex guards these caches and the chosen set,
 * so helpers that receive a TBanco run with it already held and must not call CharsetNone or
 * another function that locks it.
 */
#include "uTextoBanco.h"

#include "uBanco.h"
#include "uCp1252.h"
#include "uErroBanco.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <mutex>

using namespace Qt::Literals::StringLiterals;

namespace TextoBanco {
namespace {

// An empty Charset marks a name that was looked up and is no text column; keeping that answer
// avoids asking again.
struct TColuna {
    QString Charset;  // as declared (the database's default when the column names none)
    bool Char = false;
    int Tamanho = 0;  // in characters
};

// What the cache keeps per statement: the final SQL, plus the parameters whose values Preparar
// must check on each use, since values differ between runs.
struct TResolvido {
    QString Sql;
    QList<QPair<QString, QString>> Verificar;  // parameter (":NOME") -> character set
};

struct TBanco {
    QString CharsetNone;                     // the set this cache was made with
    bool CharsetConferido = false;           // the set exists in the database
    QHash<QString, TColuna> Colunas;         // upper-case column name -> what it is
    QHash<QString, TResolvido> Textos;       // statement -> as it runs
    QHash<QString, TColunasTabela> Tabelas;  // table -> its columns
};

// Built on first use, so it is ready even if another file's static initialisation calls in here.
std::mutex& Trava()
{
    static std::mutex m;
    return m;
}
QHash<QString, TBanco>& Bancos()
{
    static QHash<QString, TBanco> b;
    return b;
}
// The set in force now. Each TBanco remembers the one it was built with, and a difference between
// them makes Resolvido start over.
QString& Nenhum()
{
    static QString n = u"WIN1252"_s;
    return n;
}

// Accepts 1 to 31 characters: WIN1252 passes and WIN-1252 does not. The name is later joined into
// the SQL text, where it cannot be a parameter, so it has to be a plain identifier.
const QRegularExpression& NomeValido()
{
    static const QRegularExpression r(u"^[A-Z][A-Z0-9_]{0,30}$"_s);
    return r;
}

// Reads what the database declares for the named columns not known yet.
void Conhecer(QSqlDatabase& db, TBanco& b, const QStringList& Nomes)
{
    QStringList faltam;
    for (const QString& n : Nomes)
        if (!b.Colunas.contains(n) && !faltam.contains(n))
            faltam << n;
    if (faltam.isEmpty())
        return;
    // One parameter for each missing name: two missing columns give :C0,:C1 in the IN list.
    QStringList marcas;
    for (int i = 0; i < faltam.size(); ++i)
        marcas << u":C%1"_s.arg(i);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // The set is the column's own, else the database's default, else NONE. The left join keeps
    // columns without a set of their own, and the length falls back to the field length when no
    // character length is recorded.
    TKvConnection::Verificar(
        q, q.prepare(
               u"SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, "
               "COALESCE(F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_LENGTH), "
               "TRIM(COALESCE(CS.RDB$CHARACTER_SET_NAME, D.RDB$CHARACTER_SET_NAME, 'NONE')) "
               "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
               "CROSS JOIN RDB$DATABASE D "
               "LEFT JOIN RDB$CHARACTER_SETS CS ON CS.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID "
               "WHERE F.RDB$FIELD_TYPE IN (14, 37) AND RF.RDB$FIELD_NAME IN (%1)"_s.arg(marcas.join(u','))));
    for (int i = 0; i < faltam.size(); ++i)
        q.bindValue(marcas[i], faltam[i]);
    TKvConnection::Executar(q);
    // Entries must exist before the rows are read, because the loop below uses the result of find
    // without testing it.
    for (const QString& n : faltam)
        b.Colunas.insert(n, {});  // not a text column: left as it is
    while (q.next()) {
        const QString nome = q.value(0).toString();
        TColuna c{q.value(3).toString().toUpper(), q.value(1).toInt() == 14, q.value(2).toInt()};
        // For a name declared WIN1252 in one table and NONE in another, the entry ends as NONE
        // whichever row comes first; with no NONE among them, the first row stays.
        auto it = b.Colunas.find(nome);
        // A name in several tables: the NONE one decides, so its bytes are never misread.
        if (it->Charset.isEmpty() || c.Charset == u"NONE"_s)
            *it = c;
    }
    q.finish();
}

void ConferirCharset(QSqlDatabase& db, TBanco& b)
{
    // Called when an unmarked-as-bytes NONE column turns up, so a database without such columns is
    // not asked. The flag is set after success, so a failed check is repeated by the next
    // statement that needs it.
    if (b.CharsetConferido)
        return;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    TKvConnection::Verificar(
        q, q.prepare(u"SELECT 1 FROM RDB$CHARACTER_SETS WHERE RDB$CHARACTER_SET_NAME = :N"_s));
    q.bindValue(u":N"_s, b.CharsetNone);
    if (!TKvConnection::Executar(q, true))
        throw TErroBanco(u"O conjunto de caracteres \"%1\" indicado em Parametros.ini ([Banco] CharsetNone) "
                         "não existe no Firebird. Use, por exemplo, WIN1252."_s.arg(b.CharsetNone));
    q.finish();
    b.CharsetConferido = true;
}

bool Identificador(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

// The word after position i (skipping blanks), upper-case; empty at a symbol or the end.
QString ProximaPalavra(const QString& s, qsizetype i, QChar* simbolo)
{
    // The symbol is the first character that is not blank, even when it begins a word: before ",
    // B" it is a comma with an empty word, before " from T" it is f with the word FROM. A null
    // character means the end of the text.
    while (i < s.size() && s.at(i).isSpace())
        ++i;
    *simbolo = i < s.size() ? s.at(i) : QChar();
    qsizetype f = i;
    while (f < s.size() && Identificador(s.at(f)))
        ++f;
    return s.mid(i, f - i).toUpper();
}

// Whether the mark at i is an item of a select list (after SELECT, DISTINCT or a comma that
// is not inside a function's parentheses).
bool NaListaDoSelect(const QString& s, qsizetype i)
{
    qsizetype j = i - 1;
    while (j >= 0 && s.at(j).isSpace())
        --j;
    if (j < 0)
        return false;
    if (s.at(j) == u',') {
        // Walks back from the comma, pairing parentheses. In "F(A), {{B}}" the closing one raises
        // the level to 1 and the opening one brings it back to 0, so the answer is true; in "F(A,
        // {{B}})" the opening one is met at level 0, so the comma separates arguments and the
        // answer is false.
        int nivel = 0;
        for (qsizetype k = j - 1; k >= 0; --k) {
            if (s.at(k) == u')')
                ++nivel;
            else if (s.at(k) == u'(' && nivel-- == 0)
                return false;
        }
        return true;
    }
    // Without a comma, the word just before the mark decides: SELECT or DISTINCT qualify, whereas
    // WHERE or a symbol, which gives an empty word, do not.
    qsizetype f = j + 1;
    while (j >= 0 && Identificador(s.at(j)))
        --j;
    const QString palavra = s.mid(j + 1, f - j - 1).toUpper();
    return palavra == u"SELECT"_s || palavra == u"DISTINCT"_s;
}

// The column's type for a CAST, in Charset (the connection's when empty).
QString Tipo(const TColuna& c, const QString& Charset = {})
{
    // A CHAR column of 10 in WIN1252 gives CHAR(10) CHARACTER SET WIN1252. The minimum of 1 avoids
    // a declaration of length 0, which SQL rejects.
    const QString tipo = u"%1(%2)"_s.arg(c.Char ? u"CHAR"_s : u"VARCHAR"_s).arg(qMax(1, c.Tamanho));
    return Charset.isEmpty() ? tipo : tipo + u" CHARACTER SET "_s + Charset;
}

TResolvido ResolverEm(QSqlDatabase& db, TBanco& b, const QString& Sql)
{
    // First every column named, so that one look-up serves the statement.
    struct TMarca {
        // Inicio is the first opening brace and Fim the position just past the closing pair, so
        // the text between two marks runs from one Fim to the next Inicio. A mark uses either
        // Parametro or Expressao, not both.
        qsizetype Inicio, Fim;
        QString Expressao, Parametro, Coluna;
        bool Bytes = false;
    };
    QList<TMarca> marcas;
    QStringList nomes;
    for (qsizetype i = Sql.indexOf(u"{{"_s); i >= 0; i = Sql.indexOf(u"{{"_s, i)) {
        const qsizetype f = Sql.indexOf(u"}}"_s, i);
        if (f < 0)
            throw TErroBanco(u"Marca de texto sem fim na instrução: %1"_s.arg(Sql));
        TMarca m{i, f + 2, {}, {}, {}};
        // "{{:DESCRICAO DESCRICAO_MK}}" gives a parameter and its column; "{{M.NOME bytes}}" gives
        // the expression M.NOME, the column NOME and Bytes set.
        QStringList partes = Sql.mid(i + 2, f - i - 2).simplified().split(u' ');
        // BYTES counts as a keyword only after something else, so a column of that name can still
        // be marked alone.
        if (partes.size() > 1 && partes.last().compare(u"BYTES"_s, Qt::CaseInsensitive) == 0) {
            m.Bytes = true;
            partes.removeLast();
        }
        if (partes.value(0).startsWith(u':')) {
            if (partes.size() != 2)
                throw TErroBanco(u"Marca de parâmetro inválida na instrução: %1"_s.arg(Sql));
            m.Parametro = partes[0];
            m.Coluna = partes[1].toUpper();
        } else {
            if (partes.size() != 1)
                throw TErroBanco(u"Marca de coluna inválida na instrução: %1"_s.arg(Sql));
            m.Expressao = partes[0];
            // The table alias stays in the expression but is dropped from the look-up name, since
            // columns are cached by name alone.
            m.Coluna = partes[0].section(u'.', -1).toUpper();
        }
        nomes << m.Coluna;
        marcas << m;
        // Continues after the closing braces; the loop header has no step of its own.
        i = f + 2;
    }
    TResolvido r;
    if (marcas.isEmpty()) {
        r.Sql = Sql;
        return r;
    }
    Conhecer(db, b, nomes);
    qsizetype desde = 0;
    for (const TMarca& m : marcas) {
        r.Sql += Sql.mid(desde, m.Inicio - desde);
        desde = m.Fim;
        const TColuna c = b.Colunas.value(m.Coluna);
        const bool nenhum = c.Charset == u"NONE"_s;
        if (nenhum && !m.Bytes)
            ConferirCharset(db, b);
        // ISO 8859-1 pairs each byte with the character of the same number, so a BYTES mark
        // carries the stored bytes through unchanged. Other marks use the configured set, which is
        // why only they need the check above.
        const QString charset = m.Bytes ? u"ISO8859_1"_s : b.CharsetNone;
        if (!m.Parametro.isEmpty()) {
            // With WIN1252 in force, :DESCRICAO for a NONE column of VARCHAR(30) becomes
            // CAST(:DESCRICAO AS VARCHAR(30) CHARACTER SET WIN1252), and its value is listed for
            // checking. A column that is not text leaves the parameter bare.
            if (nenhum) {
                r.Sql += u"CAST(%1 AS %2)"_s.arg(m.Parametro, Tipo(c, charset));
                r.Verificar.append({m.Parametro.toUpper(), charset});
            } else if (c.Charset.isEmpty()) {
                r.Sql += m.Parametro;
            } else {
                // Typed as the column, so that it may stand in an expression ("|| '%'").
                r.Sql += u"CAST(%1 AS %2)"_s.arg(m.Parametro, Tipo(c));
                r.Verificar.append({m.Parametro.toUpper(), c.Charset});
            }
            continue;
        }
        // A column that declares its own set, or is not text, needs no cast when read.
        if (!nenhum) {
            r.Sql += m.Expressao;
            continue;
        }
        r.Sql += u"CAST(%1 AS %2)"_s.arg(m.Expressao, Tipo(c, charset));
        // A bare column in a select list keeps its name as the field's.
        QChar simbolo;
        // A cast leaves the field without the column's name, and callers fetch by name. In "SELECT
        // COD_MK, {{DESCRICAO_MK}}, TIPO_MK" the comma after the mark and the list before it lead
        // to AS DESCRICAO_MK; when an alias follows the mark, the next word is AS and nothing is
        // added.
        const QString depois = ProximaPalavra(Sql, m.Fim, &simbolo);
        if ((simbolo.isNull() || simbolo == u',' || depois == u"FROM"_s) && NaListaDoSelect(Sql, m.Inicio))
            r.Sql += u" AS "_s + m.Coluna;
    }
    // The text after the last mark, which the loop does not copy.
    r.Sql += Sql.mid(desde);
    return r;
}

TResolvido Resolvido(QSqlDatabase& db, const QString& Sql)
{
    // Statements without marks take neither the lock nor room in the cache.
    if (!Sql.contains(u"{{"_s))
        return {Sql, {}};
    std::lock_guard t(Trava());
    TBanco& b = Bancos()[db.connectionName()];
    // True for a new entry, whose set is still empty, and after setCharsetNone. The whole entry is
    // discarded, because its finished statements have the former set written into them.
    if (b.CharsetNone != Nenhum()) {
        b = TBanco{};
        b.CharsetNone = Nenhum();
    }
    auto it = b.Textos.constFind(Sql);
    if (it != b.Textos.constEnd())
        return *it;
    // The lock stays held during the look-up, so other threads wait and do not resolve the same
    // text twice. If this throws, the statement is not cached and the next call tries again.
    TResolvido r = ResolverEm(db, b, Sql);
    b.Textos.insert(Sql, r);
    return r;
}

QString NomeDoCaractere(QChar c)
{
    // At least four hexadecimal digits: é is shown with U+00E9, while a tab, which cannot be
    // printed, appears as U+0009 alone.
    const QString codigo = u"U+%1"_s.arg(uint(c.unicode()), 4, 16, QChar(u'0')).toUpper();
    if (c.isPrint() && !c.isSurrogate())
        return u"\"%1\" (%2)"_s.arg(QString(c), codigo);
    return codigo;
}
}  // namespace

void setCharsetNone(const QString& Nome)
{
    // Only the form of the name is judged here, as no database is at hand; whether the set exists
    // is found out by ConferirCharset. A blank name brings back WIN1252.
    const QString n = Nome.trimmed().toUpper();
    if (!n.isEmpty() && !NomeValido().match(n).hasMatch())
        throw TErroBanco(
            u"O valor \"%1\" de [Banco] CharsetNone em Parametros.ini não é o nome de um conjunto "
            "de caracteres do Firebird (por exemplo WIN1252)."_s.arg(Nome));
    std::lock_guard t(Trava());
    Nenhum() = n.isEmpty() ? u"WIN1252"_s : n;
}

QString CharsetNone()
{
    std::lock_guard t(Trava());
    return Nenhum();
}

QString Resolver(QSqlDatabase& db, const QString& Sql) { return Resolvido(db, Sql).Sql; }

void VerificarTexto(const QString& Texto, const QString& Charset)
{
    const QString cs = Charset.toUpper();
    const bool win1252 = cs == u"WIN1252"_s;
    // Text for other character sets is accepted without a check at this point.
    if (!win1252 && cs != u"ISO8859_1"_s)
        return;
    for (qsizetype i = 0; i < Texto.size(); ++i) {
        const QChar c = Texto.at(i);
        const char16_t u = c.unicode();
        // In ISO 8859-1 é (0xE9) fits and the euro sign (0x20AC) does not. In Windows-1252 codes
        // above 0xFF depend on the table alone, while those up to 0xFF must also be assigned
        // there.
        const bool cabe =
            win1252 ? Cp1252::representavel(c) && (u > 0xFF || Cp1252::atribuido(uchar(u))) : u <= 0xFF;
        if (cabe)
            continue;
        QString nome = NomeDoCaractere(c);
        // A character beyond U+FFFF occupies two units; they are joined so that the message names
        // the whole character: D83D and DE00 are reported as U+1F600.
        if (c.isHighSurrogate() && i + 1 < Texto.size()) {
            const QString par = Texto.mid(i, 2);
            nome = u"\"%1\" (U+%2)"_s.arg(par)
                       .arg(uint(QChar::surrogateToUcs4(c, Texto.at(i + 1))), 4, 16, QChar(u'0'))
                       .toUpper();
        }
        throw TErroBanco(u"O caractere %1 não pode ser gravado: o banco de dados guarda este texto em %2, "
                         "que não tem esse caractere. Troque-o por outro; nada foi gravado."_s.arg(
                             nome, win1252 ? u"Windows-1252"_s : u"ISO 8859-1"_s));
    }
}

void Preparar(QSqlQuery& q, QSqlDatabase& db, const QString& Sql, const TParametros& Parametros)
{
    // Values are checked before the statement is prepared, so an unsuitable character stops the
    // call before anything reaches the server.
    const TResolvido r = Resolvido(db, Sql);
    for (const auto& [parametro, charset] : r.Verificar)
        for (const auto& p : Parametros) {
            // Callers may give names with or without the colon and in either case; values that are
            // not QString, such as byte arrays, are not checked.
            const QString nome = p.first.startsWith(u':') ? p.first : u':' + p.first;
            if (nome.compare(parametro, Qt::CaseInsensitive) == 0 && p.second.typeId() == QMetaType::QString)
                VerificarTexto(p.second.toString(), charset);
        }
    TKvConnection::Verificar(q, q.prepare(r.Sql));
    // Binding follows prepare, since preparing a QSqlQuery clears earlier bindings.
    for (const auto& p : Parametros)
        q.bindValue(p.first.startsWith(u':') ? p.first : u':' + p.first, p.second);
}

void Esquecer(const QString& Conexao)
{
    // The caches know a connection only by its name, so a name reused for another database would
    // keep the old columns until it is forgotten here.
    std::lock_guard t(Trava());
    Bancos().remove(Conexao);
}

TColunasTabela ColunasDe(QSqlDatabase& db, const QString& Tabela)
{
    std::lock_guard t(Trava());
    TBanco& b = Bancos()[db.connectionName()];
    auto it = b.Tabelas.constFind(Tabela);
    if (it != b.Tabelas.constEnd())
        return *it;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // The second field is 1 for a text column whose set comes out as NONE, and the order is that
    // of the table's declaration. The table name is compared as given, without a change of case.
    TKvConnection::Verificar(
        q,
        q.prepare(u"SELECT TRIM(RF.RDB$FIELD_NAME), IIF(F.RDB$FIELD_TYPE IN (14, 37) AND "
                  "COALESCE(CS.RDB$CHARACTER_SET_NAME, D.RDB$CHARACTER_SET_NAME, 'NONE') = 'NONE', 1, 0) "
                  "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                  "CROSS JOIN RDB$DATABASE D "
                  "LEFT JOIN RDB$CHARACTER_SETS CS ON CS.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID "
                  "WHERE RF.RDB$RELATION_NAME = :T ORDER BY RF.RDB$FIELD_POSITION"_s));
    q.bindValue(u":T"_s, Tabela);
    TKvConnection::Executar(q);
    TColunasTabela r;
    while (q.next()) {
        r.Todas << q.value(0).toString();
        if (q.value(1).toInt() == 1)
            r.Nenhum.insert(r.Todas.last());
    }
    q.finish();
    // Stored even when no column was found, so an unknown table is not queried again while the
    // entry lasts.
    b.Tabelas.insert(Tabela, r);
    return r;
}

QString Decodificar(const QByteArray& Bytes)
{
    // Takes a copy and releases the lock, so decoding long texts does not hold up other threads.
    // Sets other than the ones tested below are read as Latin-1, one character per byte.
    const QString cs = CharsetNone();
    if (cs == u"WIN1252"_s)
        return Cp1252::decode(Bytes);
    if (cs == u"UTF8"_s || cs == u"UNICODE_FSS"_s)
        return QString::fromUtf8(Bytes);
    return QString::fromLatin1(Bytes);
}

QString CharsetDaColuna(QSqlDatabase& db, const QString& Coluna)
{
    std::lock_guard t(Trava());
    TBanco& b = Bancos()[db.connectionName()];
    // Cached names are upper-case, hence the conversion here and below. The answer is empty for a
    // column that is not text, and NONE as soon as one table declares the name so.
    Conhecer(db, b, {Coluna.toUpper()});
    return b.Colunas.value(Coluna.toUpper()).Charset;
}
}  // namespace TextoBanco

/*
 * Assembles a query text from a base statement, the criteria that are switched on and the values
 * given to [name] placeholders. prepareSQL drives the work: it copies the enabled criteria,
 * collects placeholder names, breaks the text around its main keywords, inserts the criteria as
 * lines and last of all swaps placeholders for values. The text moves between a list of lines and
 * one string, because markers are searched in the whole text while criteria are inserted by line.
 * setSQL and Loaded empty the parameter list, so values must be set after them and before
 * prepareSQL.
 */
#include "uKvSQLBuilder.h"

namespace {

// ASCII-only upper case keeps every position of the text valid in its upper-cased copy.
QString MaiusculasASCII(const QString& texto)
{
    QString resultado = texto;
    // QString::toUpper can lengthen a text ("ß" becomes "SS"), and an index found in the copy
    // would then miss its place in the original.
    for (QChar& c : resultado)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return resultado;
}

// Compares how many "(" and ")" stand before position ate. In "(SELECT A WHERE" the part before
// WHERE has one "(" and no ")", so the answer is false.
bool ParentesesEquilibrados(const QString& texto, qsizetype ate)
{
    const QStringView antes = QStringView(texto).left(ate);
    return antes.count(QLatin1Char('(')) == antes.count(QLatin1Char(')'));
}

const QString QuebraDeLinha = QStringLiteral("\r\n");

}  // namespace

// An unnamed item's text follows its position, so it changes when the collection renumbers after
// an insertion or deletion before it.
QString TKvCollectionItem::NomeOuPadrao(const QString& nome) const
{
    return nome.isEmpty() ? QStringLiteral("Item %1").arg(FIndex) : nome;
}

// FIndex is left alone: it belongs to the collection holding each item, so a copy keeps its own
// position.
void TCriterionItem::Assign(const TCriterionItem& outro)
{
    FName = outro.FName;
    FEnabled = outro.FEnabled;
    FCriterion = outro.FCriterion;
}

TCriterionItem* TCriteria::criterionByName(const QString& name) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Name().compare(name, Qt::CaseInsensitive) == 0)
            return Items(i);
    return nullptr;
}

void TStringParam::Assign(const TStringParam& outro)
{
    FName = outro.FName;
    FValue = outro.FValue;
}

int TStringParams::IndexOf(const QString& paramName) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Name().compare(paramName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// An unknown name makes IndexOf return -1, which Items turns into nullptr; callers must test the
// result.
TStringParam* TStringParams::ParamByName(const QString& name) const { return Items(IndexOf(name)); }

TKvSQLBuilder::TKvSQLBuilder(QObject* parent)
    : QObject(parent), FCriteria(std::make_unique<TCriteria>(this)),
      FStringParams(std::make_unique<TStringParams>(this))
{
}

TKvSQLBuilder::~TKvSQLBuilder() = default;

void TKvSQLBuilder::setSQL(const QStringList& sql)
{
    FStringParams->Clear();
    // Compared as joined text, so an entry "A CR LF B" equals the two entries A and B, and the
    // list already held stays.
    if (LinhasParaTexto(sql) != LinhasParaTexto(FSQL))
        FSQL = sql;
    fetchAllStringParams();
}

// A null argument becomes an empty collection, so FCriteria is never null and the other methods
// use it unchecked. Pointers obtained earlier from Criteria() die with the old collection.
void TKvSQLBuilder::setCriteria(std::unique_ptr<TCriteria> criteria)
{
    FCriteria = criteria ? std::move(criteria) : std::make_unique<TCriteria>();
    FCriteria->setOwner(this);
}

QString TKvSQLBuilder::PreparedSQLText() const { return LinhasParaTexto(FPreparedSQL); }

void TKvSQLBuilder::Loaded()
{
    FStringParams->Clear();
    fetchAllStringParams();
}

void TKvSQLBuilder::fetchStringParams(const QString& texto)
{
    // Takes the text between each "[" and the next "]", then resumes after that "]". "A=[X] AND
    // B=[Y]" yields X and Y; a "[" that is never closed ends the scan.
    for (qsizetype abre = texto.indexOf(QLatin1Char('[')); abre >= 0;) {
        const qsizetype fecha = texto.indexOf(QLatin1Char(']'), abre + 1);
        if (fecha < 0)
            break;
        const QString nome = texto.mid(abre + 1, fecha - abre - 1);
        if (FStringParams->IndexOf(nome) == -1)
            FStringParams->Add()->setName(nome);
        abre = texto.indexOf(QLatin1Char('['), fecha + 1);
    }
}

// Clears nothing, so parameters already collected keep their values when it runs again.
void TKvSQLBuilder::fetchAllStringParams()
{
    fetchStringParams(LinhasParaTexto(FSQL));
    for (int i = 0; i < FCriteria->Count(); ++i)
        fetchStringParams(FCriteria->Items(i)->Criterion());
}

TCriterionItem* TKvSQLBuilder::getCriterion(const QString& name) const
{
    return FCriteria->criterionByName(name);
}

void TKvSQLBuilder::setCriterion(const QString& name, const TCriterionItem& value)
{
    if (TCriterionItem* criterio = FCriteria->criterionByName(name))
        criterio->Assign(value);
}

// The result holds copies numbered from 0, owned by the caller; changing them does not touch
// FCriteria.
std::unique_ptr<TCriteria> TKvSQLBuilder::enabledCriteria() const
{
    auto habilitados = std::make_unique<TCriteria>(const_cast<TKvSQLBuilder*>(this));
    for (int i = 0; i < FCriteria->Count(); ++i)
        if (FCriteria->Items(i)->Enabled())
            habilitados->Add()->Assign(*FCriteria->Items(i));
    return habilitados;
}

int TKvSQLBuilder::findKeywordLine(const QStringList& lines, const QString& keyword)
{
    const QString chave = MaiusculasASCII(keyword);
    int resultado = -1;
    for (int i = 0; i < lines.size(); ++i) {
        // Only the first occurrence on each line is examined.
        const qsizetype p = MaiusculasASCII(lines[i]).indexOf(chave);
        if (p < 0)
            continue;
        resultado = i;
        if (!ParentesesEquilibrados(lines[i], p))
            resultado = -1;
    }
    return resultado;
}

QString TKvSQLBuilder::normalizeKeyword(const QString& text, const QString& keyword)
{
    const QString chave = MaiusculasASCII(keyword);
    QString resultado = text;
    const qsizetype marcador = MaiusculasASCII(text).indexOf(QLatin1Char('{') + chave + QLatin1Char('}'));
    // The 2 counts the braces: {WHERE} has 7 characters, the keyword 5. The break goes after the
    // keyword, so whatever followed the marker starts a new line.
    if (marcador >= 0)
        return resultado.replace(marcador, keyword.size() + 2, keyword + QuebraDeLinha);
    // In "SELECT A FROM T WHERE B=1" the keyword is at 16 and the break goes in there. A keyword
    // already starting a line just gets an empty line before it.
    const qsizetype p = text.indexOf(chave);
    if (p >= 0 && ParentesesEquilibrados(text, p))
        resultado.insert(p, QuebraDeLinha);
    return resultado;
}

QString TKvSQLBuilder::LinhasParaTexto(const QStringList& linhas)
{
    QString texto;
    for (const QString& linha : linhas)
        texto += linha + QuebraDeLinha;
    return texto;
}

QStringList TKvSQLBuilder::TextoParaLinhas(const QString& texto)
{
    QStringList linhas;
    qsizetype inicio = 0;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        linhas << texto.mid(inicio, i - inicio);
        // CR LF is one break; without this skip its LF would add an empty line.
        if (c == QLatin1Char('\r') && i + 1 < texto.size() && texto[i + 1] == QLatin1Char('\n'))
            ++i;
        inicio = i + 1;
    }
    // Only text after the last break is left here, so the result of LinhasParaTexto splits back
    // into the same lines, as long as none contained a break.
    if (inicio < texto.size())
        linhas << texto.mid(inicio);
    return linhas;
}

// One pass from left to right: a value put in is never searched again, so text a user typed into one
// placeholder cannot be taken for another placeholder. Names match in their exact letter case.
QString TKvSQLBuilder::SubstituirMarcadores(const QString& texto) const
{
    QString resultado;
    resultado.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size();) {
        bool trocou = false;
        if (texto[i] == QLatin1Char('[')) {
            for (int k = 0; k < FStringParams->Count() && !trocou; ++k) {
                const TStringParam* parametro = FStringParams->Items(k);
                // The closing bracket is part of what is compared, so [A] cannot match the start
                // of [AB].
                const QString marcador = QLatin1Char('[') + parametro->Name() + QLatin1Char(']');
                if (QStringView(texto).mid(i).startsWith(marcador)) {
                    resultado += parametro->Value();
                    i += marcador.size();
                    trocou = true;
                }
            }
        }
        // A "[" that opens no collected placeholder is copied like any other character.
        if (!trocou)
            resultado += texto[i++];
    }
    return resultado;
}

void TKvSQLBuilder::prepareSQL()
{
    const std::unique_ptr<TCriteria> habilitados = enabledCriteria();
    // Criteria may have gained placeholders since the last collection; new ones are added here and
    // existing values stay.
    fetchAllStringParams();
    // Works on a copy, so preparing again with other criteria enabled starts from the untouched
    // base statement.
    FPreparedSQL = FSQL;

    const int n = habilitados->Count();
    if (n > 0) {
        QString texto = LinhasParaTexto(FPreparedSQL);
        for (const char* chave : {"WHERE", "GROUP BY", "ORDER BY"})
            texto = normalizeKeyword(texto, QLatin1String(chave));
        FPreparedSQL = TextoParaLinhas(texto);

        int i;
        if (!texto.contains(QLatin1String("WHERE"))) {
            // SQL wants WHERE ahead of GROUP BY and ORDER BY, so the new line goes before the
            // first of these found, in that order, or at the end.
            i = findKeywordLine(FPreparedSQL, QStringLiteral("GROUP BY"));
            if (i == -1)
                i = findKeywordLine(FPreparedSQL, QStringLiteral("ORDER BY"));
            if (i == -1)
                i = FPreparedSQL.size();
            // The increment leaves i on the line after WHERE, where the first criterion belongs.
            FPreparedSQL.insert(i++, QStringLiteral("WHERE"));
        } else {
            // A statement with its own WHERE: the criteria follow the line that holds it.
            i = findKeywordLine(FPreparedSQL, QStringLiteral("WHERE")) + 1;
        }
        // Moving i along keeps the criteria in order. With three of them, the first two lines end
        // in AND and the third does not.
        for (int k = 0; k < n; ++k)
            FPreparedSQL.insert(i++, QStringLiteral("       ") + habilitados->Items(k)->Criterion() +
                                         (k < n - 1 ? QStringLiteral(" AND ") : QString()));
    }

    // Done last so that placeholders inside criteria are replaced too; splitting again turns a
    // value that contains line breaks into separate lines.
    FPreparedSQL = TextoParaLinhas(SubstituirMarcadores(LinhasParaTexto(FPreparedSQL)));
}

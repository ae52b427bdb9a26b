// TKvSQLBuilder: criteria, placeholders, clause markers and the prepared statement.
#include "uKvSQLBuilder.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <ostream>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// One criterion as test data. The texto may hold [NAME] placeholders, which are collected even
// when habilitado is false, though the text itself then stays out of the WHERE clause.
struct Criterio {
    const char* nome;
    const char* texto;
    bool habilitado;
};

// A placeholder name and the text to put in its place. The value goes in exactly as given, so a
// quote must already be doubled here, as in O''BRIEN.
struct Valor {
    const char* nome;
    const char* valor;
};

void Montar(TKvSQLBuilder& builder, const QStringList& sql, const std::vector<Criterio>& criterios)
{
    for (const Criterio& c : criterios) {
        TCriterionItem* item = builder.Criteria()->Add();
        item->setName(QString::fromUtf8(c.nome));
        item->setCriterion(QString::fromUtf8(c.texto));
        item->setEnabled(c.habilitado);
    }
    // Comes after the criteria because setSQL collects the placeholders of both the statement and
    // the criteria present at that moment. Set earlier, it would miss those in the criteria, and
    // Atribuir would not find their parameters before prepareSQL.
    builder.setSQL(sql);
}

void Atribuir(TKvSQLBuilder& builder, const std::vector<Valor>& valores)
{
    for (const Valor& v : valores) {
        TStringParam* parametro = builder.StringParams()->ParamByName(QString::fromUtf8(v.nome));
        // A failed ASSERT leaves this helper only, and the calling test goes on with the remaining
        // values unset. The message names the placeholder that was not collected.
        ASSERT_NE(parametro, nullptr) << v.nome;
        parametro->setValue(QString::fromUtf8(v.valor));
    }
}

// Turns the lines into one text so that a failure shows both statements whole. Empty lines remain
// visible as two separators in a row.
QString Juntar(const QStringList& linhas) { return linhas.join(QStringLiteral(" / ")); }

TEST(TKvSQLBuilder, WorkedExample)
{
    TKvSQLBuilder builder;
    Montar(
        builder, {u"SELECT"_s, u"COD_PR"_s, u"FROM"_s, u"PRODUTO PR"_s, u"ORDER BY"_s, u"COD_PR"_s},
        {{"BLOQUEIO", "PR.BLOQUEIO_PR = 'N'", true}, {"DESCRICAO", "PR.DESC_PR LIKE '[DESCRICAO]%'", true}});
    Atribuir(builder, {{"DESCRICAO", "BOTA"}});
    builder.prepareSQL();
    // The WHERE block goes in front of the ORDER BY line. Each criterion is indented by seven
    // spaces, and each but the last ends in " AND " with its trailing space. The empty line before
    // WHERE comes from the line break put in front of the ORDER BY keyword, which here already
    // started a line.
    EXPECT_EQ(builder.PreparedSQL(),
              QStringList({u"SELECT"_s, u"COD_PR"_s, u"FROM"_s, u"PRODUTO PR"_s, u""_s, u"WHERE"_s,
                           u"       PR.BLOQUEIO_PR = 'N' AND "_s, u"       PR.DESC_PR LIKE 'BOTA%'"_s,
                           u"ORDER BY"_s, u"COD_PR"_s}));
    // The text form ends each line with CR LF, including the last one.
    EXPECT_EQ(builder.PreparedSQLText(),
              u"SELECT\r\nCOD_PR\r\nFROM\r\nPRODUTO PR\r\n\r\nWHERE\r\n       PR.BLOQUEIO_PR = 'N' AND \r\n"
              "       PR.DESC_PR LIKE 'BOTA%'\r\nORDER BY\r\nCOD_PR\r\n"_s);
    // The base statement is untouched and a second run gives the same text.
    EXPECT_EQ(builder.SQL().size(), 6);
    // If the second run started from the prepared lines and not from the base statement, a second
    // WHERE block would push the count above ten.
    builder.prepareSQL();
    EXPECT_EQ(builder.PreparedSQL().size(), 10);
}

struct CasoPreparo {
    // Also used as the test's name, so it must be unique and made of letters, digits or
    // underscores, as GoogleTest requires.
    const char* nome;
    QStringList sql;
    std::vector<Criterio> criterios;
    // A name is looked up without regard to case, but the replacement touches just the spelling
    // that was collected first: after [Linha], a later [LINHA] stays in the text.
    std::vector<Valor> valores;
    // Compared line by line, with empty lines counting as lines.
    QStringList esperado;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name; without it, it
// would fall back on a dump of the struct's bytes.
void PrintTo(const CasoPreparo& caso, std::ostream* saida) { *saida << caso.nome; }

class Preparo : public ::testing::TestWithParam<CasoPreparo> {};

TEST_P(Preparo, BuildsTheStatement)
{
    // The order matters: Montar creates the parameters, Atribuir fills them, and prepareSQL uses
    // both. Values given before Montar would have no parameter to go to.
    const CasoPreparo& caso = GetParam();
    TKvSQLBuilder builder;
    Montar(builder, caso.sql, caso.criterios);
    Atribuir(builder, caso.valores);
    builder.prepareSQL();
    EXPECT_EQ(Juntar(builder.PreparedSQL()), Juntar(caso.esperado));
}

// Where the empty lines come from: an upper-case clause keyword outside parentheses gets a line
// break before it, even at the start of a line, so "GROUP BY" on its own line leaves an empty line
// above. A lower-case keyword gets none, yet still marks where WHERE goes. A {WHERE} marker
// becomes the keyword plus a break, and the criteria go right below it; its break and the one
// before ORDER BY then leave two empty lines. With no criterion enabled, no WHERE is added and the
// lines keep their shape.
const CasoPreparo CasosPreparo[] = {
    {"NoCriterionEnabledOnlyReplacesPlaceholders",
     {u"SELECT COD_PR FROM PRODUTO"_s, u"WHERE LINHA_PR = '[LINHA]' ORDER BY [ORDEM]"_s},
     {{"MARCA", "MARCA_PR = '[MARCA]'", false}},
     {{"LINHA", "01"}, {"ORDEM", "COD_PR"}},
     {u"SELECT COD_PR FROM PRODUTO"_s, u"WHERE LINHA_PR = '01' ORDER BY COD_PR"_s}},
    {"WithoutGroupOrOrderByWhereGoesAtTheEnd",
     {u"SELECT COD_PR"_s, u"FROM PRODUTO"_s},
     {{"A", "A = 1", true}, {"B", "B = 2", false}, {"C", "C = 3", true}},
     {},
     {u"SELECT COD_PR"_s, u"FROM PRODUTO"_s, u"WHERE"_s, u"       A = 1 AND "_s, u"       C = 3"_s}},
    {"WhereGoesBeforeGroupBy",
     {u"SELECT LINHA_PR, COUNT(*)"_s, u"FROM PRODUTO"_s, u"GROUP BY LINHA_PR"_s, u"ORDER BY 2"_s},
     {{"A", "A = 1", true}},
     {},
     {u"SELECT LINHA_PR, COUNT(*)"_s, u"FROM PRODUTO"_s, u""_s, u"WHERE"_s, u"       A = 1"_s,
      u"GROUP BY LINHA_PR"_s, u""_s, u"ORDER BY 2"_s}},
    {"KeywordInsideALineIsMovedToALineStart",
     {u"SELECT COD_PR FROM PRODUTO ORDER BY COD_PR"_s},
     {{"A", "A = 1", true}},
     {},
     {u"SELECT COD_PR FROM PRODUTO "_s, u"WHERE"_s, u"       A = 1"_s, u"ORDER BY COD_PR"_s}},
    {"LowerCaseKeywordStaysButCountsForTheInsertionLine",
     {u"select cod_pr from produto"_s, u"order by cod_pr"_s},
     {{"A", "A = 1", true}},
     {},
     {u"select cod_pr from produto"_s, u"WHERE"_s, u"       A = 1"_s, u"order by cod_pr"_s}},
    {"LowerCaseKeywordInsideALineMisplacesWhere",
     {u"select cod_pr from produto order by cod_pr"_s},
     {{"A", "A = 1", true}},
     {},
     {u"WHERE"_s, u"       A = 1"_s, u"select cod_pr from produto order by cod_pr"_s}},
    {"OrderByMarkerBecomesTheKeywordAndALineBreak",
     {u"SELECT A, (SELECT FIRST 1 B FROM U ORDER BY B) AS B"_s, u"FROM T"_s, u"{order by} A"_s},
     {{"A", "A = 1", true}},
     {},
     {u"SELECT A, (SELECT FIRST 1 B FROM U ORDER BY B) AS B"_s, u"FROM T"_s, u"WHERE"_s, u"       A = 1"_s,
      u"ORDER BY"_s, u" A"_s}},
    {"KeywordInsideParenthesesStaysWhereItIs",
     {u"SELECT A, (SELECT FIRST 1 B FROM U ORDER BY B) AS B FROM T"_s},
     {{"A", "A = 1", true}},
     {},
     {u"SELECT A, (SELECT FIRST 1 B FROM U ORDER BY B) AS B FROM T"_s, u"WHERE"_s, u"       A = 1"_s}},
    {"WhereMarkerTakesTheCriteriaRightAfterIt",
     {u"SELECT A FROM T"_s, u"{WHERE}"_s, u"ORDER BY A"_s},
     {{"A", "A = 1", true}, {"B", "B = 2", true}},
     {},
     {u"SELECT A FROM T"_s, u"WHERE"_s, u"       A = 1 AND "_s, u"       B = 2"_s, u""_s, u""_s,
      u"ORDER BY A"_s}},
    {"PlaceholderInTwoLetterCasesOnlyFirstFormReplaced",
     {u"SELECT A FROM T"_s},
     {{"L1", "L1 = '[Linha]'", true}, {"L2", "L2 = '[LINHA]'", true}},
     {{"LINHA", "05"}},
     {u"SELECT A FROM T"_s, u"WHERE"_s, u"       L1 = '05' AND "_s, u"       L2 = '[LINHA]'"_s}},
    {"EmptyValueIsReplacedByEmptyText",
     {u"SELECT A FROM T"_s},
     {{"D", "D LIKE '[DESCRICAO]%'", true}},
     {},
     {u"SELECT A FROM T"_s, u"WHERE"_s, u"       D LIKE '%'"_s}},
    {"ValuesAreInsertedExactlyAndNeverSearchedAgain",
     {u"SELECT A FROM T"_s},
     {{"D", "D LIKE '[DESCRICAO]%'", true}, {"C", "C = '[COLECAO]'", true}},
     {{"DESCRICAO", "O''BRIEN [COLECAO]"}, {"COLECAO", "03"}},
     {u"SELECT A FROM T"_s, u"WHERE"_s, u"       D LIKE 'O''BRIEN [COLECAO]%' AND "_s, u"       C = '03'"_s}},
    {"NamedParametersPassThroughForBinding",
     {u"SELECT A FROM T"_s},
     {{"D", "PR.DESC_PR LIKE :DESCRICAO", true}},
     {},
     {u"SELECT A FROM T"_s, u"WHERE"_s, u"       PR.DESC_PR LIKE :DESCRICAO"_s}},
    {"ValueWithLineBreakSplitsTheLine",
     {u"SELECT A FROM T [X]"_s},
     {},
     {{"X", "ORDER BY\nA"}},
     {u"SELECT A FROM T ORDER BY"_s, u"A"_s}},
};

INSTANTIATE_TEST_SUITE_P(TKvSQLBuilder, Preparo, ::testing::ValuesIn(CasosPreparo),
                         [](const auto& caso) { return std::string(caso.param.nome); });

TEST(TKvSQLBuilder, NormalizeKeyword)
{
    struct Caso {
        const char* texto;
        const char* chave;
        const char* esperado;
    };
    // Upper-case keywords outside parentheses get a CR LF in front. A marker in braces, in any
    // letter case, wins over a plain keyword: it becomes the upper-case keyword with the CR LF
    // behind it, and the later plain WHERE in the third case is left alone. In the fourth case the
    // first WHERE lies inside parentheses, and the text comes back unchanged although a second one
    // follows outside. Parentheses closed before the keyword do not hold it back.
    for (const Caso& caso : {
             Caso{"SELECT A FROM T ORDER BY A", "ORDER BY", "SELECT A FROM T \r\nORDER BY A"},
             Caso{"SELECT A FROM T {Order By} A", "ORDER BY", "SELECT A FROM T ORDER BY\r\n A"},
             Caso{"X {WHERE} Y WHERE Z", "WHERE", "X WHERE\r\n Y WHERE Z"},
             Caso{"SELECT (A WHERE B) WHERE C", "WHERE", "SELECT (A WHERE B) WHERE C"},
             Caso{"SELECT (A) WHERE C", "WHERE", "SELECT (A) \r\nWHERE C"},
             Caso{"select a where b WHERE c", "WHERE", "select a where b \r\nWHERE c"},
             Caso{"select a where b", "WHERE", "select a where b"},
             Caso{"NOWHERE", "WHERE", "NO\r\nWHERE"},
         }) {
        EXPECT_EQ(
            TKvSQLBuilder::normalizeKeyword(QString::fromUtf8(caso.texto), QString::fromUtf8(caso.chave)),
            QString::fromUtf8(caso.esperado))
            << caso.texto;
    }
}

TEST(TKvSQLBuilder, FindKeywordLine)
{
    // Line numbers start at 0 and letter case is ignored in the lines as well as in the keyword.
    EXPECT_EQ(TKvSQLBuilder::findKeywordLine({u"SELECT"_s, u"FROM T"_s, u"order by A"_s}, u"ORDER BY"_s), 2);
    // With several matches the last line wins: 2 here, not 0.
    EXPECT_EQ(TKvSQLBuilder::findKeywordLine({u"ORDER BY A"_s, u"X"_s, u"ORDER BY B"_s}, u"order by"_s), 2);
    // -1 means that no line was found, the case in which prepareSQL puts WHERE at the end.
    EXPECT_EQ(TKvSQLBuilder::findKeywordLine({u"SELECT"_s}, u"ORDER BY"_s), -1);
    // The last line holding the keyword decides, even when it lies inside parentheses.
    EXPECT_EQ(TKvSQLBuilder::findKeywordLine({u"ORDER BY A"_s, u"(SELECT B ORDER BY B)"_s}, u"ORDER BY"_s),
              -1);
    // A sub-select whose parenthesis opened on an earlier line is not seen.
    EXPECT_EQ(
        TKvSQLBuilder::findKeywordLine(
            {u"SELECT A, (SELECT FIRST 1 B FROM U"_s, u"ORDER BY B) AS B"_s, u"FROM T"_s}, u"ORDER BY"_s),
        1);
}

TEST(TKvSQLBuilder, PlaceholderCollection)
{
    TKvSQLBuilder builder;
    // The statement is scanned as one text with CR LF between its lines, then the criteria. Names
    // that differ just in case count once and keep the first spelling, so [B] adds nothing after
    // [b], nor [a] after [A]. [D] is collected although its criterion is off, and [] gives a
    // parameter with an empty name.
    Montar(builder, {u"SELECT [A], [b] FROM T [B] ["_s, u"WHERE X = ']' [C"_s},
           {{"OFF", "Y = '[D]' AND Z = '[a]'", false}, {"ON", "[]", true}});
    QStringList nomes;
    for (int i = 0; i < builder.StringParams()->Count(); ++i)
        nomes << builder.StringParams()->Items(i)->Name();
    // The "[" at the end of the first line pairs with the "]" on the second; "[C" has no "]".
    EXPECT_EQ(nomes, QStringList({u"A"_s, u"b"_s, u"\r\nWHERE X = '"_s, u"D"_s, u""_s}));
}

TEST(TKvSQLBuilder, ValuesSurviveCollectionButNotANewStatement)
{
    TKvSQLBuilder builder;
    Montar(builder, {u"SELECT A FROM T WHERE A = '[A]'"_s}, {});
    Atribuir(builder, {{"A", "1"}});
    // Added after setSQL, so [B] has no parameter yet; adding or editing a criterion does not
    // collect by itself.
    builder.Criteria()->Add()->setCriterion(u"B = '[B]'"_s);
    builder.prepareSQL();  // collects [B] and keeps A's value
    EXPECT_EQ(builder.StringParams()->Count(), 2);
    EXPECT_EQ(builder.StringParams()->ParamByName(u"a"_s)->Value(), u"1"_s);
    // Collects from scratch, so the parameter A exists again but its value is gone, unlike in
    // prepareSQL, which keeps known values.
    builder.Loaded();
    EXPECT_EQ(builder.StringParams()->ParamByName(u"A"_s)->Value(), u""_s);
    Atribuir(builder, {{"A", "2"}});
    // Values are dropped even when the lines are equal, so a caller has to assign them after each
    // setSQL.
    builder.setSQL(builder.SQL());  // same text: lines kept, placeholders collected anew
    EXPECT_EQ(builder.StringParams()->ParamByName(u"A"_s)->Value(), u""_s);
    builder.setSQL({u"SELECT [Z]"_s});
    // The two are Z, from the new statement, and B, from the criterion that is still in the
    // collection. Z comes first because the statement is scanned before the criteria, and A is no
    // longer mentioned anywhere.
    EXPECT_EQ(builder.StringParams()->Count(), 2);
    EXPECT_EQ(builder.StringParams()->IndexOf(u"z"_s), 0);
    EXPECT_EQ(builder.StringParams()->IndexOf(u"A"_s), -1);
}

TEST(TKvSQLBuilder, CriteriaCollection)
{
    TKvSQLBuilder builder;
    TCriteria* criterios = builder.Criteria();
    EXPECT_EQ(criterios->Owner(), &builder);
    TCriterionItem* a = criterios->Add();
    // The spaces around the name are trimmed on setting, so the lookups further down find it as
    // Linha.
    a->setName(u"  Linha  "_s);
    a->setCriterion(u"L = 1"_s);
    // Inserting at 0 moves the first item to index 1 and leaves the pointer a valid. New items
    // start enabled and, while unnamed, show "Item" and their index.
    TCriterionItem* b = criterios->Insert(0);
    EXPECT_TRUE(b->Enabled());
    EXPECT_EQ(a->Name(), u"Linha"_s);
    EXPECT_EQ(a->Index(), 1);
    EXPECT_EQ(b->DisplayName(), u"Item 0"_s);
    EXPECT_EQ(a->DisplayName(), u"Linha"_s);
    EXPECT_EQ(builder.getCriterion(u"LINHA"_s), a);
    EXPECT_EQ(builder.getCriterion(u"Marca"_s), nullptr);

    // Stands alone, outside a collection, and serves as a source to copy from.
    TCriterionItem modelo;
    modelo.setName(u"Marca"_s);
    modelo.setCriterion(u"M = 2"_s);
    modelo.setEnabled(false);
    // Copies name, text and enabled state into the item already at index 0. The item object stays
    // the same, so pointers to it remain usable.
    criterios->setItems(0, modelo);
    EXPECT_EQ(criterios->Items(0), b);
    EXPECT_EQ(b->Name(), u"Marca"_s);
    EXPECT_FALSE(b->Enabled());
    // Finds the item by name without regard to case and copies modelo into it.
    builder.setCriterion(u"linha"_s, modelo);
    EXPECT_EQ(a->Criterion(), u"M = 2"_s);
    builder.setCriterion(u"Inexistente"_s, modelo);  // nothing to copy into: nothing happens
    EXPECT_EQ(criterios->Count(), 2);

    // The item at index 0 took the disabled state from modelo, so with this one switched on
    // exactly one of the two counts as enabled.
    a->setEnabled(true);
    // The caller owns the returned collection, and its items are copies: changing one must not
    // reach the builder's own criteria, as the last check of this part shows.
    const std::unique_ptr<TCriteria> habilitados = builder.enabledCriteria();
    ASSERT_EQ(habilitados->Count(), 1);
    EXPECT_NE(habilitados->Items(0), a);
    habilitados->Items(0)->setCriterion(u"alterado"_s);
    EXPECT_EQ(a->Criterion(), u"M = 2"_s);

    auto outros = std::make_unique<TCriteria>();
    outros->Add()->setCriterion(u"N = '[N]'"_s);
    // Ownership passes to the builder, which becomes the Owner of the new collection. From here on
    // the test asks builder.Criteria() again and no longer uses the criterios pointer taken at the
    // start.
    builder.setCriteria(std::move(outros));
    EXPECT_EQ(builder.Criteria()->Owner(), &builder);
    EXPECT_EQ(builder.Criteria()->Count(), 1);
    // Null is accepted and means no criteria: the builder still has a collection afterwards, an
    // empty one.
    builder.setCriteria(nullptr);
    EXPECT_EQ(builder.Criteria()->Count(), 0);
}

TEST(TKvSQLBuilder, StringParamsCollection)
{
    TStringParams parametros;
    parametros.Add()->setName(u"LINHA"_s);
    // Inserted in front, so LINHA moves to index 1. Lookups by name ignore case.
    parametros.Insert(0)->setName(u"Marca"_s);
    EXPECT_EQ(parametros.IndexOf(u"linha"_s), 1);
    EXPECT_EQ(parametros.ParamByName(u"MARCA"_s), parametros.Items(0));
    EXPECT_EQ(parametros.ParamByName(u"GRUPO"_s), nullptr);
    TStringParam modelo;
    modelo.setName(u"GRUPO"_s);
    modelo.setValue(u"06"_s);
    // Overwrites LINHA at index 1 with the name and value of modelo; the item keeps its own index.
    parametros.setItems(1, modelo);
    EXPECT_EQ(parametros.Items(1)->Value(), u"06"_s);
    EXPECT_EQ(parametros.Items(1)->Index(), 1);
    parametros.Add();
    EXPECT_EQ(parametros.Items(2)->DisplayName(), u"Item 2"_s);
}

TEST(TKvSQLBuilder, TextAndLines)
{
    // CR LF, LF and CR each end a line, and CR LF counts as one break, not two. The break at the
    // end of the text does not add an empty fifth line.
    EXPECT_EQ(TKvSQLBuilder::TextoParaLinhas(u"A\r\nB\nC\rD\r\n"_s),
              QStringList({u"A"_s, u"B"_s, u"C"_s, u"D"_s}));
    // An empty line in the middle is kept, unlike the end of the text, where a break just closes
    // the last line.
    EXPECT_EQ(TKvSQLBuilder::TextoParaLinhas(u"A\r\n\r\nB"_s), QStringList({u"A"_s, u""_s, u"B"_s}));
    // Empty text gives no lines at all, not a single empty one.
    EXPECT_EQ(TKvSQLBuilder::TextoParaLinhas(u""_s), QStringList());
    // Each line gets its CR LF, also the empty last one, so converting this text back gives the
    // same two lines.
    EXPECT_EQ(TKvSQLBuilder::LinhasParaTexto({u"A"_s, u""_s}), u"A\r\n\r\n"_s);
}

}  // namespace

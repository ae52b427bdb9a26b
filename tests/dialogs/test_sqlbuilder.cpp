// TKvSQLBuilder: criteria, placeholders, clause markers and the prepared statement.
#include "uKvSQLBuilder.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <ostream>
#include <vector>

namespace {

struct Criterio {
    const char* nome;
    const char* texto;
    bool habilitado;
};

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
    builder.setSQL(sql);
}

void Atribuir(TKvSQLBuilder& builder, const std::vector<Valor>& valores)
{
    for (const Valor& v : valores) {
        TStringParam* parametro = builder.StringParams()->ParamByName(QString::fromUtf8(v.nome));
        ASSERT_NE(parametro, nullptr) << v.nome;
        parametro->setValue(QString::fromUtf8(v.valor));
    }
}

QString Juntar(const QStringList& linhas) { return linhas.join(QStringLiteral(" / ")); }

TEST(TKvSQLBuilder, WorkedExample)
{
    TKvSQLBuilder builder;
    Montar(
        builder, {"SELECT", "COD_PR", "FROM", "PRODUTO PR", "ORDER BY", "COD_PR"},
        {{"BLOQUEIO", "PR.BLOQUEIO_PR = 'N'", true}, {"DESCRICAO", "PR.DESC_PR LIKE '[DESCRICAO]%'", true}});
    Atribuir(builder, {{"DESCRICAO", "BOTA"}});
    builder.prepareSQL();
    EXPECT_EQ(builder.PreparedSQL(), QStringList({"SELECT", "COD_PR", "FROM", "PRODUTO PR", "", "WHERE",
                                                  "       PR.BLOQUEIO_PR = 'N' AND ",
                                                  "       PR.DESC_PR LIKE 'BOTA%'", "ORDER BY", "COD_PR"}));
    EXPECT_EQ(builder.PreparedSQLText(),
              "SELECT\r\nCOD_PR\r\nFROM\r\nPRODUTO PR\r\n\r\nWHERE\r\n       PR.BLOQUEIO_PR = 'N' AND \r\n"
              "       PR.DESC_PR LIKE 'BOTA%'\r\nORDER BY\r\nCOD_PR\r\n");
    // The base statement is untouched and a second run gives the same text.
    EXPECT_EQ(builder.SQL().size(), 6);
    builder.prepareSQL();
    EXPECT_EQ(builder.PreparedSQL().size(), 10);
}

struct CasoPreparo {
    const char* nome;
    QStringList sql;
    std::vector<Criterio> criterios;
    std::vector<Valor> valores;
    QStringList esperado;
};

void PrintTo(const CasoPreparo& caso, std::ostream* saida) { *saida << caso.nome; }

class Preparo : public ::testing::TestWithParam<CasoPreparo> {};

TEST_P(Preparo, BuildsTheStatement)
{
    const CasoPreparo& caso = GetParam();
    TKvSQLBuilder builder;
    Montar(builder, caso.sql, caso.criterios);
    Atribuir(builder, caso.valores);
    builder.prepareSQL();
    EXPECT_EQ(Juntar(builder.PreparedSQL()), Juntar(caso.esperado));
}

const CasoPreparo CasosPreparo[] = {
    {"NoCriterionEnabledOnlyReplacesPlaceholders",
     {"SELECT COD_PR FROM PRODUTO", "WHERE LINHA_PR = '[LINHA]' ORDER BY [ORDEM]"},
     {{"MARCA", "MARCA_PR = '[MARCA]'", false}},
     {{"LINHA", "01"}, {"ORDEM", "COD_PR"}},
     {"SELECT COD_PR FROM PRODUTO", "WHERE LINHA_PR = '01' ORDER BY COD_PR"}},
    {"WithoutGroupOrOrderByWhereGoesAtTheEnd",
     {"SELECT COD_PR", "FROM PRODUTO"},
     {{"A", "A = 1", true}, {"B", "B = 2", false}, {"C", "C = 3", true}},
     {},
     {"SELECT COD_PR", "FROM PRODUTO", "WHERE", "       A = 1 AND ", "       C = 3"}},
    {"WhereGoesBeforeGroupBy",
     {"SELECT LINHA_PR, COUNT(*)", "FROM PRODUTO", "GROUP BY LINHA_PR", "ORDER BY 2"},
     {{"A", "A = 1", true}},
     {},
     {"SELECT LINHA_PR, COUNT(*)", "FROM PRODUTO", "", "WHERE", "       A = 1", "GROUP BY LINHA_PR", "",
      "ORDER BY 2"}},
    {"KeywordInsideALineIsMovedToALineStart",
     {"SELECT COD_PR FROM PRODUTO ORDER BY COD_PR"},
     {{"A", "A = 1", true}},
     {},
     {"SELECT COD_PR FROM PRODUTO ", "WHERE", "       A = 1", "ORDER BY COD_PR"}},
    {"LowerCaseKeywordStaysButCountsForTheInsertionLine",
     {"select cod_pr from produto", "order by cod_pr"},
     {{"A", "A = 1", true}},
     {},
     {"select cod_pr from produto", "WHERE", "       A = 1", "order by cod_pr"}},
    {"LowerCaseKeywordInsideALineMisplacesWhere",
     {"select cod_pr from produto order by cod_pr"},
     {{"A", "A = 1", true}},
     {},
     {"WHERE", "       A = 1", "select cod_pr from produto order by cod_pr"}},
    {"OrderByMarkerBecomesTheKeywordAndALineBreak",
     {"SELECT A, (SELECT FIRST 1 B FROM U ORDER BY B) AS B", "FROM T", "{order by} A"},
     {{"A", "A = 1", true}},
     {},
     {"SELECT A, (SELECT FIRST 1 B FROM U ORDER BY B) AS B", "FROM T", "WHERE", "       A = 1", "ORDER BY",
      " A"}},
    {"KeywordInsideParenthesesStaysWhereItIs",
     {"SELECT A, (SELECT FIRST 1 B FROM U ORDER BY B) AS B FROM T"},
     {{"A", "A = 1", true}},
     {},
     {"SELECT A, (SELECT FIRST 1 B FROM U ORDER BY B) AS B FROM T", "WHERE", "       A = 1"}},
    {"WhereMarkerTakesTheCriteriaRightAfterIt",
     {"SELECT A FROM T", "{WHERE}", "ORDER BY A"},
     {{"A", "A = 1", true}, {"B", "B = 2", true}},
     {},
     {"SELECT A FROM T", "WHERE", "       A = 1 AND ", "       B = 2", "", "", "ORDER BY A"}},
    {"PlaceholderInTwoLetterCasesOnlyFirstFormReplaced",
     {"SELECT A FROM T"},
     {{"L1", "L1 = '[Linha]'", true}, {"L2", "L2 = '[LINHA]'", true}},
     {{"LINHA", "05"}},
     {"SELECT A FROM T", "WHERE", "       L1 = '05' AND ", "       L2 = '[LINHA]'"}},
    {"EmptyValueIsReplacedByEmptyText",
     {"SELECT A FROM T"},
     {{"D", "D LIKE '[DESCRICAO]%'", true}},
     {},
     {"SELECT A FROM T", "WHERE", "       D LIKE '%'"}},
    {"ValuesAreInsertedExactlyAndNeverSearchedAgain",
     {"SELECT A FROM T"},
     {{"D", "D LIKE '[DESCRICAO]%'", true}, {"C", "C = '[COLECAO]'", true}},
     {{"DESCRICAO", "O''BRIEN [COLECAO]"}, {"COLECAO", "03"}},
     {"SELECT A FROM T", "WHERE", "       D LIKE 'O''BRIEN [COLECAO]%' AND ", "       C = '03'"}},
    {"NamedParametersPassThroughForBinding",
     {"SELECT A FROM T"},
     {{"D", "PR.DESC_PR LIKE :DESCRICAO", true}},
     {},
     {"SELECT A FROM T", "WHERE", "       PR.DESC_PR LIKE :DESCRICAO"}},
    {"ValueWithLineBreakSplitsTheLine",
     {"SELECT A FROM T [X]"},
     {},
     {{"X", "ORDER BY\nA"}},
     {"SELECT A FROM T ORDER BY", "A"}},
};

INSTANTIATE_TEST_SUITE_P(TKvSQLBuilder, Preparo, ::testing::ValuesIn(CasosPreparo),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST(TKvSQLBuilder, NormalizeKeyword)
{
    struct Caso {
        const char* texto;
        const char* chave;
        const char* esperado;
    };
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
        EXPECT_EQ(TKvSQLBuilder::normalizeKeyword(caso.texto, caso.chave), caso.esperado) << caso.texto;
    }
}

TEST(TKvSQLBuilder, FindKeywordLine)
{
    EXPECT_EQ(TKvSQLBuilder::findKeywordLine({"SELECT", "FROM T", "order by A"}, "ORDER BY"), 2);
    EXPECT_EQ(TKvSQLBuilder::findKeywordLine({"ORDER BY A", "X", "ORDER BY B"}, "order by"), 2);
    EXPECT_EQ(TKvSQLBuilder::findKeywordLine({"SELECT"}, "ORDER BY"), -1);
    // The last line holding the keyword decides, even when it lies inside parentheses.
    EXPECT_EQ(TKvSQLBuilder::findKeywordLine({"ORDER BY A", "(SELECT B ORDER BY B)"}, "ORDER BY"), -1);
    // A sub-select whose parenthesis opened on an earlier line is not seen.
    EXPECT_EQ(TKvSQLBuilder::findKeywordLine(
                  {"SELECT A, (SELECT FIRST 1 B FROM U", "ORDER BY B) AS B", "FROM T"}, "ORDER BY"),
              1);
}

TEST(TKvSQLBuilder, PlaceholderCollection)
{
    TKvSQLBuilder builder;
    Montar(builder, {"SELECT [A], [b] FROM T [B] [", "WHERE X = ']' [C"},
           {{"OFF", "Y = '[D]' AND Z = '[a]'", false}, {"ON", "[]", true}});
    QStringList nomes;
    for (int i = 0; i < builder.StringParams()->Count(); ++i)
        nomes << builder.StringParams()->Items(i)->Name();
    // The "[" at the end of the first line pairs with the "]" on the second; "[C" has no "]".
    EXPECT_EQ(nomes, QStringList({"A", "b", "\r\nWHERE X = '", "D", ""}));
}

TEST(TKvSQLBuilder, ValuesSurviveCollectionButNotANewStatement)
{
    TKvSQLBuilder builder;
    Montar(builder, {"SELECT A FROM T WHERE A = '[A]'"}, {});
    Atribuir(builder, {{"A", "1"}});
    builder.Criteria()->Add()->setCriterion("B = '[B]'");
    builder.prepareSQL();  // collects [B] and keeps A's value
    EXPECT_EQ(builder.StringParams()->Count(), 2);
    EXPECT_EQ(builder.StringParams()->ParamByName("a")->Value(), "1");
    builder.Loaded();
    EXPECT_EQ(builder.StringParams()->ParamByName("A")->Value(), "");
    Atribuir(builder, {{"A", "2"}});
    builder.setSQL(builder.SQL());  // same text: lines kept, placeholders collected anew
    EXPECT_EQ(builder.StringParams()->ParamByName("A")->Value(), "");
    builder.setSQL({"SELECT [Z]"});
    EXPECT_EQ(builder.StringParams()->Count(), 2);
    EXPECT_EQ(builder.StringParams()->IndexOf("z"), 0);
    EXPECT_EQ(builder.StringParams()->IndexOf("A"), -1);
}

TEST(TKvSQLBuilder, CriteriaCollection)
{
    TKvSQLBuilder builder;
    TCriteria* criterios = builder.Criteria();
    EXPECT_EQ(criterios->Owner(), &builder);
    TCriterionItem* a = criterios->Add();
    a->setName("  Linha  ");
    a->setCriterion("L = 1");
    TCriterionItem* b = criterios->Insert(0);
    EXPECT_TRUE(b->Enabled());
    EXPECT_EQ(a->Name(), "Linha");
    EXPECT_EQ(a->Index(), 1);
    EXPECT_EQ(b->DisplayName(), "Item 0");
    EXPECT_EQ(a->DisplayName(), "Linha");
    EXPECT_EQ(builder.getCriterion("LINHA"), a);
    EXPECT_EQ(builder.getCriterion("Marca"), nullptr);

    TCriterionItem modelo;
    modelo.setName("Marca");
    modelo.setCriterion("M = 2");
    modelo.setEnabled(false);
    criterios->setItems(0, modelo);
    EXPECT_EQ(criterios->Items(0), b);
    EXPECT_EQ(b->Name(), "Marca");
    EXPECT_FALSE(b->Enabled());
    builder.setCriterion("linha", modelo);
    EXPECT_EQ(a->Criterion(), "M = 2");
    builder.setCriterion("Inexistente", modelo);  // nothing to copy into: nothing happens
    EXPECT_EQ(criterios->Count(), 2);

    a->setEnabled(true);
    const std::unique_ptr<TCriteria> habilitados = builder.enabledCriteria();
    ASSERT_EQ(habilitados->Count(), 1);
    EXPECT_NE(habilitados->Items(0), a);
    habilitados->Items(0)->setCriterion("alterado");
    EXPECT_EQ(a->Criterion(), "M = 2");

    auto outros = std::make_unique<TCriteria>();
    outros->Add()->setCriterion("N = '[N]'");
    builder.setCriteria(std::move(outros));
    EXPECT_EQ(builder.Criteria()->Owner(), &builder);
    EXPECT_EQ(builder.Criteria()->Count(), 1);
    builder.setCriteria(nullptr);
    EXPECT_EQ(builder.Criteria()->Count(), 0);
}

TEST(TKvSQLBuilder, StringParamsCollection)
{
    TStringParams parametros;
    parametros.Add()->setName("LINHA");
    parametros.Insert(0)->setName("Marca");
    EXPECT_EQ(parametros.IndexOf("linha"), 1);
    EXPECT_EQ(parametros.ParamByName("MARCA"), parametros.Items(0));
    EXPECT_EQ(parametros.ParamByName("GRUPO"), nullptr);
    TStringParam modelo;
    modelo.setName("GRUPO");
    modelo.setValue("06");
    parametros.setItems(1, modelo);
    EXPECT_EQ(parametros.Items(1)->Value(), "06");
    EXPECT_EQ(parametros.Items(1)->Index(), 1);
    parametros.Add();
    EXPECT_EQ(parametros.Items(2)->DisplayName(), "Item 2");
}

TEST(TKvSQLBuilder, TextAndLines)
{
    EXPECT_EQ(TKvSQLBuilder::TextoParaLinhas("A\r\nB\nC\rD\r\n"), QStringList({"A", "B", "C", "D"}));
    EXPECT_EQ(TKvSQLBuilder::TextoParaLinhas("A\r\n\r\nB"), QStringList({"A", "", "B"}));
    EXPECT_EQ(TKvSQLBuilder::TextoParaLinhas(""), QStringList());
    EXPECT_EQ(TKvSQLBuilder::LinhasParaTexto({"A", ""}), "A\r\n\r\n");
}

}  // namespace

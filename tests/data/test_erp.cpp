// ERP operations on a small, hand-made ERP database: size ranges, blocked sizes, variants,
// boxes of each reach and their size grids, parameters.
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "Fixture.h"
#include "uDMExterno.h"
#include "uDmGLobal.h"
#include "uEsquema.h"

using namespace Qt::Literals::StringLiterals;

using Teste::Modo;

namespace {
// Each test runs on a newly created database with the rows below, in both modes. The numbers the
// tests expect are derived from these rows, so a change to one of them can shift results in
// several tests.
class Erp : public ::testing::TestWithParam<Modo> {
protected:
    void SetUp() override
    {
        if (GetParam() == Modo::Servidor && !Teste::ServidorDisponivel())
            GTEST_SKIP() << "sem servidor de teste (GALVORA_TEST_SERVER)";
        dir = tmp.filePath(u"inst"_s);
        Esquema::CriarInstalacao(dir, {1, Teste::Senha(GetParam()), Teste::Prefixo(GetParam())});
        g = std::make_unique<TdmGlobal>(dir);
        e = std::make_unique<TdmExterno>(g.get());
        e->sqlConn->Open();
        // TABELA '22' holds the size lists as text separated by spaces, and a product names its
        // list plus first and last size. For the boxes it matters that A and B share group G1,
        // that B and C share line L1, and that A is in line L9. The box sequence restarts at 100
        // to keep new codes clear of the hand-made 1 to 4.
        for (const char* sql : {
                 "INSERT INTO TABELA VALUES ('22', 'T1', '33 34 35 36')",
                 "INSERT INTO TABELA VALUES ('22', 'T2', '33  35')",
                 "INSERT INTO TABELA VALUES ('06', 'G1', 'Sandálias')",
                 "INSERT INTO TABELA VALUES ('05', 'L1', 'Feminino')",
                 "INSERT INTO PRODUTO (COD_PR, GRUPO_PR, LINHA_PR, TAMANHO_PR, TAM_INI_PR, TAM_FIM_PR) "
                 "VALUES ('P', 'G1', 'L1', 'T1', '34', '35')",
                 "INSERT INTO PRODUTO (COD_PR, GRUPO_PR, LINHA_PR, TAMANHO_PR, TAM_INI_PR, TAM_FIM_PR) "
                 "VALUES ('SEMFIM', 'G2', 'L2', 'T1', '34', '99')",
                 "INSERT INTO PRODUTO (COD_PR, GRUPO_PR, LINHA_PR, TAMANHO_PR, TAM_INI_PR, TAM_FIM_PR) "
                 "VALUES ('NENHUM', 'G2', 'L2', 'T1', '10', '99')",
                 "INSERT INTO PRODUTO (COD_PR, GRUPO_PR, LINHA_PR, TAMANHO_PR, TAM_INI_PR, TAM_FIM_PR) "
                 "VALUES ('INVERT', 'G2', 'L2', 'T1', '36', '33')",
                 "INSERT INTO PRODUTO (COD_PR, GRUPO_PR, LINHA_PR, TAMANHO_PR, TAM_INI_PR, TAM_FIM_PR) "
                 "VALUES ('VAZIO', 'G2', 'L2', 'T2', '33', '35')",
                 "INSERT INTO PRODUTO (COD_PR, GRUPO_PR, LINHA_PR, TAMANHO_PR, TAM_INI_PR, TAM_FIM_PR) "
                 "VALUES ('A', 'G1', 'L9', 'T1', '33', '36')",
                 "INSERT INTO PRODUTO (COD_PR, GRUPO_PR, LINHA_PR, TAMANHO_PR, TAM_INI_PR, TAM_FIM_PR) "
                 "VALUES ('B', 'G1', 'L1', 'T1', '33', '34')",
                 "INSERT INTO PRODUTO (COD_PR, GRUPO_PR, LINHA_PR, TAMANHO_PR, TAM_INI_PR, TAM_FIM_PR) "
                 "VALUES ('C', 'G7', 'L1', 'T1', '35', '36')",
                 "INSERT INTO PADRONIZ_PRODUTO_TAM_BLOQ VALUES ('P', 'X', '35')",
                 "INSERT INTO PADRONIZ_PRODUTO (PROD_PP, PADRONIZ_PP, DESC_PP) VALUES ('P', '01', 'Preto')",
                 "INSERT INTO PADRONIZ_PRODUTO (PROD_PP, PADRONIZ_PP, DESC_PP, BLOQUEIO_CADASTRO_PP) "
                 "VALUES ('P', '02', 'Bloqueada', 'S')",
                 "INSERT INTO PADRONIZ_PRODUTO (PROD_PP, PADRONIZ_PP, DESC_PP, CRIADA_PERSONALIZACAO_PP) "
                 "VALUES ('P', '03', 'Personalizada', 'S')",
                 "INSERT INTO PADRONIZ_PRODUTO (PROD_PP, PADRONIZ_PP, DESC_PP, BLOQUEIO_CADASTRO_PP, "
                 "CRIADA_PERSONALIZACAO_PP) VALUES ('P', '04', 'Nula', NULL, NULL)",
                 "INSERT INTO PADRONIZ VALUES ('01', 'P', 'Preto Verniz')",
                 // Boxes: A owns a group box and a line box; B owns its own; C a line box.
                 "INSERT INTO PADRONIZ_GRADE (COD_PG, PROD_PG, DESCRICAO_PG, TIPO_PG) VALUES (1, 'A', "
                 "'GRUPO', 'G')",
                 "INSERT INTO PADRONIZ_GRADE (COD_PG, PROD_PG, DESCRICAO_PG, TIPO_PG) VALUES (2, 'A', 'LINHA "
                 "A', 'L')",
                 "INSERT INTO PADRONIZ_GRADE (COD_PG, PROD_PG, DESCRICAO_PG, TIPO_PG) VALUES (3, 'B', "
                 "'PROPRIA', 'P')",
                 "INSERT INTO PADRONIZ_GRADE (COD_PG, PROD_PG, DESCRICAO_PG, TIPO_PG) VALUES (4, 'C', 'LINHA "
                 "C', 'L')",
                 "INSERT INTO PADRONIZ_GRADE_NUMERO VALUES (1, 1, '34', 6)",
                 "INSERT INTO PADRONIZ_GRADE_NUMERO VALUES (1, 1, '36', 9)",
                 "INSERT INTO PADRONIZ_GRADE_NUMERO VALUES (1, 3, '33', 2)",
                 "INSERT INTO PADRONIZ_GRADE_NUMERO VALUES (1, 3, '99', 4)",
                 "ALTER SEQUENCE COD_PADRONIZ_GRADE RESTART WITH 100",
                 "INSERT INTO PARAM VALUES ('PEDVENDA', 'ABA_PADRAO', 'L')",
                 "INSERT INTO PARAM VALUES ('PEDVENDA', 'NULO', NULL)",
             })
            e->sqlConn->ExecutarTexto(QString::fromUtf8(sql));
    }

    // Returns the sizes alone and checks on the way that a plain range carries quantity 0 and no
    // blocked mark. Blocked sizes are left out of the range, not returned with the mark set.
    QStringList numeros(const TNumeracao& n)
    {
        QStringList r;
        for (const TNumero& x : n) {
            r << x.Numero;
            EXPECT_EQ(x.Quantidade, 0);
            EXPECT_FALSE(x.Bloqueado);
        }
        return r;
    }

    QTemporaryDir tmp;
    QString dir;
    std::unique_ptr<TdmGlobal> g;
    // Built on the pointer held by g and declared after it, so it is destroyed first and does not
    // outlive what it points to.
    std::unique_ptr<TdmExterno> e;
};

std::string nome(const ::testing::TestParamInfo<Modo>& i) { return Teste::NomeModo(i.param); }
}  // namespace

TEST_P(Erp, SizeRanges)
{
    // List T1 is "33 34 35 36". P runs from 34 to 35 and loses 35 for variant X alone. An end that
    // is not in the list runs to the last size, and a start that is not in it begins at the first,
    // so NENHUM gets the whole list. An unknown product gives an empty range, not an error.
    const struct {
        const char *prod, *pad;
        QStringList esperado;
    } casos[] = {
        {"P", "", {u"34"_s, u"35"_s}},
        {"P", "X", {u"34"_s}},  // 35 blocked for X
        {"P", "Y", {u"34"_s, u"35"_s}},
        {"SEMFIM", "", {u"34"_s, u"35"_s, u"36"_s}},  // end not in the list: runs to the last size
        {"NENHUM", "", {u"33"_s, u"34"_s, u"35"_s, u"36"_s}},
        {"INVERT", "", {}},                        // start after end
        {"VAZIO", "", {u"33"_s, u""_s, u"35"_s}},  // two spaces give an empty size
        {"NAOEXIST", "", {}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(numeros(e->GradePadronizacao(QString::fromUtf8(c.prod), QString::fromUtf8(c.pad))),
                  c.esperado)
            << c.prod << "/" << c.pad;
}

// Variant 02 is blocked and 03 personalised, so both drop out. 04 has NULL in both flags and must
// stay: a bare SQL comparison with 'S' is neither true nor false for NULL and would lose it.
TEST_P(Erp, VariantsLeaveOutBlockedAndPersonalised)
{
    TPadronizList l = e->Padronizacoes(u"P"_s);
    QStringList cods;
    for (const auto& p : l)
        cods << p.Codigo + u"="_s + p.Descricao;
    // Sorted here so that the test does not depend on the order in which the variants arrive.
    cods.sort();
    // The list takes its description from PADRONIZ, hence "Preto Verniz" and an empty text for 04,
    // which has no row there. PadronizacaoDescricao reads the product's own row instead and gives
    // "Preto" for the same variant.
    EXPECT_EQ(cods, (QStringList{u"01=Preto Verniz"_s, u"04="_s}));
    EXPECT_EQ(e->PadronizacaoDescricao(u"P"_s, u"01"_s), u"Preto"_s);
    EXPECT_EQ(e->PadronizacaoDescricao(u"P"_s, u"99"_s), u""_s);
}

// The default stands in for a missing row, not for a missing value: NULO exists with NULL and
// gives empty text instead of "C".
TEST_P(Erp, Parameters)
{
    EXPECT_EQ(e->Param(u"PEDVENDA"_s, u"ABA_PADRAO"_s, u"C"_s), u"L"_s);
    EXPECT_EQ(e->Param(u"PEDVENDA"_s, u"FALTANDO"_s, u"C"_s), u"C"_s);
    EXPECT_EQ(e->Param(u"PEDVENDA"_s, u"NULO"_s, u"C"_s), u""_s);
}

TEST_P(Erp, BoxesOfeachReachWithTheAskingProductsRange)
{
    // B: its own box, A's group box (same group G1), A's and C's line boxes (line L1).
    TCaixas cx = e->Caixas(u"B"_s);
    // Keyed by code, so the checks below do not depend on the order of the boxes.
    QMap<int, TCaixaInfo> porCodigo;
    for (const auto& c : cx)
        porCodigo[c.Codigo] = c;
    EXPECT_EQ(porCodigo.keys(), (QList<int>{1, 3, 4}));
    // Box 1 belongs to product A but is reported under B, the product that asked, and its
    // quantities are laid out over B's sizes. The row numbers 1 and 3 are kept as stored, gap
    // included.
    const TCaixaInfo& grupo = porCodigo[1];
    EXPECT_EQ(grupo.Produto, u"B"_s);
    EXPECT_EQ(grupo.Exibir, u"G"_s);
    ASSERT_EQ(grupo.Grades.size(), 2);
    EXPECT_EQ(grupo.Grades[0].Ordem, 1);
    EXPECT_EQ(grupo.Grades[1].Ordem, 3);
    // B's range is 33..34: row 1 shows 34=6 (36 is outside), row 3 shows 33=2.
    ASSERT_EQ(grupo.Grades[0].Numeracao.size(), 2);
    EXPECT_EQ(grupo.Grades[0].Numeracao[0].Quantidade, 0);
    EXPECT_EQ(grupo.Grades[0].Numeracao[1].Quantidade, 6);
    // Size 33 is the first in B's range. The 99 stored in the same row is in no size list and is
    // not shown.
    EXPECT_EQ(grupo.Grades[1].Numeracao[0].Quantidade, 2);
    // A's line box is in L9, not B's line.
    EXPECT_FALSE(porCodigo.contains(2));
    // A product that does not exist has no group or line to match, so the result is empty.
    EXPECT_TRUE(e->Caixas(u"NAOEXIST"_s).isEmpty());
}

TEST_P(Erp, BoxEditsAndGridRows)
{
    // A new box gets a positive code and starts with kind G, which AtualizarCaixa can change
    // later.
    const int nova = e->InserirCaixa(u"P"_s, u"NOVA CAIXA"_s);
    ASSERT_GT(nova, 0);
    EXPECT_EQ(Teste::Valor(*e->sqlConn,
                           QStringLiteral("SELECT TIPO_PG FROM PADRONIZ_GRADE WHERE COD_PG=%1").arg(nova))
                  .toString(),
              u"G"_s);
    e->AtualizarCaixa(nova, u"CAIXA 12 PARES"_s, u"L"_s);
    EXPECT_EQ(
        Teste::Valor(
            *e->sqlConn,
            QStringLiteral("SELECT DESCRICAO_PG || TIPO_PG FROM PADRONIZ_GRADE WHERE COD_PG=%1").arg(nova))
            .toString(),
        u"CAIXA 12 PARESL"_s);

    // P without a variant gives 34 and 35, so each InserirCaixaGrade below adds two rows to the
    // table under one row number.
    const TNumeracao faixa = e->GradePadronizacao(u"P"_s, u""_s);
    // The result is the number of the new grid row: 1 in a box without rows, otherwise one more
    // than the highest. Box 1 has 1 and 3, so it gets 4 and the free 2 is not used.
    EXPECT_EQ(e->InserirCaixaGrade(nova, faixa), 1);
    EXPECT_EQ(e->InserirCaixaGrade(1, faixa), 4);  // rows 1 and 3 exist
    // Size 35 already has a row and is updated. Size 40 has none and is inserted, which makes
    // three rows for the new box: 34, 35 and 40.
    e->AtualizarCaixaNumero(nova, 1, u"35"_s, 12);
    // A size without a row in the grid row gets one: the quantity is never dropped.
    e->AtualizarCaixaNumero(nova, 1, u"40"_s, 5);
    EXPECT_EQ(Teste::Contar(
                  *e->sqlConn,
                  QStringLiteral("SELECT COUNT(*) FROM PADRONIZ_GRADE_NUMERO WHERE GRADE_GN=%1").arg(nova)),
              3);
    EXPECT_EQ(
        Teste::Contar(*e->sqlConn, QStringLiteral("SELECT QUANTIDADE_GN FROM PADRONIZ_GRADE_NUMERO WHERE "
                                                  "GRADE_GN=%1 AND ORDEM_GN=1 AND NUMERO_GN='40'")
                                       .arg(nova)),
        5);
    EXPECT_EQ(
        Teste::Contar(*e->sqlConn, QStringLiteral("SELECT QUANTIDADE_GN FROM PADRONIZ_GRADE_NUMERO WHERE "
                                                  "GRADE_GN=%1 AND NUMERO_GN='35'")
                                       .arg(nova)),
        12);

    // Codes of 0 or less change nothing.
    const int antes = Teste::Contar(*e->sqlConn, u"SELECT COUNT(*) FROM PADRONIZ_GRADE"_s);
    e->ExcluirCaixa(0);
    e->AtualizarCaixa(-5, u"X"_s, u"P"_s);
    e->AtualizarCaixaNumero(0, 1, u"34"_s, 3);
    EXPECT_EQ(Teste::Contar(*e->sqlConn, u"SELECT COUNT(*) FROM PADRONIZ_GRADE"_s), antes);
    // The row count alone would miss an update, so this looks for the text that the call with -5
    // would have stored.
    EXPECT_EQ(Teste::Contar(*e->sqlConn, u"SELECT COUNT(*) FROM PADRONIZ_GRADE WHERE DESCRICAO_PG='X'"_s), 0);

    // Row 3 goes while 4 remains the highest, so the next number is 5.
    e->ExcluirGaixaGrade(1, 3);
    EXPECT_EQ(e->InserirCaixaGrade(1, faixa), 5);  // numbers continue after the highest
    // Deleting the box takes its grid rows along; the two counts below check both tables.
    e->ExcluirCaixa(nova);
    EXPECT_EQ(Teste::Contar(
                  *e->sqlConn,
                  QStringLiteral("SELECT COUNT(*) FROM PADRONIZ_GRADE_NUMERO WHERE GRADE_GN=%1").arg(nova)),
              0);
    EXPECT_EQ(Teste::Contar(*e->sqlConn, u"SELECT COUNT(*) FROM PADRONIZ_GRADE"_s), antes - 1);
}

// Without the sequence no code can be drawn for the new box. The failure comes back as -1 instead
// of an exception, so callers must test the result before using it as a code.
TEST_P(Erp, InserirCaixaSwallowsFailures)
{
    e->sqlConn->ExecutarTexto(u"DROP SEQUENCE COD_PADRONIZ_GRADE"_s);
    EXPECT_EQ(e->InserirCaixa(u"P"_s, u"NOVA CAIXA"_s), -1);
    // The caller that asks gets the driver's message.
    QString erro;
    // The optional last argument receives the reason; the result is -1 with or without it. The
    // test looks for the sequence's name and ignores case, as the rest of the wording is the
    // driver's.
    EXPECT_EQ(e->InserirCaixa(u"P"_s, u"NOVA CAIXA"_s, &erro), -1);
    EXPECT_TRUE(erro.contains(u"COD_PADRONIZ_GRADE"_s, Qt::CaseInsensitive)) << erro.toStdString();
}

TEST_P(Erp, BoxWritesAreAllOrNothing)
{
    // Counts table rows, one per size, not grid rows.
    auto linhas = [&](int caixa) {
        return Teste::Contar(
            *e->sqlConn,
            QStringLiteral("SELECT COUNT(*) FROM PADRONIZ_GRADE_NUMERO WHERE GRADE_GN=%1").arg(caixa));
    };
    // A grid row whose last size cannot be stored (longer than NUMERO_GN) leaves no row behind.
    TNumeracao faixa = e->GradePadronizacao(u"P"_s, u""_s);
    // Sizes 34 and 35 fit and come first, so they may already be inserted when the third fails.
    // Box 3 starts without rows, and a count of 0 afterwards shows that the first two were undone.
    faixa.append({u"GRANDE"_s, 0, false});
    EXPECT_THROW(e->InserirCaixaGrade(3, faixa), TErroBanco);
    EXPECT_EQ(linhas(3), 0);

    // A box the ERP refuses to delete keeps its grid rows.
    e->sqlConn->ExecutarTexto(u"CREATE EXCEPTION CAIXA_EM_USO 'Caixa em uso'"_s);
    // The refusal comes from the box row itself. If its grid rows were deleted first without a
    // shared transaction, they would be lost while the box stayed.
    e->sqlConn->ExecutarTexto(u"CREATE TRIGGER PADRONIZ_GRADE_BD FOR PADRONIZ_GRADE BEFORE DELETE AS "
                              "BEGIN IF (OLD.COD_PG = 1) THEN EXCEPTION CAIXA_EM_USO; END"_s);
    EXPECT_THROW(e->ExcluirCaixa(1), TErroBanco);
    // The four hand-made rows of box 1: two sizes in grid row 1 and two in grid row 3.
    EXPECT_EQ(linhas(1), 4);
    EXPECT_EQ(Teste::Contar(*e->sqlConn, u"SELECT COUNT(*) FROM PADRONIZ_GRADE WHERE COD_PG=1"_s), 1);

    // An empty kind stores the description and keeps the kind, whatever it is.
    e->sqlConn->ExecutarTexto(u"UPDATE PADRONIZ_GRADE SET TIPO_PG='X' WHERE COD_PG=2"_s);
    e->sqlConn->ExecutarTexto(u"UPDATE PADRONIZ_GRADE SET TIPO_PG=NULL WHERE COD_PG=3"_s);
    e->AtualizarCaixa(2, u"DOIS"_s, QString());
    e->AtualizarCaixa(3, u"TRES"_s, QString());
    EXPECT_EQ(
        Teste::Valor(*e->sqlConn, u"SELECT DESCRICAO_PG || TIPO_PG FROM PADRONIZ_GRADE WHERE COD_PG=2"_s)
            .toString(),
        u"DOISX"_s);
    // COALESCE is needed because joining text with NULL gives NULL in SQL, which would hide the
    // description too. The '-' shows that the kind is still NULL.
    EXPECT_EQ(
        Teste::Valor(*e->sqlConn,
                     u"SELECT DESCRICAO_PG || COALESCE(TIPO_PG, '-') FROM PADRONIZ_GRADE WHERE COD_PG=3"_s)
            .toString(),
        u"TRES-"_s);
}

// nome turns the mode into the suffix of the test name, so a failure shows which of the two modes
// it came from.
INSTANTIATE_TEST_SUITE_P(Modos, Erp, ::testing::Values(Modo::Embutido, Modo::Servidor), nome);

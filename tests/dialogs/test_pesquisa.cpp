// The product search dialogs on real windows and a real ERP database: which products the ERP
// search offers under each filter, typed text that cannot change the statement, the tick
// bookkeeping across searches, the OK/Cancel protocol, the catalog search over loaded
// references, and the ERP going away between two clicks.
#include <QComboBox>
#include <QLineEdit>
#include <functional>

#include "Controles.h"
#include "Ambiente.h"
#include "uKvButton.h"
#include "uPesquisaProduto.h"
#include "uPesquisaProdutoZivovero.h"

using namespace Qt::Literals::StringLiterals;

using Teste::Modo;

namespace {
// Parameterized fixture: the INSTANTIATE line at the end runs each TEST_P below once per Modo, and
// each run gets its own SetUp and therefore its own seeded rows.
class Pesquisa : public Teste::Dialogos {
protected:
    void SetUp() override
    {
        // A skip raised in the base SetUp returns from that function alone, so control comes back
        // here. Without the IsSkipped check the inserts below would run in an environment that was
        // not set up.
        Dialogos::SetUp();
        if (IsSkipped())
            return;
        // Seeds the rows that the expected lists in this file rely on. The first column of TABELA
        // tells the code tables apart: 22 sizes, 05 lines, 06 groups, 70 brands, 03 collections.
        // Four products are eligible: 12, 112, 200 and O'B. Product 112 carries 'A' in the in-line
        // flag and still counts. SEMTAM is left out because its size code TX has no row in TABELA.
        // A new eligible product here changes the results of most ERP tests.
        Erp({
            "INSERT INTO TABELA VALUES ('22', 'T1', '33 34 35 36')",
            "INSERT INTO TABELA VALUES ('05', 'L1', 'Feminino')",
            "INSERT INTO TABELA VALUES ('05', 'L2', 'Masculino')",
            "INSERT INTO TABELA VALUES ('06', 'G1', 'Botas')",
            "INSERT INTO TABELA VALUES ('06', 'G2', 'Tênis')",
            "INSERT INTO TABELA VALUES ('70', 'M1', 'Galvora')",
            "INSERT INTO TABELA VALUES ('70', 'M2', 'Outra')",
            "INSERT INTO TABELA VALUES ('03', 'C1', 'Verão')",
            "INSERT INTO TABELA VALUES ('03', 'C2', 'Inverno')",
            // code, description, collection, group, line, brand, sizes, range, in line, blocked, for the
            // catalog
            "INSERT INTO PRODUTO VALUES ('12', 'BOTA CANO CURTO', 'C1', 'G1', 'L1', 'M1', 'T1', '33', '36', "
            "'S', 'N', 'S')",
            "INSERT INTO PRODUTO VALUES ('112', 'BOTA CANO LONGO', 'C2', 'G1', 'L2', 'M1', 'T1', '33', '36', "
            "'A', 'N', 'S')",
            "INSERT INTO PRODUTO VALUES ('200', 'SAPATO D''AGUA', 'C1', 'G2', 'L1', 'M2', 'T1', '33', '36', "
            "'S', 'N', 'S')",
            "INSERT INTO PRODUTO VALUES ('O''B', 'TENIS 100%', 'C2', 'G2', 'L2', 'M2', 'T1', '33', '36', "
            "'S', 'N', 'S')",
            // Not offered: blocked, out of line, not for the catalog, no size range, no in-line flag.
            "INSERT INTO PRODUTO VALUES ('BLQ', 'BOTA BLOQUEADA', 'C1', 'G1', 'L1', 'M1', 'T1', '33', '36', "
            "'S', 'S', 'S')",
            "INSERT INTO PRODUTO VALUES ('FORA', 'BOTA FORA', 'C1', 'G1', 'L1', 'M1', 'T1', '33', '36', 'N', "
            "'N', 'S')",
            "INSERT INTO PRODUTO VALUES ('NGAL', 'BOTA OUTRA', 'C1', 'G1', 'L1', 'M1', 'T1', '33', '36', "
            "'S', 'N', 'N')",
            "INSERT INTO PRODUTO VALUES ('SEMTAM', 'BOTA SEM GRADE', 'C1', 'G1', 'L1', 'M1', 'TX', '33', "
            "'36', 'S', 'N', 'S')",
            "INSERT INTO PRODUTO VALUES ('NULO', 'BOTA NULA', 'C1', 'G1', 'L1', 'M1', 'T1', '33', '36', "
            "NULL, 'N', 'S')",
        });
    }

    // Hands the caller an open dialog with no search run yet. The exposure check is an EXPECT
    // because ASSERT macros need a function returning void, so a failure is recorded and the test
    // goes on.
    std::unique_ptr<TfrmPesquisaProduto> AbrirPesquisa()
    {
        auto f = std::make_unique<TfrmPesquisaProduto>(amb->externo.get());
        f->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(f.get()));
        return f;
    }
    static void Escolher(QComboBox* cb, const char* codigo)
    {
        // Looks the entry up by its code, kept as item data, and not by the description on screen.
        // A code that is not in the list gives -1 from findData, and setCurrentIndex(-1) then
        // leaves the combo with no entry, so a mistyped code shows up as a wrong result and not as
        // an error here.
        cb->setCurrentIndex(cb->findData(QString::fromLatin1(codigo)));
    }
    // Types into an edit and commits with Enter.
    static void Digitar(QLineEdit* e, const QString& texto)
    {
        // Clearing first makes the text replace what an earlier call typed. With an empty texto no
        // character is sent, and Enter then commits an empty field.
        e->clear();
        QTest::keyClicks(e, texto);
        QTest::keyClick(e, Qt::Key_Return);
    }
    // Reads the codes in row order. The tests compare whole lists, so the order of the result is
    // checked along with its content.
    static QStringList Codigos(const TfrmPesquisaPadrao& f)
    {
        return Coluna(Teste::Controle<TKvTabelaMemoria>(&f, "tabPesquisa"), "COD_PR");
    }
};

TEST_P(Pesquisa, ErpSearchOffersEligibleProductsUnderEachFilter)
{
    using Preparo = std::function<void(TfrmPesquisaProduto&)>;
    // Expected codes are in text order, which puts 112 before 12 because '1' sorts before '2' in
    // the second position. Typed text works as a case-sensitive prefix: "1" finds 112 and 12,
    // while "bota" finds nothing among upper-case descriptions. The LIKE wildcards keep their
    // meaning, so "%LONGO" finds 112, and "_2" finds 12 but not 112, whose second character is 1.
    const struct {
        const char* caso;
        Preparo preparar;
        QStringList esperado;
    } casos[] = {
        {"sem filtro (catálogo vazio)", [](TfrmPesquisaProduto&) {}, {u"112"_s, u"12"_s, u"200"_s, u"O'B"_s}},
        {"exclusão com aspas",
         [](TfrmPesquisaProduto& f) {
             f.setProdutos(TfrmPesquisaProduto::ListaLiteral({u"12"_s, u"O'B"_s}));
         },
         {u"112"_s, u"200"_s}},
        {"linha",
         [](TfrmPesquisaProduto& f) { Escolher(Teste::Controle<QComboBox>(&f, "cbLinha"), "L1"); },
         {u"12"_s, u"200"_s}},
        {"grupo",
         [](TfrmPesquisaProduto& f) { Escolher(Teste::Controle<QComboBox>(&f, "cbGrupo"), "G1"); },
         {u"112"_s, u"12"_s}},
        {"marca",
         [](TfrmPesquisaProduto& f) { Escolher(Teste::Controle<QComboBox>(&f, "cbMarca"), "M2"); },
         {u"200"_s, u"O'B"_s}},
        {"coleção",
         [](TfrmPesquisaProduto& f) { Escolher(Teste::Controle<QComboBox>(&f, "cbColecao"), "C2"); },
         {u"112"_s, u"O'B"_s}},
        {"linha e grupo",
         [](TfrmPesquisaProduto& f) {
             // The filters are joined with AND: L1 alone gives 12 and 200, G1 alone gives 112 and
             // 12, and 12 is the one code in both.
             Escolher(Teste::Controle<QComboBox>(&f, "cbLinha"), "L1");
             Escolher(Teste::Controle<QComboBox>(&f, "cbGrupo"), "G1");
         },
         {u"12"_s}},
        {"lista de volta a vazio",
         [](TfrmPesquisaProduto& f) {
             Escolher(Teste::Controle<QComboBox>(&f, "cbLinha"), "L1");
             // Entry 0 is the empty one. Going back to it must withdraw the L1 condition, not
             // search for an empty line code, so all four products return.
             Teste::Controle<QComboBox>(&f, "cbLinha")->setCurrentIndex(0);
         },
         {u"112"_s, u"12"_s, u"200"_s, u"O'B"_s}},
        {"início do código",
         [](TfrmPesquisaProduto& f) { Digitar(Teste::Controle<QLineEdit>(&f, "edtCodigo"), u"1"_s); },
         {u"112"_s, u"12"_s}},
        {"início da descrição",
         [](TfrmPesquisaProduto& f) {
             // Both BOTA CANO CURTO (12) and BOTA CANO LONGO (112) start with this text; the
             // blocked and out-of-line boots start differently and are not eligible anyway.
             Digitar(Teste::Controle<QLineEdit>(&f, "edtProduto"), u"BOTA CANO"_s);
         },
         {u"112"_s, u"12"_s}},
        {"descrição em minúsculas",
         [](TfrmPesquisaProduto& f) { Digitar(Teste::Controle<QLineEdit>(&f, "edtProduto"), u"bota"_s); },
         {}},
        {"% do LIKE",
         [](TfrmPesquisaProduto& f) { Digitar(Teste::Controle<QLineEdit>(&f, "edtProduto"), u"%LONGO"_s); },
         {u"112"_s}},
        {"_ do LIKE",
         [](TfrmPesquisaProduto& f) { Digitar(Teste::Controle<QLineEdit>(&f, "edtCodigo"), u"_2"_s); },
         {u"12"_s}},
        {"aspas na descrição",
         [](TfrmPesquisaProduto& f) {
             // The stored description is SAPATO D'AGUA; the doubled quote in the insert is SQL
             // escaping. The typed quote has to reach the comparison as a character for 200 to be
             // found.
             Digitar(Teste::Controle<QLineEdit>(&f, "edtProduto"), u"SAPATO D'"_s);
         },
         {u"200"_s}},
        {"aspas no código",
         [](TfrmPesquisaProduto& f) { Digitar(Teste::Controle<QLineEdit>(&f, "edtCodigo"), u"O'"_s); },
         {u"O'B"_s}},
        {"aspas que fechariam o texto",
         [](TfrmPesquisaProduto& f) {
             // Pasted raw into the statement, this text would close the literal and add a
             // condition that is true for all rows. Taken as a description prefix it matches no
             // product, hence the empty list.
             Digitar(Teste::Controle<QLineEdit>(&f, "edtProduto"), u"X' OR '1'='1"_s);
         },
         {}},
        {"texto que comentaria o resto",
         [](TfrmPesquisaProduto& f) { Digitar(Teste::Controle<QLineEdit>(&f, "edtCodigo"), u"'--"_s); },
         {}},
        {"texto digitado sem confirmar",
         [](TfrmPesquisaProduto& f) {
             // No Enter is sent, and Pesquisar() is called directly, so no click takes the focus
             // away. The text stays uncommitted and the search still returns all four products.
             QTest::keyClicks(Teste::Controle<QLineEdit>(&f, "edtProduto"), u"SAPATO"_s);
         },
         {u"112"_s, u"12"_s, u"200"_s, u"O'B"_s}},
        {"texto confirmado e depois apagado",
         [](TfrmPesquisaProduto& f) {
             Digitar(Teste::Controle<QLineEdit>(&f, "edtProduto"), u"SAPATO"_s);
             // The second call commits an empty field, which must drop the SAPATO condition
             // committed just before; otherwise 200 alone would remain.
             Digitar(Teste::Controle<QLineEdit>(&f, "edtProduto"), u""_s);
         },
         {u"112"_s, u"12"_s, u"200"_s, u"O'B"_s}},
    };
    // Each case opens its own dialog, so filters chosen in one cannot leak into the next. The
    // trace puts the case name into a failure message.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        auto f = AbrirPesquisa();
        c.preparar(*f);
        f->Pesquisar();
        EXPECT_EQ(Codigos(*f), c.esperado);
        // Needed above all by the cases that expect an empty list: a statement the database
        // rejected would also leave no rows, and the message it raises is what tells the two
        // apart.
        EXPECT_TRUE(Mostradas().isEmpty()) << Mostradas().join(u" | "_s).toStdString();
    }
}

// A catalog of 2,000 products: more than Firebird takes in one IN list. The search still leaves
// out exactly the products already in the catalog.
TEST_P(Pesquisa, ErpSearchLeavesOutALargeCatalog)
{
    // The block inserts P0000 to P1999, with LPAD filling the number to four digits so that the
    // codes sort in numeric order. P9999 is added apart, as a product that the catalog list below
    // does not contain.
    Erp({"EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 2000) DO BEGIN "
         "INSERT INTO PRODUTO VALUES ('P' || LPAD(:I, 4, '0'), 'PRODUTO ' || :I, 'C1', 'G1', 'L1', 'M1', "
         "'T1', "
         "'33', '36', 'S', 'N', 'S'); I = :I + 1; END END",
         "INSERT INTO PRODUTO VALUES ('P9999', 'FORA DO CATALOGO', 'C1', 'G1', 'L1', 'M1', 'T1', '33', '36', "
         "'S', 'N', 'S')"});
    QStringList catalogo;
    // Starts at 1 on purpose: P0000 exists in the ERP but stays out of the catalog, so the search
    // must still offer it. The loop yields 1999 codes.
    for (int i = 1; i < 2000; ++i)
        catalogo << u"P%1"_s.arg(i, 4, 10, QChar(u'0'));
    // These two go last, making 12 the 2001st entry. If the exclusion lost the end of a long list,
    // 12 would turn up in the result. O'B checks that quoting also holds in a list of this size.
    catalogo << u"O'B"_s << u"12"_s;
    ASSERT_EQ(catalogo.size(), 2001);
    auto f = AbrirPesquisa();
    f->setProdutos(TfrmPesquisaProduto::ListaLiteral(catalogo));
    f->Pesquisar();
    EXPECT_TRUE(Mostradas().isEmpty()) << Mostradas().join(u" | "_s).toStdString();
    // 112 and 200 were not listed, P0000 was skipped by the loop and P9999 was inserted
    // separately. The other eligible products are all in the catalog.
    EXPECT_EQ(Codigos(*f), (QStringList{u"112"_s, u"200"_s, u"P0000"_s, u"P9999"_s}));
    // A filter still applies on top.
    Digitar(Teste::Controle<QLineEdit>(f.get(), "edtCodigo"), u"P"_s);
    // The second search runs on the same dialog without calling setProdutos again, so it also
    // shows that the exclusion list is kept between searches. The prefix P removes 112 and 200
    // from the previous four.
    f->Pesquisar();
    EXPECT_EQ(Codigos(*f), (QStringList{u"P0000"_s, u"P9999"_s}));
}

TEST_P(Pesquisa, ResultShowsTheColumnsAndStartsOnTheFirstCode)
{
    auto f = AbrirPesquisa();
    // Line L1 narrows the result to 12 in row 0 and 200 in row 1, the two rows that the checks
    // below read.
    Escolher(Teste::Controle<QComboBox>(f.get(), "cbLinha"), "L1");
    Clicar(Teste::Controle<TKvButton>(f.get(), "btPesquisar"));
    // An ASSERT, so that the test stops here and does not read row 1 of a shorter result.
    ASSERT_EQ(Teste::Controle<TKvTabelaMemoria>(f.get(), "tabPesquisa")->RecordCount(), 2);
    // The product holds the size code T1; the column shows the text that TABELA has for it.
    EXPECT_EQ(Teste::Controle<TKvTabelaMemoria>(f.get(), "tabPesquisa")->Valor(0, u"TAMANHO_PR"_s).toString(),
              u"33 34 35 36"_s);
    // Row 1 is product 200, stored with the codes L1, M2 and G2. This check and the next two
    // expect the descriptions those codes stand for in TABELA.
    EXPECT_EQ(
        Teste::Controle<TKvTabelaMemoria>(f.get(), "tabPesquisa")->Valor(1, u"LINHA_DESCR"_s).toString(),
        u"Feminino"_s);
    EXPECT_EQ(
        Teste::Controle<TKvTabelaMemoria>(f.get(), "tabPesquisa")->Valor(1, u"MARCA_DESCR"_s).toString(),
        u"Outra"_s);
    EXPECT_EQ(
        Teste::Controle<TKvTabelaMemoria>(f.get(), "tabPesquisa")->Valor(1, u"GRUPO_DESCR"_s).toString(),
        u"Tênis"_s);
    // Column 0 holds the ticks, so the starting cell is column 1 of the first row, where the code
    // is.
    EXPECT_EQ(Teste::Controle<TKvGrade>(f.get(), "gridPesquisa")->currentIndex(),
              Teste::Controle<TKvTabelaMemoria>(f.get(), "tabPesquisa")->index(0, 1));
    QStringList titulos;
    for (int i = 0; i < Teste::Controle<TKvTabelaMemoria>(f.get(), "tabPesquisa")->columnCount(); ++i)
        titulos << Teste::Controle<TKvTabelaMemoria>(f.get(), "tabPesquisa")
                       ->headerData(i, Qt::Horizontal)
                       .toString();
    // The heading of the tick column is a single space, not an empty text. The comparison also
    // fixes the number and order of the columns.
    EXPECT_EQ(titulos, (QStringList{u" "_s, u"Código"_s, u"Descrição"_s, u"Tamanho"_s, u"Linha"_s, u"Marca"_s,
                                    u"Grupo"_s}));
    // The four lists: an empty entry, then the code table by description.
    EXPECT_EQ(Teste::Controle<QComboBox>(f.get(), "cbGrupo")->count(), 3);
    EXPECT_EQ(Teste::Controle<QComboBox>(f.get(), "cbGrupo")->itemText(1), u"Botas"_s);
    // Tells the sort order apart: by code, C1 Verão would come first, but by description Inverno
    // (C2) does. Entry 0 is the empty one, so the first real entry is 1.
    EXPECT_EQ(Teste::Controle<QComboBox>(f.get(), "cbColecao")->itemText(1), u"Inverno"_s);
}

TEST_P(Pesquisa, TextIsCommittedWhenTheEditLosesTheFocus)
{
    auto f = AbrirPesquisa();
    // Qt gives keyboard focus to a widget only in the active window. Without this wait the edit
    // might not gain the focus, and then could not lose it when the button is clicked.
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    Teste::Controle<QLineEdit>(f.get(), "edtProduto")->setFocus();
    QTest::keyClicks(Teste::Controle<QLineEdit>(f.get(), "edtProduto"), u"SAPATO"_s);
    Clicar(Teste::Controle<TKvButton>(
        f.get(), "btPesquisar"));  // the focus leaves the edit before the criteria are read
    // Just 200 is left, although Enter was not pressed. Compare the unconfirmed-text case above,
    // where the focus stays put and the text is ignored.
    EXPECT_EQ(Codigos(*f), QStringList{u"200"_s});
}

TEST_P(Pesquisa, TicksAreKeptAcrossSearchesInTickingOrder)
{
    auto f = AbrirPesquisa();
    Clicar(Teste::Controle<TKvButton>(f.get(), "btPesquisar"));
    ASSERT_EQ(Codigos(*f), (QStringList{u"112"_s, u"12"_s, u"200"_s, u"O'B"_s}));

    // Todos twice lists every product once; Nenhum empties the list.
    Clicar(Teste::Controle<TKvButton>(f.get(), "btTodos"));
    Clicar(Teste::Controle<TKvButton>(f.get(), "btTodos"));
    EXPECT_EQ(f->Selecionados(), u"112,12,200,O'B"_s);
    Clicar(Teste::Controle<TKvButton>(f.get(), "btNenhum"));
    EXPECT_EQ(f->Selecionados(), u""_s);

    // 12 and 112: unticking one removes only that exact code.
    ClicarTick(Teste::Controle<TKvGrade>(f.get(), "gridPesquisa"), 1);
    // Row 1 (12) was ticked before row 0 (112), so the text reads 12,112: the order of ticking,
    // not of the rows.
    ClicarTick(Teste::Controle<TKvGrade>(f.get(), "gridPesquisa"), 0);
    EXPECT_EQ(f->Selecionados(), u"12,112"_s);
    // Since 112 contains the text 12, removing 12 by a plain text search could damage the other
    // code. The whole entry has to match.
    ClicarTick(Teste::Controle<TKvGrade>(f.get(), "gridPesquisa"), 1);
    EXPECT_EQ(f->Selecionados(), u"112"_s);
    EXPECT_EQ(Teste::Controle<TKvGrade>(f.get(), "gridPesquisa")->currentIndex().column(), 1)
        << "the tick column never takes the current cell";
    // Unticks 112 so that the next part starts from an empty selection.
    ClicarTick(Teste::Controle<TKvGrade>(f.get(), "gridPesquisa"), 0);

    // A tick from an earlier search stays when its product is not in the new result...
    ClicarTick(Teste::Controle<TKvGrade>(f.get(), "gridPesquisa"), 1);
    EXPECT_EQ(f->Selecionados(), u"12"_s);
    // The result for L2 is 112 and O'B. Product 12 is no longer on screen, yet its tick has to
    // survive, and row 1 now means O'B.
    Escolher(Teste::Controle<QComboBox>(f.get(), "cbLinha"), "L2");
    Clicar(Teste::Controle<TKvButton>(f.get(), "btPesquisar"));
    ASSERT_EQ(Codigos(*f), (QStringList{u"112"_s, u"O'B"_s}));
    ClicarTick(Teste::Controle<TKvGrade>(f.get(), "gridPesquisa"), 1);
    EXPECT_EQ(f->Selecionados(), u"12,O'B"_s);
    // ...and leaves the selection when a later search finds it again (found rows start unticked).
    Teste::Controle<QComboBox>(f.get(), "cbLinha")->setCurrentIndex(0);
    // With the line filter gone, the search finds both 12 and O'B again. Their rows come back
    // unticked and both leave the selection, so nothing remains.
    Clicar(Teste::Controle<TKvButton>(f.get(), "btPesquisar"));
    EXPECT_EQ(f->Selecionados(), u""_s);
}

TEST_P(Pesquisa, OkNeedsATickAndCancelKeepsCancel)
{
    auto f = AbrirPesquisa();
    Clicar(Teste::Controle<TKvButton>(f.get(), "btPesquisar"));
    // Nothing is ticked yet although there are rows and a current cell, so being on a row does not
    // count as selecting it.
    Clicar(Teste::Controle<TKvButton>(f.get(), "btOK"));
    EXPECT_EQ(Mostradas(), QStringList{u"É necessário selecionar no mínimo um item de pesquisa."_s});
    EXPECT_TRUE(f->isVisible());
    // Cancel() is true before the dialog is closed, so a caller that reads it without a successful
    // OK sees a cancelled search.
    EXPECT_TRUE(f->Cancel());

    // Row 2 of the unfiltered result is 200.
    ClicarTick(Teste::Controle<TKvGrade>(f.get(), "gridPesquisa"), 2);
    Clicar(Teste::Controle<TKvButton>(f.get(), "btOK"));
    EXPECT_FALSE(f->isVisible());
    EXPECT_FALSE(f->Cancel());
    EXPECT_EQ(f->Selecionados(), u"200"_s);

    auto g = AbrirPesquisa();
    Clicar(Teste::Controle<TKvButton>(g.get(), "btPesquisar"));
    // Ticks the same row as above, so the Cancel button is the one difference: a tick alone does
    // not turn Cancel() to false.
    ClicarTick(Teste::Controle<TKvGrade>(g.get(), "gridPesquisa"), 2);
    Clicar(Teste::Controle<TKvButton>(g.get(), "btCancelar"));
    EXPECT_FALSE(g->isVisible());
    EXPECT_TRUE(g->Cancel());
}

TEST_P(Pesquisa, ErpGoingAwayShowsTheDriversMessageAndTheDialogStaysUsable)
{
    auto f = AbrirPesquisa();
    Clicar(Teste::Controle<TKvButton>(f.get(), "btPesquisar"));
    ASSERT_EQ(Teste::Controle<TKvTabelaMemoria>(f.get(), "tabPesquisa")->RecordCount(), 4);
    // Row 0 is 112, ticked while the ERP is still reachable, to see whether it outlives the failed
    // search.
    ClicarTick(Teste::Controle<TKvGrade>(f.get(), "gridPesquisa"), 0);

    BancoSome();
    Escolher(Teste::Controle<QComboBox>(f.get(), "cbLinha"), "L1");
    Clicar(Teste::Controle<TKvButton>(f.get(), "btPesquisar"));
    // One failed search must give exactly one message, not one for each list or query involved.
    ASSERT_EQ(Mensagens::Mostradas().size(), 1);
    EXPECT_EQ(Mensagens::Mostradas()[0].tipo, Mensagens::Tipo::Erro);
    // The database file name comes from the driver's own text, which shows that the message was
    // passed on and not replaced by a general one.
    EXPECT_TRUE(Mostradas()[0].contains(u"erp.fdb"_s)) << Mostradas()[0].toStdString();
    EXPECT_EQ(Teste::Controle<TKvTabelaMemoria>(f.get(), "tabPesquisa")->RecordCount(), 4)
        << "the previous result stays";
    EXPECT_TRUE(f->isVisible());
    // Row 3 is O'B in the result that stayed on screen. Ticking works on loaded rows and needs no
    // database, so it is added after 112.
    ClicarTick(Teste::Controle<TKvGrade>(f.get(), "gridPesquisa"), 3);
    EXPECT_EQ(f->Selecionados(), u"112,O'B"_s);

    BancoVolta();
    Clicar(Teste::Controle<TKvButton>(f.get(), "btPesquisar"));
    // The L1 filter chosen during the failure is still set and applies now, on the same dialog,
    // giving 12 and 200.
    EXPECT_EQ(Codigos(*f), (QStringList{u"12"_s, u"200"_s}));
    Clicar(Teste::Controle<TKvButton>(f.get(), "btOK"));
    EXPECT_FALSE(f->Cancel());
    // Neither ticked product is in the L1 result, so both ticks stay, and OK accepts them although
    // no visible row is ticked.
    EXPECT_EQ(f->Selecionados(), u"112,O'B"_s);
}

TEST_P(Pesquisa, CatalogSearchFiltersTheLoadedReferences)
{
    // In the main window's order; 'N' is out of line and still listed.
    const QList<TReferenciaPesquisa> refs = {
        {u"B1"_s, u"BOTA DE COURO"_s, u"L1"_s, u"Feminino"_s, u"G1"_s, u"Botas"_s, u"C1"_s, u"Verão"_s,
         u"M1"_s, u"Galvora"_s, u"S"_s},
        {u"A1"_s, u"Sandália"_s, u"L2"_s, u"Masculino"_s, u"G2"_s, u"Tênis"_s, u"C2"_s, u"Inverno"_s, u"M2"_s,
         u"Outra"_s, u"N"_s},
        {u"B10"_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s},
        {u"C'1"_s, u"bota baixa"_s, u"L1"_s, u"Feminino"_s, u"G2"_s, u"Tênis"_s, u"C1"_s, u"Verão"_s, u"M1"_s,
         u"Galvora"_s, u"A"_s},
    };
    using Preparo = std::function<void(TfrmPesquisaProdutoZivovero&)>;
    // The expected numbers are positions in refs: 0 is B1, 1 is A1, 2 is B10 and 3 is C'1. B10 has
    // nothing but a code, so it appears without a filter and drops out under a list or description
    // filter.
    const struct {
        const char* caso;
        Preparo preparar;
        QList<int> esperado;
    } casos[] = {
        {"sem filtro", [](TfrmPesquisaProdutoZivovero&) {}, {0, 1, 2, 3}},
        {"código exato",
         [](TfrmPesquisaProdutoZivovero& f) {
             // Here the code must match in full: B1 does not bring B10, unlike the ERP search,
             // where typed text is a prefix. The text is set with no Enter and the search still
             // uses it.
             Teste::Controle<QLineEdit>(&f, "edtCodigo")->setText(u"B1"_s);
         },
         {0}},
        {"código com aspas",
         [](TfrmPesquisaProdutoZivovero& f) {
             Teste::Controle<QLineEdit>(&f, "edtCodigo")->setText(u"C'1"_s);
         },
         {3}},
        {"descrição sem caixa",
         [](TfrmPesquisaProdutoZivovero& f) {
             // Finds both BOTA DE COURO and bota baixa. The same text finds nothing in the ERP
             // search, which respects case.
             Teste::Controle<QLineEdit>(&f, "edtProduto")->setText(u"bota"_s);
         },
         {0, 3}},
        {"descrição no meio",
         [](TfrmPesquisaProdutoZivovero& f) {
             // Matches inside Sandália, so the text need not be at the start, and the accented
             // letter is also compared without regard to case.
             Teste::Controle<QLineEdit>(&f, "edtProduto")->setText(u"NDÁL"_s);
         },
         {1}},
        {"linha",
         [](TfrmPesquisaProdutoZivovero& f) { Escolher(Teste::Controle<QComboBox>(&f, "cbLinha"), "L1"); },
         {0, 3}},
        {"grupo e marca",
         [](TfrmPesquisaProdutoZivovero& f) {
             // G2 alone would give positions 1 and 3, M1 alone 0 and 3; both together leave 3.
             Escolher(Teste::Controle<QComboBox>(&f, "cbGrupo"), "G2");
             Escolher(Teste::Controle<QComboBox>(&f, "cbMarca"), "M1");
         },
         {3}},
        {"coleção",
         [](TfrmPesquisaProdutoZivovero& f) { Escolher(Teste::Controle<QComboBox>(&f, "cbColecao"), "C2"); },
         {1}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        TfrmPesquisaProdutoZivovero f(amb->externo.get(), refs);
        f.show();
        // Must come after show(): before that, isVisible() is false for all children and the check
        // would prove nothing.
        EXPECT_FALSE(Teste::Controle<TKvButton>(&f, "btTodos")->isVisible());
        c.preparar(f);
        Clicar(Teste::Controle<TKvButton>(&f, "btPesquisar"));
        QList<int> indices;
        // INDEX carries the position of the reference in the list given to the constructor, so a
        // filtered row still leads back to its source.
        for (int i = 0; i < Teste::Controle<TKvTabelaMemoria>(&f, "cdsProdutos")->RecordCount(); ++i)
            indices << Teste::Controle<TKvTabelaMemoria>(&f, "cdsProdutos")->Valor(i, u"INDEX"_s).toInt();
        EXPECT_EQ(indices, c.esperado);
    }

    TfrmPesquisaProdutoZivovero f(amb->externo.get(), refs);
    f.show();
    Escolher(Teste::Controle<QComboBox>(&f, "cbLinha"), "L1");
    Clicar(Teste::Controle<TKvButton>(&f, "btPesquisar"));
    // The line filter compares the code L1, while the LINHA column shows the description. The two
    // rows are refs 0 and 3.
    EXPECT_EQ(Coluna(Teste::Controle<TKvTabelaMemoria>(&f, "cdsProdutos"), "LINHA"),
              (QStringList{u"Feminino"_s, u"Feminino"_s}));
    EXPECT_EQ(Coluna(Teste::Controle<TKvTabelaMemoria>(&f, "cdsProdutos"), "GRUPO"),
              (QStringList{u"Botas"_s, u"Tênis"_s}));
    Clicar(Teste::Controle<TKvButton>(&f, "btOK"));
    EXPECT_EQ(Mostradas(), QStringList{u"É necessário selecionar um registro."_s});
    EXPECT_TRUE(f.Cancel());
    // Two rows are listed, yet no record is current until the user picks one, which differs from
    // the ERP dialog, where the first code is current after a search.
    EXPECT_EQ(f.IndexAtual(), -1);
    const QRect r = Teste::Controle<TKvGrade>(&f, "gridPesquisa")
                        ->visualRect(Teste::Controle<TKvTabelaMemoria>(&f, "cdsProdutos")->index(1, 2));
    // visualRect() gives viewport coordinates, so the click has to go to the viewport and not to
    // the grid itself, whose frame and headers would shift the point.
    QTest::mouseClick(Teste::Controle<TKvGrade>(&f, "gridPesquisa")->viewport(), Qt::LeftButton, {},
                      r.center());
    Clicar(Teste::Controle<TKvButton>(&f, "btOK"));
    EXPECT_FALSE(f.Cancel());
    // The clicked row is number 1 in the result, but the answer is 3, its position in refs.
    // Returning the row number would select A1 instead.
    EXPECT_EQ(f.IndexAtual(), 3);
}

// Runs the whole suite in both database modes, so the expected results above must hold in each.
INSTANTIATE_TEST_SUITE_P(Modos, Pesquisa, ::testing::Values(Modo::Embutido, Modo::Servidor),
                         Teste::NomeParametro);
}  // namespace

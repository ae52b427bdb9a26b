// Product maintenance on the sample catalog: adding from the ERP through the search dialog,
// deleting, importing variants, jumping to a product and the description memo.
#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <QCheckBox>
#include <QMenu>
#include <QProgressBar>
#include "uPopupGrupo.h"
#include "uAcoes.h"
#include "uSelecao.h"
#include "uFaixaReferencias.h"
#include "Controles.h"
#include "Galeria.h"
#include "uPesquisaProduto.h"
#include "uPesquisaProdutoZivovero.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Seeds the ERP database DB with products and variants, drives the search dialog through the
// window's actions and reads the outcome back. Both databases have a PADRONIZ_PRODUTO table, but
// the product code is in PROD_PP on the ERP side and in PRODUTO_PP on the catalog side, so a query
// written for one does not fit the other.
class Produtos : public Galeria {
protected:
    // An ERP product the search offers (unblocked, in line, for the catalog, with a size range).
    void ProdutoErp(const char* codigo)
    {
        // The products of a test share the size row 22/T1. MATCHING turns the second call's insert
        // into an update, so ProdutoErp can run several times in one test.
        Executar("DB", "UPDATE OR INSERT INTO TABELA (NUM_TA,COD_TA,DESC_TA) VALUES ('22','T1','34 a 40') "
                       "MATCHING (NUM_TA,COD_TA)");
        // The code is bound as :P0 and not pasted into the SQL, which is what lets Q'1 through
        // without escaping.
        Executar("DB",
                 "INSERT INTO PRODUTO (COD_PR,DESC_PR,LINHA_PR,COLECAO_PR,EMLINHA_PR,BLOQUEIO_PR,GALVORA_PR,"
                 "TAMANHO_PR) VALUES (:P0,'Novo','L1','C1','S','N','S','T1')",
                 {QString::fromUtf8(codigo)});
    }
    void VarianteErp(const char* produto, const char* padron, const char* bloqueio = "N")
    {
        Executar(
            "DB",
            "INSERT INTO PADRONIZ_PRODUTO (PROD_PP,PADRONIZ_PP,BLOQUEIO_CADASTRO_PP) VALUES (:P0,:P1,:P2)",
            {QString::fromUtf8(produto), QString::fromUtf8(padron), QString::fromUtf8(bloqueio)});
    }
    QStringList Variantes(const QString& produto)
    {
        // ORDER BY 1 sorts by variant code, so callers can compare with a literal list whatever
        // the insertion order was.
        QStringList r;
        for (const auto& l :
             Ler("SELECT PADRONIZ_PP FROM PADRONIZ_PRODUTO WHERE PRODUTO_PP=:P0 ORDER BY 1", {produto}))
            r << l.value(0).toString();
        return r;
    }
    int Conta(const char* sql, const QVariantList& p = {}) { return Valor(sql, p).toInt(); }
    // Ticks the codes in the ERP search's result and confirms; antes runs first.
    void Adicionar(QStringList codigos, std::function<void()> antes = {}, QStringList* oferecidos = nullptr)
    {
        // The handler is registered before the action is triggered below, because the dialog opens
        // during that trigger. Codes and antes are captured by copy; oferecidos is a pointer, so
        // the caller's list must outlive the call.
        AoAbrir<TfrmPesquisaProduto>([=](TfrmPesquisaProduto* d) {
            d->Pesquisar();
            if (oferecidos)
                for (int i = 0; i < Teste::Controle<TKvTabelaMemoria>(d, "tabPesquisa")->RecordCount(); ++i)
                    *oferecidos << Teste::Controle<TKvTabelaMemoria>(d, "tabPesquisa")
                                       ->Valor(i, u"COD_PR"_s)
                                       .toString();
            // A code the search did not return ticks nothing and raises no error here; the test
            // notices it only in its later checks.
            for (const QString& c : codigos)
                for (int i = 0; i < Teste::Controle<TKvTabelaMemoria>(d, "tabPesquisa")->RecordCount(); ++i)
                    if (Teste::Controle<TKvTabelaMemoria>(d, "tabPesquisa")
                            ->Valor(i, u"COD_PR"_s)
                            .toString() == c)
                        Teste::Controle<TKvTabelaMemoria>(d, "tabPesquisa")->setValor(i, u"SELECAO"_s, true);
            // Running antes between ticking and OK lets a test change the ERP after the search has
            // already read it.
            if (antes)
                antes();
            d->btOKClick();
            if (d->isVisible())  // OK without a tick keeps the dialog open
                d->btCancelarClick();
        });
        C<QAction>("acAdicionar")->trigger();
    }
};

TEST_F(Produtos, AdicionarProdutosDoErp)
{
    ProdutoErp("Q'1");  // a code with a quote
    VarianteErp("Q'1", "V1");
    VarianteErp("Q'1", "V2");
    VarianteErp("Q'1", "V3", "S");  // blocked: not imported
    ProdutoErp("Q2");               // no eligible variant
    VarianteErp("Q2", "X", "S");
    ProdutoErp("Q3");  // its ERP row goes away before the catalog reads it
    VarianteErp("Q3", "W");
    // Only the PRODUTO row of Q3 goes; its variant row W stays in the ERP and is still imported,
    // as checked below.
    Adicionar({u"Q'1"_s, u"Q2"_s, u"Q3"_s}, [&] { Executar("DB", "DELETE FROM PRODUTO WHERE COD_PR='Q3'"); });
    EXPECT_TRUE(Mensagens::Mostradas().isEmpty()) << Mensagens::UltimaMensagem().toStdString();

    EXPECT_EQ(Variantes(u"Q'1"_s), (QStringList{u"V1"_s, u"V2"_s}));
    EXPECT_EQ(Variantes(u"Q2"_s), QStringList());
    EXPECT_EQ(Variantes(u"Q3"_s), QStringList{u"W"_s});
    // Q3 counts too: the catalog row is stored although the ERP row was gone by then. The doubled
    // quote is the SQL literal for Q'1.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM PRODUTO WHERE COD_PR IN ('Q''1','Q2','Q3')"), 3);
    // A fresh variant starts at resolution 1 with a change date but no picture and no
    // ENVIAR_ZIVOVERO_PP value; the count of 2 covers V1 and V2.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM PADRONIZ_PRODUTO WHERE PRODUTO_PP='Q''1' AND RESOLUCAO_PP=1 AND "
                    "IMAGEM_PP IS NULL AND ENVIAR_ZIVOVERO_PP IS NULL AND NOT DT_ALTER_PP IS NULL"),
              2);
    ASSERT_NE(Ref(u"Q'1"_s), nullptr);
    ASSERT_NE(Ref(u"Q2"_s), nullptr);
    EXPECT_EQ(Ref(u"Q3"_s), nullptr);  // shown after the next start
    EXPECT_EQ(Ref(u"Q2"_s)->Bitmap(), ThumbSemImagem());
    EXPECT_EQ(janela->Faixa()->SelectedTab(), janela->Faixa()->Abas().first());

    // The next search leaves out what the catalog holds, the quoted code included.
    ProdutoErp("Q4");
    QStringList oferecidos;
    // With no codes nothing is ticked, so OK leaves the dialog open and the helper cancels it; the
    // call just collects what was offered. Q3 is absent as well, since its ERP row no longer
    // exists.
    Adicionar({}, {}, &oferecidos);
    EXPECT_EQ(oferecidos, QStringList{u"Q4"_s});
}

TEST_F(Produtos, ExcluirUltimoProdutoDoGrupo)
{
    // Grouped by collection: C3 holds only P03.
    TAbaGaleria* aba = nullptr;
    for (TAbaGaleria* a : janela->Faixa()->Abas())
        if (a->Reference() == u"C3"_s)
            aba = a;
    ASSERT_NE(aba, nullptr);
    aba->setSelected(true);
    // Selecting the tab selects its first reference, so the delete below acts on P03 without a
    // click on the tile.
    ASSERT_EQ(janela->Selecao()->Referencia(), Ref(u"P03"_s));
    // The answer is queued before the trigger because the question is asked while the action runs.
    Mensagens::ResponderProxima(true);
    C<QAction>("acExcluirProduto")->trigger();
    EXPECT_EQ(Mensagens::UltimaMensagem(), u"Deseja excluir o produto \"P03\" e suas padronizações?"_s);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM PRODUTO WHERE COD_PR='P03'"), 0);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM PADRONIZ_PRODUTO WHERE PRODUTO_PP='P03'"), 0);
    EXPECT_EQ(Ref(u"P03"_s), nullptr);
    // A group left without products must lose its tab, and the selection falls back to the first
    // one.
    for (const TAbaGaleria* a : janela->Faixa()->Abas())
        EXPECT_NE(a->Reference(), u"C3"_s);
    EXPECT_EQ(janela->Faixa()->SelectedTab(), janela->Faixa()->Abas().first());

    // Answering No deletes nothing.
    const QString sel = janela->Selecao()->Referencia()->Reference();
    Mensagens::ResponderProxima(false);
    C<QAction>("acExcluirProduto")->trigger();
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM PRODUTO WHERE COD_PR=:P0", {sel}), 1);
}

TEST_F(Produtos, ImportarPadronizacoesDuasVezes)
{
    VarianteErp("P01", "A");
    VarianteErp("P01", "D");
    VarianteErp("P01", "E", "S");
    janela->Faixa()->SelecionarReferencia(Ref(u"P01"_s));
    // The second pass must change nothing: D is not doubled and the blocked E stays out. The pass
    // number is printed on failure.
    for (int vez = 0; vez < 2; ++vez) {
        C<QAction>("acImportarPadronizações")->trigger();
        EXPECT_EQ(Variantes(u"P01"_s), (QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s})) << vez;
        // Fatal on purpose, since last() on an empty list is not allowed.
        ASSERT_EQ(janela->Selecao()->Padronizacoes().size(), 4);
        EXPECT_EQ(janela->Selecao()->Padronizacoes().last()->KeyValue(), u"D"_s);
    }
}

TEST_F(Produtos, PesquisarProdutoForaDeLinhaComApenasEmLinha)
{
    ASSERT_TRUE(janela->Faixa()->ApenasEmLinha());
    // Gives P02 the single variant expected below, with its key drawn from the database generator.
    Executar("DB_ZIVOVERO", "INSERT INTO PADRONIZ_PRODUTO (COD_PP,PRODUTO_PP,PADRONIZ_PP) VALUES "
                            "(GEN_ID(PADRONIZACAO,1),'P02','Z')");
    AoAbrir<TfrmPesquisaProdutoZivovero>([](TfrmPesquisaProdutoZivovero* d) {
        Teste::Controle<QLineEdit>(d, "edtCodigo")->setText(u"P02"_s);
        d->Pesquisar();
        Teste::Controle<TKvGrade>(d, "gridPesquisa")->selectRow(0);
        d->btOKClick();
    });
    C<QAction>("acPesquisar")->trigger();
    EXPECT_EQ(janela->Selecao()->Referencia(), Ref(u"P02"_s));
    // The in-line filter still hides the tile; the search selects the reference without switching
    // the filter off.
    EXPECT_TRUE(Ref(u"P02"_s)->isHidden());
    ASSERT_EQ(janela->Selecao()->Padronizacoes().size(), 1);
    EXPECT_EQ(janela->Selecao()->Padronizacao(), janela->Selecao()->Padronizacoes().first());
    EXPECT_EQ(janela->Faixa()->SelectedTab()->Reference(), u"C2"_s);
}

TEST_F(Produtos, DescricaoGuardaCadaMudancaENuncaOConvite)
{
    const QString convite = u"Descrição do produto - Click para digitar"_s;
    // Queries again on each call, so each check sees what is stored at that moment and not a
    // cached value.
    auto texto = [&] { return Valor("SELECT TEXT_PR FROM PRODUTO WHERE COD_PR='P02'"); };
    QPlainTextEdit* memo = C<QPlainTextEdit>("edtRefDescricao");
    janela->Faixa()->SelecionarReferencia(Ref(u"P02"_s));
    EXPECT_EQ(memo->toPlainText(), convite);
    EXPECT_TRUE(texto().isNull());

    Parte<TPaginaFotos>()->edtRefDescricaoEnter();
    EXPECT_EQ(memo->toPlainText(), QString());
    QTest::keyClicks(memo, u"Bota"_s);
    // No exit or save comes between typing and reading, so the text must be written on each
    // change: Bota, then Bot after one Backspace.
    EXPECT_EQ(texto().toString(), u"Bota"_s);
    QTest::keyClick(memo, Qt::Key_Backspace);
    EXPECT_EQ(texto().toString(), u"Bot"_s);
    memo->selectAll();
    QTest::keyClick(memo, Qt::Key_Delete);
    EXPECT_EQ(texto().toString(), QString());
    // A NULL also converts to an empty string, so this second check is what tells an erased text
    // from one never entered.
    EXPECT_FALSE(texto().isNull());
    Parte<TPaginaFotos>()->edtRefDescricaoExit();
    EXPECT_EQ(memo->toPlainText(), convite);
    // The prompt is back in the memo, yet the column keeps the empty text.
    EXPECT_EQ(texto().toString(), QString());

    // Showing other references stores nothing; a typed quote is just text.
    janela->Faixa()->SelecionarReferencia(Ref(u"P01"_s));
    janela->Faixa()->SelecionarReferencia(Ref(u"P02"_s));
    EXPECT_EQ(texto().toString(), QString());
    Parte<TPaginaFotos>()->edtRefDescricaoEnter();
    memo->insertPlainText(u"d'água"_s);  // as typed or pasted
    EXPECT_EQ(texto().toString(), u"d'água"_s);
    EXPECT_EQ(Valor("SELECT TEXT_PR FROM PRODUTO WHERE COD_PR='P01'").toString(), u"Tênis de corrida"_s);
}
}  // namespace

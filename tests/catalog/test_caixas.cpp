// The boxes page on the sample catalog with boxes of every reach written into the ERP directly
// (odd kinds and NULLs included): listing, editing, adding and removing boxes and grid rows.
// Every edit is checked in the ERP database.
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QStackedWidget>

#include <QCheckBox>
#include <QMenu>
#include <QProgressBar>
#include "Galeria.h"
#include "uCaixa.h"
#include "uKvButton.h"
#include "uPaginaCaixas.h"
#include "uTabButton.h"
#include "Controles.h"
#include "uButtonGallery.h"
#include "uPaginaFotos.h"
#include "uPaginaMarketing.h"
#include "uFaixaReferencias.h"
#include "uSelecao.h"
#include "uAcoes.h"
#include "uPopupGrupo.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class Caixas : public Galeria {
protected:
    void SetUp() override
    {
        Galeria::SetUp();
        if (HasFatalFailure())
            return;
        // Sizes 34 to 36 of "33 34 35 36 37" for every product. P01 (line L1, group G1) owns box 1
        // ('P') and box 5 (kind 'X') and box 6 (kind NULL); P02's box 2 is for group G1, P06's box 3
        // for line L1; P03's own box 4 is not P01's. Box 1: row 1 has 34=6 and 35=NULL and no row
        // for 36; row 3 has 34=2.
        for (const char* sql : {
                 "INSERT INTO TABELA (NUM_TA,COD_TA,DESC_TA) VALUES ('22','T1','33 34 35 36 37')",
                 "UPDATE PRODUTO SET TAMANHO_PR='T1', TAM_INI_PR='34', TAM_FIM_PR='36'",
                 "INSERT INTO PADRONIZ_GRADE (COD_PG,PROD_PG,DESCRICAO_PG,TIPO_PG) VALUES "
                 "(1,'P01','PROPRIA','P')",
                 "INSERT INTO PADRONIZ_GRADE (COD_PG,PROD_PG,DESCRICAO_PG,TIPO_PG) VALUES (2,'P02','DO "
                 "GRUPO','G')",
                 "INSERT INTO PADRONIZ_GRADE (COD_PG,PROD_PG,DESCRICAO_PG,TIPO_PG) VALUES (3,'P06','DA "
                 "LINHA','L')",
                 "INSERT INTO PADRONIZ_GRADE (COD_PG,PROD_PG,DESCRICAO_PG,TIPO_PG) VALUES "
                 "(4,'P03','OUTRA','P')",
                 "INSERT INTO PADRONIZ_GRADE (COD_PG,PROD_PG,DESCRICAO_PG,TIPO_PG) VALUES "
                 "(5,'P01','ESTRANHA','X')",
                 "INSERT INTO PADRONIZ_GRADE (COD_PG,PROD_PG,DESCRICAO_PG,TIPO_PG) VALUES "
                 "(6,'P01',NULL,NULL)",
                 "INSERT INTO PADRONIZ_GRADE_NUMERO VALUES (1,1,'34',6)",
                 "INSERT INTO PADRONIZ_GRADE_NUMERO VALUES (1,1,'35',NULL)",
                 "INSERT INTO PADRONIZ_GRADE_NUMERO VALUES (1,3,'34',2)",
                 "INSERT INTO PADRONIZ_GRADE_NUMERO VALUES (1,3,'35',0)",
                 "INSERT INTO PADRONIZ_GRADE_NUMERO VALUES (1,3,'36',0)",
                 "ALTER SEQUENCE COD_PADRONIZ_GRADE RESTART WITH 100",
             })
            Executar("DB", sql);
        pagina = Parte<TPaginaCaixas>();
        janela->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(janela.get()));
        janela->SelecionarPagina(Teste::Controle<TTabButton>(&*janela, u"btPagina%1"_s.arg(2)));
        ASSERT_EQ(C<QStackedWidget>("paginas")->currentWidget(), C<QWidget>("pgCaixas"));
        Mostrar(u"P01"_s);
    }

    void Mostrar(const QString& ref)
    {
        janela->Faixa()->SelecionarReferencia(Ref(ref));
        QCoreApplication::processEvents();
    }
    TCaixa* Caixa(int codigo) const { return pagina->findChild<TCaixa*>(u"caixa%1"_s.arg(codigo)); }
    QList<int> Codigos() const
    {
        QList<int> r;
        for (TCaixa* c : pagina->Caixas())
            r << c->Codigo();
        return r;
    }
    // One value from the ERP.
    QVariant Erp(const QString& sql)
    {
        TKvQuery q(modulos->Externo.sqlConn, sql);
        q.Open();
        return q.IsEmpty() ? QVariant() : q.Linhas().first().value(0);
    }
    QString Descricao(int codigo)
    {
        return Erp(u"SELECT DESCRICAO_PG FROM PADRONIZ_GRADE WHERE COD_PG=%1"_s.arg(codigo)).toString();
    }
    // "-" for NULL.
    QString Tipo(int codigo)
    {
        return Erp(u"SELECT COALESCE(TIPO_PG, '-') FROM PADRONIZ_GRADE WHERE COD_PG=%1"_s.arg(codigo))
            .toString();
    }
    QVariant Quantidade(int caixa, int ordem, const char* numero)
    {
        return Erp(u"SELECT QUANTIDADE_GN FROM PADRONIZ_GRADE_NUMERO WHERE GRADE_GN=%1 AND ORDEM_GN=%2 AND "
                   "NUMERO_GN='%3'"_s.arg(caixa)
                       .arg(ordem)
                       .arg(QString::fromUtf8(numero)));
    }
    int Linhas(int caixa)
    {
        return Erp(u"SELECT COUNT(*) FROM PADRONIZ_GRADE_NUMERO WHERE GRADE_GN=%1"_s.arg(caixa)).toInt();
    }
    QStringList Titulos(TGradeLayout* g) const
    {
        QStringList r;
        for (TGradeCol* c : g->ColList())
            r << c->Title();
        return r;
    }
    QList<int> Valores(TGradeLayout* g) const
    {
        QList<int> r;
        for (TGradeCol* c : g->ColList())
            r << int(c->Quantidade());
        return r;
    }
    void Clicar(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 5)); }
    // Types into a quantity box as the user does: the box takes the focus, its text is replaced.
    void Digitar(TGradeCol* c, const char* texto)
    {
        c->setFocus();
        TQuantidadeEdit* e = Teste::Controle<TQuantidadeEdit>(c, "FEdit");
        e->selectAll();
        QTest::keyClicks(e, QString::fromUtf8(texto));
    }

    TPaginaCaixas* pagina = nullptr;
};

TEST_F(Caixas, ListsTheReferencesBoxesOfEveryReach)
{
    const struct {
        const char* ref;
        QList<int> codigos;
    } casos[] = {
        {"P01", {1, 2, 3, 5, 6}},  // own boxes of any kind, the group's and the line's
        {"P05", {2}},              // group G1 only (line L5 has no box)
        {"P04", {}},               // no group and a line without boxes
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ref);
        Mostrar(QString::fromUtf8(c.ref));
        QList<int> codigos = Codigos();
        std::sort(codigos.begin(), codigos.end());
        EXPECT_EQ(codigos, c.codigos);
        // Tiles stacked 10 pixels apart, centred in the list.
        for (qsizetype i = 0; i < pagina->Caixas().size(); ++i) {
            TCaixa* t = pagina->Caixas()[i];
            EXPECT_EQ(t->geometry(), QRect((C<QScrollArea>("scrollCaixas")->viewport()->width() - 100) / 2,
                                           60 * int(i), 100, 50));
        }
        if (c.codigos.isEmpty()) {
            EXPECT_EQ(pagina->SelectedBox(), nullptr);
            EXPECT_FALSE(C<QLineEdit>("edtCaixaDescricao")->isEnabled());
            EXPECT_TRUE(C<QLineEdit>("edtCaixaDescricao")->text().isEmpty());
            EXPECT_FALSE(C<QComboBox>("cbTipoCaixa")->isEnabled());
            EXPECT_TRUE(pagina->Grades().isEmpty());
        } else {
            // The first box is selected, its fill the selection colour.
            ASSERT_EQ(pagina->SelectedBox(), pagina->Caixas().first());
            EXPECT_EQ(pagina->SelectedBox()->Fill(), QColor(0xFFB9CFF3));
            EXPECT_TRUE(C<QLineEdit>("edtCaixaDescricao")->isEnabled());
        }
    }
}

TEST_F(Caixas, GridRowsShowTheRangeWithStoredQuantities)
{
    Clicar(Caixa(1));
    ASSERT_EQ(pagina->SelectedBox(), Caixa(1));
    EXPECT_EQ(C<QLineEdit>("edtCaixaDescricao")->text(), u"PROPRIA"_s);
    EXPECT_EQ(C<QComboBox>("cbTipoCaixa")->currentText(), u"Produto"_s);
    EXPECT_EQ(Caixa(2)->Fill(), QColor(0xFF8FAACB));  // the others unselected
    ASSERT_EQ(pagina->Grades().size(), 2);
    TGradeLayout* g = pagina->Grades()[0];
    EXPECT_EQ(g->Ordem(), 1);
    EXPECT_EQ(Titulos(g), (QStringList{u"34"_s, u"35"_s, u"36"_s}));
    EXPECT_EQ(Valores(g), (QList<int>{6, 0, 0}));
    EXPECT_EQ(Valores(pagina->Grades()[1]), (QList<int>{2, 0, 0}));
    // Rows 70 high from Y = 2; columns 50 wide overlapping by one pixel, from X = 2.
    EXPECT_EQ(pagina->Grades()[1]->y(), 72);
    for (int j = 0; j < 3; ++j)
        EXPECT_EQ(g->ColList()[j]->geometry(), QRect(49 * j + 2, 6, 50, 70));
    // No row is selected until a quantity box has the focus.
    EXPECT_FALSE(g->Selected());
    g->ColList()[1]->setFocus();
    EXPECT_TRUE(g->Selected());
    pagina->Grades()[1]->setFocus();
    EXPECT_FALSE(g->Selected());
    EXPECT_TRUE(pagina->Grades()[1]->Selected());
}

TEST_F(Caixas, QuantitiesAreStoredAlsoForSizesWithoutARow)
{
    Clicar(Caixa(1));
    TGradeLayout* g = pagina->Grades()[0];
    const struct {
        int col;
        const char* numero;
        const char* texto;
        int esperado;
    } casos[] = {
        {0, "34", "12", 12},  // a stored row
        {1, "35", "7", 7},    // a stored NULL quantity
        {2, "36", "24", 24},  // no row stored for this size: the row is added
        {0, "34", "0", 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.numero);
        Digitar(g->ColList()[c.col], c.texto);
        EXPECT_EQ(Quantidade(1, 1, c.numero).toInt(), c.esperado);
        EXPECT_EQ(g->Numeracao()[c.col].Quantidade, c.esperado);
    }
    EXPECT_EQ(Linhas(1), 6);
    // The box keeps what was typed when it is selected again.
    Clicar(Caixa(2));
    Clicar(Caixa(1));
    EXPECT_EQ(Valores(pagina->Grades()[0]), (QList<int>{0, 7, 24}));
    // The quantity box holds whole numbers only.
    Digitar(pagina->Grades()[0]->ColList()[0], "3,5");
    EXPECT_EQ(pagina->Grades()[0]->ColList()[0]->Quantidade(), 35);
}

TEST_F(Caixas, DescriptionAndKindOfEveryReachAreStored)
{
    const struct {
        int codigo;
        const char* digitado;  // typed after clearing the edit; "" leaves it empty
        bool colar;
        const char* guardado;
        int tipo;                  // entry chosen afterwards, -1 none
        const char* tipoGuardado;  // "-": NULL
    } casos[] = {
        {1, "caixa dez pares", false, "CAIXA DEZ PARES", 2, "L"},
        {2, "grupo dois", false, "GRUPO DOIS", 0, "P"},  // inherited through the group
        {3, "linha çã", true, "LINHA ÇÃ", 1, "G"},       // inherited through the line; pasted
        {1, "", false, "SEM NOME", -1, "L"},
        {5, "estranha 2", false, "ESTRANHA 2", -1, "X"},  // a kind not offered stays as stored
        {6, "nula", false, "NULA", -1, "-"},              // so does a missing one
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.guardado);
        Clicar(Caixa(c.codigo));
        ASSERT_EQ(pagina->SelectedBox(), Caixa(c.codigo));
        if (c.codigo >= 5) {
            EXPECT_EQ(C<QComboBox>("cbTipoCaixa")->currentIndex(), -1);
        }
        QLineEdit* e = C<QLineEdit>("edtCaixaDescricao");
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        if (c.colar) {
            QApplication::clipboard()->setText(QString::fromUtf8(c.digitado));
            e->paste();
        } else {
            QTest::keyClicks(e, QString::fromUtf8(c.digitado));
        }
        EXPECT_EQ(Caixa(c.codigo)->Text(), QString::fromUtf8(c.guardado));
        EXPECT_EQ(Descricao(c.codigo), QString::fromUtf8(c.guardado));
        if (c.tipo >= 0)
            C<QComboBox>("cbTipoCaixa")->setCurrentIndex(c.tipo);
        const QString tipo = QString::fromUtf8(c.tipoGuardado);
        EXPECT_EQ(Tipo(c.codigo), tipo);
        EXPECT_EQ(Caixa(c.codigo)->Info().Exibir, tipo == u"-"_s ? QString() : tipo);
    }
    // The description column holds 60 characters.
    EXPECT_EQ(C<QLineEdit>("edtCaixaDescricao")->maxLength(), 60);

    // A description another program stored in lower case keeps it; only what is typed is upper case.
    Executar("DB", "UPDATE PADRONIZ_GRADE SET DESCRICAO_PG='Caixa mista', TIPO_PG='G' WHERE COD_PG=2");
    Mostrar(u"P01"_s);
    Clicar(Caixa(2));
    QLineEdit* e = C<QLineEdit>("edtCaixaDescricao");
    EXPECT_EQ(e->text(), u"Caixa mista"_s);
    e->setFocus();
    e->setCursorPosition(5);
    QTest::keyClicks(e, u" g"_s);
    EXPECT_EQ(Descricao(2), u"Caixa G mista"_s);
    EXPECT_EQ(e->cursorPosition(), 7);
}

TEST_F(Caixas, RenamingAfterMovingBetweenBoxesRenamesTheRightBox)
{
    Clicar(Caixa(1));
    QLineEdit* e = C<QLineEdit>("edtCaixaDescricao");
    e->setFocus();
    QTest::keyClicks(e, u"a"_s);
    // The edit still has the focus when another tile is pressed.
    ASSERT_TRUE(e->hasFocus());
    Clicar(Caixa(2));
    EXPECT_EQ(e->text(), u"DO GRUPO"_s);
    e->setFocus();
    e->end(false);
    QTest::keyClicks(e, u"b"_s);
    EXPECT_EQ(Descricao(1), u"PROPRIAA"_s);
    EXPECT_EQ(Descricao(2), u"DO GRUPOB"_s);
    EXPECT_EQ(Caixa(1)->Text(), u"PROPRIAA"_s);
    // Closing the window stores nothing more on either box.
    janela->close();
    EXPECT_EQ(Descricao(1), u"PROPRIAA"_s);
    EXPECT_EQ(Descricao(2), u"DO GRUPOB"_s);
}

TEST_F(Caixas, NewBoxIsAGroupBoxAndANewGridIsAllZeros)
{
    Clicar(C<TKvButton>("btCaixaAdicionar"));
    ASSERT_EQ(Codigos().size(), 6);
    TCaixa* nova = pagina->Caixas().last();
    const int codigo = nova->Codigo();
    EXPECT_GT(codigo, 100);
    EXPECT_EQ(pagina->SelectedBox(), nova);
    EXPECT_EQ(nova->Text(), u"NOVA CAIXA"_s);
    EXPECT_EQ(nova->y(), 5 * 60);
    EXPECT_EQ(C<QLineEdit>("edtCaixaDescricao")->text(), u"NOVA CAIXA"_s);
    EXPECT_EQ(C<QComboBox>("cbTipoCaixa")->currentText(), u"Grupo"_s);
    EXPECT_TRUE(pagina->Grades().isEmpty());
    EXPECT_EQ(
        Erp(u"SELECT PROD_PG || '/' || DESCRICAO_PG || '/' || TIPO_PG FROM PADRONIZ_GRADE WHERE COD_PG=%1"_s
                .arg(codigo)),
        u"P01/NOVA CAIXA/G"_s);

    for (int n = 1; n <= 2; ++n) {
        Clicar(C<TKvButton>("btAdicionarGrade"));
        ASSERT_EQ(pagina->Grades().size(), n);
        TGradeLayout* g = pagina->Grades().last();
        EXPECT_EQ(g->Ordem(), n);
        EXPECT_EQ(Titulos(g), (QStringList{u"34"_s, u"35"_s, u"36"_s}));
        EXPECT_EQ(Valores(g), (QList<int>{0, 0, 0}));
        // The new row's first quantity has the focus, so the row is the selected one.
        EXPECT_TRUE(Teste::Controle<TQuantidadeEdit>(g->ColList()[0], "FEdit")->hasFocus());
        EXPECT_TRUE(g->Selected());
    }
    EXPECT_EQ(Linhas(codigo), 6);
    EXPECT_EQ(
        Erp(u"SELECT SUM(QUANTIDADE_GN) FROM PADRONIZ_GRADE_NUMERO WHERE GRADE_GN=%1"_s.arg(codigo)).toInt(),
        0);
    Digitar(pagina->Grades()[1]->ColList()[2], "9");
    EXPECT_EQ(Quantidade(codigo, 2, "36").toInt(), 9);
    EXPECT_TRUE(Mensagens::Mostradas().isEmpty());
}

TEST_F(Caixas, RemovingBoxesAndGrids)
{
    // No: nothing changes. Yes: the box and its grid rows go.
    Clicar(Caixa(1));
    Mensagens::ResponderProxima(false);
    Clicar(C<TKvButton>("btCaixaRemover"));
    EXPECT_EQ(Mensagens::UltimaMensagem(), u"Deseja excluir a caixa \"PROPRIA\"?"_s);
    EXPECT_EQ(Codigos().size(), 5);
    Mensagens::ResponderProxima(true);
    Clicar(C<TKvButton>("btCaixaRemover"));
    QList<int> restantes = Codigos();
    std::sort(restantes.begin(), restantes.end());
    EXPECT_EQ(restantes, (QList<int>{2, 3, 5, 6}));
    EXPECT_EQ(Erp(u"SELECT COUNT(*) FROM PADRONIZ_GRADE WHERE COD_PG=1"_s).toInt(), 0);
    EXPECT_EQ(Linhas(1), 0);
    // The following tiles moved up; the new first is selected.
    for (qsizetype i = 0; i < pagina->Caixas().size(); ++i)
        EXPECT_EQ(pagina->Caixas()[i]->y(), 60 * int(i));
    EXPECT_EQ(pagina->SelectedBox(), pagina->Caixas().first());

    // Removing the only box empties the grid area.
    Mostrar(u"P04"_s);
    Clicar(C<TKvButton>("btCaixaAdicionar"));
    Clicar(C<TKvButton>("btAdicionarGrade"));
    ASSERT_EQ(pagina->Grades().size(), 1);
    const int codigo = pagina->SelectedBox()->Codigo();
    ASSERT_EQ(Linhas(codigo), 3);
    Mensagens::ResponderProxima(true);
    Clicar(C<TKvButton>("btCaixaRemover"));
    EXPECT_TRUE(pagina->Caixas().isEmpty());
    EXPECT_TRUE(pagina->Grades().isEmpty());
    EXPECT_EQ(pagina->SelectedBox(), nullptr);
    EXPECT_FALSE(C<QLineEdit>("edtCaixaDescricao")->isEnabled());
    EXPECT_EQ(Erp(u"SELECT COUNT(*) FROM PADRONIZ_GRADE WHERE PROD_PG='P04'"_s).toInt(), 0);
    EXPECT_EQ(Linhas(codigo), 0);
}

TEST_F(Caixas, GridButtonsWarnWithoutABoxOrAFocusedQuantity)
{
    const QString semCaixa = u"É necessário selecionar uma caixa."_s;
    const QString semGrade = u"É necessário selecionar uma grade para excluir."_s;
    Clicar(Caixa(1));
    // No quantity box was clicked into.
    Clicar(C<TKvButton>("btExcluirGrade"));
    ASSERT_EQ(Mensagens::Mostradas().size(), 1);
    EXPECT_EQ(Mensagens::Mostradas()[0].tipo, Mensagens::Tipo::AvisoSim);
    EXPECT_EQ(Mensagens::Mostradas()[0].texto, semGrade);
    EXPECT_EQ(Linhas(1), 5);

    // The row whose quantity was edited stays selected while the button is clicked.
    Digitar(pagina->Grades()[1]->ColList()[0], "4");
    Mensagens::LimparMostradas();
    Mensagens::ResponderProxima(false);
    Clicar(C<TKvButton>("btExcluirGrade"));
    EXPECT_EQ(Mensagens::UltimaMensagem(), u"Deseja excluir a grade selecionada?"_s);
    EXPECT_EQ(pagina->Grades().size(), 2);
    Mensagens::ResponderProxima(true);
    Clicar(C<TKvButton>("btExcluirGrade"));
    ASSERT_EQ(pagina->Grades().size(), 1);
    EXPECT_EQ(pagina->Grades()[0]->Ordem(), 1);
    EXPECT_EQ(Caixa(1)->Info().Grades.size(), 1);
    EXPECT_EQ(Erp(u"SELECT COUNT(*) FROM PADRONIZ_GRADE_NUMERO WHERE GRADE_GN=1 AND ORDEM_GN=3"_s).toInt(),
              0);
    EXPECT_EQ(Linhas(1), 2);
    // A new grid continues after the highest row number ever stored.
    Clicar(C<TKvButton>("btAdicionarGrade"));
    EXPECT_EQ(pagina->Grades().last()->Ordem(), 2);

    // Without boxes, both grid buttons ask for a box.
    Mostrar(u"P04"_s);
    Mensagens::LimparMostradas();
    Clicar(C<TKvButton>("btAdicionarGrade"));
    Clicar(C<TKvButton>("btExcluirGrade"));
    ASSERT_EQ(Mensagens::Mostradas().size(), 2);
    for (const auto& m : Mensagens::Mostradas()) {
        EXPECT_EQ(m.tipo, Mensagens::Tipo::AvisoSim);
        EXPECT_EQ(m.texto, semCaixa);
    }
}

TEST_F(Caixas, FailuresAndADeletedReference)
{
    // "Adicionar" that fails says why and adds no tile.
    Executar("DB", "DROP SEQUENCE COD_PADRONIZ_GRADE");
    Clicar(C<TKvButton>("btCaixaAdicionar"));
    ASSERT_EQ(Mensagens::Mostradas().size(), 1);
    EXPECT_EQ(Mensagens::Mostradas()[0].tipo, Mensagens::Tipo::Erro);
    EXPECT_TRUE(Mensagens::Mostradas()[0].texto.contains(u"COD_PADRONIZ_GRADE"_s, Qt::CaseInsensitive))
        << Mensagens::Mostradas()[0].texto.toStdString();
    EXPECT_EQ(Codigos().size(), 5);

    // A product without a size range gets no empty grid.
    Executar("DB", "UPDATE PRODUTO SET TAMANHO_PR=NULL WHERE COD_PR='P01'");
    Mensagens::LimparMostradas();
    Clicar(Caixa(2));
    Clicar(C<TKvButton>("btAdicionarGrade"));
    EXPECT_EQ(Mensagens::UltimaMensagem(), u"O produto não possui numeração cadastrada."_s);
    EXPECT_EQ(Linhas(2), 0);

    // The reference is deleted while its box is shown: the page empties, the buttons do nothing.
    Clicar(Caixa(1));
    pagina->Grades()[0]->setFocus();
    janela->Faixa()->ExcluirReferencias({u"P01"_s});
    QCoreApplication::processEvents();
    EXPECT_TRUE(pagina->Caixas().isEmpty());
    EXPECT_TRUE(pagina->Grades().isEmpty());
    Mensagens::LimparMostradas();
    for (TKvButton* b : {C<TKvButton>("btAdicionarGrade"), C<TKvButton>("btExcluirGrade"),
                         C<TKvButton>("btCaixaAdicionar"), C<TKvButton>("btCaixaRemover")})
        Clicar(b);
    EXPECT_TRUE(Mensagens::Mostradas().isEmpty());
    EXPECT_EQ(Linhas(1), 5);
}

}  // namespace

namespace {

class CaixasDeOutroPrograma : public Caixas {
protected:
    // The quantity boxes' texts of a row.
    QStringList Textos(TGradeLayout* g) const
    {
        QStringList r;
        for (TGradeCol* c : g->ColList())
            r << Teste::Controle<TQuantidadeEdit>(c, "FEdit")->text();
        return r;
    }
    // Rows written straight into the ERP, then the reference shown again so its boxes are read.
    void Gravar(std::initializer_list<const char*> Sqls)
    {
        for (const char* sql : Sqls)
            Executar("DB", sql);
        Mostrar(u"P05"_s);
        Mostrar(u"P01"_s);
        Clicar(Caixa(1));
    }
};

TEST_F(CaixasDeOutroPrograma, QuantitiesShowInTheColumnsRangeWithEveryDigit)
{
    Gravar({"DELETE FROM PADRONIZ_GRADE_NUMERO WHERE GRADE_GN=1",
            "INSERT INTO PADRONIZ_GRADE_NUMERO VALUES (1,1,'34',9999999999999.99)",
            "INSERT INTO PADRONIZ_GRADE_NUMERO VALUES (1,1,'35',4294967296)",
            "INSERT INTO PADRONIZ_GRADE_NUMERO VALUES (1,1,'36',-12)",
            "INSERT INTO PADRONIZ_GRADE_NUMERO VALUES (1,2,'34',3000000000)",
            "INSERT INTO PADRONIZ_GRADE_NUMERO VALUES (1,2,'35',-9999999999999.99)"});
    ASSERT_EQ(pagina->Grades().size(), 2);
    // NUMERIC(15,2): whole numbers up to 13 digits, with a sign; the last hundredths round to the end.
    EXPECT_EQ(Textos(pagina->Grades()[0]), (QStringList{u"9999999999999"_s, u"4294967296"_s, u"-12"_s}));
    EXPECT_EQ(Textos(pagina->Grades()[1]), (QStringList{u"3000000000"_s, u"-9999999999999"_s, u"0"_s}));
    for (TGradeLayout* g : pagina->Grades())
        for (TGradeCol* c : g->ColList()) {
            auto* e = Teste::Controle<TQuantidadeEdit>(c, "FEdit");
            // Every digit inside the box, and the box inside the row and the scrolled area.
            EXPECT_GE(e->width(), e->fontMetrics().horizontalAdvance(e->text()) + 4)
                << e->text().toStdString();
            EXPECT_LE(c->geometry().right(), g->width());
            EXPECT_LE(g->geometry().right(), g->parentWidget()->width());
        }
    EXPECT_TRUE(Mensagens::Mostradas().isEmpty());
}

TEST_F(CaixasDeOutroPrograma, TheEditorTakesWhatTheColumnHoldsAndSaysWhatItRefuses)
{
    Clicar(Caixa(1));
    TGradeLayout* g = pagina->Grades()[0];
    const struct {
        const char* texto;
        qint64 gravado;  // in the ERP afterwards
        bool recusado;   // a keystroke was refused, and the user told
    } casos[] = {
        {"-5", -5, false},
        {"1234567", 1234567, false},
        {"9999999999999", 9999999999999, false},
        {"99999999999999", 9999999999999, true},  // the 14th digit does not fit
        {"12a", 12, true},
        {"3.5", 35, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        Mensagens::LimparMostradas();
        Digitar(g->ColList()[0], c.texto);
        QCoreApplication::processEvents();
        EXPECT_EQ(Quantidade(1, 1, "34").toLongLong(), c.gravado);
        EXPECT_EQ(Teste::Controle<TQuantidadeEdit>(g->ColList()[0], "FEdit")->text(),
                  QString::number(c.gravado));
        if (c.recusado) {
            ASSERT_EQ(Mensagens::Mostradas().size(), 1);
            EXPECT_TRUE(Mensagens::UltimaMensagem().contains(u"entre -9999999999999 e 9999999999999"_s))
                << Mensagens::UltimaMensagem().toStdString();
        } else {
            EXPECT_TRUE(Mensagens::Mostradas().isEmpty()) << Mensagens::UltimaMensagem().toStdString();
        }
    }
}

TEST_F(CaixasDeOutroPrograma, AGridAfterTheLargestNumberIsRefusedWithAMessage)
{
    Gravar({"INSERT INTO PADRONIZ_GRADE_NUMERO VALUES (1,2147483647,'34',1)"});
    const int antes = Linhas(1);
    Clicar(C<TKvButton>("btAdicionarGrade"));
    EXPECT_TRUE(Mensagens::UltimaMensagem().startsWith(u"Não é possível adicionar outra grade"_s))
        << Mensagens::UltimaMensagem().toStdString();
    EXPECT_EQ(Linhas(1), antes);
    EXPECT_EQ(Erp(u"SELECT COUNT(*) FROM PADRONIZ_GRADE_NUMERO WHERE ORDEM_GN < 0"_s).toInt(), 0);
}

}  // namespace
TEST_F(Caixas, ANewGridTakesTheTypedQuantityAndLongNamesStayInTheirTile)
{
    Clicar(C<TKvButton>("btCaixaAdicionar"));
    const int codigo = pagina->Caixas().last()->Codigo();
    Clicar(C<TKvButton>("btAdicionarGrade"));
    ASSERT_EQ(pagina->Grades().size(), 1);
    // Typed straight away into the box that has the focus: 2, not 20.
    QWidget* foco = QApplication::focusWidget();
    ASSERT_TRUE(qobject_cast<TQuantidadeEdit*>(foco));
    QTest::keyClicks(foco, u"2"_s);
    EXPECT_EQ(Quantidade(codigo, 1, "34").toInt(), 2);

    const struct {
        QString nome;
        bool inteiro;
    } nomes[] = {{u"CX 12"_s, true},
                 {u"CAIXA MASTER EXPORTACAO TRINTA E SEIS PARES SORTIDOS"_s, false},
                 {u"CAIXAMASTEREXPORTACAOSEMESPACOS"_s, true}};  // broken anywhere, it fits
    for (const auto& n : nomes) {
        SCOPED_TRACE(n.nome.toStdString());
        auto* edt = C<QLineEdit>("edtCaixaDescricao");
        edt->selectAll();
        QTest::keyClicks(edt, n.nome);
        TCaixa* caixa = pagina->SelectedBox();
        EXPECT_EQ(caixa->Text(), n.nome);
        EXPECT_EQ(Erp(u"SELECT DESCRICAO_PG FROM PADRONIZ_GRADE WHERE COD_PG=%1"_s.arg(codigo)).toString(),
                  n.nome);
        auto* l = Teste::Controle<QLabel>(caixa, "lblCaixa");
        const QRect usado = QFontMetrics(l->font()).boundingRect(l->rect(), Qt::AlignCenter, l->text());
        EXPECT_TRUE(l->rect().contains(usado)) << l->text().toStdString();
        EXPECT_TRUE(caixa->rect().contains(l->geometry()));
        EXPECT_EQ(l->text().endsWith(QChar(0x2026)), !n.inteiro) << l->text().toStdString();
        EXPECT_EQ(caixa->toolTip(), n.inteiro ? QString() : n.nome);
    }
}

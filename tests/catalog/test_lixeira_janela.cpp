// The trash in the catalog window (offscreen, at a person's window sizes): the undo bar after a
// removal, its button and Ctrl+Z; the "Lixeira" window with its filters, a restore that needs the
// removed parent, an entry someone else already restored, and the definite deletion.
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "Galeria.h"
#include "uBarraDesfazer.h"
#include "uButtonGallery.h"
#include "uFrmLixeira.h"
#include "uAbaGaleria.h"
#include "uCaixa.h"
#include "uKvButton.h"
#include "uKvControle.h"
#include "uPaginaCaixas.h"
#include "uPaginaDetalhes.h"
#include "uPaginaMarketing.h"
#include "uTabButton.h"

using namespace Qt::Literals::StringLiterals;

namespace {
class LixeiraJanela : public Galeria, public ::testing::WithParamInterface<QSize> {
protected:
    QSize TamanhoJanela() const override { return GetParam(); }
    void SetUp() override
    {
        Galeria::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(janela->size(), GetParam());
        Executar("DB_ZIVOVERO",
                 "INSERT INTO DETALHE (COD_DT, PROD_DT, PADRONIZ_DT, DESCRICAO_DT, "
                 "TODAS_PADRONIZACOES_DT, TIPO_DT) VALUES (901, 'P01', 'A', 'Palmilha', 'N', 'I')");
        Executar("DB_ZIVOVERO",
                 "INSERT INTO DETALHE (COD_DT, PROD_DT, PADRONIZ_DT, DESCRICAO_DT, "
                 "TODAS_PADRONIZACOES_DT, TIPO_DT) VALUES (902, 'P01', 'A', 'Cabedal', 'N', 'I')");
        Executar("DB_ZIVOVERO",
                 "INSERT INTO DETALHE_INFORMATIVO (COD_IF, DETALHE_IF, TITULO_IF) VALUES (1, 901, "
                 "'Macio')");
        janela->Faixa()->SelecionarReferencia(Ref(u"P01"_s));
        janela->SelecionarPagina(Teste::Controle<TTabButton>(&*janela, u"btPagina%1"_s.arg(1)));
        p = Parte<TPaginaDetalhes>();
    }
    void TearDown() override
    {
        TBarraDesfazer::setDuracao(0);
        Galeria::TearDown();
    }
    void Clicar(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 5)); }
    void RemoverDetalhe(int cod = 901)
    {
        ASSERT_TRUE(Tem(cod));
        Clicar(Tile(cod));
        ASSERT_EQ(p->SelectedDetail(), Tile(cod));
        Mensagens::ResponderProxima(true);
        Clicar(C<TKvButton>("btDetalheExcluir"));
        ASSERT_FALSE(Tem(cod));
    }
    TItemGaleria* Tile(int cod) const
    {
        for (TItemGaleria* t : p->Detalhes())
            if (t->KeyValue() == QString::number(cod))
                return t;
        return nullptr;
    }
    bool Tem(int cod) const { return Tile(cod) != nullptr; }
    void Pagina(int i)
    {
        janela->SelecionarPagina(Teste::Controle<TTabButton>(&*janela, u"btPagina%1"_s.arg(i)));
    }
    // Ctrl+Z as a person presses it: to the field with the cursor, or to the window.
    void CtrlZ()
    {
        QWidget* foco = QApplication::focusWidget();
        QTest::keyClick(foco && foco->window() == janela.get() ? foco : janela.get(), Qt::Key_Z,
                        Qt::ControlModifier);
    }
    QStringList Visiveis() const
    {
        QStringList r;
        for (const TItemGaleria* t : janela->Faixa()->ReferenciasVisiveis())
            r << t->Reference();
        return r;
    }
    int Contar(const char* sql) { return Valor(sql).toInt(); }
    TBarraDesfazer* Barra() const { return C<TBarraDesfazer>("barraDesfazer"); }
    TPaginaDetalhes* p = nullptr;
};

TEST_P(LixeiraJanela, TheUndoBarBringsARemovedDetailBack)
{
    RemoverDetalhe();
    TBarraDesfazer* barra = Barra();
    ASSERT_TRUE(barra->isVisible());
    // Over the bottom of the window, whole, and saying what went.
    const QRect r = barra->geometry();
    EXPECT_TRUE(janela->rect().contains(r)) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    EXPECT_GT(r.top(), janela->height() * 3 / 4);
    EXPECT_TRUE(Teste::Controle<QLabel>(barra, "lblDesfazer")->text().contains(u"Palmilha"_s));
    auto* bt = Teste::Controle<QPushButton>(barra, "btDesfazer");
    EXPECT_TRUE(bt->isVisible());
    EXPECT_TRUE(r.contains(bt->geometry().translated(r.topLeft())));

    Clicar(bt);
    EXPECT_FALSE(barra->isVisible());
    EXPECT_TRUE(Tem(901));
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM DETALHE_INFORMATIVO WHERE DETALHE_IF = 901"), 1);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LIXEIRA"), 0);
}

TEST_P(LixeiraJanela, CtrlZUndoesWhileTheBarShowsAndNotAfter)
{
    RemoverDetalhe();
    QTest::keyClick(janela.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Tem(901));
    EXPECT_FALSE(Barra()->isVisible());

    TBarraDesfazer::setDuracao(200);
    RemoverDetalhe();
    QTRY_VERIFY(!Barra()->isVisible());
    QTest::keyClick(janela.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(Tem(901));
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LIXEIRA"), 1);
}

TEST_P(LixeiraJanela, TheTrashWindowFiltersAndRestoresWithTheParent)
{
    RemoverDetalhe();
    Mensagens::ResponderProxima(true);
    C<QAction>("acExcluirProduto")->trigger();
    ASSERT_FALSE(Ref(u"P01"_s));

    // From the tool column: the window opens (modal) and closes.
    QString aberta;
    QTimer::singleShot(0, [&] {
        if (QWidget* d = QApplication::activeModalWidget()) {
            aberta = d->objectName();
            d->close();
        }
    });
    Clicar(C<TButtonGallery>("btGaleria5"));
    EXPECT_EQ(aberta, u"frmLixeira"_s);

    TfrmLixeira dlg(&modulos->Global, &modulos->Externo, janela.get(), janela.get());
    dlg.show();
    auto* grid = Teste::Controle<QTableWidget>(&dlg, "gridLixeira");
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->item(0, 2)->text(), u"Produto"_s);  // newest first
    EXPECT_EQ(grid->item(1, 3)->text(), u"Detalhe 'Palmilha' de P01 / A com 1 informativo"_s);
    EXPECT_FALSE(grid->item(1, 1)->text().isEmpty());
    auto* tipo = Teste::Controle<QComboBox>(&dlg, "cbTipo");
    tipo->setCurrentIndex(tipo->findText(u"Detalhe"_s));
    ASSERT_EQ(grid->rowCount(), 1);
    Teste::Controle<QLineEdit>(&dlg, "edtReferencia")->setText(u"P02"_s);
    EXPECT_EQ(grid->rowCount(), 0);
    Teste::Controle<QLineEdit>(&dlg, "edtReferencia")->setText(u"p0"_s);
    ASSERT_EQ(grid->rowCount(), 1);
    grid->selectRow(0);

    // The detail's variant went with the product: asked, and both come back.
    Mensagens::LimparMostradas();
    Mensagens::ResponderProxima(false);
    Clicar(Teste::Controle<QPushButton>(&dlg, "btRestaurar"));
    EXPECT_TRUE(Mensagens::UltimaMensagem().contains(u"P01 / A"_s))
        << Mensagens::UltimaMensagem().toStdString();
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LIXEIRA"), 2);
    Mensagens::ResponderProxima(true);
    Clicar(Teste::Controle<QPushButton>(&dlg, "btRestaurar"));
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LIXEIRA"), 0);
    EXPECT_EQ(grid->rowCount(), 0);
    // The strip and the page show them again.
    ASSERT_TRUE(Ref(u"P01"_s));
    janela->Faixa()->SelecionarReferencia(Ref(u"P01"_s));
    EXPECT_TRUE(Tem(901));
}

TEST_P(LixeiraJanela, AnEntryGoneMeanwhileIsToldAndDeletingAsksFirst)
{
    RemoverDetalhe(901);
    RemoverDetalhe(902);
    TfrmLixeira dlg(&modulos->Global, &modulos->Externo, janela.get(), janela.get());
    dlg.show();
    auto* grid = Teste::Controle<QTableWidget>(&dlg, "gridLixeira");
    ASSERT_EQ(grid->rowCount(), 2);
    grid->selectRow(1);

    // Another person restored it (or deleted it) after this window read the list.
    Executar("DB_ZIVOVERO", "DELETE FROM LIXEIRA WHERE COD_LX = (SELECT MIN(COD_LX) FROM LIXEIRA)");
    Mensagens::LimparMostradas();
    Clicar(Teste::Controle<QPushButton>(&dlg, "btRestaurar"));
    EXPECT_TRUE(Mensagens::UltimaMensagem().contains(u"outro usuário"_s))
        << Mensagens::UltimaMensagem().toStdString();
    const int restantes = Contar("SELECT COUNT(*) FROM LIXEIRA");
    ASSERT_EQ(restantes, 1);
    EXPECT_EQ(grid->rowCount(), 1);
    EXPECT_FALSE(Tem(901));
    grid->selectRow(0);
    Mensagens::ResponderProxima(false);
    Clicar(Teste::Controle<QPushButton>(&dlg, "btExcluir"));
    EXPECT_TRUE(Mensagens::UltimaMensagem().startsWith(u"Excluir definitivamente"_s));
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LIXEIRA"), restantes);
    Mensagens::ResponderProxima(true);
    Clicar(Teste::Controle<QPushButton>(&dlg, "btExcluir"));
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LIXEIRA"), restantes - 1);
}

// Every kind of removal, each page: Ctrl+Z brings it back (whatever field the page left the cursor
// in, none chosen by the person) and what came back is selected again.
TEST_P(LixeiraJanela, CtrlZAfterEachRemovalBringsItBackSelected)
{
    Executar(
        "DB",
        "INSERT INTO PADRONIZ_GRADE (COD_PG,PROD_PG,DESCRICAO_PG,TIPO_PG) VALUES (1,'P01','PROPRIA','P')");
    Executar("DB",
             "INSERT INTO PADRONIZ_GRADE (COD_PG,PROD_PG,DESCRICAO_PG,TIPO_PG) VALUES (5,'P01','OUTRA','P')");
    auto* fotos = Parte<TPaginaFotos>();
    auto* caixas = Parte<TPaginaCaixas>();
    auto* mk = Parte<TPaginaMarketing>();
    auto* lista = C<QListWidget>("listInformacoes");
    int marketing = 0;
    const struct {
        const char* nome;
        std::function<void()> remover;   // on the page it is done on
        std::function<void()> conferir;  // after Ctrl+Z
    } casos[] = {
        {"foto",
         [&] {
             // A's photo, as an intake stores it.
             QImage img(1200, 900, QImage::Format_RGB32);
             img.fill(Qt::darkCyan);
             QByteArray jpeg;
             QBuffer b(&jpeg);
             b.open(QIODevice::WriteOnly);
             img.save(&b, "JPG");
             Executar(
                 "DB_ZIVOVERO",
                 "UPDATE PADRONIZ_PRODUTO SET IMAGEM_PP = :P0 WHERE PRODUTO_PP = 'P01' AND PADRONIZ_PP = 'A'",
                 {jpeg});
             Pagina(0);
             fotos->SelecionarPadronizacao(Pad(u"B"_s));
             fotos->popupPadronPopup(Pad(u"A"_s));
             Mensagens::ResponderProxima(true);
             C<QAction>("acRemoverImagem")->trigger();
             ASSERT_TRUE(
                 Valor("SELECT IMAGEM_PP FROM PADRONIZ_PRODUTO WHERE PRODUTO_PP='P01' AND PADRONIZ_PP='A'")
                     .isNull());
         },
         [&] {
             EXPECT_FALSE(
                 Valor("SELECT IMAGEM_PP FROM PADRONIZ_PRODUTO WHERE PRODUTO_PP='P01' AND PADRONIZ_PP='A'")
                     .isNull());
             ASSERT_TRUE(janela->Selecao()->Padronizacao());
             EXPECT_EQ(janela->Selecao()->Padronizacao()->KeyValue(), u"A"_s);
             EXPECT_TRUE(fotos->isVisible());
         }},
        {"detalhe",
         [&] {
             Pagina(1);
             RemoverDetalhe(901);
             // The next detail is selected, and the cursor is not put in its "Descrição".
             EXPECT_EQ(p->SelectedDetail(), Tile(902));
             EXPECT_FALSE(C<QLineEdit>("edtDetalheDescricao")->hasFocus());
         },
         [&] {
             ASSERT_TRUE(Tem(901));
             EXPECT_EQ(p->SelectedDetail(), Tile(901));
             EXPECT_EQ(Contar("SELECT COUNT(*) FROM DETALHE WHERE COD_DT = 901"), 1);
         }},
        {"informativo",
         [&] {
             Pagina(1);
             Clicar(Tile(902));
             Clicar(Tile(901));
             ASSERT_EQ(lista->count(), 1);
             lista->setCurrentRow(0);
             Mensagens::ResponderProxima(true);
             Clicar(C<TKvButton>("btRemoverInfo"));
             ASSERT_EQ(Contar("SELECT COUNT(*) FROM DETALHE_INFORMATIVO"), 0);
             // The person's own choice: the cursor in "Descrição", with nothing typed to undo.
             C<QLineEdit>("edtDetalheDescricao")->setFocus();
         },
         [&] {
             EXPECT_EQ(Contar("SELECT COUNT(*) FROM DETALHE_INFORMATIVO WHERE COD_IF = 1"), 1);
             EXPECT_EQ(p->SelectedDetail(), Tile(901));
             ASSERT_TRUE(lista->currentItem());
             EXPECT_EQ(lista->currentItem()->text(), u"Macio"_s);
         }},
        {"marketing",
         [&] {
             Pagina(3);
             C<QAction>("acMarketingImagem")->trigger();
             C<QAction>("acMarketingImagem")->trigger();
             marketing = mk->Itens().last()->KeyValue().toInt();
             mk->SelecionarMarketing(mk->Itens().last());
             C<QLineEdit>("edtMarketingDescricao")->clearFocus();  // the person clicked elsewhere
             Mensagens::ResponderProxima(true);
             Clicar(C<TKvButton>("btMarketingExcluir"));
             ASSERT_EQ(mk->Itens().size(), 1);
             EXPECT_FALSE(C<QLineEdit>("edtMarketingDescricao")->hasFocus());
         },
         [&] {
             ASSERT_EQ(mk->Itens().size(), 2);
             ASSERT_TRUE(mk->SelectedMark());
             EXPECT_EQ(mk->SelectedMark()->KeyValue().toInt(), marketing);
         }},
        {"caixa",
         [&] {
             Pagina(2);
             ASSERT_EQ(caixas->Caixas().size(), 2);
             for (TCaixa* c : caixas->Caixas())
                 if (c->Codigo() == 5)
                     c->setSelected(true);
             Mensagens::ResponderProxima(true);
             Clicar(C<TKvButton>("btCaixaRemover"));
             ASSERT_EQ(caixas->Caixas().size(), 1);
         },
         [&] {
             ASSERT_EQ(caixas->Caixas().size(), 2);
             ASSERT_TRUE(caixas->SelectedBox());
             EXPECT_EQ(caixas->SelectedBox()->Codigo(), 5);
         }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        c.remover();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(Barra()->isVisible());
        CtrlZ();
        EXPECT_FALSE(Barra()->isVisible());
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM LIXEIRA"), 0);
        c.conferir();
        EXPECT_TRUE(Mensagens::Mostradas().isEmpty() || !Mensagens::UltimaMensagem().contains(u"medidas"_s));
    }
}

// A product removed and brought back, by the undo bar or from the "Lixeira" window: the strip
// shows the tab it showed, with the product among its references, and selects it.
TEST_P(LixeiraJanela, AProductBroughtBackIsInTheStripAndSelected)
{
    const bool viaLixeira[] = {false, true};
    for (const bool lixeira : viaLixeira) {
        SCOPED_TRACE(lixeira ? "lixeira" : "desfazer");
        janela->Faixa()->SelecionarReferencia(Ref(u"P01"_s));
        ASSERT_TRUE(janela->Faixa()->SelectedTab());
        const QString aba = janela->Faixa()->SelectedTab()->Reference();
        const QStringList antes = Visiveis();
        ASSERT_TRUE(antes.contains(u"P01"_s));
        Mensagens::ResponderProxima(true);
        C<QAction>("acExcluirProduto")->trigger();
        ASSERT_FALSE(Ref(u"P01"_s));
        if (lixeira) {
            TfrmLixeira dlg(&modulos->Global, &modulos->Externo, janela.get(), janela.get());
            dlg.show();
            auto* grid = Teste::Controle<QTableWidget>(&dlg, "gridLixeira");
            ASSERT_EQ(grid->rowCount(), 1);
            grid->selectRow(0);
            Clicar(Teste::Controle<QPushButton>(&dlg, "btRestaurar"));
            EXPECT_EQ(grid->rowCount(), 0);
            // Said, and not written over by the list read again.
            EXPECT_TRUE(
                Teste::Controle<QLabel>(&dlg, "lblLixeira")->text().startsWith(u"Restaurado: Produto P01"_s))
                << Teste::Controle<QLabel>(&dlg, "lblLixeira")->text().toStdString();
        } else {
            Clicar(Teste::Controle<QPushButton>(Barra(), "btDesfazer"));
        }
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM PRODUTO WHERE COD_PR = 'P01'"), 1);
        ASSERT_TRUE(Ref(u"P01"_s));
        ASSERT_TRUE(janela->Faixa()->SelectedTab());
        EXPECT_EQ(janela->Faixa()->SelectedTab()->Reference(), aba);
        EXPECT_EQ(Visiveis(), antes);
        EXPECT_TRUE(Ref(u"P01"_s)->isVisible());
        EXPECT_EQ(janela->Selecao()->Referencia(), Ref(u"P01"_s));
        EXPECT_FALSE(janela->Selecao()->Padronizacoes().isEmpty());
        EXPECT_TRUE(Tem(901));
    }
}

// The bar lies over the grouping tabs: it stays while the pointer is on it, and clicks on it never
// reach a tab.
TEST_P(LixeiraJanela, TheBarStaysUnderThePointerAndClicksOnItReachNoTab)
{
    TBarraDesfazer::setDuracao(50);
    RemoverDetalhe();
    TBarraDesfazer* barra = Barra();
    ASSERT_TRUE(barra->isVisible());
    TAbaGaleria* aba = janela->Faixa()->SelectedTab();
    ASSERT_TRUE(aba);
    // Points of the bar (its text, its left margin), in window coordinates.
    const QRect r = barra->geometry();
    const QPoint pontos[] = {QPoint(r.left() + 6, r.center().y()),
                             QPoint(r.left() + r.width() / 4, r.center().y())};
    QTest::mouseMove(janela.get(), pontos[0]);
    QTRY_VERIFY(barra->underMouse());
    QTest::qWait(300);  // six times what the bar lasts
    EXPECT_TRUE(barra->isVisible());
    for (const QPoint& ponto : pontos) {
        QTest::mouseClick(janela.get(), Qt::LeftButton, {}, ponto);
        EXPECT_EQ(janela->Faixa()->SelectedTab(), aba);
        EXPECT_TRUE(barra->isVisible());
    }
    EXPECT_FALSE(Tem(901));
    // Away from it, it goes.
    QTest::mouseMove(janela.get(), QPoint(r.center().x(), r.top() - 200));
    QTRY_VERIFY(!barra->isVisible());
}

// A text field keeps Ctrl+Z while it has an edit of its own to undo, and lets the bar have it when
// it has none.
TEST_P(LixeiraJanela, CtrlZInATextFieldUndoesItsOwnEditFirst)
{
    RemoverDetalhe(901);
    auto* edt = C<QLineEdit>("edtDetalheDescricao");
    Clicar(Tile(902));
    ASSERT_TRUE(edt->hasFocus());
    QTest::keyClicks(edt, u"X"_s);
    ASSERT_EQ(edt->text(), u"CabedalX"_s);
    // The typing goes back first; the removal stays undoable.
    CtrlZ();
    EXPECT_EQ(edt->text(), u"Cabedal"_s);
    EXPECT_FALSE(Tem(901));
    EXPECT_TRUE(Barra()->isVisible());
    // Nothing of the field's own is left to undo: the next Ctrl+Z is the bar's.
    ASSERT_TRUE(edt->hasFocus());
    CtrlZ();
    EXPECT_TRUE(Tem(901));
    EXPECT_FALSE(Barra()->isVisible());
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LIXEIRA"), 0);
}

// The left panel shows the 360 player whenever the detail selected is a 360 one: the first detail
// of a reference just selected, and one that an undo brought back.
TEST_P(LixeiraJanela, A360DetailSelectedAnyWayShowsThe360Player)
{
    const QString var =
        Valor("SELECT FIRST 1 PADRONIZ_PP FROM PADRONIZ_PRODUTO WHERE PRODUTO_PP = 'P03'").toString();
    ASSERT_FALSE(var.isEmpty());
    Executar(
        "DB_ZIVOVERO",
        "INSERT INTO DETALHE (COD_DT, PROD_DT, PADRONIZ_DT, DESCRICAO_DT, TODAS_PADRONIZACOES_DT, TIPO_DT) "
        "VALUES (905, 'P03', :P0, 'Giro', 'N', '3')",
        {var.trimmed()});
    auto mostra360 = [&] {
        return C<TKvControle>("layPlayer360")->isVisible() &&
               !C<TKvControle>("layDetalheInformativo")->isVisible();
    };
    for (const char* ref : {"P03", "P01", "P03"}) {
        SCOPED_TRACE(ref);
        janela->Faixa()->SelecionarReferencia(Ref(QString::fromLatin1(ref)));
        const bool giro = QByteArray(ref) == "P03";
        ASSERT_TRUE(p->SelectedDetail());
        EXPECT_EQ(p->SelectedDetail(), giro ? Tile(905) : Tile(901));
        EXPECT_EQ(mostra360(), giro);
        EXPECT_EQ(C<TKvControle>("layDetalheInformativo")->isVisible(), !giro);
    }
    // Removed and brought back by Ctrl+Z.
    Mensagens::ResponderProxima(true);
    Clicar(C<TKvButton>("btDetalheExcluir"));
    ASSERT_FALSE(Tem(905));
    CtrlZ();
    ASSERT_TRUE(Tem(905));
    EXPECT_EQ(p->SelectedDetail(), Tile(905));
    EXPECT_TRUE(mostra360());
}

INSTANTIATE_TEST_SUITE_P(Tamanhos, LixeiraJanela, ::testing::Values(QSize(1600, 1000), QSize(1024, 768)),
                         [](const ::testing::TestParamInfo<QSize>& i) {
                             return std::to_string(i.param.width()) + "x" + std::to_string(i.param.height());
                         });
}  // namespace

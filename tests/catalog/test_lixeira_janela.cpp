// The trash in the catalog window (offscreen, at a person's window sizes): the undo bar after a
// removal, its button and Ctrl+Z; the "Lixeira" window with its filters, a restore that needs the
// removed parent, an entry someone else already restored, and the definite deletion.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "Galeria.h"
#include "uBarraDesfazer.h"
#include "uButtonGallery.h"
#include "uFrmLixeira.h"
#include "uKvButton.h"
#include "uPaginaDetalhes.h"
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
    EXPECT_EQ(grid->item(1, 3)->text(), u"Detalhe 'Palmilha' de P01 / A com 1 informativos"_s);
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

INSTANTIATE_TEST_SUITE_P(Tamanhos, LixeiraJanela, ::testing::Values(QSize(1600, 1000), QSize(1024, 768)),
                         [](const ::testing::TestParamInfo<QSize>& i) {
                             return std::to_string(i.param.width()) + "x" + std::to_string(i.param.height());
                         });
}  // namespace

// The reference strip on the sample catalog: buckets, ordering, filtering, selection, tabs.
#include <QMenu>
#include <QAction>
#include <QCheckBox>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <QProgressBar>
#include "Ambiente.h"
#include "uButtonGallery.h"
#include "uItemGaleria.h"
#include "uKvHorzScrollBox.h"
#include "uKvImage.h"
#include "uPrincipal.h"
#include "uServicos.h"
#include "uAcoes.h"
#include "uPopupGrupo.h"
#include "uSelecao.h"
#include "uFaixaReferencias.h"
#include "Controles.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Turns tiles into their codes in the same order, so a failed comparison prints codes and not
// pointers.
QStringList Codigos(const QList<TItemGaleria*>& itens)
{
    QStringList r;
    for (const TItemGaleria* t : itens)
        r << t->Reference();
    return r;
}

// Shares one sample installation across the suite but builds new modules and a new window for each
// test, so tabs, filter and selection start fresh. Tests that use this fixture leave the databases
// unchanged; one that wrote to them would affect those that run after it.
class Referencias : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Instalacao = new TInstalacaoTeste(); }
    static void TearDownTestSuite()
    {
        delete Instalacao;
        Instalacao = nullptr;
    }
    // The modules come first because the window is given pointers to two of their members. Then
    // the references are loaded, the window is exposed, the thumbnails arrive and no message may
    // be pending, so a test begins with a settled strip.
    void SetUp() override
    {
        modulos = std::make_unique<TModulos>(Instalacao->Dir());
        janela = std::make_unique<TfrmGaleria>(&modulos->Global, &modulos->Externo);
        janela->CarregarReferencias();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(janela.get()));
        // The thumbnails of the tiles in view arrive from their worker.
        QTRY_VERIFY_WITH_TIMEOUT(!janela->Faixa()->BuscandoMiniaturas(), 60000);
        ASSERT_TRUE(Mensagens::Mostradas().isEmpty()) << Mensagens::UltimaMensagem().toStdString();
    }
    void TearDown() override
    {
        // The window goes before the modules, since it holds pointers into them.
        janela.reset();
        modulos.reset();
    }
    QStringList Legendas() const
    {
        QStringList r;
        for (const TAbaGaleria* a : janela->Faixa()->Abas())
            r << a->Text();
        return r;
    }
    // Returns nullptr when no tab has the code; the empty code finds the OUTROS tab.
    TAbaGaleria* Aba(const QString& codigo) const
    {
        for (TAbaGaleria* a : janela->Faixa()->Abas())
            if (a->Reference() == codigo)
                return a;
        return nullptr;
    }
    // Searches the whole list, hidden tiles included, and returns nullptr for an unknown code.
    // Several callers dereference the result directly, so they must pass a code from the sample.
    TItemGaleria* Item(const QString& codigo) const
    {
        for (TItemGaleria* t : janela->Faixa()->RefList())
            if (t->Reference() == codigo)
                return t;
        return nullptr;
    }
    void Agrupar(TTipoAbas tipo)
    {
        // The enum value is the index, so the actions must stand in the order of TTipoAbas. An
        // enumerator inserted in the middle needs its action at the same position, or the wrong
        // grouping is triggered.
        QAction* a[] = {
            Teste::Controle<QAction>(&*janela, "acLinha"), Teste::Controle<QAction>(&*janela, "acColecao"),
            Teste::Controle<QAction>(&*janela, "acGrupo"), Teste::Controle<QAction>(&*janela, "acMarca")};
        a[int(tipo)]->trigger();
    }

    static TInstalacaoTeste* Instalacao;
    // Declared before the modules and the window, so it is constructed before them and destroyed
    // after them.
    ServicosDeTeste servicos;
    std::unique_ptr<TModulos> modulos;
    std::unique_ptr<TfrmGaleria> janela;
};
TInstalacaoTeste* Referencias::Instalacao = nullptr;

// One grouping with its expected tabs. legendas and codigos run in parallel in tab order: entry j
// of both describes tab j, and an empty code goes with OUTROS.
struct CasoAgrupamento {
    const char* nome;
    TTipoAbas tipo;
    QStringList legendas;
    QStringList codigos;
    const char* primeira;  // reference selected with the first tab
};

class Agrupamentos : public Referencias, public ::testing::WithParamInterface<CasoAgrupamento> {};

// Checks a grouping from its action down to the tab geometry. Each case runs in its own window, so
// none depends on the grouping another one left behind.
TEST_P(Agrupamentos, BucketsInOrdinalOrderAndFirstReferenceSelected)
{
    const CasoAgrupamento& c = GetParam();
    // The sample's ABA_PADRAO is missing: the window starts grouped by collection.
    if (c.tipo == TTipoAbas::taColecao)
        Agrupar(TTipoAbas::taLinha);
    // For the collection case this is a real change only because of the detour through the line
    // grouping; triggering the current grouping again would merely close the popup.
    Agrupar(c.tipo);
    EXPECT_EQ(janela->Selecao()->Agrupamento(), c.tipo);
    EXPECT_EQ(Legendas(), c.legendas);
    QStringList codigos;
    for (const TAbaGaleria* a : janela->Faixa()->Abas())
        codigos << a->Reference();
    EXPECT_EQ(codigos, c.codigos);
    for (int j = 0; j < janela->Faixa()->Abas().size(); ++j) {
        const TAbaGaleria* a = janela->Faixa()->Abas()[j];
        // Colour indexes count from 1 while the list counts from 0.
        EXPECT_EQ(a->ColorIndex(), j + 1);
        // Tabs are 250 wide with a gap of 10, which gives steps of 260: the first starts at x 6,
        // the second at 266, the third at 526.
        EXPECT_EQ(a->geometry(), QRect(6 + j * 260, 3, 250, 32));
    }
    ASSERT_NE(janela->Faixa()->SelectedTab(), nullptr);
    EXPECT_EQ(janela->Faixa()->SelectedTab(), janela->Faixa()->Abas().first());
    EXPECT_TRUE(janela->Faixa()->SelectedTab()->Selected());
    ASSERT_NE(janela->Selecao()->Referencia(), nullptr);
    EXPECT_EQ(janela->Selecao()->Referencia()->Reference(), QString::fromUtf8(c.primeira));
    EXPECT_TRUE(janela->Selecao()->Referencia()->Selected());
}

// Tabs sort by the code points of their descriptions, not by locale rules. OUTROS gets no special
// place: it stands between ESPORTE and calçados by line, last by collection, and first by group,
// where the starting reference is therefore P04 and not P01.
INSTANTIATE_TEST_SUITE_P(
    Tipos, Agrupamentos,
    ::testing::Values(
        // Equal descriptions keep their order; lower case after upper case; accented capitals last.
        CasoAgrupamento{"Linha",
                        TTipoAbas::taLinha,
                        {u"CASUAL"_s, u"ESPORTE"_s, u"ESPORTE"_s, u"OUTROS"_s, u"calçados"_s, u"ÉTNICA"_s},
                        {u"L1"_s, u"L2"_s, u"L3"_s, u""_s, u"L4"_s, u"L5"_s},
                        "P01"},
        CasoAgrupamento{"Colecao",
                        TTipoAbas::taColecao,
                        {u"A-VERAO"_s, u"B-INVERNO"_s, u"C-PRIMAVERA"_s, u"D-OUTONO"_s, u"E-FESTA"_s,
                         u"F-PRAIA"_s, u"OUTROS"_s},
                        {u"C1"_s, u"C2"_s, u"C3"_s, u"C4"_s, u"C5"_s, u"C6"_s, u""_s},
                        "P01"},
        CasoAgrupamento{"Grupo", TTipoAbas::taGrupo, {u"OUTROS"_s, u"SANDALIAS"_s}, {u""_s, u"G1"_s}, "P04"},
        CasoAgrupamento{"Marca", TTipoAbas::taMarca, {u"MARCA UM"_s, u"OUTROS"_s}, {u"M1"_s, u""_s}, "P01"}),
    [](const auto& i) { return std::string(i.param.nome); });

// aba is a tab code, empty for OUTROS. selecionada need not appear in visiveis, because selecting
// a tab ignores the in-line filter.
struct CasoFiltro {
    const char* aba;
    bool apenasEmLinha;
    QStringList visiveis;
    const char* selecionada;
};

class Filtros : public Referencias, public ::testing::WithParamInterface<CasoFiltro> {};

TEST_P(Filtros, StripShowsTheBucketWithoutGaps)
{
    const CasoFiltro& c = GetParam();
    Agrupar(TTipoAbas::taLinha);
    // Set explicitly in both directions, so the case does not lean on the window's starting value.
    janela->Faixa()->setApenasEmLinha(c.apenasEmLinha);
    TAbaGaleria* aba = Aba(QString::fromUtf8(c.aba));
    ASSERT_NE(aba, nullptr);
    aba->setSelected(true);
    const QList<TItemGaleria*> vis = janela->Faixa()->ReferenciasVisiveis();
    EXPECT_EQ(Codigos(vis), c.visiveis);
    // Tiles are 100 wide and packed from x 0. For L1 without the filter P01, P06 and P10 stand at
    // 0, 100 and 200 and the row is 300 wide; a hidden tile must not leave its slot empty.
    for (int i = 0; i < vis.size(); ++i)
        EXPECT_EQ(vis[i]->pos(), QPoint(100 * i, 0));
    EXPECT_EQ(Teste::Controle<QWidget>(&*janela, "layFotos")->width(), 100 * int(vis.size()));
    // The first reference of the bucket is selected, even when the filter hides it.
    ASSERT_NE(janela->Selecao()->Referencia(), nullptr);
    EXPECT_EQ(janela->Selecao()->Referencia()->Reference(), QString::fromUtf8(c.selecionada));
    EXPECT_EQ(janela->Faixa()->FilterOption(), QString::fromUtf8(c.aba));
}

// Most codes run with the filter on and off. L2 is the telling pair: with the filter P09 moves to
// x 0 as the only tile shown, while the hidden P02 is still the selected reference. L4 with the
// filter shows nothing at all, so the row's width is 0, and P04 is selected all the same.
INSTANTIATE_TEST_SUITE_P(Casos, Filtros,
                         ::testing::Values(CasoFiltro{"L1", true, {u"P01"_s, u"P06"_s}, "P01"},
                                           CasoFiltro{"L1", false, {u"P01"_s, u"P06"_s, u"P10"_s}, "P01"},
                                           CasoFiltro{"L2", true, {u"P09"_s}, "P02"},
                                           CasoFiltro{"L2", false, {u"P02"_s, u"P09"_s}, "P02"},
                                           CasoFiltro{"", true, {u"P07"_s}, "P07"},
                                           CasoFiltro{"", false, {u"P07"_s, u"P08"_s}, "P07"},
                                           CasoFiltro{"L4", true, {}, "P04"},
                                           CasoFiltro{"L5", true, {}, "P05"},
                                           CasoFiltro{"L5", false, {u"P05"_s}, "P05"}),
                         [](const auto& i) {
                             // Test names allow just letters, digits and underscores and must be
                             // unique. The empty code is named OUTROS, and the suffix separates
                             // the two runs of one code.
                             return std::string(*i.param.aba ? i.param.aba : "OUTROS") +
                                    (i.param.apenasEmLinha ? "_ApenasEmLinha" : "_Todas");
                         });

TEST_F(Referencias, MissingAbaPadraoStartsByCollectionAndTilesCarryTheirData)
{
    EXPECT_EQ(janela->Selecao()->Agrupamento(), TTipoAbas::taColecao);
    EXPECT_TRUE(janela->Faixa()->ApenasEmLinha());
    // The list holds each product of the sample, including those the filter hides.
    ASSERT_EQ(janela->Faixa()->RefList().size(), Amostra::NumProdutos);
    // Pairs of code and the message expected on the tile. P02 and P04 are both out of line, but
    // P04 has stock and so gets the longer text.
    struct {
        const char* codigo;
        const char* msg;
    } const msgs[] = {
        {"P01", ""}, {"P02", "Fora de Linha"}, {"P04", "Fora de Linha em Estoque"}, {"P05", ""}, {"P08", ""},
        {"P10", ""}};
    for (const auto& m : msgs)
        EXPECT_EQ(Item(QString::fromUtf8(m.codigo))->Msg(), QString::fromUtf8(m.msg)) << m.codigo;
    const TItemGaleria* p01 = Item(u"P01"_s);
    EXPECT_EQ(p01->Titulo(), u"P01"_s);
    EXPECT_EQ(p01->Text(), u"Tênis de corrida"_s);
    EXPECT_EQ(p01->ColecaoDescr(), u"A-VERAO"_s);
    EXPECT_EQ(Item(u"P08"_s)->Linha(), QString());
    // The first variant that has a thumbnail (B, red), decoded when the tile is painted.
    const QImage thumb = p01->Bitmap();
    ASSERT_FALSE(thumb.isNull());
    // Thresholds on the centre pixel identify the red variant and tolerate small shifts in the
    // channel values.
    const QColor meio = thumb.pixelColor(thumb.width() / 2, thumb.height() / 2);
    EXPECT_GT(meio.red(), 200);
    EXPECT_LT(meio.blue(), 60);
    // Decoding hangs on painting, so with a hidden tile the wait below would run into its timeout.
    ASSERT_TRUE(p01->isVisible());
    QTRY_VERIFY(p01->ThumbnailDecodificado());
    EXPECT_LE(p01->ImagePart()->Bitmap().width(), 100);
    // No thumbnail, or bytes that are not a picture: the no-image thumbnail.
    EXPECT_EQ(Item(u"P02"_s)->Bitmap(), ThumbSemImagem());
    Agrupar(TTipoAbas::taLinha);
    // P03 is the first reference of L3; choosing that tab brings its tile into view so that it is
    // painted and the decoding is attempted.
    Aba(u"L3"_s)->setSelected(true);
    TItemGaleria* p03 = Item(u"P03"_s);
    ASSERT_TRUE(p03->isVisible());
    QTRY_VERIFY(p03->ThumbnailDecodificado());
    EXPECT_EQ(p03->ImagePart()->Bitmap(), ThumbSemImagem());
}

// Five colour schemes repeat: index 5 gives 5, 6 gives 1 again, 10 gives 5 and 11 gives 1. The
// window check needs six tabs, which the starting collection grouping supplies with its seven.
TEST_F(Referencias, SixthTabReusesTheFirstScheme)
{
    const struct {
        int indice, esquema;
    } casos[] = {{1, 1}, {5, 5}, {6, 1}, {10, 5}, {11, 1}};
    for (const auto& c : casos)
        EXPECT_EQ(TAbaGaleria::Esquema(c.indice), c.esquema) << c.indice;
    ASSERT_GE(janela->Faixa()->Abas().size(), 6);
    // Position 5 in the list has colour index 6, which wraps to scheme 1.
    EXPECT_EQ(janela->Faixa()->Abas()[5]->Color(), janela->Faixa()->Abas()[0]->Color());
    EXPECT_EQ(janela->Faixa()->Abas()[0]->Color(), QColor(0xFF09BD73));
    EXPECT_NE(janela->Faixa()->Abas()[4]->Color(), janela->Faixa()->Abas()[0]->Color());
}

TEST_F(Referencias, TabLookFollowsSelection)
{
    TAbaGaleria* primeira = janela->Faixa()->Abas()[0];
    TAbaGaleria* segunda = janela->Faixa()->Abas()[1];
    EXPECT_TRUE(primeira->CheckPart()->isVisible());
    EXPECT_DOUBLE_EQ(primeira->Opacity(), 1.0);
    EXPECT_DOUBLE_EQ(segunda->Opacity(), 0.6);
    EXPECT_FALSE(segunda->CheckPart()->isVisible());
    // One call must do both halves: the new tab takes the selected look and the old one loses it
    // without being touched by the test.
    segunda->setSelected(true);
    EXPECT_FALSE(primeira->Selected());
    EXPECT_FALSE(primeira->DivisaPart()->isVisible());
    EXPECT_TRUE(segunda->DivisaPart()->isVisible());
    EXPECT_EQ(janela->Faixa()->SelectedTab(), segunda);
}

TEST_F(Referencias, ClickingTheSelectedTabDoesNothingAndAnotherTabSelectsIt)
{
    Agrupar(TTipoAbas::taLinha);
    // P06 is the second reference of L1. Starting from it shows whether a later click resets the
    // selection, which from P01 could not be seen.
    TItemGaleria* p06 = Item(u"P06"_s);
    QTest::mouseClick(p06, Qt::LeftButton, {}, QPoint(50, 40));
    EXPECT_EQ(janela->Selecao()->Referencia(), p06);
    EXPECT_FALSE(Item(u"P01"_s)->Selected());

    const QList<TAbaGaleria*> abas = janela->Faixa()->Abas();
    // Clicks go to the scroll box's content widget in content coordinates, not to the tab itself.
    QWidget* conteudo = Teste::Controle<TKvHorzScrollBox>(&*janela, "scrAbasHorz")->widget();
    QTest::mouseClick(conteudo, Qt::LeftButton, {}, QPoint(abas[0]->x() + 100, 20));
    EXPECT_EQ(janela->Faixa()->SelectedTab(), abas[0]);
    // Had the click selected the tab again, the selection would have jumped back to P01.
    EXPECT_EQ(janela->Selecao()->Referencia(), p06);

    QTest::mouseClick(conteudo, Qt::LeftButton, {}, QPoint(abas[2]->x() + 100, 20));
    EXPECT_EQ(janela->Faixa()->SelectedTab(), abas[2]);
    EXPECT_EQ(janela->Selecao()->Referencia(), Item(u"P03"_s));
    // Between two tabs nothing is hit.
    QTest::mouseClick(conteudo, Qt::LeftButton, {}, QPoint(abas[1]->x() - 5, 20));
    EXPECT_EQ(janela->Faixa()->SelectedTab(), abas[2]);
}

TEST_F(Referencias, ReleaseAfterPanningSelectsTheTabUnderThePointer)
{
    Agrupar(TTipoAbas::taLinha);
    // Narrow enough for the six line tabs to overflow. The wait matters because the scroll range
    // is set by a layout that follows the resize; without more than 300 of range the pan would be
    // cut short.
    janela->resize(700, 600);
    janela->showNormal();
    QTRY_VERIFY(Teste::Controle<TKvHorzScrollBox>(&*janela, "scrAbasHorz")->horizontalScrollBar()->maximum() >
                300);
    TKvPanInfo pan;
    // The content follows the pointer: dragging 300 to the left moves the view 300 to the right.
    pan.Delta = QPointF(-300, 0);
    Teste::Controle<TKvHorzScrollBox>(&*janela, "scrAbasHorz")->Pan(pan);
    EXPECT_EQ(Teste::Controle<TKvHorzScrollBox>(&*janela, "scrAbasHorz")->ViewportPositionX(), 300);
    // The handler is given a position within the view and must add the scroll offset itself.
    janela->Faixa()->scrAbasHorzMouseUp(QPointF(50, 20));  // content x 350: the second tab (266..516)
    EXPECT_EQ(janela->Faixa()->SelectedTab(), janela->Faixa()->Abas()[1]);
}

TEST_F(Referencias, SelectedTabIsBroughtIntoViewAndStaysThere)
{
    janela->resize(700, 600);
    janela->showNormal();
    TKvHorzScrollBox* s = Teste::Controle<TKvHorzScrollBox>(&*janela, "scrAbasHorz");
    QTRY_VERIFY(s->horizontalScrollBar()->maximum() > 900);
    // Taken after the wait, once the narrow layout is in place; the expected position below
    // depends on it.
    const int largura = s->viewport()->width();
    const QList<TAbaGaleria*> abas = janela->Faixa()->Abas();  // by collection: seven tabs
    // A tab right of the view comes in at the right edge.
    abas[5]->setSelected(true);
    // The tab ends up with a margin of 10 at its right. Its x is 6 + 5 * 260 = 1306, so the view
    // must end at 1306 + 250 + 10 = 1566.
    EXPECT_EQ(s->ViewportPositionX(), abas[5]->x() + 250 + 10 - largura);
    // A tab already in view (though beyond the first screen width) keeps the view where it is.
    const int antes = s->ViewportPositionX();
    abas[4]->setSelected(true);
    EXPECT_EQ(s->ViewportPositionX(), antes);
    EXPECT_GE(abas[4]->x(), s->ViewportPositionX());
    // A tab left of the view comes in at the left edge.
    abas[1]->setSelected(true);
    // The same margin of 10 applies at the left: the tab at 266 puts the view at 256.
    EXPECT_EQ(s->ViewportPositionX(), abas[1]->x() - 10);
}

TEST_F(Referencias, ChangingGroupingSelectsFirstTabAndSameGroupingOnlyClosesThePopup)
{
    janela->Faixa()->acAgruparExecute(Teste::Controle<TButtonGallery>(&*janela, u"btGaleria%1"_s.arg(3)));
    ASSERT_TRUE(Teste::Controle<TPopupCallout>(&*janela, "popGrupo")->isVisible());
    TAbaGaleria* selecionada = janela->Faixa()->Abas()[2];
    selecionada->setSelected(true);
    // A copy of the tab pointers. Comparing with it later shows that the same grouping kept the
    // existing tabs instead of building new ones.
    const TAbasGaleria antes = janela->Faixa()->Abas();
    Teste::Controle<QAction>(&*janela, "acColecao")->trigger();
    EXPECT_FALSE(Teste::Controle<TPopupCallout>(&*janela, "popGrupo")->isVisible());
    EXPECT_EQ(janela->Faixa()->Abas(), antes);
    EXPECT_EQ(janela->Faixa()->SelectedTab(), selecionada);
    // The third collection tab is C3, whose first reference is P03.
    EXPECT_EQ(janela->Selecao()->Referencia(), Item(u"P03"_s));

    janela->Faixa()->acAgruparExecute(Teste::Controle<TButtonGallery>(&*janela, u"btGaleria%1"_s.arg(3)));
    // Here the grouping does change, so the earlier choice of a tab is dropped and the first group
    // tab, OUTROS, takes over.
    Teste::Controle<QAction>(&*janela, "acGrupo")->trigger();
    EXPECT_FALSE(Teste::Controle<TPopupCallout>(&*janela, "popGrupo")->isVisible());
    EXPECT_EQ(janela->Selecao()->Agrupamento(), TTipoAbas::taGrupo);
    EXPECT_EQ(janela->Faixa()->SelectedTab(), janela->Faixa()->Abas().first());
    EXPECT_EQ(janela->Selecao()->Referencia(), Item(u"P04"_s));
}

TEST_F(Referencias, CheckBoxTurnsTheInLineFilterOffAndClosesThePopup)
{
    janela->Faixa()->acAgruparExecute(Teste::Controle<TButtonGallery>(&*janela, u"btGaleria%1"_s.arg(3)));
    ASSERT_TRUE(Teste::Controle<TPopupCallout>(&*janela, "popGrupo")->isVisible());
    EXPECT_TRUE(Teste::Controle<QCheckBox>(&*janela, "chkApenasEmLinha")->isChecked());
    // Clicks near the left edge at half height, where the box is drawn; the middle of a wide check
    // box can lie beyond its label and not react.
    QTest::mouseClick(Teste::Controle<QCheckBox>(&*janela, "chkApenasEmLinha"), Qt::LeftButton, {},
                      QPoint(8, Teste::Controle<QCheckBox>(&*janela, "chkApenasEmLinha")->height() / 2));
    EXPECT_FALSE(janela->Faixa()->ApenasEmLinha());
    EXPECT_FALSE(Teste::Controle<TPopupCallout>(&*janela, "popGrupo")->isVisible());
    // Nobody touched the tabs, so the strip still shows the first collection, now with P10 added
    // by the filter going off.
    EXPECT_EQ(Codigos(janela->Faixa()->ReferenciasVisiveis()), (QStringList{u"P01"_s, u"P07"_s, u"P10"_s}));
}

// ABA_PADRAO picks the starting grouping.
struct CasoAbaPadrao {
    const char* valor;  // nullptr: no row
    TTipoAbas tipo;
};

// Shares an installation built with false, which holds no products. The grouping is decided
// without them, so the cases stay quick to set up.
class AbaPadrao : public ::testing::TestWithParam<CasoAbaPadrao> {
protected:
    static void SetUpTestSuite() { Instalacao = new TInstalacaoTeste(false); }
    static void TearDownTestSuite()
    {
        delete Instalacao;
        Instalacao = nullptr;
    }
    static TInstalacaoTeste* Instalacao;
};
TInstalacaoTeste* AbaPadrao::Instalacao = nullptr;

TEST_P(AbaPadrao, StartingGrouping)
{
    // The installation is shared by the cases, so the row of an earlier one must go first; it also
    // produces the case with no row.
    Instalacao->Executar("DB", u"DELETE FROM PARAM"_s);
    if (GetParam().valor)
        Instalacao->Executar(
            "DB", u"INSERT INTO PARAM (GRUPO_PA,PARAM_PA,VALOR_PA) VALUES ('PEDVENDA','ABA_PADRAO',:P0)"_s,
            {QString::fromUtf8(GetParam().valor)});
    ServicosDeTeste servicos;
    TModulos m(Instalacao->Dir());
    // The constructor alone decides the grouping; CarregarReferencias is not called before the
    // check.
    TfrmGaleria janela(&m.Global, &m.Externo);
    EXPECT_EQ(janela.Selecao()->Agrupamento(), GetParam().tipo);
}

// A missing row and C both start by collection, and L and G by line and group. M starts by line
// too, not by taMarca.
INSTANTIATE_TEST_SUITE_P(
    Valores, AbaPadrao,
    ::testing::Values(CasoAbaPadrao{nullptr, TTipoAbas::taColecao}, CasoAbaPadrao{"C", TTipoAbas::taColecao},
                      CasoAbaPadrao{"L", TTipoAbas::taLinha}, CasoAbaPadrao{"G", TTipoAbas::taGrupo},
                      CasoAbaPadrao{"M", TTipoAbas::taLinha}),
    [](const auto& i) { return std::string(i.param.valor ? i.param.valor : "Ausente"); });

TEST(CatalogoVazio, NoTilesNoTabsNothingSelected)
{
    TInstalacaoTeste inst(false);
    ServicosDeTeste servicos;
    TModulos m(inst.Dir());
    TfrmGaleria janela(&m.Global, &m.Externo);
    // Loading an empty catalog must still show the window, and it leaves null pointers for the
    // selected tab and reference, which code that uses them has to expect.
    janela.CarregarReferencias();
    EXPECT_TRUE(janela.isVisible());
    EXPECT_TRUE(janela.Faixa()->RefList().isEmpty());
    EXPECT_TRUE(janela.Faixa()->Abas().isEmpty());
    EXPECT_EQ(janela.Faixa()->SelectedTab(), nullptr);
    EXPECT_EQ(janela.Selecao()->Referencia(), nullptr);
    EXPECT_EQ(Teste::Controle<QWidget>(&janela, "layFotos")->width(), 0);
    EXPECT_TRUE(Mensagens::Mostradas().isEmpty());
}
}

// Callouts and 360-degree details on the details page of the catalog window, on the sample catalog:
// callouts written by another program drawn where they were stored and following the window, a
// callout added from the page, and a 360 detail created, turned and given a picture in one frame.
#include <QLabel>
#include <QListWidget>
#include <QScrollArea>
#include <QSlider>

#include <QCheckBox>
#include <QMenu>
#include <QProgressBar>
#include "Galeria.h"
#include "uFrame360.h"
#include "uImagens.h"
#include "uInformativo.h"
#include "uKvButton.h"
#include "uKvControle.h"
#include "uKvImage.h"
#include "uPaginaDetalhes.h"
#include "uPainelInformativos.h"
#include "uPlayer360.h"
#include "uResources.h"
#include "Controles.h"
#include "uTabButton.h"
#include "uButtonGallery.h"
#include "uPaginaFotos.h"
#include "uPaginaMarketing.h"
#include "uFaixaReferencias.h"
#include "uSelecao.h"
#include "uAcoes.h"
#include "uPopupGrupo.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Opens the details page in SetUp, before the tests write any rows. A test therefore has to click
// a variant or run an action afterwards for the page to read what was inserted.
class DetalhesInformativos : public Galeria {
protected:
    void SetUp() override
    {
        Galeria::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so this keeps the lines
        // below from using a window that may not exist.
        if (HasFatalFailure())
            return;
        janela->Faixa()->SelecionarReferencia(Ref(u"P01"_s));
        p = Parte<TPaginaDetalhes>();
        janela->SelecionarPagina(Teste::Controle<TTabButton>(&*janela, u"btPagina%1"_s.arg(1)));
    }
    // For queries that give a single number, such as COUNT(*).
    int Contar(const char* sql, const QVariantList& par = {}) { return Valor(sql, par).toInt(); }

    TPaginaDetalhes* p = nullptr;
};
}  // namespace

TEST_F(DetalhesInformativos, StoredCalloutsAreDrawnWhereTheyWereStoredAndFollowTheWindow)
{
    // A picture of the standard size, so callout positions can be given directly in its pixels.
    QImage foto(TamanhoImagem, QImage::Format_RGB32);
    foto.fill(Qt::darkCyan);
    Executar(
        "DB_ZIVOVERO",
        "INSERT INTO DETALHE (COD_DT, PROD_DT, PADRONIZ_DT, DESCRICAO_DT, TODAS_PADRONIZACOES_DT, TIPO_DT, "
        "IMAGEM_DT) VALUES (901, 'P01', 'A', 'Com informativos', 'N', 'I', :P0)",
        {Imagens::ComprimirJpeg(foto)});
    // 4294901760 is 0xFFFF0000, opaque red, written as an unsigned decimal. The position 600, 300
    // and the size 40 are in pixels of a picture 1200 wide, whatever size it is drawn at.
    Executar("DB_ZIVOVERO", "INSERT INTO DETALHE_INFORMATIVO (COD_IF, DETALHE_IF, COR_IF, POSX_IF, POSY_IF, "
                            "TAMANHO_IF, TITULO_IF, "
                            "ALINHAMENTO_IF) VALUES (1, 901, 4294901760, 600, 300, 40, 'Sola', 2)");
    // Has only a position and a title; colour, size and alignment aren't given, and the callout
    // must be drawn all the same.
    Executar("DB_ZIVOVERO", "INSERT INTO DETALHE_INFORMATIVO (COD_IF, DETALHE_IF, POSX_IF, POSY_IF, "
                            "TITULO_IF) VALUES (2, 901, 0, "
                            "0, 'Canto')");
    // The page was open before the rows existed, so this click makes it read them.
    QTest::mouseClick(Pad(u"A"_s), Qt::LeftButton, {}, QPoint(5, 5));
    // Gives an empty string when nothing is selected, so the test stops with a failure instead of
    // following a null pointer.
    ASSERT_EQ(p->SelectedDetail() ? p->SelectedDetail()->KeyValue() : QString(), u"901"_s);
    EXPECT_TRUE(C<TKvControle>("layDetalheInformativo")->isVisible());

    // Reads the picture's rectangle anew on each call, so the same checks serve before and after
    // resizing. With the picture drawn 600 wide, z is 1200 / 600 = 2, and the callout stored at
    // 600, 300 with size 40 lies 300, 150 from the picture's corner and is 20 wide.
    auto conferir = [&] {
        const QRectF r = C<TKvImage>("imgDetalhe")->ImageRect();
        const double z = 1200 / r.width();
        EXPECT_DOUBLE_EQ(p->FatorZoomDetalhe(), z);
        const QList<TKvInformativo*> lista = Parte<TPainelInformativos>()->Informativos();
        // Stops only the lambda when it fails, before lista[0] and lista[1] are read; the test
        // itself goes on.
        ASSERT_EQ(lista.size(), 2);
        EXPECT_EQ(lista[0]->Titulo(), u"Sola"_s);
        EXPECT_EQ(lista[0]->Color(), 0xFFFF0000u);
        EXPECT_NEAR(lista[0]->Bounds().left(), r.left() + 600 / z, 1e-9);
        EXPECT_NEAR(lista[0]->Bounds().top(), r.top() + 300 / z, 1e-9);
        EXPECT_NEAR(lista[0]->Bounds().width(), 40 / z, 1e-9);
        // Position 0, 0 is the picture's corner at any zoom, not the corner of the widget around
        // it.
        EXPECT_EQ(lista[1]->Bounds().topLeft(), r.topLeft());
    };
    conferir();
    // A bigger window: the markers follow the picture; nothing is written.
    const QVariant antes = Valor("SELECT LIST(DT_ALTER_IF) FROM DETALHE_INFORMATIVO");
    janela->resize(janela->width() + 300, janela->height() + 200);
    // Delivers the pending resize and layout events, so that the picture and markers have their
    // new places before they are checked.
    QApplication::processEvents();
    conferir();
    EXPECT_EQ(Valor("SELECT LIST(DT_ALTER_IF) FROM DETALHE_INFORMATIVO"), antes);

    // The page's "Adicionar" places a new one in the middle, stored at standard scale.
    QTest::mouseClick(C<TKvButton>("btAdicionarInfo"), Qt::LeftButton);
    const double z = p->FatorZoomDetalhe();
    const double w = C<TKvImage>("imgDetalhe")->ImageRect().width();
    // The new marker is 21 wide on the screen and centred, so its left edge is (w - 21) / 2, and
    // multiplying by z gives the stored position. With w = 600 and z = 2 that is 289.5 * 2 = 579.
    // It is the third callout, hence its title.
    EXPECT_NEAR(Valor("SELECT POSX_IF FROM DETALHE_INFORMATIVO WHERE TITULO_IF = 'Informativo3'").toDouble(),
                (w - 21) / 2 * z, 0.01);

    // Another detail: the callouts go, the picture's own children stay.
    p->acDetalhe360Execute();
    EXPECT_TRUE(Parte<TPainelInformativos>()->Informativos().isEmpty());
    // Checks the widget tree too: a marker dropped from the panel's list could still be a child of
    // the picture and stay drawn.
    EXPECT_TRUE(C<TKvImage>("imgDetalhe")->findChildren<TKvInformativo*>().isEmpty());
    EXPECT_TRUE(Mensagens::Mostradas().isEmpty()) << Mensagens::UltimaMensagem().toStdString();
}

TEST_F(DetalhesInformativos, ANew360DetailTurnsThroughItsFramesAndTakesAPictureIntoOne)
{
    EXPECT_TRUE(Teste::Controle<QAction>(&*janela, "acDetalhe360")->isEnabled());
    QTest::mouseClick(Pad(u"B"_s), Qt::LeftButton, {}, QPoint(5, 5));
    Teste::Controle<QAction>(&*janela, "acDetalhe360")->trigger();
    TItemGaleria* tile = p->SelectedDetail();
    ASSERT_NE(tile, nullptr);
    const int cod = tile->KeyValue().toInt();
    // Type and scope joined into one value: "3" for a 360 detail and "N" for its own variant only.
    EXPECT_EQ(Valor("SELECT TIPO_DT || TODAS_PADRONIZACOES_DT FROM DETALHE WHERE COD_DT = :P0", {cod}),
              u"3N"_s);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM DETALHE360 WHERE DETALHE = :P0 AND LINHA = 1", {cod}), 25);
    EXPECT_EQ(tile->Bitmap(), LoadBitmapFromResource(u"rotate"_s));
    EXPECT_TRUE(C<QScrollArea>("src360")->isVisible());
    EXPECT_TRUE(C<TKvControle>("layPlayer360")->isVisible());
    EXPECT_FALSE(C<TKvControle>("layDetalheInformativo")->isVisible());
    auto* sld = C<QSlider>("sld360");
    EXPECT_EQ(sld->value(), 0);
    ASSERT_NE(p->SelectedFrame(), nullptr);
    EXPECT_EQ(p->SelectedFrame()->Index(), 0);
    EXPECT_EQ(C<TKvImage>("imgDetalhe")->Bitmap().size(), TamanhoImagem);

    // Calls the timer's handler directly, so no real time passes. Steps 1 to 24 reach the index of
    // the same number, and step 25 gives 25 % 25 = 0, back at the first frame. The slider has to
    // follow each step.
    for (int passo = 1; passo <= 25; ++passo) {
        p->timer360Timer();
        EXPECT_EQ(p->SelectedFrame()->Index(), passo % 25);
        EXPECT_EQ(sld->value(), passo % 25);
    }
    // Titles count from 1 while Index() counts from 0. From the first frame this button wraps
    // round to the one titled 25, the opposite direction to the timer, and bt360Voltar returns to
    // 1.
    QTest::mouseClick(C<TKvButton>("bt360Avancar"), Qt::LeftButton);
    EXPECT_EQ(Teste::Controle<QLabel>(p->SelectedFrame(), "lblFrameTitulo")->text(), u"25"_s);
    QTest::mouseClick(C<TKvButton>("bt360Voltar"), Qt::LeftButton);
    EXPECT_EQ(Teste::Controle<QLabel>(p->SelectedFrame(), "lblFrameTitulo")->text(), u"1"_s);

    // A picture taken in while frame 7 is selected replaces only that frame's row.
    TFrame360* setimo = C<TFrame360>("frame360_7");
    p->SelecionarFrame360(setimo);
    // Records the ID and picture length of the other 24 frames in column order, to be compared
    // after the import.
    const QVariant antes =
        Valor("SELECT LIST(ID || ':' || OCTET_LENGTH(IMAGEM)) FROM (SELECT ID, IMAGEM FROM "
              "DETALHE360 WHERE DETALHE = :P0 AND COLUNA <> 7 ORDER BY COLUNA)",
              {cod});
    QImage nova(TamanhoImagem, QImage::Format_RGB32);
    nova.fill(Qt::red);
    p->ImportarImagemDetalhe(nova);
    // The stored row and the frame in memory must hold the same bytes.
    EXPECT_EQ(Valor("SELECT IMAGEM FROM DETALHE360 WHERE DETALHE = :P0 AND COLUNA = 7", {cod}).toByteArray(),
              setimo->Stream());
    // Looks at the middle of the 1200 by 900 picture. The red goes in as 255 and comes back as
    // 254, because encoding the picture loses a little.
    EXPECT_EQ(Imagens::Decodificar(setimo->Stream()).pixelColor(600, 450).red(), 254);
    EXPECT_EQ(Valor("SELECT LIST(ID || ':' || OCTET_LENGTH(IMAGEM)) FROM (SELECT ID, IMAGEM FROM DETALHE360 "
                    "WHERE DETALHE = :P0 AND COLUNA <> 7 ORDER BY COLUNA)",
                    {cod}),
              antes);
    // The picture belongs to the frame's row, so the detail's own picture column stays NULL.
    EXPECT_TRUE(Valor("SELECT IMAGEM_DT FROM DETALHE WHERE COD_DT = :P0", {cod}).isNull());

    // Playing is stopped by selecting a detail; the list rebuilt forgets the frames.
    QTest::mouseClick(C<TKvButton>("bt360Play"), Qt::LeftButton);
    EXPECT_TRUE(Parte<TPlayer360>()->Tocando());
    // Rebuilding the list while the frames are turning has to stop the turning first, since the
    // player works on frames of the old list.
    p->CarregarDetalhes(0);
    EXPECT_FALSE(Parte<TPlayer360>()->Tocando());
    EXPECT_TRUE(Mensagens::Mostradas().isEmpty()) << Mensagens::UltimaMensagem().toStdString();
}

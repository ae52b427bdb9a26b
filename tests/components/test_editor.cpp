/*
 * Exercises the image editor dialog from loading a picture to accepting it, then the file dialogs
 * it relies on. A picture is loaded, a selection is found or set, the crop turns it into a
 * 1200x900 picture, and OK closes the dialog once that size is reached. Selections exist in two
 * scales, picture pixels and zoomed display units, and the checks convert between them with the
 * zoom percentage. Messages and file choices go through recording services, so a test queues the
 * file name before the call that asks for it and reads the messages afterwards.
 */
#include "Controles.h"
#include "Auxiliares.h"
#include "uImageEditor.h"
#include "uKvImage.h"
#include "uServicos.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <memory>

namespace {
// Format_RGB32 has no alpha channel and pixel() reports it as 0xFF, which is why the expected
// colours are written with a leading FF.
QImage Cheia(int w, int h, QRgb cor)
{
    QImage i(w, h, QImage::Format_RGB32);
    i.fill(cor);
    return i;
}

// Each channel must be at least 251, which leaves a little room for blending. A pixel such as
// (250, 250, 230) does not count as white.
bool Branco(QRgb p) { return qRed(p) > 250 && qGreen(p) > 250 && qBlue(p) > 250; }

// Every TEST_F gets a fresh fixture. servicos is declared before ed, so the services are ready
// when the dialog is built and are still there when it is destroyed.
class Editor : public ::testing::Test {
protected:
    ServicosDeTeste servicos;
    TfrmImageEditor ed;

    // Loads a picture and shows the dialog at a fixed size; clearing the window state first keeps
    // a maximised state from overriding the resize. A failed ASSERT here leaves only this helper,
    // not the calling test. It is distinct from ed.Abrir(), which asks for a file.
    void Abrir(const QImage& img)
    {
        ed.LoadBitmap(img);
        ed.setWindowState(Qt::WindowNoState);
        ed.resize(1051, 741);
        ed.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&ed));
    }
    // The selection placed over a rectangle given in picture pixels.
    void Selecionar(const QRectF& r)
    {
        // SetSelection takes display units. At a zoom of 50 %, for example, a left edge of 100
        // picture pixels becomes 50.
        const double k = ed.ZoomPercent() / 100.0;
        ed.SetSelection(QRectF(r.left() * k, r.top() * k, r.width() * k, r.height() * k));
    }
};

TEST_F(Editor, InitialSelectionHugsADarkObjectOnWhite)
{
    QImage img = Cheia(800, 600, 0xFFFFFFFF);
    for (int y = 150; y < 350; ++y)
        for (int x = 100; x < 300; ++x)
            img.setPixel(x, y, 0xFF202020);
    img.setPixel(650, 500, qRgb(250, 250, 230));  // lightness 0.94: content too
    Abrir(img);
    // The right and bottom edges are exclusive: the block alone would end at (300, 350), and the
    // single pixel at (650, 500) stretches the rectangle to (651, 501).
    EXPECT_EQ(ed.SelectionRect(), QRectF(QPointF(100, 150), QPointF(651, 501)));
    EXPECT_TRUE(ed.SelectionVisible());
    EXPECT_TRUE(ed.Cancel());
    EXPECT_EQ(ed.windowTitle(), QStringLiteral("Ajustar imagem"));
}

// With no content to hug, the selection falls back to the whole picture instead of an empty
// rectangle.
TEST_F(Editor, AllWhitePictureSelectsEverything)
{
    Abrir(Cheia(640, 480, 0xFFFFFFFF));
    EXPECT_EQ(ed.SelectionRect(), QRectF(0, 0, 640, 480));
}

TEST_F(Editor, WideCropIsReducedAndCentredWithWhiteBands)
{
    Abrir(Cheia(1600, 900, 0xFF3060A0));
    EXPECT_EQ(ed.SelectionRect(), QRectF(0, 0, 1600, 900));
    // The crop is 1600 wide and must fit in 1200, so it shrinks by 0.75 and 900 rows become 675.
    // The spare 225 rows split into 112 and 113, which puts the picture on rows 112 to 786.
    ed.Cortar();
    const QImage& r = ed.Picture();
    ASSERT_EQ(r.size(), QSize(1200, 900));
    // 1200 x 675 in the middle: 112 white rows above, 113 below
    for (int x : {0, 600, 1199}) {
        EXPECT_TRUE(Branco(r.pixel(x, 0)));
        EXPECT_TRUE(Branco(r.pixel(x, 111)));
        EXPECT_EQ(r.pixel(x, 112), 0xFF3060A0u);
        EXPECT_EQ(r.pixel(x, 786), 0xFF3060A0u);
        EXPECT_TRUE(Branco(r.pixel(x, 787)));
        EXPECT_TRUE(Branco(r.pixel(x, 899)));
    }
    EXPECT_FALSE(ed.SelectionVisible());
    EXPECT_EQ(Teste::Controle<QLabel>(&ed, "lblResolucao")->text(), QStringLiteral("Tamanho: 1200x900"));
    EXPECT_FALSE(Teste::Controle<TKvImage>(&ed, "imgResolucaoOK")->isHidden());
}

TEST_F(Editor, SmallCropIsNeverEnlarged)
{
    QImage img = Cheia(2000, 1500, 0xFFFFFFFF);
    for (int y = 500; y < 800; ++y)
        for (int x = 600; x < 1000; ++x)
            img.setPixel(x, y, 0xFFC03020);
    Abrir(img);
    EXPECT_EQ(ed.SelectionRect(), QRectF(600, 500, 400, 300));
    ed.Cortar();
    const QImage& r = ed.Picture();
    // ASSERT rather than EXPECT, because the pixel reads below would fall outside a smaller image.
    ASSERT_EQ(r.size(), QSize(1200, 900));
    // about 400 x 300 centred: (400..800, 300..600), give or take the display rounding
    EXPECT_EQ(r.pixel(600, 450), 0xFFC03020u);
    // The samples keep 5 pixels inside the expected edges and 8 outside them, since converting the
    // selection to display units and back can shift the crop slightly.
    EXPECT_EQ(r.pixel(405, 305), 0xFFC03020u);
    EXPECT_EQ(r.pixel(794, 594), 0xFFC03020u);
    EXPECT_TRUE(Branco(r.pixel(392, 450)));
    EXPECT_TRUE(Branco(r.pixel(808, 450)));
    EXPECT_TRUE(Branco(r.pixel(600, 292)));
    EXPECT_TRUE(Branco(r.pixel(600, 608)));
}

TEST_F(Editor, TransparentPictureIsFlattenedOnWhite)
{
    QImage t(100, 80, QImage::Format_ARGB32);
    // Fully transparent red: dropping the alpha channel without blending would leave red, so white
    // shows that the picture was really composed over a background.
    t.fill(0x00FF0000);
    ed.LoadBitmap(t);
    EXPECT_EQ(ed.Picture().pixel(10, 10), 0xFFFFFFFFu);
    EXPECT_FALSE(ed.Picture().hasAlphaChannel());
}

TEST_F(Editor, OkInsistsOnTheRequiredSize)
{
    Abrir(Cheia(1000, 700, 0xFF808080));
    // Without a selection there is nothing to crop: the person is told what to do.
    ed.Ajustar();
    ASSERT_FALSE(ed.SelectionVisible());
    ed.OK();
    EXPECT_EQ(
        Mensagens::UltimaMensagem(),
        QStringLiteral("A imagem deve ter as medidas 1200x900. Clique em \"Ajustar\" para marcar a área a "
                       "recortar e depois em OK."));
    EXPECT_EQ(Mensagens::Mostradas().constLast().tipo, Mensagens::Tipo::Informacao);
    EXPECT_TRUE(ed.isVisible());
    EXPECT_TRUE(ed.Cancel());
    EXPECT_TRUE(Teste::Controle<TKvImage>(&ed, "imgResolucaoOK")->isHidden());
    // Closing the window is not accepting it, so Cancel() must still be true afterwards.
    ed.close();  // the title-bar button
    EXPECT_TRUE(ed.Cancel());
}

TEST_F(Editor, OkAppliesTheCropDrawnOnThePicture)
{
    // A dark object on white: the editor opens with the crop drawn around it, and OK takes it.
    QImage img = Cheia(1600, 1200, 0xFFFFFFFF);
    for (int y = 300; y < 900; ++y)
        for (int x = 400; x < 1200; ++x)
            img.setPixel(x, y, 0xFFC03020);
    Abrir(img);
    ASSERT_TRUE(ed.SelectionVisible());
    // No call to Cortar is needed: with a selection visible, OK crops first and then finds the
    // required size.
    ed.OK();
    EXPECT_TRUE(Mensagens::Mostradas().isEmpty()) << Mensagens::UltimaMensagem().toStdString();
    EXPECT_FALSE(ed.isVisible());
    EXPECT_FALSE(ed.Cancel());
    const QImage& r = ed.Picture();
    ASSERT_EQ(r.size(), QSize(1200, 900));
    // Never enlarged: the 800 x 600 object sits centred on white.
    EXPECT_EQ(r.pixel(600, 450), 0xFFC03020u);
    EXPECT_TRUE(Branco(r.pixel(5, 5)));
}

// A picture that already measures 1200x900 needs no crop, so the check mark shows right after
// loading and OK accepts without a message.
TEST_F(Editor, ExactSizeShowsTheCheckAndOkCloses)
{
    Abrir(Cheia(1200, 900, 0xFF808080));
    EXPECT_FALSE(Teste::Controle<TKvImage>(&ed, "imgResolucaoOK")->isHidden());
    ed.OK();
    EXPECT_FALSE(ed.isVisible());
    EXPECT_FALSE(ed.Cancel());
    EXPECT_EQ(ed.result(), QDialog::Accepted);
    EXPECT_TRUE(Mensagens::Mostradas().isEmpty());
}

TEST_F(Editor, ZoomLabelAndCtrlWheel)
{
    Abrir(Cheia(1600, 1200, 0xFF808080));
    ed.ApplyZoom(75);
    EXPECT_EQ(Teste::Controle<QLabel>(&ed, "lblZoom")->text(), QStringLiteral("Zoom (75,00 %)"));
    EXPECT_EQ(Teste::Controle<TKvImage>(&ed, "imgEditor")->size(), QSize(1200, 900));
    // Sends one wheel event directly to the picture. A delta of 120 is one notch of an ordinary
    // wheel, and here it changes the zoom by 12 points, from 75 to 87.
    auto roda = [&](int delta, Qt::KeyboardModifiers mods) {
        QWheelEvent e(QPointF(10, 10),
                      Teste::Controle<TKvImage>(&ed, "imgEditor")->mapToGlobal(QPointF(10, 10)), QPoint(),
                      QPoint(0, delta), Qt::NoButton, mods, Qt::NoScrollPhase, false);
        QApplication::sendEvent(Teste::Controle<TKvImage>(&ed, "imgEditor"), &e);
    };
    roda(120, Qt::ControlModifier);
    EXPECT_EQ(Teste::Controle<QLabel>(&ed, "lblZoom")->text(), QStringLiteral("Zoom (87,00 %)"));
    roda(120, Qt::NoModifier);  // without Ctrl the scroll box scrolls
    EXPECT_FLOAT_EQ(ed.ZoomPercent(), 87);
    // Ten notches down would take 87 to -33. Seven reach 3, and from there the zoom must stop at
    // 1, because zero or less would break the conversions that divide by it.
    for (int i = 0; i < 10; ++i)
        roda(-120, Qt::ControlModifier);
    EXPECT_GT(ed.ZoomPercent(), 0);
    EXPECT_EQ(Teste::Controle<QLabel>(&ed, "lblZoom")->text(), QStringLiteral("Zoom (1,00 %)"));
}

TEST_F(Editor, DraggingTheSelectionStopsAtTheLeftEdgeOnly)
{
    QImage img = Cheia(800, 600, 0xFFFFFFFF);
    for (int y = 200; y < 300; ++y)
        for (int x = 300; x < 400; ++x)
            img.setPixel(x, y, 0xFF000000);
    Abrir(img);
    const QRectF antes = ed.SelectionGeometry();
    Mouse(Teste::Controle<QWidget>(&ed, "SelectionArea"), QEvent::MouseButtonPress, QPointF(20, 20));
    // The movement counts from the press point, so this is -620 across and +400 down. The left
    // edge is held at 0, while the top takes the full 400.
    Mouse(Teste::Controle<QWidget>(&ed, "SelectionArea"), QEvent::MouseMove, QPointF(-600, 420));
    Mouse(Teste::Controle<QWidget>(&ed, "SelectionArea"), QEvent::MouseButtonRelease, QPointF(-600, 420),
          Qt::NoButton);
    const QRectF depois = ed.SelectionGeometry();
    EXPECT_EQ(depois.left(), 0);
    EXPECT_DOUBLE_EQ(depois.top(), antes.top() + 400);  // not limited downwards
    EXPECT_EQ(depois.size(), antes.size());
    // SelectionGeometry is in display units and SelectionRect in picture pixels, so the first is
    // divided by the zoom to compare them.
    EXPECT_DOUBLE_EQ(ed.SelectionRect().top(), depois.top() * 100 / ed.ZoomPercent());
}

TEST_F(Editor, GripsResizeTheSelection)
{
    Abrir(Cheia(800, 600, 0xFF000000));
    ed.SetSelection(QRectF(100, 100, 200, 150));
    QWidget* grip = Teste::Controle<QWidget>(&ed, "gripBottomR");  // bottom right
    ASSERT_EQ(grip->objectName(), QStringLiteral("gripBottomR"));
    Mouse(grip, QEvent::MouseButtonPress, QPointF(3, 3));
    // From (3, 3) to (33, 13) is +30 and +10, so 200 x 150 grows to 230 x 160 with the top-left
    // corner fixed.
    Mouse(grip, QEvent::MouseMove, QPointF(33, 13));
    Mouse(grip, QEvent::MouseButtonRelease, QPointF(33, 13), Qt::NoButton);
    EXPECT_EQ(ed.SelectionGeometry(), QRectF(100, 100, 230, 160));
    QWidget* topo = Teste::Controle<QWidget>(&ed, "gripTopL");  // top left keeps the bottom-right corner
    Mouse(topo, QEvent::MouseButtonPress, QPointF(3, 3));
    // Here the movement is +10 and -10: the corner goes to (110, 90) and the size to 220 x 170, so
    // the opposite corner stays at (330, 260).
    Mouse(topo, QEvent::MouseMove, QPointF(13, -7));
    EXPECT_EQ(ed.SelectionGeometry(), QRectF(110, 90, 220, 170));
}

TEST_F(Editor, BadFilesLeaveThePictureAsItWas)
{
    QTemporaryDir dir;
    const QByteArray jpeg = Codificar(Cheia(400, 300, 0xFF102030), "JPG");
    // Each entry fails in its own way. The shortened JPEG still begins with a valid header, and
    // the large PNG declares 30000 x 30000 pixels, so a readable header is not enough for a file
    // to be accepted.
    const QList<QPair<QString, QByteArray>> ruins = {
        {QStringLiteral("texto.jpg"), QByteArray("nada de imagem")},
        {QStringLiteral("cortado.jpg"), jpeg.left(jpeg.size() * 2 / 3)},
        {QStringLiteral("zero.bmp"), BmpVazio()},
        {QStringLiteral("enorme.png"), CabecalhoPng(30000, 30000)},
    };
    Abrir(Cheia(1200, 900, 0xFF808080));
    for (const auto& [nome, dados] : ruins) {
        const QString caminho = dir.filePath(nome);
        Gravar(caminho, dados);
        // Cleared on each round so that the count of 1 below belongs to this file alone.
        Mensagens::LimparMostradas();
        Arquivos::EscolherProximo(caminho);
        ed.Abrir();
        ASSERT_EQ(Mensagens::Mostradas().size(), 1) << nome.toStdString();
        EXPECT_EQ(Mensagens::Mostradas()[0].tipo, Mensagens::Tipo::Erro);
        EXPECT_TRUE(Mensagens::UltimaMensagem().contains(nome)) << Mensagens::UltimaMensagem().toStdString();
        EXPECT_EQ(ed.Picture().size(), QSize(1200, 900)) << nome.toStdString();
        EXPECT_EQ(ed.Picture().pixel(5, 5), 0xFF808080u);
    }
    EXPECT_EQ(Arquivos::UltimoFiltro(),
              QStringLiteral("Arquivos de imagem (*.jpg,*.png,*.bmp,*.jpeg)|*.jpg;*.png;*.bmp;*.jpeg"));
    // A failed load must not adopt the file's name either, since that name is what a later reload
    // would read.
    EXPECT_TRUE(ed.FileName().isEmpty());
}

TEST_F(Editor, OpenExportAndReload)
{
    QTemporaryDir dir;
    const QString origem = dir.filePath(QStringLiteral("origem.png"));
    Gravar(origem, Codificar(Cheia(1600, 900, 0xFF3060A0), "PNG"));
    Abrir(Cheia(300, 300, 0xFF000000));
    EXPECT_TRUE(ed.SelectionVisible());

    Arquivos::EscolherProximo(QString());  // cancelled
    ed.Abrir();
    EXPECT_EQ(ed.Picture().size(), QSize(300, 300));

    Arquivos::EscolherProximo(origem);
    ed.Abrir();
    EXPECT_EQ(ed.FileName(), origem);
    EXPECT_EQ(ed.Picture().size(), QSize(1600, 900));
    EXPECT_FALSE(ed.SelectionVisible());  // Ajustar ran and toggled it off

    // Toggles the selection back on, so that the crop has an area to work with.
    ed.Ajustar();
    ed.Cortar();
    // The name is given without an extension; reading the file back with .jpg added shows that the
    // export appends it. A failed read would give a null image of size 0x0.
    const QString exportado = dir.filePath(QStringLiteral("exportado"));
    Arquivos::EscolherProximo(exportado);
    ed.Exportar();
    EXPECT_EQ(Arquivos::UltimoFiltro(), QStringLiteral("Arquivos JPG (*.jpg)|*.jpg"));
    QImage salvo(exportado + QStringLiteral(".jpg"));
    EXPECT_EQ(salvo.size(), QSize(1200, 900));

    ed.Recarregar();  // discards the crop
    EXPECT_EQ(ed.Picture().size(), QSize(1600, 900));
    QFile::remove(origem);
    // Cropping again makes the two outcomes differ: 1200x900 means the reload left the picture
    // alone, 1600x900 would mean it was read again.
    ed.Cortar();
    ed.Recarregar();  // the file is gone: nothing happens
    EXPECT_EQ(ed.Picture().size(), QSize(1200, 900));
    EXPECT_TRUE(Mensagens::Mostradas().isEmpty());
}

// A null picture has width and height 0, which fitting and cropping could otherwise divide by. OK
// must not accept it, so Cancel() stays true.
TEST_F(Editor, EmptyPictureDividesByNothing)
{
    ed.LoadBitmap(QImage());
    ed.setWindowState(Qt::WindowNoState);
    ed.show();
    ed.FitZoom(true);
    ed.Cortar();
    ed.OK();
    EXPECT_TRUE(ed.Cancel());
    EXPECT_EQ(Teste::Controle<QLabel>(&ed, "lblResolucao")->text(), QStringLiteral("Tamanho: 0x0"));
}
}  // namespace

namespace {
// The two selections that yield nothing come first, because they must leave the 1600x900 picture
// intact for the valid crop at the end.
TEST_F(Editor, SelectionsWithoutPictureCropNothing)
{
    Abrir(Cheia(1600, 900, 0xFF3060A0));
    Selecionar(QRectF(100, 100, 0, 300));  // no area
    ed.Cortar();
    EXPECT_EQ(ed.Picture().size(), QSize(1600, 900));
    Selecionar(QRectF(100, 2000, 400, 300));  // dragged below the picture
    ed.Cortar();
    EXPECT_EQ(ed.Picture().size(), QSize(1600, 900));
    Selecionar(QRectF(500, 400, -400, -300));  // turned over by a grip: the same as (100, 100, 400, 300)
    ed.Cortar();
    ASSERT_EQ(ed.Picture().size(), QSize(1200, 900));
    EXPECT_EQ(ed.Picture().pixel(600, 450), 0xFF3060A0u);
    // The 400 x 300 crop is not enlarged and starts at column (1200 - 400) / 2 = 400, so column
    // 380 lies in the white margin.
    EXPECT_TRUE(Branco(ed.Picture().pixel(380, 450)));
}
}  // namespace

// The open and save dialogs show each filter's caption exactly as the program writes it, commas
// and parenthesis included, and still list the files of its patterns.
TEST(DialogoArquivos, ShowsCaptionsAsWrittenAndFiltersByThePatterns)
{
    // A filter string alternates caption and patterns, split by "|", with ";" between patterns.
    // Qt's own name filters take the patterns from the parentheses and split them at spaces, so a
    // caption with commas in them cannot simply be passed on as a filter.
    const struct {
        QString filtro;
        bool salvar;
        QStringList legendas;
        QStringList padroes;  // of the first entry
    } casos[] = {
        {QStringLiteral("Arquivos de imagem (*.jpg,*.png,*.bmp,*.jpeg)|*.jpg;*.png;*.bmp;*.jpeg"),
         false,
         {QStringLiteral("Arquivos de imagem (*.jpg,*.png,*.bmp,*.jpeg)")},
         {QStringLiteral("*.jpg"), QStringLiteral("*.png"), QStringLiteral("*.bmp"),
          QStringLiteral("*.jpeg")}},
        {QStringLiteral("Arquivos de imagem (*.png,*.jpg)|*.png;*.jpg"),
         true,
         {QStringLiteral("Arquivos de imagem (*.png,*.jpg)")},
         {QStringLiteral("*.png"), QStringLiteral("*.jpg")}},
        {QStringLiteral("Arquivos de video (*.avi,*.mp4)|*.avi;*.mp4"),
         false,
         {QStringLiteral("Arquivos de video (*.avi,*.mp4)")},
         {QStringLiteral("*.avi"), QStringLiteral("*.mp4")}},
        {QStringLiteral("Arquivos JPG (*.jpg)|*.jpg|Todos|*.*"),
         true,
         {QStringLiteral("Arquivos JPG (*.jpg)"), QStringLiteral("Todos")},
         {QStringLiteral("*.jpg")}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.filtro.toStdString());
        // The caller owns the returned dialog, so the unique_ptr deletes it at the end of each
        // round.
        std::unique_ptr<QFileDialog> d(Arquivos::CriarDialogo(c.filtro, c.salvar));
        EXPECT_EQ(d->acceptMode(), c.salvar ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        d->show();
        // fileTypeCombo is the object name inside Qt's own file dialog. A native system dialog has
        // no such child, and the ASSERT then stops the test before the null pointer is used.
        auto* tipos = d->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(tipos, nullptr);
        QStringList mostradas;
        for (int i = 0; i < tipos->count(); ++i)
            mostradas << tipos->itemText(i);
        EXPECT_EQ(mostradas, c.legendas);
        auto* modelo = d->findChild<QFileSystemModel*>();
        ASSERT_NE(modelo, nullptr);
        // The model does the actual listing, so its filters show which files would appear,
        // independently of the caption in the combo box.
        EXPECT_EQ(modelo->nameFilters(), c.padroes);
    }
}

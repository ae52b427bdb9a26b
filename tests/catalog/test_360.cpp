// The 360-degree strip and player on a real catalog database: a new detail's 25 placeholder
// frames, the timer's turn with the strip following, the first and last buttons, importing into
// one frame, details with fewer frames than tiles, frames that don't decode, and playing without
// the database. The timer handler is called directly; nothing waits on the clock.
#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

#include <QCheckBox>
#include <QMenu>
#include <QProgressBar>
#include "uPopupGrupo.h"
#include "uAcoes.h"
#include "uSelecao.h"
#include "uFaixaReferencias.h"
#include "Ambiente.h"
#include "Controles.h"
#include "uFrame360.h"
#include "uItemGaleria.h"
#include "uImagens.h"
#include "uInformativos.h"
#include "uKvButton.h"
#include "uKvHorzScrollBox.h"
#include "uKvImage.h"
#include "uPlayer360.h"
#include "uResources.h"
#include "uServicos.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// A picture of one colour, by default at the full frame size, so a single pixel is enough to tell
// which frame is on show.
QImage Cor(QColor c, QSize s = TamanhoImagem)
{
    QImage i(s, QImage::Format_RGB32);
    i.fill(c);
    return i;
}

// Sets up the player without the catalog window: a plain widget holds the large picture, the strip
// and the player, over an installation without the sample.
class Player360 : public ::testing::Test {
protected:
    void SetUp() override
    {
        instalacao = std::make_unique<TInstalacaoTeste>(false);
        modulos = std::make_unique<TModulos>(instalacao->Dir());
        janela = std::make_unique<QWidget>();
        janela->resize(900, 640);
        img = new TKvImage(janela.get());
        img->setGeometry(0, 0, 656, 492);
        tira = new TKvHorzScrollBox(janela.get());
        tira->setObjectName(u"src360"_s);
        // The strip is as high as a tile and, at 656 pixels for tiles of 106, shows about six of
        // the 25, so following the selection really requires scrolling.
        tira->setGeometry(5, 500, 656, 121);
        player = new TPlayer360(tira, img, janela.get());
        player->move(700, 20);
        // The 25 tiles are made once here. Loading a detail later only fills or resets them.
        player->CriarFrames360();
        janela->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(janela.get()));
        // Messages from the setup are dropped, so a test that expects silence sees only its own.
        Mensagens::LimparMostradas();
    }
    void TearDown() override
    {
        // The widgets go first, then the modules with their connections, and last the
        // installation, whose temporary folder holds the database files.
        janela.reset();
        modulos.reset();
        instalacao.reset();
    }
    // Creates a detail whose frames all hold the placeholder picture and thumbnail, and returns
    // its number for CarregarFrames360.
    int Novo()
    {
        return Detalhes360::Criar(modulos->Global, u"P01"_s, u"A"_s, u"Detalhe 1"_s,
                                  TPlayer360::ThumbSemImagemCodificado(), LoadResourceData(u"semimagem"_s));
    }
    // The tiles in column order, by their names; the bar and the timer of the player.
    QList<TFrame360*> Quadros() const
    {
        // Asking for each tile by name fixes the order: position 0 in the list is column 1 of the
        // database.
        QList<TFrame360*> r;
        for (int i = 1; i <= 25; ++i)
            r << Teste::Controle<TFrame360>(tira, u"frame360_%1"_s.arg(i));
        return r;
    }
    QSlider* Barra() const { return Teste::Controle<QSlider>(player, "sld360"); }
    QTimer* Timer() const { return Teste::Controle<QTimer>(player, "timer360"); }
    static QString Titulo(TFrame360* f) { return Teste::Controle<QLabel>(f, "lblFrameTitulo")->text(); }
    static QImage Thumb(TFrame360* f) { return Teste::Controle<TKvImage>(f, "imgFrame")->Bitmap(); }
    int Selecionado() const
    {
        // Goes through all the tiles to catch a second selected one, then checks that the player
        // agrees. The result is the tile's index, or -1 when none is selected.
        int r = -1;
        for (TFrame360* f : Quadros())
            if (f->Selected()) {
                EXPECT_EQ(r, -1) << "mais de um quadro selecionado";
                r = f->Index();
            }
        EXPECT_EQ(player->SelectedFrame() ? player->SelectedFrame()->Index() : -1, r);
        return r;
    }
    // The selected tile lies wholly inside the strip's visible part.
    bool Visivel(TFrame360* f) const
    {
        // With the strip at 0 and 656 pixels visible, the tile at index 5 spans 530 to 636 and
        // passes. Index 6 ends at 742 and fails.
        const int vx = tira->ViewportPositionX();
        return f->x() >= vx && f->x() + f->width() <= vx + tira->viewport()->width();
    }
    QList<QByteArray> Imagens360(int detalhe)
    {
        // Read from the database and not from the tiles, so it shows what was really saved.
        // Joining picture and thumbnail lets one comparison cover both.
        QList<QByteArray> r;
        for (const auto& f : Detalhes360::LerFrames(modulos->Global, detalhe))
            r << f.Imagem + "|" + f.Thumb;
        return r;
    }

    // Each member depends on those above it, so destruction in reverse order agrees with TearDown.
    ServicosDeTeste servicos;
    std::unique_ptr<TInstalacaoTeste> instalacao;
    std::unique_ptr<TModulos> modulos;
    std::unique_ptr<QWidget> janela;
    // These three belong to janela through Qt's parent link, so they must not be used or deleted
    // after it is reset.
    TKvImage* img = nullptr;
    TKvHorzScrollBox* tira = nullptr;
    TPlayer360* player = nullptr;
};
}  // namespace

TEST_F(Player360, ANewDetailShowsTwentyFivePlaceholderFramesWithTheFirstSelected)
{
    ASSERT_EQ(Quadros().size(), 25);
    player->CarregarFrames360(modulos->Global, Novo());
    // A set drops duplicates, so 25 entries at the end prove that each tile has its own row.
    QSet<int> ids;
    for (TFrame360* f : Quadros()) {
        EXPECT_EQ(f->size(), QSize(106, 121));
        EXPECT_EQ(Titulo(f), QString::number(f->Index() + 1));
        EXPECT_GT(f->ID(), 0);
        ids.insert(f->ID());
        EXPECT_EQ(f->Stream(), LoadResourceData(u"semimagem"_s));
        EXPECT_EQ(Thumb(f).size(), TFrame360::TamanhoThumb);  // decoded at the size drawn
    }
    EXPECT_EQ(ids.size(), 25);
    EXPECT_EQ(Selecionado(), 0);
    EXPECT_EQ(Barra()->value(), 0);
    EXPECT_EQ(Barra()->maximum(), 24);
    EXPECT_EQ(img->Bitmap().size(), TamanhoImagem);
    // At 80 ms a frame, a full turn of 25 frames takes two seconds. Loading alone must not start
    // it.
    EXPECT_EQ(Timer()->interval(), 80);
    EXPECT_FALSE(Timer()->isActive());
}

TEST_F(Player360, TheTimerTurnsThroughEveryFrameAndBackWithTheStripFollowing)
{
    // Frames of distinct colours written directly, so each shown picture tells its frame.
    for (int c = 1; c <= 25; ++c)
        instalacao->Executar("DB_ZIVOVERO",
                             u"INSERT INTO DETALHE360 (ID, DETALHE, LINHA, COLUNA, IMAGEM, THUMB) VALUES "
                             "(:P0, 7, 1, :P1, :P2, NULL)"_s,
                             {1000 + c, c, Imagens::ComprimirJpeg(Cor(QColor::fromHsv(c * 14, 255, 255)))});
    player->CarregarFrames360(modulos->Global, 7);
    // One step more than a full turn: step 24 reaches the last frame, step 25 wraps to index 0 and
    // step 26 gives index 1.
    for (int passo = 1; passo <= 26; ++passo) {
        player->timer360Timer();
        const int esperado = passo % 25;
        EXPECT_EQ(Barra()->value(), esperado);
        EXPECT_EQ(Selecionado(), esperado);
        EXPECT_TRUE(Visivel(player->SelectedFrame())) << passo;
        const QColor visto = img->Bitmap().pixelColor(600, 450);
        // Column c was painted with hue c * 14, so index 0 must show 14 and index 24 must show
        // 350. Hues are 14 apart, so a tolerance of 4 absorbs JPEG loss without confusing
        // neighbours.
        EXPECT_NEAR(visto.hsvHue(), ((esperado + 1) * 14) % 360, 4) << passo;
    }
    // Moving right put the last tile's right edge at the strip's right edge; the wrap went back.
    EXPECT_EQ(tira->ViewportPositionX(), 0);

    // This button jumps to the last frame instead of moving one ahead, and bt360Voltar jumps to
    // the first.
    QTest::mouseClick(player->findChild<TKvButton*>(u"bt360Avancar"_s), Qt::LeftButton);
    EXPECT_EQ(Barra()->value(), 24);
    EXPECT_EQ(Selecionado(), 24);
    // The 25 tiles of 106 pixels take 2650, so the strip must stop with the last tile flush
    // against its right edge.
    EXPECT_EQ(tira->ViewportPositionX() + tira->viewport()->width(), 25 * 106);
    QTest::mouseClick(player->findChild<TKvButton*>(u"bt360Voltar"_s), Qt::LeftButton);
    EXPECT_EQ(Barra()->value(), 0);
    EXPECT_EQ(Selecionado(), 0);
    EXPECT_EQ(tira->ViewportPositionX(), 0);

    // One button both starts and stops the timer, and its picture names the action the next click
    // will take.
    auto* play = player->findChild<TKvButton*>(u"bt360Play"_s);
    QTest::mouseClick(play, Qt::LeftButton);
    EXPECT_TRUE(Timer()->isActive());
    EXPECT_EQ(play->Image(), u"stop"_s);
    QTest::mouseClick(play, Qt::LeftButton);
    EXPECT_FALSE(Timer()->isActive());
    EXPECT_EQ(play->Image(), u"play"_s);
}

TEST_F(Player360, ImportingIntoTheSeventhFrameReplacesOnlyItsRow)
{
    const int det = Novo();
    player->CarregarFrames360(modulos->Global, det);
    // Taken before the import, so the other 24 rows can be compared byte for byte afterwards.
    const QList<QByteArray> antes = Imagens360(det);
    TFrame360* setimo = Quadros()[6];
    QTest::mouseClick(setimo, Qt::LeftButton);
    EXPECT_EQ(Selecionado(), 6);
    EXPECT_EQ(Barra()->value(), 0);  // a click does not move the bar

    const QByteArray jpeg = Imagens::ComprimirJpeg(Cor(Qt::red));
    const QByteArray thumb = Imagens::ComprimirJpeg(Imagens::GerarThumb(Cor(Qt::red)));
    // The import goes to the selected tile, index 6, although the bar still stands at 0.
    ASSERT_TRUE(player->GravarQuadroSelecionado(modulos->Global, {jpeg, thumb}));
    const QList<QByteArray> depois = Imagens360(det);
    ASSERT_EQ(depois.size(), 25);
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(depois[i], i == 6 ? jpeg + "|" + thumb : antes[i]) << i;
    // The tile and the large picture must change at once, without loading the detail again. The
    // colour limits stay below 255 because JPEG is lossy.
    EXPECT_EQ(setimo->Stream(), jpeg);
    EXPECT_GT(qRed(Thumb(setimo).pixel(44, 33)), 250);
    EXPECT_GT(qRed(img->Bitmap().pixel(600, 450)), 240);
}

TEST_F(Player360, TilesWithoutARowAreResetAndRefuseAnImport)
{
    // Loading a full detail first leaves numbers, bytes and thumbnails in all the tiles, so
    // anything not reset by the shorter detail shows up below.
    player->CarregarFrames360(modulos->Global, Novo());
    // Another detail with only three frames, one of which doesn't decode.
    for (int c = 1; c <= 3; ++c)
        instalacao->Executar(
            "DB_ZIVOVERO",
            u"INSERT INTO DETALHE360 (ID, DETALHE, LINHA, COLUNA, IMAGEM, THUMB) VALUES "
            "(:P0, 8, 1, :P1, :P2, :P3)"_s,
            {2000 + c, c,
             c == 2 ? QByteArray("isto não é uma imagem") : Imagens::ComprimirJpeg(Cor(Qt::blue)),
             QByteArray("nem isto")});
    player->CarregarFrames360(modulos->Global, 8);
    for (TFrame360* f : Quadros()) {
        // Indexes 0 to 2 take rows 2001 to 2003, and a tile without a row goes back to 0. The
        // second row keeps its bytes although they don't decode: an empty stream marks a missing
        // row, not a bad picture.
        EXPECT_EQ(f->ID(), f->Index() < 3 ? 2001 + f->Index() : 0) << f->Index();
        EXPECT_EQ(f->Stream().isEmpty(), f->Index() >= 3);
        EXPECT_EQ(Thumb(f), TPlayer360::ThumbSemImagem()) << f->Index();
    }
    // A frame that doesn't decode, reached by the timer, shows the placeholder without a word.
    player->timer360Timer();
    EXPECT_EQ(Selecionado(), 1);
    EXPECT_EQ(img->Bitmap(), TPlayer360::ImagemSemImagem());
    EXPECT_TRUE(Mensagens::Mostradas().isEmpty()) << Mensagens::UltimaMensagem().toStdString();

    // Index 9 is beyond the three rows, so there is nothing to update: the import returns false
    // with a message and the database stays as it was. Playback over a bad frame, checked above,
    // gives no message.
    QTest::mouseClick(Quadros()[9], Qt::LeftButton);
    const QList<QByteArray> antes = Imagens360(8);
    EXPECT_FALSE(player->GravarQuadroSelecionado(modulos->Global, {"x", "y"}));
    EXPECT_FALSE(Mensagens::UltimaMensagem().isEmpty());
    EXPECT_EQ(Imagens360(8), antes);
}

TEST_F(Player360, TheBarDoesNothingBeforeFramesAndPlayingNeedsNoDatabase)
{
    // A small picture of unusual size acts as a marker: if moving the bar drew anything, the size
    // would change.
    img->setBitmap(Cor(Qt::green, QSize(40, 30)));
    Barra()->setValue(5);
    EXPECT_EQ(player->SelectedFrame(), nullptr);
    EXPECT_EQ(img->Bitmap().size(), QSize(40, 30));

    player->CarregarFrames360(modulos->Global, Novo());
    // The database goes away: the turn goes on from the frames in memory.
    modulos->Global.sqlConn->Close();
    // A path that doesn't exist keeps the connection from simply being opened again, so a frame
    // read from the database would show up as an error.
    modulos->Global.sqlConn->DatabaseName = instalacao->Dir() + u"/nao-existe.fdb"_s;
    for (int i = 0; i < 30; ++i)
        player->timer360Timer();
    // 30 steps from index 0 end at 30 % 25 = 5. The bar was left at 5 before loading, so this also
    // proves that loading puts it back to 0: otherwise the result would be 10.
    EXPECT_EQ(Selecionado(), 5);
    EXPECT_EQ(img->Bitmap().size(), TamanhoImagem);
    EXPECT_TRUE(Mensagens::Mostradas().isEmpty());

    // Rebuilding the list forgets the frames.
    player->Esquecer();
    EXPECT_EQ(player->SelectedFrame(), nullptr);
    // The value must differ from the current one, because QSlider doesn't signal a change when it
    // is set to the value it already has.
    Barra()->setValue(3);
    EXPECT_EQ(player->SelectedFrame(), nullptr);
}

namespace {
QByteArray Png(const QImage& img) { return Imagens::CodificarPng(img); }
// An SVG that Qt's SVG plug-in would draw as a red 1200 x 900 picture: it never may.
const QByteArray Svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1200\" height=\"900\">"
                       "<rect width=\"1200\" height=\"900\" fill=\"red\"/></svg>";
}  // namespace

TEST_F(Player360, FramesOfAnotherProgramAreReadGuardedAndThumbnailsAtTheSizeDrawn)
{
    // The thumbnails test the decoding limits. A JPEG of 12 megapixels is shown because it can be
    // decoded at a reduced size, and a PNG of 6 is still accepted, but one of 20 is not.
    const struct {
        QByteArray imagem, thumb;
        bool thumbMostrada;  // false: the placeholder
    } linhas[] = {
        {Imagens::ComprimirJpeg(Cor(Qt::red)), Imagens::ComprimirJpeg(Cor(Qt::green, QSize(4000, 3000))),
         true},
        {Svg, Svg, false},
        {Png(Cor(Qt::blue)), Png(Cor(Qt::green, QSize(3000, 2000))), true},
        // A PNG can only be decoded whole: past the thumbnail limit it is not decoded at all.
        {Png(Cor(Qt::blue)), Png(Cor(Qt::green, QSize(5000, 4000))), false},
    };
    for (int c = 0; c < int(std::size(linhas)); ++c)
        instalacao->Executar("DB_ZIVOVERO",
                             u"INSERT INTO DETALHE360 (ID, DETALHE, LINHA, COLUNA, IMAGEM, THUMB) VALUES "
                             "(:P0, 9, 1, :P1, :P2, :P3)"_s,
                             {3000 + c, c + 1, linhas[c].imagem, linhas[c].thumb});
    player->CarregarFrames360(modulos->Global, 9);
    for (int c = 0; c < int(std::size(linhas)); ++c) {
        SCOPED_TRACE(c);
        const QImage t = Thumb(Quadros()[c]);
        if (linhas[c].thumbMostrada) {
            // Only an upper limit is checked, since a picture of other proportions may fill just
            // one side of the tile.
            EXPECT_LE(t.width(), TFrame360::TamanhoThumb.width());
            EXPECT_LE(t.height(), TFrame360::TamanhoThumb.height());
            EXPECT_GT(qGreen(t.pixel(t.width() / 2, t.height() / 2)), 240);
        } else {
            EXPECT_EQ(t, TPlayer360::ThumbSemImagem());
        }
    }
    // The SVG frame, reached by the timer and by a click, shows the placeholder.
    player->timer360Timer();
    EXPECT_EQ(Selecionado(), 1);
    EXPECT_EQ(img->Bitmap(), TPlayer360::ImagemSemImagem());
    // A good frame is shown in between, so the placeholder after the next click must come from
    // that click and not remain from the timer's step.
    QTest::mouseClick(Quadros()[2], Qt::LeftButton);
    EXPECT_GT(qBlue(img->Bitmap().pixel(600, 450)), 240);
    QTest::mouseClick(Quadros()[1], Qt::LeftButton);
    EXPECT_EQ(img->Bitmap(), TPlayer360::ImagemSemImagem());
    EXPECT_TRUE(Mensagens::Mostradas().isEmpty()) << Mensagens::UltimaMensagem().toStdString();
}

TEST(TilesOfAnotherProgram, ThumbnailsAreReadGuardedAtTheSizeDrawn)
{
    QWidget janela;
    janela.resize(400, 300);
    // Yellow and 10 x 10, unlike any of the thumbnails, so a tile that fell back to it can't be
    // mistaken for a decoded one.
    const QImage reserva = Cor(Qt::yellow, QSize(10, 10));
    const struct {
        QByteArray dados;
        bool mostrada;
    } casos[] = {
        {Imagens::ComprimirJpeg(Cor(Qt::green, QSize(4000, 3000))), true},
        {Svg, false},
        {Png(Cor(Qt::green, QSize(5000, 4000))), false},
    };
    QList<TItemGaleria*> tiles;
    for (const auto& c : casos) {
        auto* t = new TItemGaleria(&janela);
        // A step of 130 puts the third tile at 260 to 380, inside the 400-pixel window, so all
        // three are painted and therefore decoded.
        t->setGeometry(int(tiles.size()) * 130, 0, 120, 110);
        t->setBitmapReserva(reserva);
        t->setThumbnailData(c.dados);
        tiles << t;
    }
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    (void)janela.grab();  // painted: the thumbnails are decoded
    for (qsizetype i = 0; i < tiles.size(); ++i) {
        SCOPED_TRACE(i);
        // True for the refused thumbnails as well: it tells that decoding was dealt with, not that
        // it gave a picture.
        EXPECT_TRUE(tiles[i]->ThumbnailDecodificado());
        auto* parte = Teste::Controle<TKvImage>(tiles[i], "FImage");
        const QImage mostrada = parte->Bitmap();
        if (casos[i].mostrada) {
            // The limit is in device pixels: on a screen with ratio 2, a part 100 wide may hold a
            // picture 200 wide.
            EXPECT_LE(mostrada.width(), parte->width() * parte->devicePixelRatioF());
            EXPECT_LE(mostrada.height(), parte->height() * parte->devicePixelRatioF());
        } else {
            EXPECT_EQ(mostrada, reserva);
        }
    }
}

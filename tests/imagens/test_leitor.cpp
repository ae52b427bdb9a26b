/*
 * Feeds pictures built in memory, sound and damaged, to the whole, reduced, thumbnail and fast
 * decodes, and checks the size, the pixels or the error message that comes back. The refusal tests
 * look for text inside the EImagemInvalida message, so its wording is part of what is tested.
 * LerImagemDeDados is the yardstick for LerImagemReduzida: a reduced picture has to resemble the
 * whole decode scaled down, and bad bytes have to raise the same message through both.
 */
#include "ArquivosImagem.h"
#include "uLeitorImagem.h"

#include <QBuffer>
#include <QImageWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {
// Each channel wraps at 256: red at column 37 is 7 * 37 = 259, stored as 3. Pictures made here are
// checked for size or error text, not pixel by pixel.
QImage Foto(int w, int h)
{
    QImage i(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            i.setPixel(x, y, qRgb(x * 7 % 256, y * 5 % 256, (x + y) % 256));
    return i;
}

// nome does two jobs: it names the file written, and the error message has to contain it.
struct CasoRuim {
    const char* nome;
    QByteArray dados;
    const char* trecho;  // part of the message the user reads
};

TEST(LerImagem, BadInputGivesAClearMessage)
{
    const QByteArray jpeg = Codificar(Foto(320, 240), "JPG");
    // sem_fim.jpg loses just its last two bytes, the end-of-image marker that closes a JPEG, and
    // is still refused. enorme.png claims 30000 x 30000, and the message has to quote those sizes.
    const QList<CasoRuim> casos = {
        {"texto.jpg", QByteArray("isto nao e uma imagem"), "não é uma imagem válida"},
        {"vazio.png", QByteArray(), "está vazio"},
        {"cortado.jpg", jpeg.left(jpeg.size() / 2), "incompleta ou danificada"},
        {"sem_fim.jpg", jpeg.left(jpeg.size() - 2), "incompleta ou danificada"},
        {"zero.bmp", BmpVazio(), "0 x 0"},
        {"enorme.png", CabecalhoPng(30000, 30000), "grande demais (30000 x 30000"},
    };
    QTemporaryDir dir;
    for (const CasoRuim& c : casos) {
        const QString caminho = dir.filePath(QString::fromLatin1(c.nome));
        Gravar(caminho, c.dados);
        try {
            LerImagem(caminho);
            ADD_FAILURE() << c.nome << " was accepted";
        } catch (const EImagemInvalida& e) {
            EXPECT_TRUE(e.Mensagem().contains(QString::fromUtf8(c.trecho))) << c.nome << ": " << e.what();
            EXPECT_TRUE(e.Mensagem().contains(QString::fromLatin1(c.nome))) << c.nome << ": " << e.what();
        }
    }
    EXPECT_THROW(LerImagem(dir.filePath(QStringLiteral("nao_existe.jpg"))), EImagemInvalida);
}

TEST(LerImagem, GoodPicturesDecode)
{
    QTemporaryDir dir;
    for (const char* fmt : {"JPG", "PNG", "BMP"}) {
        const QString caminho = dir.filePath(QStringLiteral("foto.") + QString::fromLatin1(fmt).toLower());
        Gravar(caminho, Codificar(Foto(64, 48), fmt));
        EXPECT_EQ(LerImagem(caminho).size(), QSize(64, 48)) << fmt;
    }
    // bytes after the end-of-image marker are tolerated
    QByteArray comCauda = Codificar(Foto(64, 48), "JPG") + QByteArray("cauda");
    EXPECT_FALSE(JpegTruncado(comCauda));
    EXPECT_EQ(LerImagemDeDados(comCauda, QStringLiteral("x")).size(), QSize(64, 48));
}

struct CasoReduzido {
    const char* nome;
    QByteArray dados;
    QSize caixa;
    QSize esperado;  // what is decoded
    QSize tamanho;   // the picture's own size, reported back
};

// A box of 351 x 639 fits 1200 x 900 as about 351 x 263; a quarter, 300 x 225, would be too small,
// so the half, 600 x 450, is expected. A box of 300 x 300 needs exactly the quarter. At an eighth,
// 900 / 8 = 112.5 rounds up to 113.
TEST(LerImagemReduzida, LargeJpegsDecodeAtTheSmallestScaleCoveringTheFittedSize)
{
    const QByteArray jpeg = Codificar(Suave(1200, 900), "JPG");
    const QByteArray virada = ComOrientacaoExif(jpeg, 6);
    QByteArray progressiva;
    {
        QBuffer b(&progressiva);
        b.open(QIODevice::WriteOnly);
        QImageWriter w(&b, "jpeg");
        w.setProgressiveScanWrite(true);
        ASSERT_TRUE(w.write(Suave(1200, 900)));
    }
    // Orientation 6 is a quarter turn and swaps the sides. If it were ignored here, the exif row
    // below would prove nothing about turned pictures, so the test stops.
    ASSERT_EQ(LerImagemDeDados(virada, u"virada"_s).size(), QSize(900, 1200));  // the segment is read
    // Only JPEGs are reduced, and not one that its orientation turns: virada stays whole in a box
    // that halves the same picture with orientation 1. An invalid, empty or negative box sets no
    // limit. A box of 2000 x 800 fits as 1067 x 800, more than the half covers, so the decode is
    // whole.
    const QList<CasoReduzido> casos = {
        {"half", jpeg, {351, 639}, {600, 450}, {1200, 900}},
        {"half, exactly fitted", jpeg, {600, 450}, {600, 450}, {1200, 900}},
        {"half, just under a half", jpeg, {599, 449}, {600, 450}, {1200, 900}},
        {"quarter", jpeg, {300, 300}, {300, 225}, {1200, 900}},
        {"eighth", jpeg, {150, 150}, {150, 113}, {1200, 900}},
        {"eighth, the height decides", jpeg, {1200, 100}, {150, 113}, {1200, 900}},
        {"box larger than the picture", jpeg, {2000, 2000}, {1200, 900}, {1200, 900}},
        {"box of the picture's size", jpeg, {1200, 900}, {1200, 900}, {1200, 900}},
        {"wider box, one side smaller", jpeg, {2000, 800}, {1200, 900}, {1200, 900}},
        {"no box", jpeg, QSize(), {1200, 900}, {1200, 900}},
        {"empty box", jpeg, {0, 0}, {1200, 900}, {1200, 900}},
        {"negative box", jpeg, {-5, 300}, {1200, 900}, {1200, 900}},
        {"png", Codificar(Suave(1200, 900), "PNG"), {351, 639}, {1200, 900}, {1200, 900}},
        {"bmp", Codificar(Suave(1200, 900), "BMP"), {150, 150}, {1200, 900}, {1200, 900}},
        {"jpeg turned by exif", virada, {351, 639}, {900, 1200}, {900, 1200}},
        {"jpeg with exif orientation 1", ComOrientacaoExif(jpeg, 1), {351, 639}, {600, 450}, {1200, 900}},
        {"grey jpeg",
         Codificar(Suave(1200, 900).convertToFormat(QImage::Format_Grayscale8), "JPG"),
         {351, 639},
         {600, 450},
         {1200, 900}},
        {"progressive jpeg", progressiva, {150, 150}, {150, 113}, {1200, 900}},
    };
    for (const CasoReduzido& c : casos) {
        SCOPED_TRACE(c.nome);
        // A size no picture can have, so a call that leaves tamanho untouched fails the comparison
        // below.
        QSize tamanho(-7, -7);
        const QImage img = LerImagemReduzida(c.dados, u"foto"_s, c.caixa, &tamanho);
        EXPECT_EQ(img.size(), c.esperado);
        EXPECT_EQ(tamanho, c.tamanho);
        EXPECT_EQ(LerImagemReduzida(c.dados, u"foto"_s, c.caixa).size(), c.esperado);  // Tamanho optional
        const QImage inteira = LerImagemDeDados(c.dados, u"foto"_s);
        // Where no reduction is expected the pixels have to match exactly, and the tolerance
        // checks below are skipped.
        if (c.esperado == inteira.size()) {
            EXPECT_TRUE(img == inteira) << "the whole decode differs from LerImagemDeDados";
            continue;
        }
        // Reduced: 32-bit pixels, opaque in the byte Qt leaves to 0xFF, and the same picture as
        // the whole decode scaled down.
        EXPECT_EQ(img.format(), QImage::Format_RGB32);
        // Raw scan lines are read because QImage::pixel reports an RGB32 pixel as opaque whatever
        // its top byte holds.
        bool opaca = true;
        for (int y = 0; y < img.height() && opaca; ++y) {
            const auto* linha = reinterpret_cast<const QRgb*>(img.constScanLine(y));
            for (int x = 0; x < img.width() && opaca; ++x)
                opaca = qAlpha(linha[x]) == 0xFF;
        }
        EXPECT_TRUE(opaca);
        int maior = 0;
        // The two ways of scaling round differently, so the comparison has limits. The mean
        // catches an overall shift; maior, filled by the call, catches a small patch that the mean
        // would hide.
        const double media = DiferencaMedia(
            img, inteira.scaled(img.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation), &maior);
        EXPECT_GE(media, 0);
        EXPECT_LT(media, 1.5) << "largest difference " << maior;
        EXPECT_LT(maior, 16);
    }
}

TEST(LerImagemReduzida, BadBytesRaiseTheSameErrorsAsTheWholeDecode)
{
    const QByteArray jpeg = Codificar(Suave(1200, 900), "JPG");
    const QList<QPair<const char*, QByteArray>> casos = {
        {"cortado.jpg", jpeg.left(jpeg.size() / 2)},
        {"sem_fim.jpg", jpeg.left(jpeg.size() - 2)},
        {"texto.jpg", QByteArray("isto nao e uma imagem")},
        {"vazio.jpg", QByteArray()},
        {"enorme.png", CabecalhoPng(30000, 30000)},
        {"gif.jpg", QByteArray("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 19)},
    };
    for (const auto& [nome, dados] : casos) {
        SCOPED_TRACE(nome);
        const QString origem = QString::fromLatin1(nome);
        QString esperada;
        try {
            LerImagemDeDados(dados, origem);
        } catch (const EImagemInvalida& e) {
            esperada = e.Mensagem();
        }
        // An empty text means the whole decode accepted the bytes, which leaves nothing to compare
        // with.
        ASSERT_FALSE(esperada.isEmpty());
        // For a 1200 x 900 JPEG these boxes lead to a half, an eighth and a whole decode, so the
        // damage has to be noticed at each of these scales.
        for (QSize caixa : {QSize(351, 639), QSize(150, 150), QSize()}) {
            try {
                LerImagemReduzida(dados, origem, caixa);
                ADD_FAILURE() << "accepted in a box of " << caixa.width() << "x" << caixa.height();
            } catch (const EImagemInvalida& e) {
                EXPECT_EQ(e.Mensagem(), esperada);
            }
        }
    }
}
}  // namespace

TEST(LerImagemEmTamanho, ThumbnailsFitTheSizeDrawnAndOthersThanJpegPngBmpAreRefused)
{
    const QSize caixa(88, 66);
    const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1200\" height=\"900\">"
                           "<rect width=\"1200\" height=\"900\" fill=\"red\"/></svg>";
    // One flat colour compresses to few bytes, so what gets this picture refused is its 5000 *
    // 4000 = 20 million pixels.
    QImage grande(5000, 4000, QImage::Format_RGB32);
    grande.fill(Qt::green);
    // 4000 x 3000 shrinks to fill the box, 400 x 100 is limited by its width (88 / 400 = 0.22, so
    // 22 high), and 40 x 30 is not enlarged.
    const struct {
        const char* nome;
        QByteArray dados;
        QSize esperado;      // invalid: refused
        const char* trecho;  // part of the refusal's message
    } casos[] = {
        {"jpeg 4000 x 3000", Codificar(Foto(4000, 3000), "JPG"), QSize(88, 66), ""},
        {"jpeg menor que a caixa", Codificar(Foto(40, 30), "JPG"), QSize(40, 30), ""},
        {"png 400 x 100", Codificar(Foto(400, 100), "PNG"), QSize(88, 22), ""},
        {"png de 20 megapixels", Codificar(grande, "PNG"), QSize(), "grande demais para uma miniatura"},
        {"svg", svg, QSize(), "não é uma imagem válida"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        try {
            const QImage img = LerImagemEmTamanho(c.dados, u"miniatura"_s, caixa);
            // A picture accepted in a row meant to be refused fails here, as QSize() is -1 x -1
            // and equals no decoded size.
            EXPECT_EQ(img.size(), c.esperado);
        } catch (const EImagemInvalida& e) {
            EXPECT_FALSE(c.esperado.isValid()) << e.what();
            EXPECT_TRUE(e.Mensagem().contains(QString::fromUtf8(c.trecho))) << e.what();
        }
    }
    // The 360 player's fast decode is guarded the same way.
    EXPECT_THROW(LerImagemRapida(svg, u"quadro"_s), EImagemInvalida);
    EXPECT_EQ(LerImagemRapida(Codificar(Foto(320, 240), "JPG"), u"quadro"_s).size(), QSize(320, 240));
}

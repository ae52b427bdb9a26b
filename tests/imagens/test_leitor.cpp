#include "ArquivosImagem.h"
#include "uLeitorImagem.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
QImage Foto(int w, int h)
{
    QImage i(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            i.setPixel(x, y, qRgb(x * 7 % 256, y * 5 % 256, (x + y) % 256));
    return i;
}

struct CasoRuim {
    const char* nome;
    QByteArray dados;
    const char* trecho;  // part of the message the user reads
};

TEST(LerImagem, BadInputGivesAClearMessage)
{
    const QByteArray jpeg = Codificar(Foto(320, 240), "JPG");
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
}  // namespace

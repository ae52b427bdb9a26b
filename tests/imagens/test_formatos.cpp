// What the guarded reader refuses: formats other than JPEG, PNG and BMP whatever the name says,
// a BMP cut short, sizes that overflow, and files or streams larger than the cap.
#include "ArquivosImagem.h"
#include "uLeitorImagem.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <climits>
#include <gtest/gtest.h>

namespace {
QImage Listras(int w, int h)
{
    QImage i(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            i.setPixel(x, y, qRgb(x % 256, y % 256, 90));
    return i;
}

// The smallest GIF: one transparent pixel (Qt reads GIF but does not write it).
QByteArray Gif1x1()
{
    return QByteArray("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x01\x00\x00\x00"
                      "\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02"
                      "D\x01\x00;",
                      43);
}

struct CasoRecusado {
    const char* nome;
    QByteArray dados;
    const char* trecho;  // part of the message the user reads
};

void EsperarRecusa(const QString& caminho, const char* nome, const char* trecho)
{
    try {
        const QImage img = LerImagem(caminho);
        ADD_FAILURE() << nome << " was accepted as " << img.width() << " x " << img.height();
    } catch (const EImagemInvalida& e) {
        EXPECT_TRUE(e.Mensagem().contains(QString::fromUtf8(trecho))) << nome << ": " << e.what();
        EXPECT_TRUE(e.Mensagem().contains(QString::fromLatin1(nome))) << nome << ": " << e.what();
    }
}

TEST(Formatos, OnlyJpegPngAndBmpAreReadWhateverTheName)
{
    QTemporaryDir dir;
    const QString alvo = dir.filePath(QStringLiteral("segredo.png"));
    Gravar(alvo, Codificar(Listras(40, 30), "PNG"));
    const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" "
                           "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"10000\" height=\"10000\">"
                           "<image xlink:href=\"" +
                           alvo.toUtf8() + "\" width=\"40\" height=\"30\"/></svg>";
    const char* formato = "não é suportado (use JPG, PNG ou BMP)";
    const QList<CasoRecusado> casos = {
        {"desenho.jpg", svg, formato},
        {"desenho.svg", svg, formato},
        {"pequeno.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"30\"/>", formato},
        {"mapa.png", Codificar(Listras(40, 30), "PPM"), formato},
        {"icone.bmp", Codificar(Listras(40, 30), "XPM"), formato},
        {"icone.jpg", Codificar(Listras(32, 32), "ICO"), formato},
        {"animacao.jpg", Gif1x1(), formato},
    };
    for (const CasoRecusado& c : casos) {
        const QString caminho = dir.filePath(QString::fromLatin1(c.nome));
        Gravar(caminho, c.dados);
        EsperarRecusa(caminho, c.nome, c.trecho);
        // the same bytes as a stream and as data
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_THROW(LerImagem(f, QStringLiteral("fluxo")), EImagemInvalida) << c.nome;
        EXPECT_THROW(LerImagemDeDados(c.dados, QStringLiteral("dados")), EImagemInvalida) << c.nome;
    }
    // the three formats read, also under each other's names
    const QList<QPair<const char*, const char*>> bons = {
        {"foto.jpg", "JPG"}, {"foto.png", "PNG"}, {"foto.bmp", "BMP"}, {"png_de_nome.jpg", "PNG"}};
    for (const auto& [nome, fmt] : bons) {
        const QString caminho = dir.filePath(QString::fromLatin1(nome));
        Gravar(caminho, Codificar(Listras(64, 48), fmt));
        EXPECT_EQ(LerImagem(caminho).size(), QSize(64, 48)) << nome;
    }
}

TEST(Formatos, BrokenBmpHeadersAreRefused)
{
    QTemporaryDir dir;
    const QByteArray bmp = Codificar(Listras(640, 480), "BMP");
    ASSERT_GT(bmp.size(), 900000);
    const QList<CasoRecusado> casos = {
        {"pedaco.bmp", bmp.left(1000), "incompleta ou danificada"},
        {"sem_ultima_linha.bmp", bmp.left(bmp.size() - 640 * 3), "incompleta ou danificada"},
        {"largura_minima.bmp", CabecalhoBmp(INT_MIN, 10), "grande demais"},
        {"altura_minima.bmp", CabecalhoBmp(10, INT_MIN), "grande demais"},
    };
    for (const CasoRecusado& c : casos) {
        const QString caminho = dir.filePath(QString::fromLatin1(c.nome));
        Gravar(caminho, c.dados);
        EsperarRecusa(caminho, c.nome, c.trecho);
    }
    // a whole BMP, top-down rows included, still reads
    EXPECT_EQ(LerImagemDeDados(bmp, QStringLiteral("inteiro.bmp")).size(), QSize(640, 480));
    QByteArray invertido = bmp;
    const qint32 menos480 = -480;
    for (int i = 0; i < 4; ++i)
        invertido[22 + i] = char((quint32(menos480) >> (8 * i)) & 0xFF);
    EXPECT_EQ(LerImagemDeDados(invertido, QStringLiteral("invertido.bmp")).size(), QSize(640, 480));
}

// A stream of n bytes that starts like a JPEG and counts what was taken from it.
class FluxoLongo : public QIODevice {
public:
    explicit FluxoLongo(qint64 n) : FTotal(n) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    qint64 Lidos() const { return FLidos; }

protected:
    qint64 readData(char* dados, qint64 max) override
    {
        const qint64 n = qMin(max, FTotal - FLidos);
        if (n <= 0)
            return -1;
        memset(dados, 0, size_t(n));
        const char inicio[] = "\xFF\xD8\xFF\xE0";
        for (qint64 i = 0; i < n && FLidos + i < 4; ++i)
            dados[i] = inicio[FLidos + i];
        FLidos += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    qint64 FTotal, FLidos = 0;
};

TEST(Formatos, FilesAndStreamsLargerThanTheCapAreRefusedUnread)
{
    QTemporaryDir dir;
    // a sparse file that starts like a JPEG: refused by its size, not read
    const QString caminho = dir.filePath(QStringLiteral("enorme.jpg"));
    {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\xFF\xD8\xFF\xE0", 4);
        ASSERT_TRUE(f.resize(MaxBytesImagem + 1));
    }
    EsperarRecusa(caminho, "enorme.jpg", "grande demais");

    FluxoLongo fluxo(MaxBytesImagem + 64 * 1024 * 1024);
    try {
        LerImagem(fluxo, QStringLiteral("fluxo de dados"));
        ADD_FAILURE() << "the long stream was accepted";
    } catch (const EImagemInvalida& e) {
        EXPECT_TRUE(e.Mensagem().contains(QStringLiteral("grande demais"))) << e.what();
    }
    EXPECT_LE(fluxo.Lidos(), MaxBytesImagem + 4 * 1024 * 1024);

    // a stream that is not a picture is refused from its first bytes
    QBuffer svg;
    svg.setData("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"/>");
    svg.open(QIODevice::ReadOnly);
    EXPECT_THROW(LerImagem(svg, QStringLiteral("fluxo")), EImagemInvalida);
}
}  // namespace

/*
 * Exercises the pictures and raw data bundled with the program, through the same lookups the
 * windows use. Names are tried in different letter cases, pictures are decoded and measured, and
 * an unknown name has to raise its own kind of exception. One test asks from several threads while
 * a background decode is under way, to show that the callers end up sharing a single image.
 */
#include "uResources.h"

#include <QFile>
#include <QImage>
#include <future>
#include <gtest/gtest.h>
#include <vector>

namespace {
TEST(Resources, EveryPictureExistsAtItsSizeWhateverTheCase)
{
    const QStringList lista = QStringLiteral(GALVORA_PICTURES).split(QLatin1Char(','));
    // Keeps an empty or cut list from passing the loop below with little or nothing checked.
    ASSERT_GT(lista.size(), 60);
    for (const QString& item : lista) {
        const QString nome = item.section(QLatin1Char(':'), 0, 0);
        // Each item reads name:WIDTHxHEIGHT, so "marcador:488x488" gives the name marcador and a
        // size of 488 by 488.
        const QStringList wh = item.section(QLatin1Char(':'), 1).split(QLatin1Char('x'));
        const QSize tamanho(wh[0].toInt(), wh[1].toInt());
        EXPECT_EQ(LoadBitmapFromResource(nome).size(), tamanho) << nome.toStdString();
        EXPECT_EQ(LoadBitmapFromResource(nome.toUpper()).size(), tamanho) << nome.toStdString();
    }
    for (const QString& n : NomesImagensAcoes())
        EXPECT_TRUE(ResourceExists(n)) << n.toStdString();
    // An exact count: adding or removing an action picture means changing this number too.
    EXPECT_EQ(NomesImagensAcoes().size(), 20);
}

TEST(Resources, SizesTheWindowsRelyOn)
{
    EXPECT_EQ(LoadBitmapFromResource(QStringLiteral("detalhe")).size(), QSize(1200, 900));
    EXPECT_EQ(LoadBitmapFromResource(QStringLiteral("semimagem")).size(), QSize(1200, 900));
    EXPECT_EQ(LoadBitmapFromResource(QStringLiteral("marcador")).size(), QSize(488, 488));
    // the raw bytes of "semimagem" are an encoded picture themselves
    QImage bruto;
    EXPECT_TRUE(bruto.loadFromData(LoadResourceData(QStringLiteral("SemImagem"))));
    EXPECT_FALSE(LoadResourceData(QStringLiteral("uKvButtonStyle")).isEmpty());
}

TEST(Resources, MissingNameIsAnError)
{
    try {
        LoadBitmapFromResource(QStringLiteral("nao_existe"));
        FAIL() << "no error";
    } catch (const EResourceNotFound& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Recurso não encontrado: \"nao_existe\"."));
    } catch (const std::runtime_error&) {
        FAIL() << "wrong kind of error";
    }
    // An empty name must fail as well, but the exact type of its exception is left open.
    EXPECT_THROW(LoadBitmapFromResource(QString()), std::runtime_error);
    EXPECT_FALSE(ResourceExists(QStringLiteral("nao_existe")));
}

// Threads asking at once (the window, and the decoding started ahead of it) share one decode; a
// missing name fails for each of them, and nobody waits for ever.
TEST(Resources, AskedAtOnceFromSeveralThreadsDecodedOnce)
{
    // Started first so that the requests below may find the decode still running. The missing name
    // is included because its failure in the background must still reach those who ask later.
    DecodificarEmSegundoPlano({QStringLiteral("marcador"), QStringLiteral("nao_existe_tambem")});
    // std::launch::async gives each request its own thread; the default policy could put the calls
    // off until get() and run them one by one. Odd requests spell the name with a capital, which
    // must not lead to a second decode.
    std::vector<std::future<QImage>> pedidos;
    for (int i = 0; i < 6; ++i)
        pedidos.push_back(std::async(std::launch::async, [i] {
            return LoadBitmapFromResource(i % 2 ? QStringLiteral("Marcador") : QStringLiteral("marcador"));
        }));
    std::vector<std::future<bool>> ausentes;
    for (int i = 0; i < 3; ++i)
        ausentes.push_back(std::async(std::launch::async, [] {
            try {
                LoadBitmapFromResource(QStringLiteral("nao_existe_tambem"));
                return false;
            } catch (const EResourceNotFound&) {
                return true;
            }
        }));
    const QImage aqui = LoadBitmapFromResource(QStringLiteral("marcador"));
    // Compares the addresses of the pixels, not their values: copies of one QImage share their
    // data, while a second decode would have its own buffer.
    for (auto& p : pedidos)
        EXPECT_EQ(p.get().constBits(), aqui.constBits());
    for (auto& a : ausentes)
        EXPECT_TRUE(a.get());
}

TEST(Resources, BundleIsLinkedIntoTheExecutable)
{
    (void)ResourceNames();  // the library's own reference to the bundle
    // Qt's resource paths are case-sensitive, so this direct lookup needs the lower-case name
    // under which the bundle stores the picture.
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/galvora/semimagem")));
    EXPECT_TRUE(ResourceNames().contains(QStringLiteral("ukvbuttonstyle")));
}
}  // namespace

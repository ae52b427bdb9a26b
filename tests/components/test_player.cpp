// The shared video player on real playback (Qt Multimedia's GStreamer back-end, offscreen) with
// clips made here from pictures, and the file naming of stored videos.
#include "ClipeAvi.h"
#include "uKvPlayer.h"
#include "uServicos.h"

#include <QDir>
#include <QElapsedTimer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVideoFrame>
#include <QVideoSink>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Runs the event loop until Condicao holds or the time-out passes; returns Condicao().
bool Esperar(const std::function<bool()>& Condicao, int LimiteMs = 20000)
{
    QElapsedTimer t;
    t.start();
    while (!Condicao() && t.elapsed() < LimiteMs)
        QTest::qWait(20);
    // Checked once more after the loop, so a condition that came true during the last 20 ms wait
    // still counts even if the limit has passed.
    return Condicao();
}

// A player is a local of the test body, so it is destroyed before the fixture and therefore before
// pasta removes the folder with its clips.
class Player : public ::testing::Test {
protected:
    // Returns the full path of the new file. The QFile closes as it goes out of scope, so the
    // bytes are on disk before a player opens the path. The open is checked with EXPECT because
    // ASSERT can only be used in a function that returns void.
    QString Gravar(const QString& Nome, const QByteArray& Bytes)
    {
        const QString caminho = pasta.filePath(Nome);
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Bytes);
        return caminho;
    }
    ServicosDeTeste servicos;
    QTemporaryDir pasta;
};

TEST_F(Player, PlaysAClipToItsEndAndReleasesTheFile)
{
    const QString arquivo = Gravar(u"clipe.avi"_s, CriarClipeAvi(QuadrosDeTeste(12), 12));
    TKvPlayer player;
    QVideoSink sink;
    player.setVideoOutput(&sink);
    int quadrosValidos = 0;
    QSize tamanho;
    QObject::connect(&sink, &QVideoSink::videoFrameChanged, [&](const QVideoFrame& q) {
        // The sink can also announce an empty frame, which has no picture and must not count as
        // playback.
        if (q.isValid()) {
            ++quadrosValidos;
            tamanho = q.size();
        }
    });
    // Both spies are attached before loading, so the counts below cover the whole life of the
    // player, including any signal that loading or positioning might send.
    QSignalSpy tocando(&player, &TKvPlayer::TocandoMudou);
    QSignalSpy fim(&player, &TKvPlayer::Terminou);

    player.Carregar(arquivo);
    // A move asked for while loading waits for the media instead of being lost.
    player.Posicionar(250);

    ASSERT_TRUE(Esperar([&] { return player.Carregado(); })) << player.Player()->errorString().toStdString();
    EXPECT_GT(player.Duracao(), 0);
    // The move asked for 250 ms; 200 is accepted so that a position landing slightly early still
    // passes.
    EXPECT_TRUE(Esperar([&] { return player.Posicao() >= 200; }));

    player.Tocar();
    // Checked without running the event loop in between: the playing state must change within
    // Tocar itself, not when the back-end reports it.
    EXPECT_TRUE(player.Tocando());
    ASSERT_TRUE(Esperar([&] { return quadrosValidos >= 3; }));
    EXPECT_EQ(tamanho, QSize(160, 120));
    // The end comes from the media status and resets the play/stop state.
    ASSERT_TRUE(Esperar([&] { return fim.count() == 1; }));
    EXPECT_FALSE(player.Tocando());
    // Exactly two changes, true from Tocar and false from the end of the clip. An end that
    // announced the stop twice would give three.
    ASSERT_EQ(tocando.count(), 2);
    EXPECT_TRUE(tocando.at(0).at(0).toBool());
    EXPECT_FALSE(tocando.at(1).at(0).toBool());
    EXPECT_TRUE(Mensagens::Mostradas().isEmpty()) << Mensagens::UltimaMensagem().toStdString();

    // Playing an ended clip starts it again.
    player.Tocar();
    // Asks QMediaPlayer itself, since Tocando could be true while the back-end stayed at the end
    // of the clip.
    EXPECT_TRUE(Esperar([&] { return player.Player()->playbackState() == QMediaPlayer::PlayingState; }));
    player.Parar();
    EXPECT_FALSE(player.Tocando());

    // Released: the file is no longer the player's and can be replaced.
    player.Liberar();
    // Where the system allows an open file to be deleted, as on Linux, the removal below succeeds
    // either way, so the empty source is what proves the release there.
    EXPECT_TRUE(player.Player()->source().isEmpty());
    EXPECT_FALSE(player.TemMidia());
    EXPECT_TRUE(QFile::remove(arquivo));
}

TEST_F(Player, BackAndForwardATenth)
{
    const QString arquivo = Gravar(u"clipe.avi"_s, CriarClipeAvi(QuadrosDeTeste(20), 10));
    TKvPlayer player;
    QVideoSink sink;
    player.setVideoOutput(&sink);
    player.Voltar();  // nothing loaded: nothing happens
    player.Carregar(arquivo);
    ASSERT_TRUE(Esperar([&] { return player.Carregado(); }));
    const qint64 decimo = player.Duracao() / 10;
    // A duration under 10 ms would give a tenth of 0, and the position checks below would then
    // pass without any movement.
    ASSERT_GT(decimo, 0);
    // No event loop runs between the two calls, so the second must count from where the first one
    // led. With a duration of 2000 ms, decimo is 200, the target is 400 and positions from 250 to
    // 550 pass.
    player.Avancar();
    player.Avancar();
    EXPECT_TRUE(Esperar([&] { return qAbs(player.Posicao() - 2 * decimo) <= 150; })) << player.Posicao();
    player.Voltar();
    EXPECT_TRUE(Esperar([&] { return qAbs(player.Posicao() - decimo) <= 150; })) << player.Posicao();
    player.Voltar();
    player.Voltar();  // before the start: stays at the start
    EXPECT_TRUE(Esperar([&] { return player.Posicao() <= 150; })) << player.Posicao();
}

TEST_F(Player, AFileThatIsNotAVideoShowsAnErrorAndResetsTheButton)
{
    struct Caso {
        const char* nome;
        QByteArray bytes;
        bool criar;
    };
    // Four ways to fail: text under a video extension, an empty file, a clip cut at 60 bytes,
    // before the end of its main AVI header, and a path where no file exists.
    const Caso casos[] = {
        {"texto.avi", QByteArray("isto não é um vídeo, apenas texto qualquer\n").repeated(200), true},
        {"vazio.mp4", QByteArray(), true},
        {"cortado.avi", CriarClipeAvi(QuadrosDeTeste(5)).left(60), true},
        {"inexistente.avi", QByteArray(), false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The messages outlive each player, so without this the count of one below would include
        // those of earlier cases.
        Mensagens::LimparMostradas();
        const QString arquivo =
            c.criar ? Gravar(QString::fromUtf8(c.nome), c.bytes) : pasta.filePath(QString::fromUtf8(c.nome));
        TKvPlayer player;
        QVideoSink sink;
        player.setVideoOutput(&sink);
        QSignalSpy falhou(&player, &TKvPlayer::Falhou);
        player.Carregar(arquivo);
        // Play is asked for before the failure is known, so the failure has to undo a play request
        // as well as a load.
        player.Tocar();
        ASSERT_TRUE(Esperar([&] { return falhou.count() > 0; }));
        EXPECT_FALSE(player.Tocando());
        EXPECT_FALSE(player.TemMidia());
        // One message per failed file, even though both loading and playing were asked for.
        ASSERT_EQ(Mensagens::Mostradas().size(), 1);
        EXPECT_EQ(Mensagens::Mostradas().first().tipo, Mensagens::Tipo::Erro);
        EXPECT_TRUE(Mensagens::UltimaMensagem().startsWith(
            u"Não foi possível reproduzir o vídeo \"%1\"."_s.arg(QString::fromUtf8(c.nome))))
            << Mensagens::UltimaMensagem().toStdString();
        // Play on a failed file does nothing (no frozen "stop").
        player.Tocar();
        EXPECT_FALSE(player.Tocando());
    }
}

TEST(ArquivoVideo, NamesByKindCodeAndExtension)
{
    struct Caso {
        QString prefixo;
        qint64 codigo;
        QString extensao;
        QString nome;
    };
    // The extension is lowercased and given its dot if it lacks one: "mp4" and ".MP4" both end as
    // ".mp4". An empty one, or one with a slash or a space, becomes ".avi", so no part of it can
    // change the folder.
    const Caso casos[] = {
        {u"detalhe"_s, 1, u".avi"_s, u"detalhe_1.avi"_s},
        {u"marketing"_s, 1, u".avi"_s, u"marketing_1.avi"_s},
        {u"detalhe"_s, 42, u".MP4"_s, u"detalhe_42.mp4"_s},
        {u"detalhe"_s, 7, u"mp4"_s, u"detalhe_7.mp4"_s},
        {u"detalhe"_s, 7, QString(), u"detalhe_7.avi"_s},
        {u"detalhe"_s, 7, u"/../../x.avi"_s, u"detalhe_7.avi"_s},
        {u"detalhe"_s, 7, u".a b"_s, u"detalhe_7.avi"_s},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome.toStdString());
        EXPECT_EQ(CaminhoArquivoVideo(u"/inst"_s, c.prefixo, c.codigo, c.extensao),
                  u"/inst/videos/"_s + c.nome);
    }
}

TEST(ArquivoVideo, WritesUnderVideosAndReportsAFolderItCannotWrite)
{
    QTemporaryDir pasta;
    // The folder videos does not exist yet; this first call has to create it.
    const QString caminho = GravarArquivoVideo(pasta.path(), u"detalhe"_s, 3, QByteArray("abc"), u".avi"_s);
    EXPECT_EQ(caminho, pasta.filePath(u"videos/detalhe_3.avi"_s));
    // Same kind and code, so the same name: the second content must replace the first, not be
    // added to it or refused.
    const QString novo = GravarArquivoVideo(pasta.path(), u"detalhe"_s, 3, QByteArray("novo"), u".avi"_s);
    QFile f(novo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("novo"));

    // A file where the folder should be: the folder can't be made.
    QTemporaryDir outra;
    QFile bloqueio(outra.filePath(u"videos"_s));
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    try {
        GravarArquivoVideo(outra.path(), u"detalhe"_s, 3, QByteArray("abc"), u".avi"_s);
        ADD_FAILURE() << "sem erro";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(u"Não foi possível criar a pasta de vídeos"_s))
            << e.what();
    }
}

namespace fs = std::filesystem;

fs::path Caminho(const QString& q) { return fs::path(q.toStdString()); }

// An unreadable file gives a marker text, so that a missing file can't pass for an empty one.
QByteArray Ler(const QString& arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<sem arquivo>");
}

TEST(ArquivoVideo, WhateverIsAtTheNameIsReplacedAndNothingIsWrittenOutsideTheFolder)
{
#ifdef Q_OS_WIN
    GTEST_SKIP() << "symbolic links need a right ordinary users lack there, and mingw's std::filesystem "
                    "makes none";
#endif
    QTemporaryDir pasta, fora;
    const QString videos = pasta.filePath(u"videos"_s);
    ASSERT_TRUE(QDir().mkpath(videos));
    const QString alvo = QDir(videos).filePath(u"detalhe_3.avi"_s);
    const QString vitima = fora.filePath(u"vitima.txt"_s);
    // Each plantar puts something different at alvo, the path the video is about to take. An
    // ASSERT that fails inside one leaves only that lambda; the loop still goes on to write and
    // check.
    const struct {
        const char* nome;
        std::function<void()> plantar;
    } casos[] = {
        {"a link to a file outside", [&] { ASSERT_TRUE(QFile::link(vitima, alvo)); }},
        {"a dangling link outside", [&] { ASSERT_TRUE(QFile::link(fora.filePath(u"criado.txt"_s), alvo)); }},
        {"a relative link",
         [&] {
             // A relative link is resolved from the folder that holds it: the first ".." leaves
             // videos, the second leaves pasta, and the sibling folder fora is reached from there.
             fs::create_symlink("../../" + Caminho(fora.path()).filename().string() + "/vitima.txt",
                                Caminho(alvo));
         }},
        {"a folder holding a link",
         [&] {
             // Here alvo is itself a folder with content, so it has to be removed with everything
             // in it, and the link inside must be deleted without being followed.
             ASSERT_TRUE(QDir().mkpath(alvo + u"/sub"_s));
             ASSERT_TRUE(QFile::link(vitima, alvo + u"/sub/link"_s));
         }},
        {"a link to a folder outside", [&] { ASSERT_TRUE(QFile::link(fora.path(), alvo)); }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        {
            // Written anew for each case, so damage done in one doesn't show up as a failure in
            // the next.
            QFile v(vitima);
            ASSERT_TRUE(v.open(QIODevice::WriteOnly));
            v.write("original");
        }
        std::error_code erro;
        // Removes a link itself, not what it points to. In the first case nothing is there yet,
        // which is not an error.
        fs::remove_all(Caminho(alvo), erro);
        c.plantar();
        EXPECT_EQ(GravarArquivoVideo(pasta.path(), u"detalhe"_s, 3, QByteArray("novo vídeo"), u".avi"_s),
                  alvo);
        // symlink_status looks at the entry itself; a plain status would follow a link and accept
        // one that leads to a regular file.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Caminho(alvo))));
        EXPECT_EQ(Ler(alvo), QByteArray("novo vídeo"));
        // Outside: the target untouched, nothing created.
        EXPECT_EQ(Ler(vitima), QByteArray("original"));
        // Writing through the dangling link would have left criado.txt here, and through the
        // folder link a detalhe_3.avi.
        EXPECT_EQ(QDir(fora.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{u"vitima.txt"_s});
        // Inside: the video alone, no temporary file left.
        EXPECT_EQ(QDir(videos).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{u"detalhe_3.avi"_s});
    }
}

TEST(ArquivoVideo, TheSameVideoIsNotWrittenAgain)
{
    QTemporaryDir pasta;
    // Not a whole number of MiB, so a comparison done in blocks would also meet a short last one.
    const QByteArray video(3 * 1024 * 1024 + 17, 'v');
    const QString arquivo = GravarArquivoVideo(pasta.path(), u"marketing"_s, 5, video, u".mp4"_s);
    // Three days back, so a rewrite shows clearly whatever the precision of the file system's
    // times.
    const QDateTime antigo = QDateTime::currentDateTimeUtc().addDays(-3);
    {
        QFile f(arquivo);
        // ReadWrite keeps the content; WriteOnly would empty the file, and the next call would
        // then have a reason to write it.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(antigo, QFileDevice::FileModificationTime));
    }
    GravarArquivoVideo(pasta.path(), u"marketing"_s, 5, video, u".mp4"_s);
    EXPECT_EQ(QFileInfo(arquivo).lastModified().toUTC().toSecsSinceEpoch(), antigo.toSecsSinceEpoch());
    // Another video of the same size, different in its last byte: written.
    QByteArray outro = video;
    outro[outro.size() - 1] = 'w';
    GravarArquivoVideo(pasta.path(), u"marketing"_s, 5, outro, u".mp4"_s);
    EXPECT_EQ(Ler(arquivo), outro);
    EXPECT_GT(QFileInfo(arquivo).lastModified().toUTC().toSecsSinceEpoch(), antigo.toSecsSinceEpoch());
}

TEST(ArquivoVideo, OneRuleForTypedExtensions)
{
    // An empty string means the name has no extension, which is accepted; nullopt means the
    // extension is refused. A name that only starts with a dot, as ".oculto", has none, while a
    // dot with nothing after it is refused.
    const struct {
        const char* arquivo;
        std::optional<QString> extensao;
    } casos[] = {
        {"/v/clipe.avi", u".avi"_s},    {"/v/clipe.MP4", u".mp4"_s}, {"/v/clipe.webm", u".webm"_s},
        {"/v/clipe", QString()},        {"/v/.oculto", QString()},   {"/v/clipe.mpeg4x", std::nullopt},
        {"/v/clipe.a b", std::nullopt}, {"/v/clipe.", std::nullopt}, {"/v/clipe.mp\u00e9", std::nullopt},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TKvPlayer::ExtensaoVideo(QString::fromUtf8(c.arquivo)), c.extensao) << c.arquivo;
}

TEST(ArquivoVideo, IntakeRefusesAFileOverTheLimitAndAnOddExtensionSayingWhy)
{
    ServicosDeTeste servicos;
    QTemporaryDir pasta;
    // Sparse: no disk is used, and nothing may be read.
    const QString grande = pasta.filePath(u"grande.avi"_s);
    {
        QFile f(grande);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One byte over the limit, the smallest size that must be refused.
        ASSERT_TRUE(f.resize(TKvPlayer::MaxBytesVideo + 1));
    }
    // Sets the file that the next EscolherVideo takes as the user's choice, so it comes before
    // each call.
    Arquivos::EscolherProximo(grande);
    EXPECT_FALSE(TKvPlayer::EscolherVideo(nullptr));
    EXPECT_EQ(Mensagens::UltimaMensagem(),
              u"O arquivo \"grande.avi\" é grande demais para ser guardado (o limite é de 300 MB)."_s);

    const QString estranho = pasta.filePath(u"clipe.mpeg4x"_s);
    {
        QFile f(estranho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A few bytes only, so the refusal can come from the extension alone and not from the
        // size.
        f.write("dados");
    }
    Arquivos::EscolherProximo(estranho);
    EXPECT_FALSE(TKvPlayer::EscolherVideo(nullptr));
    EXPECT_TRUE(
        Mensagens::UltimaMensagem().startsWith(u"A extensão do arquivo \"clipe.mpeg4x\" não é aceita"_s));

    const QString bom = pasta.filePath(u"clipe.AVI"_s);
    {
        QFile f(bom);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("dados");
    }
    Arquivos::EscolherProximo(bom);
    const auto v = TKvPlayer::EscolherVideo(nullptr);
    // Stops here if the file was refused, since v is dereferenced below.
    ASSERT_TRUE(v);
    EXPECT_EQ(v->Extensao, u".avi"_s);
    EXPECT_EQ(v->Bytes, QByteArray("dados"));
}

}  // namespace

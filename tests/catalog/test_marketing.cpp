// The marketing page on the sample catalog: the empty list, adding and naming items, describing,
// importing pictures of any size, removing, and a video stored by another program written out and
// played for real (GStreamer, offscreen). Results are read back from the catalog.
#include <QAudioOutput>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMediaPlayer>
#include <QProcess>
#include <QTemporaryDir>
#include <QProcessEnvironment>
#include <QFileInfo>
#include <QVideoWidget>

#include <QCheckBox>
#include <QMenu>
#include <QProgressBar>
#include "ClipeAvi.h"
#include "Galeria.h"
#include "uImagens.h"
#include "uKvButton.h"
#include "uKvImage.h"
#include "uKvPlayer.h"
#include "uPaginaMarketing.h"
#include "uResources.h"
#include "Controles.h"
#include "uTabButton.h"
#include "uButtonGallery.h"
#include "uPaginaFotos.h"
#include "uFaixaReferencias.h"
#include "uSelecao.h"
#include "uAcoes.h"
#include "uPopupGrupo.h"

using namespace Qt::Literals::StringLiterals;

namespace {

bool Esperar(const std::function<bool()>& Condicao, int LimiteMs = 20000)
{
    QElapsedTimer t;
    t.start();
    while (!Condicao() && t.elapsed() < LimiteMs)
        QTest::qWait(20);
    return Condicao();
}

QSize TamanhoDe(const QByteArray& dados)
{
    QBuffer b;
    b.setData(dados);
    b.open(QIODevice::ReadOnly);
    return QImageReader(&b).size();
}

using Tipo = TDetalheTipo;

class MarketingPagina : public Galeria {
protected:
    void SetUp() override
    {
        Galeria::SetUp();
        if (HasFatalFailure())
            return;
        pagina = Parte<TPaginaMarketing>();
    }
    QStringList Titulos() const
    {
        QStringList r;
        for (TItemGaleria* t : pagina->Itens())
            r << t->Titulo();
        return r;
    }
    QStringList Guardados()
    {
        QStringList r;
        for (const QVariantList& l :
             Ler("SELECT DESCRICAO_MK || '/' || TIPO_MK FROM MARKETING ORDER BY COD_MK"))
            r << l.value(0).toString();
        return r;
    }
    QString Arquivo(const QImage& img, const char* nome)
    {
        const QString f = tmp.filePath(QString::fromUtf8(nome));
        EXPECT_TRUE(img.save(f));
        Arquivos::EscolherProximo(f);
        return f;
    }
    TPaginaMarketing* pagina = nullptr;
};

TEST_F(MarketingPagina, EmptyTableShowsTheMessageAndNoPlayer)
{
    EXPECT_TRUE(pagina->Itens().isEmpty());
    EXPECT_FALSE(C<QLabel>("lblMarketingNenhum")->isHidden());
    EXPECT_EQ(C<QLabel>("lblMarketingNenhum")->text(),
              u"Nenhum item adicionado, utilize o menu ao lado para inserir conteúdo."_s);
    EXPECT_FALSE(C<QLineEdit>("edtMarketingDescricao")->isEnabled());
    EXPECT_TRUE(C<QWidget>("layMarkPlayer")->isHidden());
    const auto* video = pagina->findChild<QVideoWidget*>(u"MarkMovControl"_s);  // made for the first video
    EXPECT_TRUE(!video || video->isHidden());
    // Double-clicking the empty viewer asks for an item first.
    pagina->imgMarketingDblClick();
    EXPECT_EQ(Mensagens::UltimaMensagem(), u"É necessário selecionar um item antes de inserir a imagem."_s);
}

TEST_F(MarketingPagina, ItemsAreNamedByKindAndPositionAlsoAfterReload)
{
    C<QAction>("acMarketingVideo")->trigger();
    C<QAction>("acMarketingImagem")->trigger();
    C<QAction>("acMarketingImagem")->trigger();
    EXPECT_EQ(Titulos(), (QStringList{u"Video 1"_s, u"Imagem 2"_s, u"Imagem 3"_s}));
    EXPECT_EQ(Guardados(), (QStringList{u"Video 1/V"_s, u"Imagem 2/I"_s, u"Imagem 3/I"_s}));
    EXPECT_EQ(pagina->SelectedMark(), pagina->Itens().last());
    EXPECT_TRUE(C<QLabel>("lblMarketingNenhum")->isHidden());
    EXPECT_TRUE(C<QLineEdit>("edtMarketingDescricao")->isEnabled());
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM MARKETING WHERE ENVIAR_ZIVOVERO_MK='S' AND RESOLUCAO_MK=1 AND "
                    "DT_ALTER_MK IS NOT NULL AND IMAGEM_MK IS NULL AND THUMB_MK IS NULL")
                  .toInt(),
              3);

    // Describing: typed text is stored; an empty text names the item by kind and position; the
    // column's 30 characters are the limit.
    QLineEdit* e = C<QLineEdit>("edtMarketingDescricao");
    const struct {
        int item;
        const char* texto;
        const char* esperado;
    } casos[] = {
        {0, "Lançamento verão", "Lançamento verão"},
        {1, "", "Imagem 2"},
        {2, "Uma descrição longa demais para a coluna", "Uma descrição longa demais par"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.esperado);
        pagina->SelecionarMarketing(pagina->Itens()[c.item]);
        e->selectAll();
        e->del();
        e->insert(QString::fromUtf8(c.texto));
        EXPECT_EQ(pagina->Itens()[c.item]->Titulo(), QString::fromUtf8(c.esperado));
        EXPECT_EQ(Guardados().value(c.item).section(u'/', 0, 0), QString::fromUtf8(c.esperado));
    }

    // A reload lists by code and keeps every name.
    Teste::Parte<TPaginaMarketing>(&*janela)->CarregarMarketing(0);
    EXPECT_EQ(Titulos(),
              (QStringList{u"Lançamento verão"_s, u"Imagem 2"_s, u"Uma descrição longa demais par"_s}));
    EXPECT_EQ(pagina->SelectedMark(), pagina->Itens().first());
    EXPECT_EQ(pagina->Tipo(pagina->Itens()[0]), Tipo::tpVideo);
    EXPECT_EQ(pagina->Tipo(pagina->Itens()[1]), Tipo::tpImagem);
}

TEST_F(MarketingPagina, PicturesOfAnySizeWithProportionalThumbnails)
{
    C<QAction>("acMarketingImagem")->trigger();
    TItemGaleria* tile = pagina->Itens().first();
    const struct {
        QSize imagem, thumb;
    } casos[] = {
        {{900, 1200}, {144, 192}}, {{1600, 900}, {256, 144}},
        {{3000, 10}, {256, 1}},  // very narrow: still one pixel
        {{10, 3000}, {1, 192}},    {{200, 200}, {192, 192}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.imagem.width());
        EXPECT_EQ(TPaginaMarketing::TamanhoThumbMarketing(c.imagem), c.thumb);
        QImage img(c.imagem, QImage::Format_RGB32);
        img.fill(QColor(0x2E, 0x6F, 0xB8));
        Arquivo(img, "foto.png");
        pagina->imgMarketingDblClick();
        const QList<QVariantList> r = Ler("SELECT IMAGEM_MK, THUMB_MK FROM MARKETING");
        ASSERT_EQ(r.size(), 1);
        EXPECT_EQ(TamanhoDe(r[0][0].toByteArray()), c.imagem);  // stored at its own size
        EXPECT_EQ(TamanhoDe(r[0][1].toByteArray()), c.thumb);
        EXPECT_EQ(tile->ThumbnailData(), r[0][1].toByteArray());
        EXPECT_EQ(C<TKvImage>("imgMarketing")->Bitmap().size(), c.imagem);
    }
    EXPECT_EQ(Arquivos::UltimoFiltro(),
              u"Arquivos de imagem (*.jpg,*.png,*.bmp,*.jpeg)|*.jpg;*.png;*.bmp;*.jpeg"_s);
    // Cancelling the dialog changes nothing.
    Arquivos::EscolherProximo(QString());
    pagina->imgMarketingDblClick();
    EXPECT_EQ(TamanhoDe(Valor("SELECT THUMB_MK FROM MARKETING").toByteArray()), QSize(192, 192));
}

TEST_F(MarketingPagina, PlaceholdersForMissingAndBrokenPictures)
{
    // Rows written by another program: no picture, bytes that are not a picture, an unknown kind.
    Executar("DB_ZIVOVERO", "INSERT INTO MARKETING (COD_MK, DESCRICAO_MK, TIPO_MK) VALUES (1, 'SEM', 'I')");
    Executar("DB_ZIVOVERO",
             "INSERT INTO MARKETING (COD_MK, DESCRICAO_MK, TIPO_MK, IMAGEM_MK, THUMB_MK) VALUES (2, NULL, "
             "'I', :P0, :P1)",
             {QByteArray("nada disso"), QByteArray("nem isso")});
    Executar("DB_ZIVOVERO",
             "INSERT INTO MARKETING (COD_MK, DESCRICAO_MK, TIPO_MK) VALUES (3, 'OUTRO', NULL)");
    Teste::Parte<TPaginaMarketing>(&*janela)->CarregarMarketing(0);
    ASSERT_EQ(pagina->Itens().size(), 3);
    const QImage grande = LoadBitmapFromResource(u"mark_image_gd"_s);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        pagina->SelecionarMarketing(pagina->Itens()[i]);
        EXPECT_EQ(C<TKvImage>("imgMarketing")->Bitmap().size(), grande.size());
        EXPECT_FALSE(C<TKvImage>("imgMarketing")->isHidden());
        EXPECT_TRUE(C<QWidget>("layMarkPlayer")->isHidden());
    }
    EXPECT_TRUE(Mensagens::Mostradas().isEmpty());
}

TEST_F(MarketingPagina, RemovingTheFirstSelectsTheNewFirst)
{
    for (int i = 0; i < 3; ++i)
        C<QAction>("acMarketingImagem")->trigger();
    pagina->SelecionarMarketing(pagina->Itens().first());
    Mensagens::ResponderProxima(false);
    pagina->btMarketingExcluirClick();
    EXPECT_EQ(Mensagens::UltimaMensagem(), u"Deseja excluir o item \"Imagem 1\" ?"_s);
    EXPECT_EQ(pagina->Itens().size(), 3);

    Mensagens::ResponderProxima(true);
    pagina->btMarketingExcluirClick();
    EXPECT_EQ(Titulos(), (QStringList{u"Imagem 2"_s, u"Imagem 3"_s}));
    EXPECT_EQ(pagina->SelectedMark(), pagina->Itens().first());
    EXPECT_EQ(C<QLineEdit>("edtMarketingDescricao")->text(), u"Imagem 2"_s);
    EXPECT_EQ(Guardados(), (QStringList{u"Imagem 2/I"_s, u"Imagem 3/I"_s}));
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM ALTERACAO WHERE TABELA_AT='MARKETING'").toInt(), 1);

    // Removing the last one: the selection moves to the one before it; then the list empties.
    pagina->SelecionarMarketing(pagina->Itens().last());
    Mensagens::ResponderProxima(true);
    pagina->btMarketingExcluirClick();
    EXPECT_EQ(Titulos(), QStringList{u"Imagem 2"_s});
    Mensagens::ResponderProxima(true);
    pagina->btMarketingExcluirClick();
    EXPECT_TRUE(pagina->Itens().isEmpty());
    EXPECT_FALSE(C<QLabel>("lblMarketingNenhum")->isHidden());
    EXPECT_FALSE(C<QLineEdit>("edtMarketingDescricao")->isEnabled());
    EXPECT_TRUE(C<QLineEdit>("edtMarketingDescricao")->text().isEmpty());
}

TEST_F(MarketingPagina, AVideoStoredByAnotherProgramIsWrittenOutWholeAndPlays)
{
    const QByteArray clipe = CriarClipeAvi(QuadrosDeTeste(10), 10);
    Executar("DB_ZIVOVERO",
             "INSERT INTO MARKETING (COD_MK, DESCRICAO_MK, TIPO_MK, IMAGEM_MK, EXTENSAO_MK) "
             "VALUES (7, 'FILME', 'V', :P0, '.avi')",
             {clipe});
    // A detail video of the same code never shares its file.
    Teste::Parte<TPaginaMarketing>(&*janela)->CarregarMarketing(0);
    ASSERT_EQ(pagina->Itens().size(), 1);
    // Written off the interface thread; the player says so meanwhile.
    EXPECT_TRUE(C<TKvPlayer>("MarkMovPlayer")->Gravando());
    EXPECT_EQ(C<QLabel>("lblMarkVideoAviso")->text(), u"Carregando o vídeo..."_s);
    C<TKvPlayer>("MarkMovPlayer")->AguardarGravacao();
    EXPECT_TRUE(C<QLabel>("lblMarkVideoAviso")->isHidden());
    const QString arquivo = QDir(modulos->Global.AppDir()).filePath(u"videos/marketing_7.avi"_s);
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), clipe);
    f.close();
    EXPECT_FALSE(C<QWidget>("layMarkPlayer")->isHidden());
    EXPECT_FALSE(C<QVideoWidget>("MarkMovControl")->isHidden());
    EXPECT_TRUE(C<TKvImage>("imgMarketing")->isHidden());
    EXPECT_TRUE(C<QTimer>("TrackMarkUpdate")->isActive());
    TKvPlayer* p = C<TKvPlayer>("MarkMovPlayer");
    EXPECT_TRUE(p->Tocando());
    EXPECT_EQ(C<TKvButton>("btMarkVideoPlay")->Image(), u"stop"_s);
    ASSERT_TRUE(Esperar([&] { return p->Posicao() > 0; })) << p->Player()->errorString().toStdString();
    // The photos page is shown: the video plays without sound until the marketing page is shown.
    EXPECT_TRUE(p->Audio()->isMuted());
    janela->SelecionarPagina(Teste::Controle<TTabButton>(&*janela, u"btPagina%1"_s.arg(3)));
    EXPECT_FALSE(p->Audio()->isMuted());
    // It plays to its end and the button shows "play" again.
    ASSERT_TRUE(Esperar([&] { return !p->Tocando(); }));
    EXPECT_EQ(C<TKvButton>("btMarkVideoPlay")->Image(), u"play"_s);
    EXPECT_TRUE(Mensagens::Mostradas().isEmpty()) << Mensagens::UltimaMensagem().toStdString();

    // Loading another clip stores its bytes and extension and plays it.
    const QByteArray outro = CriarClipeAvi(QuadrosDeTeste(6), 6);
    const QString novo = tmp.filePath(u"novo.avi"_s);
    QFile n(novo);
    ASSERT_TRUE(n.open(QIODevice::WriteOnly));
    n.write(outro);
    n.close();
    Arquivos::EscolherProximo(novo);
    pagina->btMarkVideoLoadClick();
    EXPECT_EQ(Arquivos::UltimoFiltro(), u"Arquivos de video (*.avi,*.mp4)|*.avi;*.mp4"_s);
    EXPECT_EQ(Valor("SELECT IMAGEM_MK FROM MARKETING WHERE COD_MK=7").toByteArray(), outro);
    EXPECT_EQ(Valor("SELECT EXTENSAO_MK FROM MARKETING WHERE COD_MK=7").toString(), u".avi"_s);
    EXPECT_TRUE(p->Tocando());
    // Selecting an image item stops the video and lets its file go.
    C<QAction>("acMarketingImagem")->trigger();
    EXPECT_FALSE(p->Tocando());
    EXPECT_FALSE(p->TemMidia());
    EXPECT_FALSE(C<QTimer>("TrackMarkUpdate")->isActive());
    EXPECT_TRUE(C<QWidget>("layMarkPlayer")->isHidden());
}

// The window is built over a videos folder it can't write to: building it writes the first
// marketing item, a video, out to be played.
class JanelaSemVideos : public Galeria {
protected:
    void SetUp() override
    {
        instalacao = std::make_unique<TInstalacaoTeste>();
        modulos = std::make_unique<TModulos>(instalacao->Dir());
        Executar("DB_ZIVOVERO",
                 "INSERT INTO MARKETING (COD_MK, DESCRICAO_MK, TIPO_MK, IMAGEM_MK, EXTENSAO_MK) "
                 "VALUES (7, 'FILME', 'V', :P0, '.avi')",
                 {CriarClipeAvi(QuadrosDeTeste(10), 10)});
        Mensagens::LimparMostradas();
    }
    QString Videos() const { return QDir(modulos->Global.AppDir()).filePath(u"videos"_s); }
    // The window opens and its marketing player, not a message box, says why there is no video.
    void AbrirEVerificar(const QString& Motivo)
    {
        janela = std::make_unique<TfrmGaleria>(&modulos->Global, &modulos->Externo);
        janela->CarregarReferencias();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(janela.get()));
        auto* player = C<TKvPlayer>("MarkMovPlayer");
        player->AguardarGravacao();
        auto* aviso = C<QLabel>("lblMarkVideoAviso");
        EXPECT_FALSE(aviso->isHidden());
        EXPECT_TRUE(aviso->text().startsWith(u"Não foi possível"_s)) << aviso->text().toStdString();
        EXPECT_TRUE(aviso->text().contains(Motivo)) << aviso->text().toStdString();
        EXPECT_TRUE(C<QVideoWidget>("MarkMovControl")->isHidden());
        EXPECT_FALSE(player->TemMidia());
        EXPECT_TRUE(Mensagens::Mostradas().isEmpty()) << Mensagens::UltimaMensagem().toStdString();
        // The rest of the window works: an image item is added and shown.
        janela->SelecionarPagina(Teste::Controle<TTabButton>(&*janela, u"btPagina%1"_s.arg(3)));
        C<QAction>("acMarketingImagem")->trigger();
        EXPECT_EQ(Parte<TPaginaMarketing>()->Itens().size(), 2);
        EXPECT_TRUE(aviso->isHidden());
    }
};

TEST_F(JanelaSemVideos, OpensWhenVideosIsAPlainFile)
{
    QFile bloqueio(Videos());
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.write("não é pasta");
    bloqueio.close();
    AbrirEVerificar(u"pasta de vídeos"_s);
    EXPECT_EQ(QFileInfo(Videos()).size(), qint64(QByteArray("não é pasta").size()));
}

// Read-only and full folders need a mount of their own: the test runs itself again in a private
// mount namespace (unshare -rm), where it mounts a small tmpfs at videos/.
TEST_F(JanelaSemVideos, OpensWhenVideosIsReadOnlyOrFull)
{
    const QByteArray modo = qgetenv("GALVORA_TESTE_MONTAGEM_VIDEOS");
    if (!modo.isEmpty()) {
        ASSERT_TRUE(QDir().mkpath(Videos()));
        const QStringList opcoes{u"-t"_s,    u"tmpfs"_s,
                                 u"-o"_s,    modo == "somente-leitura" ? u"ro,size=64k"_s : u"size=64k"_s,
                                 u"tmpfs"_s, Videos()};
        ASSERT_EQ(QProcess::execute(u"mount"_s, opcoes), 0);
        if (modo == "cheio") {
            QFile enche(QDir(Videos()).filePath(u"enche"_s));
            ASSERT_TRUE(enche.open(QIODevice::WriteOnly));
            const QByteArray bloco(4096, 'x');
            while (enche.write(bloco) == bloco.size() && enche.flush()) {
            }
        }
        AbrirEVerificar(modo == "cheio" ? u"No space left on device"_s : u"Read-only file system"_s);
        janela.reset();
        QProcess::execute(u"umount"_s, {Videos()});
        return;
    }
    for (const char* m : {"somente-leitura", "cheio"}) {
        SCOPED_TRACE(m);
        QProcess filho;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"GALVORA_TESTE_MONTAGEM_VIDEOS"_s, QString::fromLatin1(m));
        // In a user namespace the shared lock folder of the embedded engine belongs to nobody.
        QTemporaryDir travas;
        env.insert(u"FIREBIRD_LOCK"_s, travas.path());
        filho.setProcessEnvironment(env);
        filho.setProcessChannelMode(QProcess::MergedChannels);
        filho.start(u"unshare"_s, {u"-rm"_s, QCoreApplication::applicationFilePath(),
                                   u"--gtest_filter=JanelaSemVideos.OpensWhenVideosIsReadOnlyOrFull"_s});
        if (!filho.waitForStarted())
            GTEST_SKIP() << "unshare não está disponível";
        ASSERT_TRUE(filho.waitForFinished(180000));
        const QString saida = QString::fromUtf8(filho.readAll());
        if (saida.startsWith(u"unshare:"_s))
            GTEST_SKIP() << "sem namespace de montagem privado: " << saida.toStdString();
        EXPECT_EQ(filho.exitCode(), 0) << saida.toStdString();
        EXPECT_TRUE(saida.contains(u"[  PASSED  ] 1 test"_s)) << saida.toStdString();
    }
}

}  // namespace

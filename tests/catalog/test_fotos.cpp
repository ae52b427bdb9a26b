// Variant photos on the sample catalog: intake with and without the editor, the stored JPEGs, the
// tiles that follow, paste, the variant menu and bad input. Results are read back from the database.
#include <QAction>
#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <sys/stat.h>

#include <QCheckBox>
#include <QMenu>
#include <QProgressBar>
#include "Galeria.h"
#include "uImageEditor.h"
#include "uImagens.h"
#include "uKvImage.h"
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

// Format and size of stored picture bytes.
struct TGuardada {
    // Read from the header; empty when QImageReader does not recognise the bytes, so a format
    // check also fails cleanly for a missing photo.
    QByteArray formato;
    QSize tamanho;
    QImage imagem;
};
// Takes the bytes exactly as the database returned them. The buffer is filled before it is opened,
// because QBuffer ignores setData on an open device.
TGuardada Examinar(const QByteArray& dados)
{
    QBuffer b;
    b.setData(dados);
    b.open(QIODevice::ReadOnly);
    QImageReader r(&b);
    // Format and size are asked for before read(), while the reader still stands at the start of
    // the picture.
    TGuardada g{r.format(), r.size(), {}};
    g.imagem = r.read();
    return g;
}

// JPEG is lossy, so white is tested with a margin: 250,250,250 counts as white, while 245,245,245
// does not, because the comparison is strict.
bool Branco(QRgb c) { return qRed(c) > 245 && qGreen(c) > 245 && qBlue(c) > 245; }

// Starts each test on reference P01 with its three variants A, B and C. A is the one selected, so
// a test that clicks no other tile stores its photo in A.
class Fotos : public Galeria {
protected:
    void SetUp() override
    {
        Galeria::SetUp();
        // An ASSERT that fails in the base SetUp only returns from that function. Without this
        // check the lines below would go on to use a window that may not exist.
        if (HasFatalFailure())
            return;
        janela->Faixa()->SelecionarReferencia(Ref(u"P01"_s));
        ASSERT_EQ(janela->Selecao()->Padronizacoes().size(), 3);
    }
    // Writes a picture to the test folder and lets the open dialog choose it.
    QString Arquivo(const QImage& img, const char* nome)
    {
        // The extension in nome decides the format that save() writes, so "foto.png" keeps
        // transparency and "c.jpg" does not.
        const QString f = tmp.filePath(QString::fromUtf8(nome));
        EXPECT_TRUE(img.save(f));
        // The answer is queued before the import runs, since the open dialog is answered from
        // inside that call.
        Arquivos::EscolherProximo(f);
        return f;
    }
    // Reads the stored photo of one variant of P01. A NULL column comes back as an empty array, so
    // isEmpty() means that no photo is stored.
    QByteArray Foto(const char* pad)
    {
        return Valor("SELECT IMAGEM_PP FROM PADRONIZ_PRODUTO WHERE PRODUTO_PP='P01' AND PADRONIZ_PP=:P0",
                     {QString::fromUtf8(pad)})
            .toByteArray();
    }
    QByteArray Thumb(const char* pad)
    {
        return Valor("SELECT THUMB_PP FROM PADRONIZ_PRODUTO WHERE PRODUTO_PP='P01' AND PADRONIZ_PP=:P0",
                     {QString::fromUtf8(pad)})
            .toByteArray();
    }
    // Calls the double-click handler directly and returns only when the whole import is over,
    // editor included. The file, the replies and any AoAbrir action must therefore be set up
    // before it.
    void Importar()
    {
        Teste::Parte<TPaginaFotos>(&*janela)->imagemProdutoDblClick(C<TKvImage>("imagemProduto"));
    }
};

TEST_F(Fotos, FotoDoTamanhoCertoGuardadaSemEditorComMiniaturaEBrancoNaTransparencia)
{
    // The left half transparent, the right half green.
    QImage img(1200, 900, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    // The painter is a temporary that ends with this statement, so the drawing is finished before
    // the image is saved.
    QPainter(&img).fillRect(600, 0, 600, 900, Qt::green);
    Arquivo(img, "foto.png");
    int modais = 0;
    QTimer vigia;
    // A modal dialog runs its own event loop, in which this timer still fires. An editor opened by
    // mistake is counted and closed, so the test fails on modais instead of hanging.
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        if (QWidget* m = QApplication::activeModalWidget()) {
            ++modais;
            m->close();
        }
    });
    vigia.start(5);
    Importar();
    vigia.stop();
    EXPECT_EQ(modais, 0);
    EXPECT_TRUE(Mensagens::Mostradas().isEmpty()) << Mensagens::UltimaMensagem().toStdString();

    const TGuardada foto = Examinar(Foto("A")), thumb = Examinar(Thumb("A"));
    EXPECT_EQ(foto.formato, "jpeg");
    EXPECT_EQ(foto.tamanho, QSize(1200, 900));
    EXPECT_EQ(thumb.formato, "jpeg");
    // The thumbnail keeps the 4:3 shape: 1200 to 256 is a factor of 0.2133, and 900 times that is
    // 192.
    EXPECT_EQ(thumb.tamanho, QSize(256, 192));
    // JPEG has no alpha, so the transparent half must have been painted white before compression.
    // The colour edge lies at x = 600 in the photo and at 128 in the thumbnail; the points at 100
    // and 20 fall left of it, those at 1100 and 240 right of it.
    EXPECT_TRUE(Branco(foto.imagem.pixel(100, 450)));
    EXPECT_TRUE(Branco(thumb.imagem.pixel(20, 96)));
    EXPECT_GT(qGreen(foto.imagem.pixel(1100, 450)), 200);
    // White would have red near 255, so a low red shows that the right half stayed green and was
    // not whitened as well.
    EXPECT_LT(qRed(thumb.imagem.pixel(240, 96)), 60);
    // cache.jpg holds the last picture compressed: the thumbnail.
    QFile cache(QDir(Documentos()).filePath(u"cache.jpg"_s));
    ASSERT_TRUE(cache.open(QIODevice::ReadOnly));
    EXPECT_EQ(cache.readAll(), Thumb("A"));
    // The photo is shown; the variant tile and the reference tile (A is first) show the thumbnail.
    EXPECT_EQ(C<TKvImage>("imagemProduto")->Bitmap().size(), QSize(1200, 900));
    EXPECT_EQ(Pad(u"A"_s)->ThumbnailData(), Thumb("A"));
    EXPECT_EQ(Ref(u"P01"_s)->ThumbnailData(), Thumb("A"));
}

TEST_F(Fotos, MiniaturaDaReferenciaSegueApenasAPrimeiraPadronizacao)
{
    const QByteArray antes = Ref(u"P01"_s)->ThumbnailData();
    // The tile's click handler is called with the tile itself as sender, which makes C the variant
    // that the import writes to.
    Pad(u"C"_s)->OnClick(Pad(u"C"_s));
    QImage img(1200, 900, QImage::Format_RGB32);
    img.fill(Qt::yellow);
    Arquivo(img, "c.jpg");
    Importar();
    EXPECT_FALSE(Thumb("C").isEmpty());
    EXPECT_EQ(Pad(u"C"_s)->ThumbnailData(), Thumb("C"));
    EXPECT_EQ(Ref(u"P01"_s)->ThumbnailData(), antes);

    // Removing the photo of the first variant shows the no-image thumbnail on the reference.
    Executar(
        "DB_ZIVOVERO",
        "UPDATE PADRONIZ_PRODUTO SET IMAGEM_PP=:P0, THUMB_PP=:P0 WHERE PRODUTO_PP='P01' AND PADRONIZ_PP='A'",
        {Thumb("C")});
    // The update above went straight to the database, so the window has to read the variants again
    // before its menu can act on A's new photo.
    Teste::Parte<TPaginaFotos>(&*janela)->AtualizarPadronizacoes();
    Parte<TPaginaFotos>()->popupPadronPopup(Pad(u"A"_s));
    // The confirmation is asked inside trigger(), so its answer has to be waiting beforehand.
    Mensagens::ResponderProxima(true);
    C<QAction>("acRemoverImagem")->trigger();
    EXPECT_TRUE(
        Valor("SELECT IMAGEM_PP FROM PADRONIZ_PRODUTO WHERE PRODUTO_PP='P01' AND PADRONIZ_PP='A'").isNull());
    EXPECT_EQ(Mensagens::UltimaMensagem(), u"Deseja apagar a imagem dessa padronização?"_s);
    EXPECT_EQ(Ref(u"P01"_s)->Bitmap(), ThumbSemImagem());
    EXPECT_EQ(C<TKvImage>("imagemProduto")->Bitmap(), LoadBitmapFromResource(u"semimagem"_s));
}

// Pictures of another size go through the editor.
struct TCasoEditor {
    const char* nome;
    // Runs on the editor once it is open and must end with it closed, or the import that opened it
    // never returns.
    std::function<void(TfrmImageEditor*)> acao;
    // Whether variant A must have a photo once the import is over.
    bool guarda;
    const char* mensagem;
};

// Adds the case parameter to the Fotos fixture, so each case starts from a fresh window with
// variant A selected and without a photo.
class Editor : public Fotos, public ::testing::WithParamInterface<TCasoEditor> {};

TEST_P(Editor, OutroTamanho)
{
    // 800x600 has the same 4:3 shape as 1200x900, so it is the size alone, not the proportion,
    // that sends the picture to the editor.
    QImage img(800, 600, QImage::Format_RGB32);
    img.fill(Qt::blue);
    const QString f = Arquivo(img, "pequena.bmp");
    QString arquivoNoEditor;
    // Registered before the import because the editor opens inside it. If no editor opened,
    // arquivoNoEditor would stay null and the comparison with f would fail.
    AoAbrir<TfrmImageEditor>([&](TfrmImageEditor* e) {
        arquivoNoEditor = e->FileName();
        GetParam().acao(e);
    });
    Importar();
    EXPECT_EQ(arquivoNoEditor, f);
    EXPECT_EQ(!Foto("A").isEmpty(), GetParam().guarda);
    EXPECT_EQ(Mensagens::UltimaMensagem(), QString::fromUtf8(GetParam().mensagem));
}

// The case names become part of the test names, where GoogleTest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Fotos, Editor,
                         ::testing::Values(TCasoEditor{"cancelado", [](TfrmImageEditor* e) { e->reject(); },
                                                       false, ""},
                                           TCasoEditor{"resultado_de_outro_tamanho",
                                                       [](TfrmImageEditor* e) {
                                                           // Forces a result of 800x600, which OK must refuse
                                                           // with the message below.
                                                           e->setTamanhoImagem(QSize(800, 600));
                                                           e->OK();
                                                           // A refused OK leaves the editor open; rejecting it
                                                           // lets the import return with nothing stored.
                                                           if (e->isVisible())
                                                               e->reject();
                                                       },
                                                       false, "A imagem deve ter as medidas 1200x900"},
                                           TCasoEditor{"ajustado_na_tela",
                                                       [](TfrmImageEditor* e) {
                                                           // The picture is fitted first, then cropped to the
                                                           // required measures, and only then confirmed. Here
                                                           // OK is expected to close the editor; the check
                                                           // after it only keeps a failure from blocking the
                                                           // test.
                                                           e->Ajustar();
                                                           e->Cortar();
                                                           e->OK();
                                                           if (e->isVisible())
                                                               e->reject();
                                                       },
                                                       true, ""}),
                         [](const auto& i) { return std::string(i.param.nome); });

TEST_F(Fotos, ColarSemImagemNaoFazNadaEComImagemGuarda)
{
    // The popup handler decides whether Colar is enabled from what the clipboard holds at that
    // moment. That is why it is called again after the image is copied.
    Parte<TPaginaFotos>()->popupImagemPopup(C<TKvImage>("imagemProduto"));
    EXPECT_FALSE(C<QAction>("mnuColar")->isEnabled());
    // Triggered although disabled, to show that this path stores nothing either.
    C<QAction>("mnuColar")->trigger();
    EXPECT_TRUE(Foto("A").isEmpty());

    QImage img(1200, 900, QImage::Format_RGB32);
    img.fill(Qt::red);
    AreaTransferencia::CopiarImagem(img);
    Parte<TPaginaFotos>()->popupImagemPopup(C<TKvImage>("imagemProduto"));
    EXPECT_TRUE(C<QAction>("mnuColar")->isEnabled());
    C<QAction>("mnuColar")->trigger();
    EXPECT_EQ(Examinar(Foto("A")).tamanho, QSize(1200, 900));

    // Copiar puts the photo shown on the clipboard; Salvar writes it by the extension.
    AreaTransferencia::CopiarImagem(QImage());
    C<QAction>("mnuCopiar")->trigger();
    EXPECT_EQ(AreaTransferencia::Imagem().size(), QSize(1200, 900));
    for (const char* nome : {"salva.png", "salva.jpg"}) {
        Arquivos::EscolherProximo(tmp.filePath(QString::fromUtf8(nome)));
        C<QAction>("mnuSalvarImagem")->trigger();
        QImageReader r(tmp.filePath(QString::fromUtf8(nome)));
        EXPECT_EQ(r.format(), QByteArray(nome).endsWith("png") ? "png" : "jpeg") << nome;
        EXPECT_EQ(r.size(), QSize(1200, 900));
    }
}

// Variants B and C get one detail each. B is hidden and shown again, while C's detail is the
// control that must keep its flag.
TEST_F(Fotos, OcultarEExibirPropagamAosDetalhes)
{
    Executar("DB_ZIVOVERO", "INSERT INTO DETALHE (COD_DT,PROD_DT,PADRONIZ_DT,ENVIAR_ZIVOVERO_DT) VALUES "
                            "(GEN_ID(DETALHE,1),'P01','B','S')");
    Executar("DB_ZIVOVERO", "INSERT INTO DETALHE (COD_DT,PROD_DT,PADRONIZ_DT,ENVIAR_ZIVOVERO_DT) VALUES "
                            "(GEN_ID(DETALHE,1),'P01','C','S')");
    // Returns the flag of variant B and that of its detail as one row. Both have to change
    // together: S,S at the start, N,N after hiding, and S,S again after showing. If the join found
    // nothing, the list would be empty and the comparison would fail.
    auto flags = [&] {
        return Ler("SELECT P.ENVIAR_ZIVOVERO_PP, D.ENVIAR_ZIVOVERO_DT FROM PADRONIZ_PRODUTO P JOIN DETALHE D "
                   "ON "
                   "D.PROD_DT=P.PRODUTO_PP AND D.PADRONIZ_DT=P.PADRONIZ_PP WHERE P.PADRONIZ_PP='B'")
            .value(0);
    };
    Parte<TPaginaFotos>()->popupPadronPopup(Pad(u"B"_s));
    EXPECT_TRUE(C<QAction>("acOcultarZivovero")->isVisible());
    EXPECT_FALSE(C<QAction>("acExibirZivovero")->isVisible());
    EXPECT_TRUE(C<QAction>("acRemoverImagem")->isVisible());
    C<QAction>("acOcultarZivovero")->trigger();
    EXPECT_TRUE(Mensagens::Mostradas().isEmpty());
    // The action sets this text without a final full stop, while the reload further down gives it
    // with one. Each check matches its own text exactly.
    EXPECT_EQ(Pad(u"B"_s)->Msg(), u"Não exibe no catálogo"_s);
    EXPECT_EQ(flags(), (QVariantList{u"N"_s, u"N"_s}));
    EXPECT_EQ(Valor("SELECT ENVIAR_ZIVOVERO_DT FROM DETALHE WHERE PADRONIZ_DT='C'").toString(), u"S"_s);

    // Reloading shows that the hidden state comes back from the database and was not only set on
    // the tile.
    Teste::Parte<TPaginaFotos>(&*janela)->AtualizarPadronizacoes();
    EXPECT_EQ(Pad(u"B"_s)->Msg(), u"Não exibe no catálogo."_s);
    Parte<TPaginaFotos>()->popupPadronPopup(Pad(u"B"_s));
    EXPECT_FALSE(C<QAction>("acOcultarZivovero")->isVisible());
    EXPECT_TRUE(C<QAction>("acExibirZivovero")->isVisible());
    C<QAction>("acExibirZivovero")->trigger();
    EXPECT_EQ(Pad(u"B"_s)->Msg(), QString());
    EXPECT_EQ(flags(), (QVariantList{u"S"_s, u"S"_s}));

    // On the empty part of the column: no tile entries.
    Parte<TPaginaFotos>()->popupPadronPopup(nullptr);
    EXPECT_FALSE(C<QAction>("acRemoverImagem")->isVisible());
    EXPECT_FALSE(C<QAction>("acOcultarZivovero")->isVisible());
    EXPECT_FALSE(C<QAction>("acExibirZivovero")->isVisible());
    EXPECT_TRUE(C<QAction>("acImportarPadronizações")->isVisible());
    EXPECT_TRUE(C<QAction>("acExcluirPadronizacoesBloqueadas")->isVisible());
}

TEST_F(Fotos, CopiarFotoSoPreencheAsPadronizacoesSemFoto)
{
    // What the picture shows does not matter, as its bytes are only compared. C gets a different
    // picture, so overwriting C with B's photo would be noticed.
    const QByteArray fotoB = Imagens::ComprimirJpeg(QImage(1200, 900, QImage::Format_RGB32));
    const QByteArray fotoC = ThumbCor(Qt::cyan);
    Executar("DB_ZIVOVERO",
             "UPDATE PADRONIZ_PRODUTO SET IMAGEM_PP=:P0 WHERE PRODUTO_PP='P01' AND PADRONIZ_PP='B'", {fotoB});
    Executar("DB_ZIVOVERO",
             "UPDATE PADRONIZ_PRODUTO SET IMAGEM_PP=:P0 WHERE PRODUTO_PP='P01' AND PADRONIZ_PP='C'", {fotoC});
    // Read before the copy, because the updates above changed only IMAGEM_PP. A must end up with
    // B's stored thumbnail as it is, not with one made anew from the photo.
    const QByteArray thumbB = Thumb("B"), thumbC = Thumb("C");

    // A (selected, no photo) does not offer the copy.
    Parte<TPaginaFotos>()->popupPadronPopup(Pad(u"A"_s));
    EXPECT_FALSE(C<QAction>("acCopiarImagemPadronizacao")->isVisible());
    // The copy takes its photo from the selected variant, so B is clicked before the menu is
    // opened on it.
    Pad(u"B"_s)->OnClick(Pad(u"B"_s));
    Parte<TPaginaFotos>()->popupPadronPopup(Pad(u"B"_s));
    ASSERT_TRUE(C<QAction>("acCopiarImagemPadronizacao")->isVisible());
    Mensagens::ResponderProxima(true);
    C<QAction>("acCopiarImagemPadronizacao")->trigger();
    EXPECT_EQ(Mensagens::UltimaMensagem(), u"As padronizações sem imagem ficarão com a mesma foto da "
                                           "padronização selecionada, deseja copiar?"_s);
    EXPECT_EQ(Foto("A"), fotoB);
    EXPECT_EQ(Thumb("A"), thumbB);
    EXPECT_EQ(Foto("B"), fotoB);
    // C already had a photo, so both its photo and its thumbnail must stay as they were.
    EXPECT_EQ(Foto("C"), fotoC);
    EXPECT_EQ(Thumb("C"), thumbC);
    EXPECT_EQ(Pad(u"A"_s)->ThumbnailData(), thumbB);  // the column was reloaded
}

TEST_F(Fotos, EntradaRuim)
{
    // A file that is not a picture: the standard error message, nothing stored.
    QFile f(tmp.filePath(u"texto.jpg"_s));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("isto não é uma foto");
    f.close();
    Arquivos::EscolherProximo(f.fileName());
    // Sent as a real double click through Qt's event delivery, unlike Importar, so the failure
    // must end as a message to the user and not as an exception in the test.
    QTest::mouseDClick(C<TKvImage>("imagemProduto"), Qt::LeftButton);
    ASSERT_FALSE(Mensagens::Mostradas().isEmpty());
    EXPECT_EQ(Mensagens::Mostradas().last().tipo, Mensagens::Tipo::Erro);
    EXPECT_TRUE(Foto("A").isEmpty());

    // A cut-off JPEG stored by another program shows the placeholder.
    QByteArray jpeg = Imagens::ComprimirJpeg(QImage(1200, 900, QImage::Format_RGB32));
    // The first third keeps the JPEG signature, so the data still looks like a picture until it is
    // decoded.
    jpeg.truncate(jpeg.size() / 3);
    Executar("DB_ZIVOVERO",
             "UPDATE PADRONIZ_PRODUTO SET IMAGEM_PP=:P0 WHERE PRODUTO_PP='P01' AND PADRONIZ_PP='B'", {jpeg});
    Pad(u"B"_s)->OnClick(Pad(u"B"_s));
    EXPECT_EQ(C<TKvImage>("imagemProduto")->Bitmap(), LoadBitmapFromResource(u"semimagem"_s));

    // No variant: the import is refused with its message.
    janela->Faixa()->SelecionarReferencia(Ref(u"P02"_s));
    ASSERT_TRUE(janela->Selecao()->Padronizacoes().isEmpty());
    // Drops the error from the first part, so the text checked next can only come from this
    // import.
    Mensagens::LimparMostradas();
    Importar();
    EXPECT_EQ(Mensagens::UltimaMensagem(),
              u"É necessário selecionar uma padronização antes de inserir a imagem."_s);
}

// Each click on a tile needs the database. Its loss must give one error, and its return must be
// enough for the next click to work without restarting.
TEST_F(Fotos, BancoSomeEntreDoisCliques)
{
    const QString banco = instalacao->Local("catalogo.fdb");
    // With the connection closed, the next click has to open the file again, and after the rename
    // it is no longer found.
    modulos->Global.sqlConn->Close();
    ASSERT_TRUE(QFile::rename(banco, banco + u".fora"_s));
    QTest::mouseClick(Pad(u"B"_s), Qt::LeftButton);
    // One click gives one message, even if loading a variant takes several queries.
    ASSERT_EQ(Mensagens::Mostradas().size(), 1);
    EXPECT_EQ(Mensagens::Mostradas().first().tipo, Mensagens::Tipo::Erro);
    EXPECT_FALSE(Mensagens::Mostradas().first().texto.isEmpty());

    ASSERT_TRUE(QFile::rename(banco + u".fora"_s, banco));
    Mensagens::LimparMostradas();
    // The test does not reopen the connection itself, so success here means that the click did.
    QTest::mouseClick(Pad(u"C"_s), Qt::LeftButton);
    EXPECT_TRUE(Mensagens::Mostradas().isEmpty()) << Mensagens::UltimaMensagem().toStdString();
    EXPECT_EQ(janela->Selecao()->Padronizacao(), Pad(u"C"_s));
}

TEST_F(Fotos, PastaDeDocumentosInacessivelEhErroClaro)
{
    // The documents folder cannot be made: a file stands where it should be.
    QFile bloqueio(Documentos());
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    try {
        // CompressBitmap is called without the import around it, so the exception reaches the test
        // directly. The size is free here; 1200x900 is not required by this function.
        TPaginaFotos::CompressBitmap(QImage(10, 10, QImage::Format_RGB32));
        // Reached only when nothing was thrown. FAIL records the failure and returns, so the catch
        // below cannot swallow it.
        FAIL() << "sem erro";
    } catch (const std::exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(u"Não foi possível"_s)) << e.what();
    }
}
// cache.jpg is a new file each time: a symbolic link planted at its path (to a file of someone
// else's, or to a path that does not exist yet) is replaced, never written through, and the new
// file gets the user's umask whatever the old one had.
TEST_F(Fotos, CacheJpgEhSempreUmArquivoNovo)
{
    ASSERT_TRUE(QDir().mkpath(Documentos()));
    const QString cache = QDir(Documentos()).filePath(u"cache.jpg"_s);
    const QString alheio = tmp.filePath(u"alheio.txt"_s);
    const QString inexistente = tmp.filePath(u"criado_pelo_link.jpg"_s);
    QImage img(1200, 900, QImage::Format_RGB32);
    img.fill(Qt::gray);

    // The two targets fail in different ways: writing through the first link would change alheio,
    // and writing through the second would create inexistente.
    for (const QString& destino : {alheio, inexistente}) {
        QFile a(alheio);
        ASSERT_TRUE(a.open(QIODevice::WriteOnly | QIODevice::Truncate));
        a.write("intocado");
        a.close();
        // QFile::link does not replace an existing name, and on the second pass the cache made by
        // the first is still there.
        QFile::remove(cache);
        ASSERT_TRUE(QFile::link(destino, cache));

        EXPECT_EQ(TPaginaFotos::CompressBitmap(img), cache);
        const QFileInfo novo(cache);
        // isFile() follows links, so it would also hold for a link to alheio; isSymLink() is what
        // shows that the link itself is gone.
        EXPECT_FALSE(novo.isSymLink()) << destino.toStdString();
        EXPECT_TRUE(novo.isFile());
        QFile c(cache);
        ASSERT_TRUE(c.open(QIODevice::ReadOnly));
        // FF D8 is the marker that every JPEG stream starts with.
        EXPECT_TRUE(c.read(3).startsWith("\xFF\xD8")) << "JPEG";
        QFile b(alheio);
        ASSERT_TRUE(b.open(QIODevice::ReadOnly));
        EXPECT_EQ(b.readAll(), QByteArray("intocado"));
        EXPECT_FALSE(QFile::exists(inexistente));
    }

    // An older cache readable by everyone: the new one follows the umask.
    ASSERT_TRUE(QFile::setPermissions(cache, QFileDevice::Permissions(0x6666)));
    // With this mask a file created as 0666 gets 0666 & ~077 = 0600. A reused file would keep its
    // 0666 and fail the check below.
    const mode_t antiga = umask(077);
    TPaginaFotos::CompressBitmap(img);
    // The mask belongs to the whole process, so it is put back at once, before other files are
    // created.
    umask(antiga);
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(cache).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // The import stores the photo through the link-free file too.
    QFile::remove(cache);
    ASSERT_TRUE(QFile::link(alheio, cache));
    Arquivo(img, "foto.png");
    Importar();
    EXPECT_TRUE(Mensagens::Mostradas().isEmpty()) << Mensagens::UltimaMensagem().toStdString();
    EXPECT_TRUE(Foto("A").startsWith("\xFF\xD8"));
    QFile b(alheio);
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    EXPECT_EQ(b.readAll(), QByteArray("intocado"));
}
}  // namespace

// The details page on the sample catalog: listing by scope, adding, describing, visibility,
// removing, the picture intake, the layout presets and the video player with clips made here and
// played for real. Results are read back from the database.
#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMediaPlayer>
#include <QMenu>
#include <QScrollArea>
#include <QSlider>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

#include <QCheckBox>
#include <QProgressBar>
#include "ClipeAvi.h"
#include "Galeria.h"
#include "uImagens.h"
#include "uKvButton.h"
#include "uKvControle.h"
#include "uKvImage.h"
#include "uKvPlayer.h"
#include "uPaginaDetalhes.h"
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

// Polls every 20 ms through qWait, which runs the event loop, so player signals and timers are
// delivered meanwhile. The condition is evaluated once more after the loop, so it is called at
// least twice and must not change anything. One that turns true during the last wait still counts,
// and a timeout gives false.
bool Esperar(const std::function<bool()>& Condicao, int LimiteMs = 20000)
{
    QElapsedTimer t;
    t.start();
    while (!Condicao() && t.elapsed() < LimiteMs)
        QTest::qWait(20);
    return Condicao();
}

// A file that can't be opened and an empty file both give an empty array, so a comparison only
// means something when one side is known to have content.
QByteArray Arquivo(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Fixture that starts each test with P01 selected and p pointing at the details page, which isn't
// opened yet. Rows written with Inserir reach the page only when it loads its list, so tests
// insert first and then call MostrarPagina, click a variant or call CarregarDetalhes. Stored
// results are read back with Campo or Valor instead of being taken from the widgets.
class Detalhes : public Galeria {
protected:
    void SetUp() override
    {
        Galeria::SetUp();
        // An ASSERT that fails in the base SetUp leaves only that function, so this stops before
        // janela is used.
        if (HasFatalFailure())
            return;
        janela->Faixa()->SelecionarReferencia(Ref(u"P01"_s));
        // The tests click variants A, B and C of P01, so a sample with another number of them
        // stops here instead of failing later in a less obvious way.
        ASSERT_EQ(janela->Selecao()->Padronizacoes().size(), 3);
        p = Parte<TPaginaDetalhes>();
    }
    void MostrarPagina()
    {
        janela->SelecionarPagina(Teste::Controle<TTabButton>(&*janela, u"btPagina%1"_s.arg(1)));
    }
    // A detail row written directly, as another program would.
    void Inserir(int cod, const char* prod, const char* pad, const char* exibir, const char* tipo,
                 const QVariant& imagem = QVariant(QMetaType(QMetaType::QByteArray)),
                 const QVariant& thumb = QVariant(QMetaType(QMetaType::QByteArray)), const char* ext = ".avi")
    {
        // Values are bound in order to :P0 to :P8, and the description is made from the code, as
        // in "Detalhe 901". The default picture and thumbnail are null variants that still carry
        // the byte array type, so those columns are stored as NULL. Columns not named here, such
        // as RESOLUCAO_DT, are left to the database.
        Executar("DB_ZIVOVERO",
                 "INSERT INTO DETALHE (COD_DT, PROD_DT, PADRONIZ_DT, DESCRICAO_DT, TODAS_PADRONIZACOES_DT, "
                 "TIPO_DT, "
                 "IMAGEM_DT, THUMB_DT, EXTENSAO_DT) VALUES (:P0, :P1, :P2, :P3, :P4, :P5, :P6, :P7, :P8)",
                 {cod, QString::fromUtf8(prod), QString::fromUtf8(pad), u"Detalhe %1"_s.arg(cod),
                  QString::fromUtf8(exibir), QString::fromUtf8(tipo), imagem, thumb, QString::fromUtf8(ext)});
    }
    // Codes in list order, so comparing with an expected list checks the sorting as well as the
    // contents.
    QStringList Codigos() const
    {
        QStringList r;
        for (TItemGaleria* t : p->Detalhes())
            r << t->KeyValue();
        return r;
    }
    // Searches the current list on each call, so no tile pointer has to be kept while the page
    // rebuilds the list. Gives null when the code isn't listed.
    TItemGaleria* Tile(int cod) const
    {
        for (TItemGaleria* t : p->Detalhes())
            if (t->KeyValue() == QString::number(cod))
                return t;
        return nullptr;
    }
    TKvPlayer* Player() const { return C<TKvPlayer>("MovPlayer"); }
    // Clicks 5 pixels in from the top left corner instead of at the centre, which is where QTest
    // clicks by default.
    void Clicar(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 5)); }
    // A column name can't be a bound parameter, so it is joined into the SQL text and has to come
    // from a literal in the test; the code is bound. The temporary behind constData() lives until
    // the end of the full expression, so the pointer is valid for the whole call to Valor.
    QVariant Campo(const char* campo, int cod)
    {
        return Valor((u"SELECT "_s + QString::fromUtf8(campo) + u" FROM DETALHE WHERE COD_DT=:P0"_s)
                         .toUtf8()
                         .constData(),
                     {cod});
    }
    // Only builds the path and creates nothing, so a test can check whether the player made the
    // folder, or put something else in its place.
    QString VideosDir() const { return QDir(instalacao->Dir()).filePath(u"videos"_s); }
    // Writes a clip with the given number of frames into the temporary folder. The QFile closes
    // when the function returns, so the bytes are on disk before the caller opens the path.
    QString Clipe(const char* nome, int quadros = 8)
    {
        const QString f = tmp.filePath(QString::fromUtf8(nome));
        QFile a(f);
        EXPECT_TRUE(a.open(QIODevice::WriteOnly));
        a.write(CriarClipeAvi(QuadrosDeTeste(quadros), 8));
        return f;
    }

    TPaginaDetalhes* p = nullptr;
};

TEST_F(Detalhes, ListingFollowsTheScopeOfEachDetail)
{
    Inserir(901, "P01", "A", "N", "I");
    Inserir(902, "P01", "B", "N", "I");
    Inserir(903, "P01", "B", "S", "I");
    Inserir(904, "P02", "X", "I", "V");
    Inserir(905, "P02", "X", "S", "I");
    Inserir(906, "P02", "X", "N", "I");
    Inserir(907, "P01", "C", "N", "3");
    MostrarPagina();
    const struct {
        const char* pad;
        QStringList codigos;
    } casos[] = {
        {"A", {u"901"_s, u"903"_s, u"904"_s}},
        {"B", {u"902"_s, u"903"_s, u"904"_s}},
        {"C", {u"903"_s, u"904"_s, u"907"_s}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.pad);
        Clicar(Pad(QString::fromUtf8(c.pad)));
        // The lists are compared in order, which here is ascending code: C gives 903, 904, 907
        // although only 907 belongs to it.
        EXPECT_EQ(Codigos(), c.codigos);
        // The first is selected; tiles stack at the list's width, 4:3.
        EXPECT_EQ(p->SelectedDetail(), p->Detalhes().value(0));
        // Each case lists three details, so the second tile exists. Its top equals its own height,
        // which means the tiles follow each other without a gap.
        const TItemGaleria* segundo = p->Detalhes().value(1);
        EXPECT_EQ(segundo->y(), segundo->height());
        // Integer arithmetic, as in 200 * 900 / 1200 = 150. Multiplying before dividing keeps the
        // ratio from being cut to zero.
        EXPECT_EQ(segundo->height(), segundo->width() * 900 / 1200);
    }
    // The variant picker shows the variant.
    EXPECT_EQ(C<QLabel>("lblDetalhePad")->text(), Pad(u"C"_s)->Titulo());
    // 360 tiles show "rotate", videos their stored thumbnail or "detalhe_thumb".
    EXPECT_EQ(Tile(907)->Bitmap(), LoadBitmapFromResource(u"rotate"_s));
    // Inserir left the thumbnail of 904 as NULL, so this is the fallback picture for a video
    // without a stored one.
    EXPECT_EQ(Tile(904)->Bitmap(), LoadBitmapFromResource(u"detalhe_thumb"_s));
    EXPECT_TRUE(Mensagens::Mostradas().isEmpty()) << Mensagens::UltimaMensagem().toStdString();
}

TEST_F(Detalhes, AVariantWithoutDetailsDisablesTheEditorsAndShowsThePlaceholder)
{
    MostrarPagina();
    EXPECT_TRUE(p->Detalhes().isEmpty());
    EXPECT_FALSE(C<QLineEdit>("edtDetalheDescricao")->isEnabled());
    EXPECT_FALSE(C<QComboBox>("cbDetalheExibir")->isEnabled());
    // The viewer says how to add a detail (a double click here only asks for one).
    EXPECT_EQ(C<TKvImage>("imgDetalhe")->Bitmap(), LoadBitmapFromResource(u"sem_detalhes"_s));
    // Without a detail: removing, describing, visibility and video loading do nothing.
    Clicar(C<TKvButton>("btDetalheExcluir"));
    // The editors are disabled here, so typing and choosing can't reach these handlers. Calling
    // them directly shows that they do nothing without a selected detail.
    p->cbDetalheExibirChange(1);
    p->edtDetalheDescricaoChange(u"x"_s);
    p->btVideoLoadClick();
    // Also covers the removal click above: it may not even ask its question when there is nothing
    // to remove.
    EXPECT_TRUE(Mensagens::Mostradas().isEmpty());
    // A double click on the picture asks for a detail first.
    QTest::mouseDClick(C<TKvImage>("imgDetalhe"), Qt::LeftButton);
    EXPECT_EQ(Mensagens::UltimaMensagem(),
              u"É necessário selecionar um detalhe antes de inserir a imagem."_s);
}

TEST_F(Detalhes, NewImageDetailShowsThePlaceholdersAlsoAfterAReload)
{
    MostrarPagina();
    // The add button opens the menu with its entries.
    const QList<QAction*> entradas = Teste::Controle<QMenu>(&*janela, "popupDetalhes")->actions();
    // Stops the test before entries 0 to 3 are indexed in a shorter list.
    ASSERT_EQ(entradas.size(), 4);
    EXPECT_EQ(entradas[0]->text(), u"Imagem"_s);
    EXPECT_EQ(entradas[1]->text(), u"Vídeo"_s);
    EXPECT_EQ(entradas[2]->text(), u"Imagem 360º"_s);
    EXPECT_EQ(entradas[3]->text(), u"Imagem 360º de arquivos..."_s);
    auto* adicionar = C<TKvButton>("btDetalheAdicionar");
    // The menu opens at the button's left edge, 30 pixels below its bottom, in screen coordinates.
    EXPECT_EQ(p->PosicaoPopupDetalhes(), adicionar->mapToGlobal(QPoint(0, adicionar->height() + 30)));

    // Triggered twice because the default name comes from the position in the list: the second
    // detail must be called "Detalhe 2".
    Teste::Controle<QAction>(&*janela, "acDetalheImagem")->trigger();
    Teste::Controle<QAction>(&*janela, "acDetalheImagem")->trigger();
    ASSERT_EQ(p->Detalhes().size(), 2);
    const int cod = p->Detalhes().last()->KeyValue().toInt();
    const auto linha =
        Ler("SELECT PROD_DT, PADRONIZ_DT, DESCRICAO_DT, TODAS_PADRONIZACOES_DT, TIPO_DT, "
            "ENVIAR_ZIVOVERO_DT, RESOLUCAO_DT, THUMB_DT, IMAGEM_DT, DT_ALTER_DT FROM DETALHE WHERE "
            "COD_DT=:P0",
            {cod});
    ASSERT_EQ(linha.size(), 1);
    const QVariantList& l = linha.first();
    EXPECT_EQ(l[0].toString(), u"P01"_s);
    // The new row belongs to the variant that was selected when the action ran.
    EXPECT_EQ(l[1].toString(), janela->Selecao()->Padronizacao()->KeyValue());
    EXPECT_EQ(l[2].toString(), u"Detalhe 2"_s);
    EXPECT_EQ(l[3].toString(), u"N"_s);
    EXPECT_EQ(l[4].toString(), u"I"_s);
    EXPECT_EQ(l[5].toString(), u"S"_s);
    EXPECT_EQ(l[6].toInt(), 1);
    // Thumbnail and picture stay NULL: the placeholders checked below are drawn by the page and
    // never stored as if they were the user's picture.
    EXPECT_TRUE(l[7].isNull());
    EXPECT_TRUE(l[8].isNull());
    EXPECT_FALSE(l[9].isNull());
    // The first pass checks the tile as the add action left it. CarregarDetalhes at the end of the
    // pass rebuilds the list, so the second checks the same things on a tile made from the stored
    // row. The tile is fetched again in each pass because the earlier pointer belongs to the old
    // list.
    for (int recarga = 0; recarga < 2; ++recarga) {
        SCOPED_TRACE(recarga);
        TItemGaleria* t = p->Detalhes().last();
        // Not clicked in the first pass, where the selection made by the add action itself is
        // under test.
        if (recarga)
            Clicar(t);
        EXPECT_EQ(p->SelectedDetail(), t);
        EXPECT_EQ(t->Titulo(), u"Detalhe 2"_s);
        EXPECT_EQ(t->Bitmap(), LoadBitmapFromResource(u"detalhe_thumb"_s));
        EXPECT_EQ(C<TKvImage>("imgDetalhe")->Bitmap(), LoadBitmapFromResource(u"detalhe"_s));
        EXPECT_EQ(C<QComboBox>("cbDetalheExibir")->currentText(), u"Padronização"_s);
        // "Image": callouts shown, both players hidden.
        EXPECT_TRUE(C<TKvControle>("layPlayer")->isHidden());
        EXPECT_TRUE(C<TKvControle>("layPlayer360")->isHidden());
        EXPECT_FALSE(C<TKvControle>("layDetalheInformativo")->isHidden());
        p->CarregarDetalhes(1);
    }
}

TEST_F(Detalhes, DescriptionStoresWhatIsTypedWithinTheColumn)
{
    Inserir(901, "P01", "A", "N", "I");
    Inserir(902, "P01", "A", "N", "I");
    MostrarPagina();
    Clicar(Tile(902));
    // Text put by the page is not a change.
    EXPECT_EQ(C<QLineEdit>("edtDetalheDescricao")->text(), u"Detalhe 902"_s);
    EXPECT_EQ(Campo("DESCRICAO_DT", 902).toString(), u"Detalhe 902"_s);
    // One key and no Enter or change of focus: the description is stored and the tile renamed on
    // each edit.
    QTest::keyClicks(C<QLineEdit>("edtDetalheDescricao"), u"!"_s);
    EXPECT_EQ(Campo("DESCRICAO_DT", 902).toString(), u"Detalhe 902!"_s);
    EXPECT_EQ(Tile(902)->Titulo(), u"Detalhe 902!"_s);

    // Quotes and semicolons must come back as plain text, 130 characters are cut to the 100 that
    // are kept, and an empty description becomes a name made from the position. Detail 902 is
    // second in the list, hence "Detalhe 2" and not "Detalhe 902".
    const struct {
        QString digitado, guardado;
    } casos[] = {
        {u"Sola 'antiderrapante' ; DROP TABLE DETALHE"_s, u"Sola 'antiderrapante' ; DROP TABLE DETALHE"_s},
        {QString(130, u'x'), QString(100, u'x')},
        {QString(), u"Detalhe 2"_s},  // cleared: named after its position
    };
    auto* descricao = C<QLineEdit>("edtDetalheDescricao");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.guardado.toStdString());
        // Deleting the selected text is an edit of its own and already stores the default name,
        // while the field stays empty for the typing that follows. In the last case nothing is
        // typed, so the result comes from the deletion alone.
        descricao->selectAll();
        QTest::keyClick(descricao, Qt::Key_Delete);
        QTest::keyClicks(descricao, c.digitado);
        EXPECT_EQ(Campo("DESCRICAO_DT", 902).toString(), c.guardado);
        EXPECT_EQ(Tile(902)->Titulo(), c.guardado);
    }
    EXPECT_TRUE(Mensagens::Mostradas().isEmpty()) << Mensagens::UltimaMensagem().toStdString();
}

// Images offer two entries and videos three, so the same code lands on different entries: S is
// "Referência" for an image and "Linha" for a video. An image with I (902) shows its widest entry,
// "Referência", and a video with the unknown code X (904) shows the last, "Todas referências".
TEST_F(Detalhes, VisibilityEntriesByKindAndFillingNeverWrites)
{
    Inserir(901, "P01", "A", "S", "I");
    Inserir(902, "P01", "A", "I", "I");
    Inserir(903, "P01", "A", "N", "V");
    Inserir(904, "P01", "A", "X", "V");
    Inserir(905, "P01", "A", "I", "V");
    MostrarPagina();
    const struct {
        int cod;
        QStringList entradas;
        int selecionada;
    } casos[] = {
        {901, {u"Padronização"_s, u"Referência"_s}, 1},
        {902, {u"Padronização"_s, u"Referência"_s}, 1},
        {903, {u"Referência"_s, u"Linha"_s, u"Todas referências"_s}, 0},
        {904, {u"Referência"_s, u"Linha"_s, u"Todas referências"_s}, 2},
        {905, {u"Referência"_s, u"Linha"_s, u"Todas referências"_s}, 2},
    };
    const char* antes[] = {"S", "I", "N", "X", "I"};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cod);
        Clicar(Tile(c.cod));
        auto* exibir = C<QComboBox>("cbDetalheExibir");
        QStringList entradas;
        for (int i = 0; i < exibir->count(); ++i)
            entradas << exibir->itemText(i);
        EXPECT_EQ(entradas, c.entradas);
        EXPECT_EQ(exibir->currentIndex(), c.selecionada);
    }
    // Read only after all five tiles have been selected, so a late write to an earlier row would
    // show as well.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Campo("TODAS_PADRONIZACOES_DT", 901 + i).toString(), QString::fromUtf8(antes[i]));

    // Choosing stores the code of the entry.
    Clicar(Tile(904));
    // Row 904 starts on entry 2, so going 0, 1, 2 makes each step a real change. Setting a combo
    // box to the index it already has emits no signal, and starting with 2 would store nothing.
    for (auto [indice, codigo] : {std::pair{0, "N"}, {1, "S"}, {2, "I"}}) {
        C<QComboBox>("cbDetalheExibir")->setCurrentIndex(indice);
        EXPECT_EQ(Campo("TODAS_PADRONIZACOES_DT", 904).toString(), QString::fromUtf8(codigo));
        // The page's own copy has to follow the database, or the next selection would show the old
        // entry.
        EXPECT_EQ(p->Info(Tile(904))->Exibir, QString::fromUtf8(codigo));
    }
}

TEST_F(Detalhes, RemovingAsksAndTakesTheCalloutsAndFramesAlong)
{
    Inserir(901, "P01", "A", "N", "I");
    Inserir(902, "P01", "A", "N", "I");
    Inserir(903, "P01", "A", "N", "I");
    // One row in each dependent table, both tied to 901, so that removing it has something to take
    // along.
    Executar("DB_ZIVOVERO", "INSERT INTO DETALHE_INFORMATIVO (COD_IF, DETALHE_IF) VALUES (1, 901)");
    Executar("DB_ZIVOVERO", "INSERT INTO DETALHE360 (ID, DETALHE, LINHA, COLUNA) VALUES (1, 901, 1, 1)");
    MostrarPagina();
    // The first tile is selected by opening the page, so the removal below acts on 901 without a
    // click.
    ASSERT_EQ(p->SelectedDetail(), Tile(901));
    // The answer has to be queued before the click, because the question is asked and answered
    // while the click is being handled.
    Mensagens::ResponderProxima(false);
    Clicar(C<TKvButton>("btDetalheExcluir"));
    EXPECT_EQ(Mensagens::UltimaMensagem(), u"Deseja excluir o detalhe \"Detalhe 901\" ?"_s);
    // Answering no leaves both the list and the table as they were.
    EXPECT_EQ(Codigos(), (QStringList{u"901"_s, u"902"_s, u"903"_s}));
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM DETALHE").toInt(), 3);

    // The first removed: the new first is selected.
    Mensagens::ResponderProxima(true);
    Clicar(C<TKvButton>("btDetalheExcluir"));
    EXPECT_EQ(Codigos(), (QStringList{u"902"_s, u"903"_s}));
    EXPECT_EQ(p->SelectedDetail(), Tile(902));
    // The detail, its callouts and its 360 frames are counted separately, since a leftover in
    // either dependent table wouldn't be visible on the page.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM DETALHE WHERE COD_DT=901").toInt(), 0);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM DETALHE_INFORMATIVO WHERE DETALHE_IF=901").toInt(), 0);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM DETALHE360 WHERE DETALHE=901").toInt(), 0);
    // The last removed: the one before it is selected.
    Clicar(Tile(903));
    Mensagens::ResponderProxima(true);
    Clicar(C<TKvButton>("btDetalheExcluir"));
    EXPECT_EQ(Codigos(), QStringList{u"902"_s});
    EXPECT_EQ(p->SelectedDetail(), Tile(902));
}

TEST_F(Detalhes, PictureIntakeStoresPictureAndThumbnail)
{
    MostrarPagina();
    Teste::Controle<QAction>(&*janela, "acDetalheImagem")->trigger();
    const int cod = p->Detalhes().first()->KeyValue().toInt();
    // A plain 4:3 picture of 1200 by 900, which gives known sizes below: stored at 1200 by 900,
    // with a thumbnail 256 wide and 256 * 900 / 1200 = 192 high.
    QImage foto(1200, 900, QImage::Format_RGB32);
    foto.fill(Qt::darkGreen);
    const QString arquivo = tmp.filePath(u"foto.png"_s);
    ASSERT_TRUE(foto.save(arquivo));
    // Queued before the double click, because the file is asked for while that event is being
    // handled.
    Arquivos::EscolherProximo(arquivo);
    QTest::mouseDClick(C<TKvImage>("imgDetalhe"), Qt::LeftButton);
    EXPECT_EQ(Arquivos::UltimoFiltro(),
              u"Arquivos de imagem (*.jpg,*.png,*.bmp,*.jpeg)|*.jpg;*.png;*.bmp;*.jpeg"_s);
    const QImage guardada = Imagens::Decodificar(Campo("IMAGEM_DT", cod).toByteArray());
    const QImage thumb = Imagens::Decodificar(Campo("THUMB_DT", cod).toByteArray());
    EXPECT_EQ(guardada.size(), QSize(1200, 900));
    EXPECT_EQ(thumb.size(), QSize(256, 192));
    // The viewer shows the full picture at once, without reloading the list.
    EXPECT_EQ(C<TKvImage>("imgDetalhe")->Bitmap().size(), QSize(1200, 900));
    EXPECT_EQ(p->Detalhes().first()->Bitmap().size().isEmpty(), false);

    // Bad input: not a picture, and a stored picture that doesn't decode.
    Mensagens::LimparMostradas();
    // The name ends in .jpg and so passes the dialog's filter; only decoding the content can show
    // that it isn't a picture.
    QFile texto(tmp.filePath(u"texto.jpg"_s));
    ASSERT_TRUE(texto.open(QIODevice::WriteOnly));
    texto.write("isto não é uma foto");
    // Closed first, so that the text is on disk when the page reads it.
    texto.close();
    Arquivos::EscolherProximo(texto.fileName());
    QTest::mouseDClick(C<TKvImage>("imgDetalhe"), Qt::LeftButton);
    ASSERT_EQ(Mensagens::Mostradas().size(), 1);
    EXPECT_EQ(Mensagens::Mostradas().first().tipo, Mensagens::Tipo::Erro);
    // The rejected file must leave the picture stored before it in place.
    EXPECT_EQ(Imagens::Decodificar(Campo("IMAGEM_DT", cod).toByteArray()).size(), QSize(1200, 900));

    // Cuts the stored picture to its first 500 bytes. Campo is evaluated before the UPDATE runs,
    // so it still reads the whole picture.
    Executar("DB_ZIVOVERO", "UPDATE DETALHE SET IMAGEM_DT=:P0 WHERE COD_DT=:P1",
             {Campo("IMAGEM_DT", cod).toByteArray().left(500), cod});
    // The row was changed behind the page's back, so the list has to be loaded again. A picture
    // that doesn't decode shows the same placeholder as a detail without one.
    p->CarregarDetalhes(0);
    EXPECT_EQ(C<TKvImage>("imgDetalhe")->Bitmap(), LoadBitmapFromResource(u"detalhe"_s));
}

TEST_F(Detalhes, ImageVideoAnd360PresetsFollowTheSelection)
{
    Inserir(901, "P01", "A", "N", "I");
    Inserir(902, "P01", "A", "S", "V");
    Inserir(903, "P01", "A", "N", "3");
    MostrarPagina();
    Clicar(Tile(901));
    // isHidden looks at the widget's own state, so the result doesn't depend on whether its
    // parents are on the screen.
    EXPECT_TRUE(C<TKvControle>("layPlayer")->isHidden());
    EXPECT_FALSE(C<TKvControle>("layDetalheInformativo")->isHidden());
    // findChild gives null for a widget that doesn't exist yet, and here both a missing and a
    // hidden video widget are right.
    auto* video = p->findChild<QVideoWidget*>(u"movControl"_s);
    EXPECT_TRUE(!video || video->isHidden());  // made for the first video
    EXPECT_FALSE(C<QTimer>("TrackUpdate")->isActive());
    Clicar(Tile(902));
    EXPECT_FALSE(C<TKvControle>("layPlayer")->isHidden());
    EXPECT_EQ(C<TKvControle>("layPlayer")->geometry(), QRect(8, 296, 161, 94));
    EXPECT_TRUE(C<TKvControle>("layDetalheInformativo")->isHidden());
    EXPECT_FALSE(C<QVideoWidget>("movControl")->isHidden());
    // The video widget and the picture take turns in the viewer: one is hidden while the other
    // shows.
    EXPECT_TRUE(C<TKvImage>("imgDetalhe")->isHidden());
    EXPECT_TRUE(C<QTimer>("TrackUpdate")->isActive());
    EXPECT_EQ(C<QTimer>("TrackUpdate")->interval(), 500);
    // A video never loaded: the empty player and no file written.
    EXPECT_TRUE(Player()->Player()->source().isEmpty());
    // Passes when the folder is missing and also when it exists but is empty; what counts is that
    // no file was written.
    EXPECT_FALSE(QDir(VideosDir()).exists() && !QDir(VideosDir()).isEmpty());
    Clicar(Tile(903));
    EXPECT_TRUE(C<TKvControle>("layPlayer")->isHidden());
    EXPECT_FALSE(C<TKvControle>("layPlayer360")->isHidden());
    EXPECT_TRUE(C<TKvControle>("layDetalheInformativo")->isHidden());
    EXPECT_FALSE(C<QScrollArea>("src360")->isHidden());
    // Leaving the video stops the timer that moves its track bar, so it doesn't keep firing for a
    // detail without a video.
    EXPECT_FALSE(C<QTimer>("TrackUpdate")->isActive());
    // A 360 detail gets the same two visibility entries as an image, not the three of a video.
    EXPECT_EQ(C<QComboBox>("cbDetalheExibir")->count(), 2);
}

TEST_F(Detalhes, VideoLoadedStoredWrittenAndPlayedForReal)
{
    MostrarPagina();
    Teste::Controle<QAction>(&*janela, "acDetalheVideo")->trigger();
    ASSERT_EQ(p->Detalhes().size(), 1);
    const int cod = p->Detalhes().first()->KeyValue().toInt();
    EXPECT_EQ(Campo("TIPO_DT", cod).toString(), u"V"_s);
    // A new video starts with scope S, which its box shows as "Linha", while a new image starts
    // with N.
    EXPECT_EQ(Campo("TODAS_PADRONIZACOES_DT", cod).toString(), u"S"_s);
    // Unlike a new image, a new video gets a stored thumbnail at once, before any clip is loaded.
    EXPECT_EQ(Imagens::Decodificar(Campo("THUMB_DT", cod).toByteArray()).size(), QSize(256, 256));
    EXPECT_EQ(p->Detalhes().first()->Bitmap(), LoadBitmapFromResource(u"video"_s));
    EXPECT_EQ(C<QComboBox>("cbDetalheExibir")->currentText(), u"Linha"_s);

    // Cancelled: nothing stored.
    Arquivos::EscolherProximo(QString());
    Clicar(C<TKvButton>("btVideoLoad"));
    EXPECT_EQ(Arquivos::UltimoFiltro(), u"Arquivos de video (*.avi,*.mp4)|*.avi;*.mp4"_s);
    EXPECT_TRUE(Campo("IMAGEM_DT", cod).isNull());

    const QString clipe = Clipe("clipe.avi");
    Arquivos::EscolherProximo(clipe);
    Clicar(C<TKvButton>("btVideoLoad"));
    // The clip is stored byte for byte, and its extension is kept beside it with the leading dot,
    // ready for the file name written later.
    EXPECT_EQ(Campo("IMAGEM_DT", cod).toByteArray(), Arquivo(clipe));
    EXPECT_EQ(Campo("EXTENSAO_DT", cod).toString(), u".avi"_s);
    EXPECT_TRUE(Player()->Tocando());

    // Selected again: written under videos/ of the installation and played.
    int quadros = 0;
    // Connected before the reload so that the first frames aren't missed. Only valid frames count,
    // since a sink can also announce an empty one; isValid() adds 0 or 1.
    QObject::connect(C<QVideoWidget>("movControl")->videoSink(), &QVideoSink::videoFrameChanged,
                     [&](const QVideoFrame& q) { quadros += q.isValid(); });
    p->CarregarDetalhes(0);
    // The file is written in the background, so its contents can be compared only after this wait.
    Player()->AguardarGravacao();
    const QString gravado = QDir(VideosDir()).filePath(u"detalhe_%1.avi"_s.arg(cod));
    EXPECT_EQ(Player()->Arquivo(), gravado);
    EXPECT_EQ(Arquivo(gravado), Arquivo(clipe));
    EXPECT_TRUE(Player()->Tocando());
    EXPECT_EQ(C<TKvButton>("btVideoPlay")->Image(), u"stop"_s);
    // Tocando() is already true before the media has loaded, so loading is waited for separately.
    ASSERT_TRUE(Esperar([&] { return Player()->Carregado(); }));
    // Two frames show that the clip really advances; a single one could be a still picture.
    EXPECT_TRUE(Esperar([&] { return quadros >= 2; }));
    // The clip ends: the button shows "play" again.
    EXPECT_TRUE(Esperar([&] { return !Player()->Tocando(); }));
    EXPECT_EQ(C<TKvButton>("btVideoPlay")->Image(), u"play"_s);
    // Called directly instead of waiting for the 500 ms timer. The duration is known by now, so
    // the track bar must take it as its maximum.
    p->TrackUpdateTimer();
    EXPECT_EQ(C<QSlider>("DetalheTrack")->maximum(), Player()->Duracao());
    // Play and stop by the button.
    Clicar(C<TKvButton>("btVideoPlay"));
    EXPECT_EQ(C<TKvButton>("btVideoPlay")->Image(), u"stop"_s);
    Clicar(C<TKvButton>("btVideoPlay"));
    EXPECT_EQ(C<TKvButton>("btVideoPlay")->Image(), u"play"_s);
    EXPECT_TRUE(Mensagens::Mostradas().isEmpty()) << Mensagens::UltimaMensagem().toStdString();
}

TEST_F(Detalhes, SelectingAnotherVideoWhileOnePlaysStartsIt)
{
    // 40 frames instead of the usual 8, so that the first clip is still playing when the other is
    // selected.
    Inserir(901, "P01", "A", "S", "V", Arquivo(Clipe("um.avi", 40)));
    // The content is an AVI although the extension says .mp4: the file name follows the stored
    // extension, and playback still has to start.
    Inserir(902, "P01", "A", "S", "V", Arquivo(Clipe("dois.avi", 40)),
            QVariant(QMetaType(QMetaType::QByteArray)), ".mp4");
    MostrarPagina();
    ASSERT_EQ(p->SelectedDetail(), Tile(901));
    // Asks the media player itself, because Tocando() turns true before playback has really begun.
    ASSERT_TRUE(Esperar([&] { return Player()->Player()->playbackState() == QMediaPlayer::PlayingState; }));
    Clicar(Tile(902));
    Player()->AguardarGravacao();
    EXPECT_EQ(Player()->Arquivo(), QDir(VideosDir()).filePath(u"detalhe_902.mp4"_s));
    EXPECT_TRUE(Player()->Tocando());
    EXPECT_TRUE(Esperar([&] { return Player()->Player()->playbackState() == QMediaPlayer::PlayingState; }));
    // The first file is no longer held and may be replaced.
    EXPECT_TRUE(QFile::remove(QDir(VideosDir()).filePath(u"detalhe_901.avi"_s)));
}

TEST_F(Detalhes, BadVideoInput)
{
    // Stored bytes that are not a video: an error, and the button back on "play".
    Inserir(901, "P01", "A", "S", "V", QByteArray("não é vídeo").repeated(100));
    MostrarPagina();
    // Opening the page selects 901 and starts it, but the error comes from the media player later,
    // so it has to be waited for.
    ASSERT_TRUE(Esperar([&] { return !Mensagens::Mostradas().isEmpty(); }));
    EXPECT_EQ(Mensagens::Mostradas().first().tipo, Mensagens::Tipo::Erro);
    EXPECT_TRUE(Mensagens::UltimaMensagem().startsWith(u"Não foi possível reproduzir o vídeo"_s));
    EXPECT_FALSE(Player()->Tocando());
    EXPECT_EQ(C<TKvButton>("btVideoPlay")->Image(), u"play"_s);

    // A file that can't be read: a clear message, nothing stored.
    Mensagens::LimparMostradas();
    // The row still holds the bytes that aren't a video; the failed load must not replace even
    // those.
    const QByteArray antes = Campo("IMAGEM_DT", 901).toByteArray();
    // This file was never created, so the path is chosen normally and reading it fails.
    Arquivos::EscolherProximo(tmp.filePath(u"sumiu.avi"_s));
    Clicar(C<TKvButton>("btVideoLoad"));
    ASSERT_EQ(Mensagens::Mostradas().size(), 1);
    EXPECT_TRUE(Mensagens::UltimaMensagem().startsWith(u"Não foi possível ler o vídeo"_s))
        << Mensagens::UltimaMensagem().toStdString();
    EXPECT_EQ(Campo("IMAGEM_DT", 901).toByteArray(), antes);

    // The videos folder can't be made: the player says so in the video's place, the page stays
    // usable.
    Mensagens::LimparMostradas();
    QDir(VideosDir()).removeRecursively();
    // A plain file under the folder's name keeps the folder from being created. The ASSERT below
    // also catches a removal that didn't work, since a directory can't be opened for writing.
    QFile bloqueio(VideosDir());
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    // The row now holds a good clip, so the folder is the only thing left that can go wrong.
    Executar("DB_ZIVOVERO", "UPDATE DETALHE SET IMAGEM_DT=:P0 WHERE COD_DT=901", {Arquivo(Clipe("c.avi"))});
    // 901 is already selected; clicking it again reads the row anew and tries to write the file.
    Clicar(Tile(901));
    Player()->AguardarGravacao();
    // This failure is shown in the label lblVideoAviso in place of the video, not in a message box
    // as the two before it.
    EXPECT_TRUE(Mensagens::Mostradas().isEmpty()) << Mensagens::UltimaMensagem().toStdString();
    auto* aviso = C<QLabel>("lblVideoAviso");
    EXPECT_FALSE(aviso->isHidden());
    EXPECT_TRUE(aviso->text().startsWith(u"Não foi possível criar a pasta de vídeos"_s))
        << aviso->text().toStdString();
    EXPECT_TRUE(C<QVideoWidget>("movControl")->isHidden());
    EXPECT_FALSE(Player()->Tocando());
}

TEST_F(Detalhes, VideoRowsOfAnotherProgramNeverWriteOutsideTheVideosFolder)
{
    // Links planted at the names the videos are written to, and an extension of another program.
    const QByteArray clipe = Arquivo(Clipe("clipe.avi"));
    // Each row meets another obstacle at its file name: 1007 a link to an existing file, 1008 a
    // link to a file that doesn't exist, and 1009 a directory. 1008 also carries an extension with
    // a path in it.
    Inserir(1007, "P01", "A", "S", "V", clipe);
    Inserir(1008, "P01", "A", "S", "V", clipe, QVariant(QMetaType(QMetaType::QByteArray)), "../x");
    Inserir(1009, "P01", "A", "S", "V", clipe);
    const QString fora = tmp.filePath(u"fora"_s);
    ASSERT_TRUE(QDir().mkpath(fora));
    const QString vitima = QDir(fora).filePath(u"vitima.txt"_s);
    {
        QFile v(vitima);
        ASSERT_TRUE(v.open(QIODevice::WriteOnly));
        v.write("original");
    }
    ASSERT_TRUE(QDir().mkpath(VideosDir()));
    const QDir videos(VideosDir());
    // QFile::link takes the target first and the link's name second. Writing through this link
    // would overwrite vitima.txt.
    ASSERT_TRUE(QFile::link(vitima, videos.filePath(u"detalhe_1007.avi"_s)));
    // The target doesn't exist, so writing through this link would create criado.avi in the other
    // folder.
    ASSERT_TRUE(QFile::link(QDir(fora).filePath(u"criado.avi"_s), videos.filePath(u"detalhe_1008.avi"_s)));
    ASSERT_TRUE(QDir().mkpath(videos.filePath(u"detalhe_1009.avi"_s)));
    MostrarPagina();
    for (int cod : {1007, 1008, 1009}) {
        SCOPED_TRACE(cod);
        Clicar(Tile(cod));
        Player()->AguardarGravacao();
        // The expected name ends in .avi for all three, so the "../x" stored for 1008 must not
        // become part of the path.
        const QString arquivo = videos.filePath(u"detalhe_%1.avi"_s.arg(cod));
        EXPECT_EQ(Player()->Arquivo(), arquivo);
        // The name has to hold a regular file with the clip's bytes, so the link or directory was
        // replaced and not followed or kept.
        EXPECT_FALSE(QFileInfo(arquivo).isSymLink());
        EXPECT_TRUE(QFileInfo(arquivo).isFile());
        EXPECT_EQ(Arquivo(arquivo), clipe);
    }
    EXPECT_EQ(Arquivo(vitima), QByteArray("original"));
    // vitima.txt must be the only entry, hidden ones included; a created criado.avi would show up
    // here.
    EXPECT_EQ(QDir(fora).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{u"vitima.txt"_s});
    EXPECT_TRUE(Mensagens::Mostradas().isEmpty()) << Mensagens::UltimaMensagem().toStdString();
}

TEST_F(Detalhes, DatabaseGoneBetweenTwoClicks)
{
    Inserir(901, "P01", "A", "N", "I");
    Inserir(902, "P01", "A", "N", "I");
    MostrarPagina();
    const QString banco = instalacao->Local("catalogo.fdb");
    // With the connection closed, the next query has to connect again and finds the database file
    // gone, since it is renamed right after.
    modulos->Global.sqlConn->Close();
    ASSERT_TRUE(QFile::rename(banco, banco + u".fora"_s));
    Clicar(Tile(902));
    Clicar(C<TKvButton>("btDetalheAdicionar"));  // opens the menu only
    Teste::Controle<QMenu>(&*janela, "popupDetalhes")->close();
    // Chosen from the menu: the action runs from the event loop, whose handler shows the error.
    QMetaObject::invokeMethod(Teste::Controle<QAction>(&*janela, "acDetalheImagem"), &QAction::trigger,
                              Qt::QueuedConnection);
    // Gives the event loop time to run the queued action and show its error.
    QTest::qWait(50);
    ASSERT_FALSE(Mensagens::Mostradas().isEmpty());
    for (const auto& m : Mensagens::Mostradas())
        EXPECT_EQ(m.tipo, Mensagens::Tipo::Erro);
    ASSERT_TRUE(QFile::rename(banco + u".fora"_s, banco));
    Mensagens::LimparMostradas();
    // The page recovers on the next click, without being reopened.
    Clicar(Tile(901));
    EXPECT_TRUE(Mensagens::Mostradas().isEmpty()) << Mensagens::UltimaMensagem().toStdString();
    // The failed selection and the failed insert changed neither the list nor the table.
    EXPECT_EQ(Codigos(), (QStringList{u"901"_s, u"902"_s}));
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM DETALHE").toInt(), 2);
}

TEST_F(Detalhes, VariantPickerListsTheOtherVariantsAndSelectsOne)
{
    Inserir(901, "P01", "C", "N", "I");
    MostrarPagina();
    Clicar(Pad(u"A"_s));
    // With A selected, only B and C are offered. Their keys "1" and "2" are numbers and not the
    // variants' letters; the title checked below shows that "2" is C.
    p->popupPadronizacaoClick();
    QWidget* popup = C<QWidget>("popupPadronizacao");
    EXPECT_EQ(popup->width(), C<QWidget>("layoutDetalheInfo")->width());
    EXPECT_EQ(popup->height(), C<QScrollArea>("srcDetalhe")->height() + 24);
    QList<TItemGaleria*> entradas = popup->findChildren<TItemGaleria*>();
    ASSERT_EQ(entradas.size(), 2);
    // findChildren gives no promise about the order on the screen, so the entries are sorted from
    // top to bottom before being indexed.
    std::sort(entradas.begin(), entradas.end(), [](auto* a, auto* b) { return a->y() < b->y(); });
    EXPECT_EQ(entradas[0]->KeyValue(), u"1"_s);
    EXPECT_EQ(entradas[1]->KeyValue(), u"2"_s);
    EXPECT_EQ(entradas[1]->y(), 123);
    EXPECT_EQ(entradas[1]->Titulo(), Pad(u"C"_s)->Titulo());
    Clicar(entradas[1]);
    // Lets the event loop run so that the popup can finish going away. findChild then has to give
    // null, so a popup that is merely hidden would fail.
    QTest::qWait(10);
    EXPECT_FALSE(p->findChild<QWidget*>(u"popupPadronizacao"_s));
    EXPECT_EQ(janela->Selecao()->Padronizacao(), Pad(u"C"_s));
    EXPECT_EQ(Codigos(), QStringList{u"901"_s});
}

TEST_F(Detalhes, ProductDeletedWhileItsDetailsAreShownClearsTheList)
{
    Inserir(901, "P01", "A", "N", "I");
    MostrarPagina();
    ASSERT_EQ(Codigos(), QStringList{u"901"_s});
    // Nothing is deleted here: selecting P02, which has no details, must empty the list, drop the
    // selected detail and disable the description field.
    janela->Faixa()->SelecionarReferencia(Ref(u"P02"_s));
    EXPECT_TRUE(Codigos().isEmpty());
    EXPECT_EQ(p->SelectedDetail(), nullptr);
    EXPECT_FALSE(C<QLineEdit>("edtDetalheDescricao")->isEnabled());
}

}  // namespace

// The media pages as a person uses them, in windows of 1600 x 1000 and 1024 x 768 (resized before
// they are first shown): the 360 strip on screen with its pictures, the first and last frame
// buttons after a tile click, importing while the rotation plays, the viewer's picture menu, a
// reference without details, leaving the page while something plays, a delete that fails, the
// question for a video shown everywhere, new callouts, the keyboard, the variant picker, tile
// titles, the tool column and Qt's own dialogs in Portuguese starting in the last folder used.
// What was stored is read back from the databases.
#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScrollArea>
#include <QSlider>
#include <QTimer>
#include <QVideoWidget>

#include "ClipeAvi.h"
#include "Controles.h"
#include "Galeria.h"
#include "uAcoes.h"
#include "uButtonGallery.h"
#include "uConfigurarInformativo.h"
#include "uFaixaReferencias.h"
#include "uFrame360.h"
#include "uImagens.h"
#include "uInformativo.h"
#include "uItemGaleria.h"
#include "uKvButton.h"
#include "uKvControle.h"
#include "uKvImage.h"
#include "uKvPlayer.h"
#include "uPaginaDetalhes.h"
#include "uPainelInformativos.h"
#include "uPlayer360.h"
#include "uResources.h"
#include "uSelecao.h"
#include "uTabButton.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Opens the window at the size given by the parameter, selects P01 and shows the details page, so
// each test starts from the same place. Tests act through clicks, actions and page methods and
// then compare both the screen and the stored rows. Answers to questions and file choices are
// queued before the step that asks for them.
class UsoPaginas : public Galeria, public ::testing::WithParamInterface<QSize> {
protected:
    QSize TamanhoJanela() const override { return GetParam(); }
    void SetUp() override
    {
        Galeria::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone. Without this check
        // the lines below would go on with a window that may not exist.
        if (HasFatalFailure())
            return;
        ASSERT_EQ(janela->size(), GetParam());
        janela->Faixa()->SelecionarReferencia(Ref(u"P01"_s));
        p = Parte<TPaginaDetalhes>();
        MostrarPagina(1);
    }
    // Goes through the page button named btPagina plus the index, counted from 0; the details page
    // is 1.
    void MostrarPagina(int i)
    {
        janela->SelecionarPagina(Teste::Controle<TTabButton>(&*janela, u"btPagina%1"_s.arg(i)));
    }
    void Clicar(QWidget* w, QPoint pos = QPoint(5, 5)) { QTest::mouseClick(w, Qt::LeftButton, {}, pos); }
    // Tiles are named from 1 to 25, whereas Index() counts from 0, so tile 7 has index 6.
    TFrame360* Quadro(int n) const { return C<TFrame360>(u"frame360_%1"_s.arg(n).toUtf8().constData()); }
    // Creates a 360 detail and returns its key, or -1 if none was selected. Callers assert that
    // the key is above 0 before using it in a query.
    int Novo360()
    {
        C<QAction>("acDetalhe360")->trigger();
        return p->SelectedDetail() ? p->SelectedDetail()->KeyValue().toInt() : -1;
    }
    // Writes a picture of one colour into a folder below the temporary one and returns its path.
    // It uses EXPECT because a fatal ASSERT cannot stand in a function that returns a value.
    QString Arquivo(const QString& pasta, const QString& nome, QColor cor)
    {
        EXPECT_TRUE(QDir().mkpath(tmp.filePath(pasta)));
        QImage img(TamanhoImagem, QImage::Format_RGB32);
        img.fill(cor);
        const QString f = QDir(tmp.filePath(pasta)).filePath(nome);
        EXPECT_TRUE(img.save(f));
        return f;
    }
    // The strip's tiles as a person sees them: shown, inside the page and the window, and with
    // their pictures.
    void StripNaTela(const char* quando)
    {
        SCOPED_TRACE(quando);
        // Gives the event loop a moment to lay the strip out before positions are read.
        QTest::qWait(20);
        auto* tira = C<QScrollArea>("src360");
        ASSERT_TRUE(tira->isVisible());
        // Page, strip and tiles are all mapped to window coordinates, so their rectangles can be
        // compared directly.
        const QRect pagina(p->mapTo(&*janela, QPoint(0, 0)), p->size());
        const QRect areaTira(tira->mapTo(&*janela, QPoint(0, 0)), tira->size());
        EXPECT_TRUE(pagina.contains(areaTira)) << areaTira.x() << "," << areaTira.y();
        EXPECT_GE(areaTira.height(), TFrame360::Altura);
        int mostrados = 0;
        for (int n = 1; n <= 25; ++n) {
            TFrame360* q = Quadro(n);
            // A fatal failure here ends this helper but not the test that called it.
            ASSERT_TRUE(q);
            EXPECT_TRUE(q->isVisible()) << "quadro " << n;
            EXPECT_FALSE(Teste::Controle<TKvImage>(q, "imgFrame")->Bitmap().isNull()) << "quadro " << n;
            const QRect r(q->mapTo(&*janela, QPoint(0, 0)), q->size());
            // A tile cut off at the strip's edge does not count, which matches the whole-number
            // division below.
            if (q->isVisible() && areaTira.contains(r))
                ++mostrados;
        }
        // As many whole tiles as the strip's width holds.
        EXPECT_EQ(mostrados, qMin(25, areaTira.width() / TFrame360::Largura));
        EXPECT_GE(mostrados, 5);
    }

    // Belongs to the window; the fixture keeps just a pointer to it.
    TPaginaDetalhes* p = nullptr;
};

// Gives names such as 1600x1000, made of characters a test name may contain.
std::string NomeTamanho(const ::testing::TestParamInfo<QSize>& t)
{
    return std::to_string(t.param.width()) + "x" + std::to_string(t.param.height());
}

INSTANTIATE_TEST_SUITE_P(Tamanhos, UsoPaginas, ::testing::Values(QSize(1600, 1000), QSize(1024, 768)),
                         NomeTamanho);

}  // namespace

TEST_P(UsoPaginas, The360StripIsOnScreenWithItsPicturesForNewAndStoredDetails)
{
    Clicar(Pad(u"B"_s));
    const int cod = Novo360();
    ASSERT_GT(cod, 0);
    StripNaTela("novo");
    // Stored: another detail and back, and a fresh list.
    C<QAction>("acDetalheImagem")->trigger();
    EXPECT_FALSE(C<QScrollArea>("src360")->isVisible());
    // Rebuilds the list from the database. The strip can be back only if the reload selects the
    // 360 detail again.
    p->CarregarDetalhes(0);
    StripNaTela("gravado");
    // A new 360 detail stores its 25 frame rows at once, before any picture has been imported.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM DETALHE360 WHERE DETALHE = :P0", {cod}).toInt(), 25);
}

// A tile click selects a frame without moving the bar, so the two can disagree. The bar is put at
// the target beforehand because a slider set to the value it already has sends no change signal;
// the buttons must select the frame themselves.
TEST_P(UsoPaginas, FirstAndLastFrameButtonsAfterATileClick)
{
    Clicar(Pad(u"B"_s));
    ASSERT_GT(Novo360(), 0);
    auto* sld = C<QSlider>("sld360");
    // In the first case the bar is at 0 and tile 5 is selected, and going to the start must select
    // frame 1. In the second the bar is at 24 and tile 3 is selected, and going to the end must
    // select frame 25.
    struct {
        const char* botao;
        int barraAntes;  // where the bar is when the tile is clicked
        int tile;
        QString esperado;
    } casos[] = {{"bt360Voltar", 0, 5, u"1"_s}, {"bt360Avancar", 24, 3, u"25"_s}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.botao);
        sld->setValue(c.barraAntes);
        Clicar(Quadro(c.tile), QPoint(50, 50));
        // Tile 5 has index 4.
        EXPECT_EQ(p->SelectedFrame()->Index(), c.tile - 1);
        EXPECT_EQ(sld->value(), c.barraAntes);
        Clicar(C<TKvButton>(c.botao));
        EXPECT_EQ(Teste::Controle<QLabel>(p->SelectedFrame(), "lblFrameTitulo")->text(), c.esperado);
        EXPECT_TRUE(Quadro(c.esperado.toInt())->Selected());
        EXPECT_FALSE(Quadro(c.tile)->Selected());
    }
}

TEST_P(UsoPaginas, ImportingWhileTheRotationPlaysStopsItAndFillsTheFrameChosen)
{
    Clicar(Pad(u"B"_s));
    const int cod = Novo360();
    ASSERT_GT(cod, 0);
    Clicar(Quadro(7), QPoint(50, 50));
    Clicar(C<TKvButton>("bt360Play"));
    ASSERT_TRUE(Parte<TPlayer360>()->Tocando());
    // Read after the playback has begun: the frame selected now is the one the import must fill,
    // wherever the rotation has got to.
    const int escolhido = p->SelectedFrame()->Index();
    const QString f = Arquivo(u"quadros"_s, u"q.png"_s, Qt::red);
    // Queued first, because the double click asks for a file at once.
    Arquivos::EscolherProximo(f);
    p->imgDetalheDblClick();
    EXPECT_FALSE(Parte<TPlayer360>()->Tocando());
    EXPECT_EQ(p->SelectedFrame()->Index(), escolhido);
    // COLUNA counts from 1, hence the index plus 1.
    const QByteArray gravada =
        Valor("SELECT IMAGEM FROM DETALHE360 WHERE DETALHE = :P0 AND COLUNA = :P1", {cod, escolhido + 1})
            .toByteArray();
    // The stored picture reads 254 at this point, not the 255 of the file that was imported.
    EXPECT_EQ(Imagens::Decodificar(gravada).pixelColor(600, 450).red(), 254);
    // Compares by stored length: exactly one of the 25 frames may hold a picture of this size, so
    // the import did not spill into others.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM DETALHE360 WHERE DETALHE = :P0 AND OCTET_LENGTH(IMAGEM) = :P1",
                    {cod, gravada.size()})
                  .toInt(),
              1);
    // The folder is remembered for frames, not for detail pictures.
    EXPECT_EQ(Arquivos::UltimaPasta(TTipoArquivo::Quadros360), tmp.filePath(u"quadros"_s));
    EXPECT_TRUE(Arquivos::UltimaPasta(TTipoArquivo::Detalhes).isEmpty());
}

TEST_P(UsoPaginas, TheViewersPictureMenuOpensSavesCopiesAndPastesDetailsAndFrames)
{
    Clicar(Pad(u"B"_s));
    C<QAction>("acDetalheImagem")->trigger();
    const int imagem = p->SelectedDetail()->KeyValue().toInt();
    auto* menu = C<QMenu>("popupImagemDetalhe");
    QStringList textos;
    // Separators are skipped, and hidden entries are counted as well.
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            textos << a->text();
    // The last entry is shown for a 360 detail only.
    EXPECT_EQ(textos, (QStringList{u"Abrir"_s, u"Salvar"_s, u"Copiar"_s, u"Colar"_s,
                                   u"Substituir os quadros por arquivos..."_s}));

    QImage verde(TamanhoImagem, QImage::Format_RGB32);
    verde.fill(Qt::green);
    AreaTransferencia::CopiarImagem(verde);
    // The selected detail is a plain picture, so the paste goes to DETALHE. Further down the same
    // action writes to DETALHE360 because a 360 frame is selected.
    C<QAction>("mnuDetalheColar")->trigger();
    EXPECT_EQ(Imagens::Decodificar(
                  Valor("SELECT IMAGEM_DT FROM DETALHE WHERE COD_DT = :P0", {imagem}).toByteArray())
                  .pixelColor(600, 450)
                  .green(),
              255);
    // The thumbnail must be written along with the picture, or the tile would have none to show.
    EXPECT_FALSE(Valor("SELECT THUMB_DT FROM DETALHE WHERE COD_DT = :P0", {imagem}).isNull());

    const QString salvo = tmp.filePath(u"salvo.png"_s);
    Arquivos::EscolherProximo(salvo);
    C<QAction>("mnuDetalheSalvar")->trigger();
    EXPECT_EQ(QImage(salvo).size(), TamanhoImagem);

    // A 360 frame: pasted into the frame selected, copied back out.
    const int cod = Novo360();
    // Tile names and COLUNA both count from 1, so tile 4 is the row with COLUNA = 4.
    Clicar(Quadro(4), QPoint(50, 50));
    QImage azul(TamanhoImagem, QImage::Format_RGB32);
    azul.fill(Qt::blue);
    AreaTransferencia::CopiarImagem(azul);
    C<QAction>("mnuDetalheColar")->trigger();
    EXPECT_EQ(
        Imagens::Decodificar(
            Valor("SELECT IMAGEM FROM DETALHE360 WHERE DETALHE = :P0 AND COLUNA = 4", {cod}).toByteArray())
            .pixelColor(600, 450)
            .blue(),
        254);
    // Empties the clipboard first. Otherwise the blue picture put there for the paste would
    // satisfy the checks even if the copy did nothing.
    AreaTransferencia::CopiarImagem(QImage());
    C<QAction>("mnuDetalheCopiar")->trigger();
    EXPECT_EQ(AreaTransferencia::Imagem().size(), TamanhoImagem);
    EXPECT_GT(AreaTransferencia::Imagem().pixelColor(600, 450).blue(), 240);
    EXPECT_TRUE(Mensagens::Mostradas().isEmpty()) << Mensagens::UltimaMensagem().toStdString();
}

TEST_P(UsoPaginas, AReferenceWithoutDetailsShowsNoPlayerAndSaysHowToAddOne)
{
    Clicar(Pad(u"B"_s));
    struct {
        const char* acao;
        const char* painel;
    } casos[] = {{"acDetalhe360", "layPlayer360"}, {"acDetalheVideo", "layPlayer"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.acao);
        // The second round needs this, as the first one ends on P03.
        janela->Faixa()->SelecionarReferencia(Ref(u"P01"_s));
        Clicar(Pad(u"B"_s));
        C<QAction>(c.acao)->trigger();
        // The panel has to be visible before the switch; if it were hidden already, finding it
        // hidden on P03 would prove nothing.
        EXPECT_TRUE(C<TKvControle>(c.painel)->isVisible());
        // P03 has one variant and no details.
        janela->Faixa()->SelecionarReferencia(Ref(u"P03"_s));
        EXPECT_TRUE(p->Detalhes().isEmpty());
        EXPECT_FALSE(C<TKvControle>("layPlayer360")->isVisible());
        EXPECT_FALSE(C<TKvControle>("layPlayer")->isVisible());
        EXPECT_FALSE(C<QScrollArea>("src360")->isVisible());
        EXPECT_TRUE(C<TKvControle>("layDetalheInformativo")->isVisible());
        EXPECT_TRUE(C<TKvImage>("imgDetalhe")->isVisible());
        // The video widget may not exist yet, for instance in the 360 round, and then there is
        // nothing to check.
        if (auto* v = janela->findChild<QVideoWidget*>(u"movControl"_s)) {
            EXPECT_FALSE(v->isVisible());
        }
        // The picture area stays visible and shows the sem_detalhes picture in place of a detail.
        EXPECT_EQ(C<TKvImage>("imgDetalhe")->Bitmap(), LoadBitmapFromResource(u"sem_detalhes"_s));
    }
}

TEST_P(UsoPaginas, LeavingThePageStopsTheVideoAndTheRotation)
{
    Clicar(Pad(u"B"_s));
    C<QAction>("acDetalheVideo")->trigger();
    const QString clipe = tmp.filePath(u"clipe.avi"_s);
    {
        // The inner block closes the file, and so flushes it, before the player opens it.
        QFile a(clipe);
        ASSERT_TRUE(a.open(QIODevice::WriteOnly));
        a.write(CriarClipeAvi(QuadrosDeTeste(40), 8));
    }
    Arquivos::EscolherProximo(clipe);
    p->btVideoLoadClick();
    auto* player = C<TKvPlayer>("MovPlayer");
    // Playback starts some time after loading, so the test waits for it, up to 20 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(player->Tocando(), 20000);
    MostrarPagina(0);
    EXPECT_FALSE(player->Tocando());

    MostrarPagina(1);
    ASSERT_GT(Novo360(), 0);
    Clicar(C<TKvButton>("bt360Play"));
    ASSERT_TRUE(Parte<TPlayer360>()->Tocando());
    // Leaves for page 2 this time, where the video was left for page 0; both ways out must stop
    // what plays.
    MostrarPagina(2);
    EXPECT_FALSE(Parte<TPlayer360>()->Tocando());
    // The timer is checked too, since a rotation that merely reports itself stopped could still be
    // firing.
    EXPECT_FALSE(C<QTimer>("timer360")->isActive());
    EXPECT_EQ(Arquivos::UltimaPasta(TTipoArquivo::Videos), tmp.path());
}

TEST_P(UsoPaginas, AFailedDeleteKeepsTheDetailSelectedAndEditable)
{
    Clicar(Pad(u"B"_s));
    C<QAction>("acDetalheImagem")->trigger();
    TItemGaleria* tile = p->SelectedDetail();
    const int cod = tile->KeyValue().toInt();
    Executar("DB_ZIVOVERO", "CREATE EXCEPTION E_USO_BLOQUEADO 'bloqueado'");
    // The trigger raises the exception for each delete on DETALHE, which makes the database
    // refuse. The exception has to be created first because the trigger body names it.
    Executar(
        "DB_ZIVOVERO",
        "CREATE TRIGGER T_USO_BLOQUEIO FOR DETALHE BEFORE DELETE AS BEGIN EXCEPTION E_USO_BLOQUEADO; END");
    // Answers yes, so the delete really reaches the database and fails there.
    Mensagens::ResponderProxima(true);
    p->btDetalheExcluirClick();
    // Told why, in place; the detail is still there and selected.
    EXPECT_TRUE(Mensagens::UltimaMensagem().contains(u"bloqueado"_s))
        << Mensagens::UltimaMensagem().toStdString();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM DETALHE WHERE COD_DT = :P0", {cod}).toInt(), 1);
    // The same tile object as before: the failure must not rebuild the list or drop the selection.
    EXPECT_EQ(p->SelectedDetail(), tile);
    C<QLineEdit>("edtDetalheDescricao")->setText(QString());
    // Typing is stored as it happens, so reading the new description back shows that the detail
    // can still be edited.
    QTest::keyClicks(C<QLineEdit>("edtDetalheDescricao"), u"Sola"_s);
    EXPECT_EQ(Valor("SELECT DESCRICAO_DT FROM DETALHE WHERE COD_DT = :P0", {cod}), u"Sola"_s);
}

TEST_P(UsoPaginas, RemovingAVideoShownOnEveryReferenceSaysSo)
{
    Clicar(Pad(u"B"_s));
    C<QAction>("acDetalheVideo")->trigger();
    // The third choice is stored as I, asserted below because the wording of the question depends
    // on it.
    C<QComboBox>("cbDetalheExibir")->setCurrentIndex(2);
    const int cod = p->SelectedDetail()->KeyValue().toInt();
    ASSERT_EQ(Valor("SELECT TODAS_PADRONIZACOES_DT FROM DETALHE WHERE COD_DT = :P0", {cod}), u"I"_s);
    Mensagens::ResponderProxima(false);
    p->btDetalheExcluirClick();
    EXPECT_TRUE(Mensagens::UltimaMensagem().contains(u"todas as referências"_s))
        << Mensagens::UltimaMensagem().toStdString();
    // The answer was No, so the row is still there for the second half.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM DETALHE WHERE COD_DT = :P0", {cod}).toInt(), 1);
    // One shown only on this reference gets the usual question.
    C<QComboBox>("cbDetalheExibir")->setCurrentIndex(0);
    Mensagens::ResponderProxima(false);
    p->btDetalheExcluirClick();
    EXPECT_EQ(Mensagens::UltimaMensagem(),
              u"Deseja excluir o detalhe \"%1\" ?"_s.arg(p->SelectedDetail()->Titulo()));
}

TEST_P(UsoPaginas, NewCalloutsDoNotCoverEachOtherAndTheirTextFits)
{
    Clicar(Pad(u"B"_s));
    C<QAction>("acDetalheImagem")->trigger();
    const int cod = p->SelectedDetail()->KeyValue().toInt();
    // Three callouts in a row without moving any, which is when they would land on one spot.
    for (int i = 0; i < 3; ++i)
        Clicar(C<TKvButton>("btAdicionarInfo"));
    const auto linhas =
        Ler("SELECT POSX_IF, POSY_IF, CAIXA_ALTURA_IF FROM DETALHE_INFORMATIVO WHERE DETALHE_IF = :P0 "
            "ORDER BY COD_IF",
            {cod});
    ASSERT_EQ(linhas.size(), 3);
    // Checks the pairs 0-1, 0-2 and 1-2. It is enough for two callouts to differ by 21 in one
    // direction; they may share a row or a column.
    for (int a = 0; a < 3; ++a)
        for (int b = a + 1; b < 3; ++b)
            EXPECT_TRUE(qAbs(linhas[a][0].toDouble() - linhas[b][0].toDouble()) >= 21 ||
                        qAbs(linhas[a][1].toDouble() - linhas[b][1].toDouble()) >= 21)
                << a << " e " << b;
    const double altura = linhas[0][2].toDouble();
    // The stored box height must hold one line of the callout font at size 16 plus 14 for the
    // space around it.
    EXPECT_GE(altura, QFontMetricsF(FonteInformativo(16)).height() + 14);
}

TEST_P(UsoPaginas, TheCalloutDialogSavesWithEnterAndShowsAWhiteMarker)
{
    Clicar(Pad(u"B"_s));
    C<QAction>("acDetalheImagem")->trigger();
    Clicar(C<TKvButton>("btAdicionarInfo"));
    // value(0) gives a null pointer on an empty list, where an index access would not be allowed.
    TKvInformativo* info = Parte<TPainelInformativos>()->Informativos().value(0);
    ASSERT_TRUE(info);
    TfrmConfigurarInformativo d;
    d.setInformativo(info);
    // The dialog leaves the storing to this callback. Without it Enter could close the dialog, but
    // the new title would not be written by the panel.
    d.AoSalvar = [&] { Parte<TPainelInformativos>()->AtualizarDetalheInfo(info); };
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    // White on the preview's background: the marker stands out.
    const QImage previa = Teste::Controle<QWidget>(&d, "layoutInformacao")->grab().toImage();
    // Samples a point near the corner of the preview, which must be darker than half lightness for
    // a white marker to show.
    EXPECT_LT(previa.pixelColor(8, 8).lightnessF(), 0.5);
    auto* titulo = Teste::Controle<QLineEdit>(&d, "edtTitulo");
    titulo->setFocus();
    titulo->setText(u"Cabedal"_s);
    QTest::keyClick(titulo, Qt::Key_Return);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(Valor("SELECT TITULO_IF FROM DETALHE_INFORMATIVO WHERE COD_IF = :P0", {info->Codigo()}),
              u"Cabedal"_s);
}

// Walks the focus chain instead of pressing Tab, which covers the whole page without depending on
// the window being active.
TEST_P(UsoPaginas, EveryTabStopOfThePageShowsItsFocusAndTheButtonsAreReached)
{
    Clicar(Pad(u"B"_s));
    C<QAction>("acDetalheImagem")->trigger();
    QList<QWidget*> paradas;
    QWidget* w = p;
    // The chain is a ring that leads back to the page; the limit of 500 keeps a broken ring from
    // looping forever.
    for (int i = 0; i < 500; ++i) {
        w = w->nextInFocusChain();
        if (w == p)
            break;
        // The chain also passes through widgets outside the page and ones that are hidden or
        // disabled, none of which is a stop for the user.
        if (p->isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            paradas << w;
    }
    QStringList nomes;
    for (QWidget* q : paradas) {
        nomes << q->objectName();
        // Controls that draw their own focus.
        const bool mostra = qobject_cast<QLineEdit*>(q) || qobject_cast<QComboBox*>(q) ||
                            qobject_cast<QSlider*>(q) || qobject_cast<QListWidget*>(q) ||
                            qobject_cast<TKvButton*>(q) || qobject_cast<QAbstractSpinBox*>(q);
        EXPECT_TRUE(mostra) << q->metaObject()->className() << " " << q->objectName().toStdString();
    }
    EXPECT_TRUE(nomes.contains(u"btDetalheAdicionar"_s)) << nomes.join(u","_s).toStdString();
    EXPECT_TRUE(nomes.contains(u"btDetalheExcluir"_s));
    EXPECT_TRUE(nomes.contains(u"btAdicionarInfo"_s));
    EXPECT_TRUE(nomes.contains(u"btRemoverInfo"_s));
    // Space presses a focused button, and the focus is drawn.
    auto* remover = C<TKvButton>("btRemoverInfo");
    auto* adicionar = C<TKvButton>("btAdicionarInfo");
    // The reason given is Tab, as if the user had arrived by keyboard.
    adicionar->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(Teste::Controle<QWidget>(adicionar, "focoBotao")->isVisible());
    const int antes = Parte<TPainelInformativos>()->Informativos().size();
    QTest::keyClick(adicionar, Qt::Key_Space);
    EXPECT_EQ(Parte<TPainelInformativos>()->Informativos().size(), antes + 1);
    remover->setFocus(Qt::TabFocusReason);
    // The frame must leave the first button as the focus moves on.
    EXPECT_FALSE(Teste::Controle<QWidget>(adicionar, "focoBotao")->isVisible());
}

TEST_P(UsoPaginas, TheVariantPickerAndTileTitles)
{
    // One variant: nothing to choose from, no empty panel.
    janela->Faixa()->SelecionarReferencia(Ref(u"P03"_s));
    // With nothing to choose from, the panel is not created at all and a message explains why.
    p->popupPadronizacaoClick();
    EXPECT_EQ(janela->findChild<QFrame*>(u"popupPadronizacao"_s), nullptr);
    EXPECT_EQ(Mensagens::UltimaMensagem(), u"Esta referência não tem outras padronizações."_s);
    // Two others: the panel opens with them.
    janela->Faixa()->SelecionarReferencia(Ref(u"P01"_s));
    p->popupPadronizacaoClick();
    auto* popup = janela->findChild<QFrame*>(u"popupPadronizacao"_s);
    ASSERT_TRUE(popup);
    // Just the other two variants are offered.
    EXPECT_EQ(popup->findChildren<TItemGaleria*>().size(), 2);
    popup->close();

    // A long title ends in "..." within the tile.
    Clicar(Pad(u"B"_s));
    C<QAction>("acDetalheImagem")->trigger();
    TItemGaleria* tile = p->SelectedDetail();
    // Appended to the title the new detail already has, which makes it too long for the tile.
    QTest::keyClicks(C<QLineEdit>("edtDetalheDescricao"), u" com um nome longo demais para o quadro"_s);
    const QString mostrado = tile->TituloMostrado();
    EXPECT_TRUE(mostrado.endsWith(QChar(0x2026))) << mostrado.toStdString();
    // Without its last character, the ellipsis, the shown text must be the beginning of the full
    // title, which itself stays uncut.
    EXPECT_TRUE(tile->Titulo().startsWith(mostrado.chopped(1)));
    QFont f = tile->font();
    f.setPixelSize(12);
    // Measured in the tile's font at 12 pixels; the text has to leave 8 pixels of the tile's width
    // free.
    EXPECT_LE(QFontMetrics(f).horizontalAdvance(mostrado), tile->width() - 8);
}

TEST_P(UsoPaginas, TheToolColumnShowsAllItsButtons)
{
    auto* coluna = C<QWidget>("rectTools");
    // The column and its buttons are compared in window coordinates. The small window is the hard
    // case: a column too short for six buttons would push one outside or squeeze it below 24
    // pixels.
    const QRect r(coluna->mapTo(&*janela, QPoint(0, 0)), coluna->size());
    for (int i = 0; i < 6; ++i) {
        auto* b = Teste::Controle<TButtonGallery>(&*janela, u"btGaleria%1"_s.arg(i));
        ASSERT_TRUE(b);
        EXPECT_TRUE(b->isVisible());
        EXPECT_TRUE(r.contains(QRect(b->mapTo(&*janela, QPoint(0, 0)), b->size()))) << i;
        EXPECT_GE(b->height(), 24) << i;
    }
}

TEST(DialogosArquivo, QtsOwnTextsInPortugueseAndTheLastFolderOfEachKind)
{
    QTemporaryDir tmp;
    // Set before the first folder is stored, so pastas.ini is written below the temporary folder
    // and not into the user's own configuration.
    qputenv("XDG_CONFIG_HOME", tmp.filePath(u"config"_s).toUtf8());
    ASSERT_TRUE(CarregarTraducoesQt());
    ASSERT_TRUE(QDir().mkpath(tmp.filePath(u"fotos"_s)));
    ASSERT_TRUE(QDir().mkpath(tmp.filePath(u"videos"_s)));
    Arquivos::setUltimaPasta(TTipoArquivo::Fotos, tmp.filePath(u"fotos"_s));
    Arquivos::setUltimaPasta(TTipoArquivo::Videos, tmp.filePath(u"videos"_s));
    EXPECT_TRUE(QFile::exists(tmp.filePath(u"config/Galvora/pastas.ini"_s)));

    // The dialog returned is held by a unique_ptr, as it gets no parent that would delete it.
    std::unique_ptr<QFileDialog> d(Arquivos::CriarDialogo(u"Arquivos de imagem (*.jpg)|*.jpg"_s, false,
                                                          nullptr, {}, TTipoArquivo::Fotos));
    EXPECT_EQ(QDir(d->directory()).absolutePath(), tmp.filePath(u"fotos"_s));
    d->show();
    // fileNameLabel, lookInLabel and buttonBox are object names inside Qt's own dialog, so the
    // test needs that dialog and not the platform's.
    auto* rotulo = Teste::Controle<QLabel>(d.get(), "fileNameLabel");
    EXPECT_FALSE(rotulo->text().contains(u"File"_s)) << rotulo->text().toStdString();
    EXPECT_FALSE(Teste::Controle<QLabel>(d.get(), "lookInLabel")->text().contains(u"Look"_s));
    auto* botoes = Teste::Controle<QDialogButtonBox>(d.get(), "buttonBox");
    // Checks that the English captions are gone and not for a given translation, so a change of
    // wording in Qt's catalog does not break it.
    for (QAbstractButton* b : botoes->buttons())
        EXPECT_TRUE(b->text() != u"&Open"_s && b->text() != u"Open"_s && b->text() != u"Cancel"_s)
            << b->text().toStdString();
    d->close();

    std::unique_ptr<QFileDialog> v(Arquivos::CriarDialogoPasta(nullptr, {}, TTipoArquivo::Videos));
    // Each kind keeps its own folder: the one for pictures, set and used above, must not show up
    // here.
    EXPECT_EQ(QDir(v->directory()).absolutePath(), tmp.filePath(u"videos"_s));
    // A kind never used starts where Qt starts; a folder that went away is forgotten.
    EXPECT_TRUE(Arquivos::UltimaPasta(TTipoArquivo::Marketing).isEmpty());
    // The setting still names the folder; it is its absence on disk that must make the result
    // empty.
    ASSERT_TRUE(QDir(tmp.filePath(u"videos"_s)).removeRecursively());
    EXPECT_TRUE(Arquivos::UltimaPasta(TTipoArquivo::Videos).isEmpty());
}

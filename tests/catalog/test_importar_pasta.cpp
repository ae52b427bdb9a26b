// The shoot-folder intake in the catalog window: the entry points (variant menu, tool column,
// a dropped folder), the review window with its filter and thumbnails, the progress bar with its
// cancel button and the editor queue (OK, Esc, close). Results are read back from the database.
#include <QBuffer>
#include <QDropEvent>
#include <QImageReader>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QTableWidget>
#include <QUrl>
#include <QComboBox>
#include <QLabel>
#include <QMenu>

#include <QCheckBox>
#include "Galeria.h"
#include "uButtonGallery.h"
#include "uFrmImportarPasta.h"
#include "uImageEditor.h"
#include "uKvButton.h"
#include "uKvImage.h"
#include "Controles.h"
#include "uTabButton.h"
#include "uPaginaFotos.h"
#include "uPaginaMarketing.h"
#include "uFaixaReferencias.h"
#include "uSelecao.h"
#include "uAcoes.h"
#include "uPopupGrupo.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Reads the pixel size from encoded image bytes without decoding the whole picture. Empty or
// unreadable data gives an invalid size, so a comparison with the expected one fails as an
// ordinary check.
QSize Tamanho(const QByteArray& dados)
{
    QBuffer b;
    // The bytes go in before the buffer is opened, because QBuffer ignores new data while it is
    // open.
    b.setData(dados);
    b.open(QIODevice::ReadOnly);
    return QImageReader(&b).size();
}

// Acts on each new modal window of type D, in turn, with the next action of the list; fails the
// test when one does not come.
template <class D> class TFilaModal {
public:
    // The timer ticks inside the event loop of the modal window itself, so the object has to exist
    // before the call that opens the window and outlive it. The actions are used up in the order
    // given, one per window.
    explicit TFilaModal(QList<std::function<void(D*)>> acoes) : FAcoes(std::move(acoes))
    {
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            // The cast gives null while another kind of window is in front, such as the review
            // window between two editors. The tick then does nothing and the next one looks again.
            auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
            if (!d || d == FUltimo || FAcoes.isEmpty())
                return;
            // The window is remembered before its action runs, since an action can turn the event
            // loop and let the timer tick again on the same window.
            FUltimo = d;
            ++Vistas;
            // The action leaves the list before it is called, so a nested tick can't run it twice.
            FAcoes.takeFirst()(d);
        });
        FTimer.start(5);
    }
    // Counts the windows acted on. The tests compare it with the number of editors the import
    // should have opened.
    int Vistas = 0;
    bool Fim() const { return FAcoes.isEmpty(); }

private:
    QTimer FTimer;
    // Becomes null when the window is destroyed, so a later window that happens to get the same
    // address still counts as new.
    QPointer<D> FUltimo;
    QList<std::function<void(D*)>> FAcoes;
};

// Starts each test with an empty folder on disk and reference P01 selected, so its variants A, B
// and C are on the page. A test writes pictures with Figura, runs the import through Revisar and
// reads the stored columns with Coluna.
class ImportarPastaJanela : public Galeria {
protected:
    void SetUp() override
    {
        Galeria::SetUp();
        // A fatal failure in the base set-up only returns from that function. Without this check
        // the lines below would go on with a window that may not exist.
        if (HasFatalFailure())
            return;
        pasta = tmp.filePath(u"sessao"_s);
        ASSERT_TRUE(QDir().mkpath(pasta));
        janela->Faixa()->SelecionarReferencia(Ref(u"P01"_s));
        ASSERT_EQ(janela->Selecao()->Padronizacoes().size(), 3);
    }
    // Writes a blue picture whose middle half is black, in the format the name's extension asks
    // for. Scaled to 256x192 the black part runs from 64 to 191 across and 48 to 143 down, so
    // pixel (20, 20) is blue and (128, 96) is black. An existing file of that name is replaced.
    void Figura(const QString& nome, QSize tam)
    {
        QImage img(tam, QImage::Format_RGB32);
        img.fill(QColor(30, 120, 200));
        // The painter is a temporary that ends with this statement, so the drawing is finished
        // before the image is saved.
        QPainter(&img).fillRect(QRect(tam.width() / 4, tam.height() / 4, tam.width() / 2, tam.height() / 2),
                                Qt::black);
        ASSERT_TRUE(img.save(QDir(pasta).filePath(nome)));
    }
    // Reads one column of one variant's row. The column name is put into the SQL text because a
    // name can't be a bound parameter, while the two keys are bound. A null column comes back as
    // an empty array, which is how the tests recognise a photo that was not stored.
    QByteArray Coluna(const char* coluna, const char* ref, const char* pad)
    {
        return Valor(
                   QStringLiteral("SELECT %1 FROM PADRONIZ_PRODUTO WHERE PRODUTO_PP=:P0 AND PADRONIZ_PP=:P1")
                       .arg(QLatin1String(coluna))
                       .toUtf8()
                       .constData(),
                   {QString::fromLatin1(ref), QString::fromLatin1(pad)})
            .toByteArray();
    }
    // The review window on the folder, opened as the page opens it, driven by acao once every file
    // is read (from the window's own event loop, not from inside the reading).
    void Revisar(std::function<void(TfrmImportarPasta*)> acao)
    {
        // Keeps acao to a single run and, after the window has closed, tells whether it was
        // reached at all.
        bool visto = false;
        QTimer vigia;
        QObject::connect(&vigia, &QTimer::timeout, [&] {
            auto* d = qobject_cast<TfrmImportarPasta*>(QApplication::activeModalWidget());
            // Ticks are let pass until the window has read all its files. The flag also blocks
            // ticks that arrive while acao is itself running a nested loop, for example with an
            // editor open.
            if (visto || !d || !d->Pronta())
                return;
            visto = true;
            acao(d);
            // Ends the modal loop, also when a fatal check made acao return early, so a failed
            // test doesn't hang.
            d->close();
        });
        vigia.start(5);
        // Control stays here until the review window closes, which is what makes it sound for the
        // timer to hold references to the locals above.
        Parte<TPaginaFotos>()->ImportarPastaDe(pasta);
        EXPECT_TRUE(visto);
    }
    // One line per file, as "name: outcome", in the order of Lista. Called again after an import
    // it gives the new outcomes, so an index means the same file before and after.
    static QStringList Textos(TfrmImportarPasta* d)
    {
        QStringList r;
        for (int i = 0; i < d->Lista().size(); ++i)
            r << d->Lista()[i].Nome + u": "_s + d->TextoDe(i);
        return r;
    }

    QString pasta;
};
}  // namespace

TEST_F(ImportarPastaJanela, RevisaoFiltraMostraAsMiniaturasEImportaComAFilaDoEditor)
{
    // The stored format is 1200x900, a 4:3 picture. A fits as it is, B has the right shape at
    // twice the size, and C (16:9) and P03-a (square) have to be cropped. The other names give a
    // second photo, an unknown variant and a file that is no image.
    Figura(u"P01_A.jpg"_s, {1200, 900});
    Figura(u"P01_B.png"_s, {2400, 1800});
    Figura(u"P01_C.jpg"_s, {1600, 900});
    Figura(u"P01_C_2.jpg"_s, {1200, 900});
    Figura(u"P02_X.jpg"_s, {1200, 900});
    Figura(u"P03-a.jpg"_s, {900, 900});
    QFile nota(QDir(pasta).filePath(u"nota.txt"_s));
    ASSERT_TRUE(nota.open(QIODevice::WriteOnly));
    nota.write("luz de estúdio 2");
    nota.close();
    // Taken before the import, to prove later that the skipped P03 kept its old thumbnail.
    const QByteArray thumbP03 = Coluna("THUMB_PP", "P03", "A");

    QStringList filas;
    // One action for each picture that needs a crop, in list order: the first is cropped and
    // accepted, the second is left with Esc.
    TFilaModal<TfrmImageEditor> editores({
        [&](TfrmImageEditor* e) {
            filas << Teste::Controle<QLabel>(e, "lblFila")->text();
            e->Cortar();  // the selection opens around the whole picture
            e->OK();
        },
        [&](TfrmImageEditor* e) {
            filas << Teste::Controle<QLabel>(e, "lblFila")->text();
            // Esc skips this picture only. Closing the window instead ends the whole queue, which
            // another test covers.
            QTest::keyClick(e, Qt::Key_Escape);
        },
    });
    Revisar([&](TfrmImportarPasta* d) {
        // The list is sorted without regard to case, which puts nota.txt before the P files. The
        // indexes used below follow from it: 2 is P01_B, 3 is P01_C and 6 is P03-a.
        EXPECT_EQ(Textos(d), (QStringList{
                                 u"nota.txt: ignorado: não é um arquivo de imagem"_s,
                                 u"P01_A.jpg: colocada"_s,
                                 u"P01_B.png: colocada após ajuste (2400x1800)"_s,
                                 u"P01_C.jpg: precisa de corte (1600x900)"_s,
                                 u"P01_C_2.jpg: não é a foto principal (foto 2)"_s,
                                 u"P02_X.jpg: padronização desconhecida para a referência"_s,
                                 u"P03-a.jpg: precisa de corte (900x900)"_s,
                             }));
        auto* grade = Teste::Controle<QTableWidget>(d, "grdArquivos");
        EXPECT_EQ(grade->rowCount(), 7);
        EXPECT_EQ(grade->item(2, 1)->text(), u"P01 / B"_s);
        // The filter by outcome.
        auto* filtro = Teste::Controle<QComboBox>(d, "cbFiltro");
        // The caption carries the number of files with that outcome, so finding the text checks
        // the count as well.
        const int corte = filtro->findText(u"Precisam de corte (2)"_s);
        ASSERT_GE(corte, 0);
        filtro->setCurrentIndex(corte);
        EXPECT_EQ(d->Visiveis(), (QStringList{u"P01_C.jpg"_s, u"P03-a.jpg"_s}));
        filtro->setCurrentIndex(0);
        EXPECT_EQ(d->Visiveis().size(), 7);
        // B's current thumbnail (red) beside the new picture (blue, black middle).
        grade->selectRow(2);
        // Both previews are taken while row 2 is selected. A black pixel at (128, 96) also shows
        // that the new picture was scaled down: at 1200x900 the black part would only begin at x =
        // 300.
        const QImage atual = Teste::Controle<TKvImage>(d, "imgAtual")->Bitmap(),
                     nova = Teste::Controle<TKvImage>(d, "imgNova")->Bitmap();
        EXPECT_GT(qRed(atual.pixel(128, 96)), 200);
        EXPECT_GT(qBlue(nova.pixel(20, 20)), 150);
        EXPECT_LT(qBlue(nova.pixel(128, 96)), 40);

        // Clears earlier messages so that the last one read below belongs to this import.
        Mensagens::LimparMostradas();
        auto* importar = Teste::Controle<TKvButton>(d, "btImportar");
        // The handler runs within the emit, editors included, so the lines after it already see
        // the finished import.
        emit importar->OnClick(importar);
        auto* progresso = Teste::Controle<QProgressBar>(d, "prgImportar");
        // The bar ends full at two, not at seven for all the files in the folder.
        EXPECT_EQ(progresso->value(), 2);
        EXPECT_EQ(progresso->maximum(), 2);
        EXPECT_EQ(Textos(d)[3], u"P01_C.jpg: cortada no editor e colocada"_s);
        EXPECT_EQ(Textos(d)[6], u"P03-a.jpg: precisa de corte: pulada"_s);
        EXPECT_EQ(Mensagens::UltimaMensagem(),
                  u"Importação concluída: 1 colocada, 1 colocada após ajuste, 1 cortada no editor, "
                  "1 pulada."_s);
    });
    EXPECT_EQ(editores.Vistas, 2);
    // The queue label counts only the pictures that need the editor, so P01_C is 1 of 2 although
    // it is fourth in the list.
    EXPECT_EQ(filas, (QStringList{u"1 de 2 — P01_C.jpg"_s, u"2 de 2 — P03-a.jpg"_s}));

    // Whether a picture was taken as it was, reduced from 2400x1800 or cropped from 1600x900, it
    // is stored at 1200x900 with a thumbnail of 256x192.
    for (const char* pad : {"A", "B", "C"}) {
        SCOPED_TRACE(pad);
        EXPECT_EQ(Tamanho(Coluna("IMAGEM_PP", "P01", pad)), QSize(1200, 900));
        EXPECT_EQ(Tamanho(Coluna("THUMB_PP", "P01", pad)), QSize(256, 192));
        // The variant tiles show what was stored, as after a single import.
        EXPECT_EQ(Pad(QString::fromLatin1(pad))->ThumbnailData(), Coluna("THUMB_PP", "P01", pad));
    }
    // The reference's own tile takes the thumbnail of its variant A.
    EXPECT_EQ(Ref(u"P01"_s)->ThumbnailData(), Coluna("THUMB_PP", "P01", "A"));
    // A skipped picture writes neither column: the photo stays empty and the thumbnail is the one
    // read at the start.
    EXPECT_TRUE(Coluna("IMAGEM_PP", "P03", "A").isEmpty());
    EXPECT_EQ(Coluna("THUMB_PP", "P03", "A"), thumbP03);
    // The selected variant shows its new photo.
    EXPECT_EQ(C<TKvImage>("imagemProduto")->Bitmap().size(), QSize(1200, 900));
}

TEST_F(ImportarPastaJanela, OpensOnTheFirstFileAndShowsTheStoredPhotoAfterTheImport)
{
    // A has no photo yet; the new one is blue with a black middle.
    Figura(u"P01_A.jpg"_s, {1200, 900});
    Figura(u"P01_B.jpg"_s, {1200, 900});
    Revisar([&](TfrmImportarPasta* d) {
        auto* grade = Teste::Controle<QTableWidget>(d, "grdArquivos");
        // As many selected cells as there are columns means one whole row is selected on opening.
        // It is fatal because first() on an empty selection would be undefined.
        ASSERT_EQ(grade->selectedItems().size(), grade->columnCount());
        EXPECT_EQ(grade->selectedItems().first()->row(), 0);
        // The line break after the name makes the check match the whole file name.
        EXPECT_TRUE(Teste::Controle<QLabel>(d, "lblDetalhe")->text().startsWith(u"P01_A.jpg\n"_s));
        auto* atual = Teste::Controle<TKvImage>(d, "imgAtual");
        auto* nova = Teste::Controle<TKvImage>(d, "imgNova");
        EXPECT_GT(qBlue(nova->Bitmap().pixel(20, 20)), 150);
        EXPECT_TRUE(atual->isVisible());
        // The copy keeps the old pixels when the control is given another picture, so it can be
        // compared after the import.
        const QImage antes = atual->Bitmap();  // no photo yet

        auto* importar = Teste::Controle<TKvButton>(d, "btImportar");
        emit importar->OnClick(importar);
        // Still on A, whose current photo is now the one stored.
        EXPECT_EQ(grade->selectedItems().first()->row(), 0);
        const QImage depois = atual->Bitmap();
        // The current photo is now shown at thumbnail size, with the blue and black of the file
        // just imported.
        EXPECT_EQ(depois.size(), QSize(256, 192));
        EXPECT_GT(qBlue(depois.pixel(20, 20)), 150);
        EXPECT_LT(qBlue(depois.pixel(128, 96)), 40);
        EXPECT_NE(depois, antes);
    });
    EXPECT_EQ(Tamanho(Coluna("IMAGEM_PP", "P01", "A")), QSize(1200, 900));
}

TEST_F(ImportarPastaJanela, FecharOEditorEncerraAFilaECancelarGuardaSoOQueJaFoiGravado)
{
    // At 1000x900 none of the three has the 4:3 shape, so each of them would have to pass through
    // the editor.
    for (const char* n : {"P01_A.jpg", "P01_B.jpg", "P01_C.jpg"})
        Figura(QString::fromLatin1(n), {1000, 900});
    // A single action is enough because closing the first editor ends the queue. If a second one
    // opened, nothing would answer it and the test would stay in its modal loop.
    TFilaModal<TfrmImageEditor> editores({[](TfrmImageEditor* e) { e->close(); }});
    Revisar([&](TfrmImportarPasta* d) { d->Importar(); });
    EXPECT_EQ(editores.Vistas, 1);
    // The picture whose editor was closed and the two that never reached one all count as skipped.
    EXPECT_EQ(Mensagens::UltimaMensagem(),
              u"Importação concluída: 0 colocadas, 0 colocadas após ajuste, 0 cortadas no editor, "
              "3 puladas."_s);
    for (const char* pad : {"A", "B", "C"})
        EXPECT_TRUE(Coluna("IMAGEM_PP", "P01", pad).isEmpty()) << pad;

    // Cancelled once the first file is stored: it stays, the others are not touched.
    for (const char* n : {"P01_A.jpg", "P01_B.jpg", "P01_C.jpg"})
        Figura(QString::fromLatin1(n), {1200, 900});
    // The same three names now hold pictures that fit, so this run needs no editor.
    Revisar([&](TfrmImportarPasta* d) {
        auto* cancelar = Teste::Controle<TKvButton>(d, "btCancelar");
        // The bar moves from inside the import loop, which lets the test press cancel between two
        // files. Value 1 means that A is already stored. The window is the context object, so the
        // connection ends with it.
        QObject::connect(Teste::Controle<QProgressBar>(d, "prgImportar"), &QProgressBar::valueChanged, d,
                         [cancelar](int v) {
                             if (v == 1)
                                 emit cancelar->OnClick(cancelar);
                         });
        d->Importar();
        EXPECT_EQ(Textos(d), (QStringList{u"P01_A.jpg: colocada"_s, u"P01_B.jpg: não importada (cancelado)"_s,
                                          u"P01_C.jpg: não importada (cancelado)"_s}));
    });
    // The counts add up to the three files: one stored and two not imported, which are told apart
    // from skipped ones.
    EXPECT_EQ(Mensagens::UltimaMensagem(),
              u"Importação cancelada: 1 colocada, 0 colocadas após ajuste, 0 cortadas no editor, 0 "
              "puladas, 2 não importadas."_s);
    EXPECT_EQ(Tamanho(Coluna("IMAGEM_PP", "P01", "A")), QSize(1200, 900));
    EXPECT_TRUE(Coluna("IMAGEM_PP", "P01", "B").isEmpty());
    EXPECT_TRUE(Coluna("IMAGEM_PP", "P01", "C").isEmpty());
}

TEST_F(ImportarPastaJanela, MenuFerramentaEPastaArrastadaAbremARevisao)
{
    Figura(u"P01_A.jpg"_s, {1200, 900});
    // Runs one way of opening the review and checks that it shows the chosen folder. The handler
    // is armed before abrir is called, because a modal window would otherwise hold control with
    // nobody to close it. The wait covers a window that opens only after abrir has returned.
    auto esperarRevisao = [&](const char* como, std::function<void()> abrir) {
        SCOPED_TRACE(como);
        bool visto = false;
        AoAbrir<TfrmImportarPasta>([&](TfrmImportarPasta* d) {
            visto = true;
            // The label shows the path with the platform's separators, so the expected text is
            // converted in the same way.
            EXPECT_TRUE(
                Teste::Controle<QLabel>(d, "lblPasta")->text().startsWith(QDir::toNativeSeparators(pasta)));
            d->close();
        });
        abrir();
        QTRY_VERIFY_WITH_TIMEOUT(visto, 5000);
    };
    // Prepares the menu as for variant B, so that the visibility checked below is the one the
    // person would find.
    Parte<TPaginaFotos>()->popupPadronPopup(Pad(u"B"_s));
    ASSERT_TRUE(C<QAction>("acImportarPasta")->isVisible());
    EXPECT_EQ(C<QAction>("acImportarPasta")->text(), u"Importar pasta..."_s);
    EXPECT_TRUE(C<QMenu>("popupPadron")->actions().contains(C<QAction>("acImportarPasta")));
    esperarRevisao("menu", [&] {
        // Sets the answer for the next folder dialog. It has to be given before each opening that
        // asks for a folder.
        Arquivos::EscolherProximo(pasta);
        C<QAction>("acImportarPasta")->trigger();
    });
    esperarRevisao("ferramenta", [&] {
        Arquivos::EscolherProximo(pasta);
        TButtonGallery* b = Teste::Controle<TButtonGallery>(&*janela, u"btGaleria%1"_s.arg(4));
        ASSERT_TRUE(b);
        // Confirms by its picture that button 4 is the import tool before clicking it, should the
        // column be rearranged.
        EXPECT_EQ(b->ImageResource(), u"importar_pasta"_s);
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(10, 10));
    });
    esperarRevisao("arrastar", [&] {
        QMimeData dados;
        dados.setUrls({QUrl::fromLocalFile(pasta)});
        QWidget* pagina = Parte<TPaginaFotos>();
        QDragEnterEvent entrar(QPoint(50, 50), Qt::CopyAction, &dados, Qt::LeftButton, {});
        // Starts from refused, so an accepted event can only come from the page's own handling.
        entrar.setAccepted(false);
        QApplication::sendEvent(pagina, &entrar);
        EXPECT_TRUE(entrar.isAccepted());
        QDropEvent soltar(QPointF(50, 50), Qt::CopyAction, &dados, Qt::LeftButton, {});
        QApplication::sendEvent(pagina, &soltar);
    });
    // A file dropped instead of a folder is refused; choosing no folder opens nothing.
    QMimeData arquivo;
    arquivo.setUrls({QUrl::fromLocalFile(QDir(pasta).filePath(u"P01_A.jpg"_s))});
    QDragEnterEvent entrar(QPoint(50, 50), Qt::CopyAction, &arquivo, Qt::LeftButton, {});
    entrar.setAccepted(false);
    QApplication::sendEvent(Parte<TPaginaFotos>(), &entrar);
    EXPECT_FALSE(entrar.isAccepted());
    Arquivos::EscolherProximo(QString());
    C<QAction>("acImportarPasta")->trigger();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ImportarPastaJanela, OFiltroLevaAPreviaComEleEImportarSoUmaVez)
{
    Figura(u"P01_A.jpg"_s, {1200, 900});
    QFile nota(QDir(pasta).filePath(u"nota.txt"_s));
    ASSERT_TRUE(nota.open(QIODevice::WriteOnly));
    nota.write("x");
    nota.close();
    Revisar([&](TfrmImportarPasta* d) {
        auto* grade = Teste::Controle<QTableWidget>(d, "grdArquivos");
        auto* filtro = Teste::Controle<QComboBox>(d, "cbFiltro");
        auto* detalhe = Teste::Controle<QLabel>(d, "lblDetalhe");
        int linha = -1;
        // nota.txt sorts first, so the picture's row is looked up. Index and row agree because no
        // filter is set yet.
        for (int i = 0; i < d->Lista().size(); ++i)
            if (d->Lista()[i].Nome == u"P01_A.jpg"_s)
                linha = i;
        ASSERT_GE(linha, 0);
        grade->selectRow(linha);
        EXPECT_TRUE(detalhe->text().startsWith(u"P01_A.jpg"_s));
        // A filter that leaves the file out: the preview goes with the list.
        for (int i = 1; i < filtro->count(); ++i)
            if (!filtro->itemText(i).startsWith(u"Coloc"_s)) {
                // Takes the first outcome whose caption doesn't begin like that of the placed
                // files, whatever the order of the filter's entries.
                filtro->setCurrentIndex(i);
                break;
            }
        // If the filter still listed the picture, the check on the preview below would prove
        // nothing.
        ASSERT_FALSE(d->Visiveis().contains(u"P01_A.jpg"_s));
        EXPECT_FALSE(detalhe->text().startsWith(u"P01_A.jpg"_s)) << detalhe->text().toStdString();
        filtro->setCurrentIndex(0);

        auto* importar = Teste::Controle<TKvButton>(d, "btImportar");
        EXPECT_TRUE(importar->isEnabled());
        d->Importar();
        // After an import the button stays off in the same window, and the effect on its area
        // gives it the disabled look.
        EXPECT_FALSE(importar->isEnabled());
        EXPECT_NE(importar->AreaPart()->graphicsEffect(), nullptr);
        EXPECT_EQ(
            d->Resumo(),
            u"Importação concluída: 1 colocada, 0 colocadas após ajuste, 0 cortadas no editor, 0 puladas."_s);
    });
}

namespace {
// At a person's window sizes.
class ImportarPastaTamanhos : public ImportarPastaJanela, public ::testing::WithParamInterface<QSize> {
protected:
    // The base fixture takes its window size from this function. The test first asserts that the
    // size was really applied.
    QSize TamanhoJanela() const override { return GetParam(); }
};
}  // namespace

// The editor opens with the crop drawn around the picture's content: OK takes that crop, as the
// person expects, without asking for the crop button first.
TEST_P(ImportarPastaTamanhos, OkNoEditorAplicaORecorteDesenhado)
{
    ASSERT_EQ(janela->size(), GetParam());
    Figura(u"P01_C.jpg"_s, {1600, 900});
    bool selecao = false;
    TFilaModal<TfrmImageEditor> editores({[&](TfrmImageEditor* e) {
        // Read before the click, since OK closes the editor. No call to Cortar comes first: the
        // selection has to be there on its own.
        selecao = e->SelectionVisible();
        auto* ok = Teste::Controle<TKvButton>(e, "btOK");
        QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
    }});
    Revisar([&](TfrmImportarPasta* d) {
        Mensagens::LimparMostradas();
        auto* importar = Teste::Controle<TKvButton>(d, "btImportar");
        emit importar->OnClick(importar);
        EXPECT_EQ(Textos(d)[0], u"P01_C.jpg: cortada no editor e colocada"_s);
        // Accepting the drawn crop must not bring up a message about the picture's measurements.
        // The list was cleared just before the import, so only its own messages are looked at.
        for (const Mensagens::Mostrada& m : Mensagens::Mostradas())
            EXPECT_FALSE(m.texto.contains(u"medidas"_s)) << m.texto.toStdString();
    });
    EXPECT_EQ(editores.Vistas, 1);
    EXPECT_TRUE(selecao);
    EXPECT_EQ(Tamanho(Coluna("IMAGEM_PP", "P01", "C")), QSize(1200, 900));
}

// Runs the test once per window size. The sizes are written as 1600x1000 because a parameter name
// in GoogleTest may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Tamanhos, ImportarPastaTamanhos,
                         ::testing::Values(QSize(1600, 1000), QSize(1024, 768)),
                         [](const ::testing::TestParamInfo<QSize>& i) {
                             return std::to_string(i.param.width()) + "x" + std::to_string(i.param.height());
                         });

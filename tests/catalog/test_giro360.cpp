// A 360 detail from a turntable's files in the catalog window, at a person's window sizes: the
// files chosen from the menu, a folder dropped on the viewer of a stored 360 detail (replacing
// its frames after a question), the preview dialog (frames turning, the swapped one marked, the
// crop moved on frame 1), cancel, and fewer than 25 pictures. Results are read from the database.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QProgressBar>
#include <QSlider>
#include <QTimer>
#include <QUrl>

#include "Galeria.h"
#include "QuadrosGiro.h"
#include "uDetalheInfo.h"
#include "uFrmGiro360.h"
#include "uGiro360.h"
#include "uItemGaleria.h"
#include "uKvButton.h"
#include "uKvImage.h"
#include "uLeitorImagem.h"
#include "uPaginaDetalhes.h"
#include "uRecorte.h"
#include "uTabButton.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class GiroJanela : public Galeria, public ::testing::WithParamInterface<QSize> {
protected:
    QSize TamanhoJanela() const override { return GetParam(); }
    void SetUp() override
    {
        Galeria::SetUp();
        if (HasFatalFailure())
            return;
        janela->Faixa()->SelecionarReferencia(Ref(u"P01"_s));
        p = Parte<TPaginaDetalhes>();
        janela->SelecionarPagina(Teste::Controle<TTabButton>(&*janela, "btPagina1"));
        pasta = tmp.filePath(u"mesa"_s);
        // 30 shots; the 8th and the 20th of the spread swapped.
        arquivos = TesteGiro::Pasta(pasta, 30, "png", QSize(800, 600));
        const QList<int> e = Giro360::Escolher(30);
        QFile::rename(arquivos[e[7]], arquivos[e[7]] + u".x"_s);
        QFile::rename(arquivos[e[19]], arquivos[e[7]]);
        QFile::rename(arquivos[e[7]] + u".x"_s, arquivos[e[19]]);
    }
    // The shots the stored frames of a detail show, in column order.
    QList<int> Shots(int detalhe)
    {
        QList<int> r;
        for (const QVariantList& l :
             Ler("SELECT IMAGEM FROM DETALHE360 WHERE DETALHE = :P0 AND LINHA = 1 ORDER BY COLUNA",
                 {detalhe})) {
            const QImage img = LerImagemDeDados(l.value(0).toByteArray(), u"quadro"_s);
            r << TesteGiro::ShotDe(img, Imagens::FindContentBounds(img).toRect());
        }
        return r;
    }
    // The dialog as a person sees it once the files are read: inside the window's screen area,
    // its parts shown and within it.
    void DialogoNaTela(TfrmGiro360* d)
    {
        ASSERT_TRUE(d->Pronta());
        EXPECT_LE(d->width(), GetParam().width());
        EXPECT_LE(d->height(), GetParam().height());
        for (const char* nome : {"imgGiro", "recGiro", "lstQuadros", "btGravar", "btCancelar", "prgGiro",
                                 "sldGiro", "lblAlertas"}) {
            auto* w = Teste::Controle<QWidget>(d, nome);
            EXPECT_TRUE(w->isVisible()) << nome;
            EXPECT_TRUE(d->rect().contains(QRect(w->mapTo(d, QPoint(0, 0)), w->size()))) << nome;
        }
        EXPECT_GE(Teste::Controle<QWidget>(d, "imgGiro")->height(), 200);
    }
    void Clicar(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
    // Runs acao on the next dialog once it has read its files (from the event loop: the reading
    // itself lets events run, and must not be waited for from inside).
    void AoFicarPronto(std::function<void(TfrmGiro360*)> acao)
    {
        AoAbrir<TfrmGiro360>([acao](TfrmGiro360* d) {
            auto* t = new QTimer(d);
            QObject::connect(t, &QTimer::timeout, d, [t, d, acao] {
                if (!d->Pronta())
                    return;
                t->stop();
                acao(d);
            });
            t->start(20);
        });
    }

    TPaginaDetalhes* p = nullptr;
    QString pasta;
    QStringList arquivos;
};

std::string NomeTamanho(const ::testing::TestParamInfo<QSize>& t)
{
    return std::to_string(t.param.width()) + "x" + std::to_string(t.param.height());
}

}  // namespace

TEST_P(GiroJanela, FromFilesTheDialogShowsTheTurnMarksTheSwappedFramesAndStoresANewDetail)
{
    const int antes = Valor("SELECT COUNT(*) FROM DETALHE").toInt();
    // Fewer than 25 pictures: said, and nothing is stored.
    Arquivos::EscolherProximo(arquivos.mid(0, 10).join(u'\n'));
    C<QAction>("acDetalhe360Arquivos")->trigger();
    EXPECT_EQ(Mensagens::UltimaMensagem(),
              u"São necessárias pelo menos 25 imagens para um giro 360º; 10 encontrada(s)."_s);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM DETALHE").toInt(), antes);

    // All 30, chosen in any order.
    QStringList escolha = arquivos;
    std::reverse(escolha.begin(), escolha.end());
    Arquivos::EscolherProximo(escolha.join(u'\n'));
    QRectF movido;
    AoFicarPronto([&](TfrmGiro360* d) {
        DialogoNaTela(d);
        auto* lista = Teste::Controle<QListWidget>(d, "lstQuadros");
        EXPECT_EQ(lista->count(), 25);
        EXPECT_EQ(d->Marcados(), (QList<int>{8, 20}));
        EXPECT_EQ(lista->item(7)->text(), u"⚠ 8"_s);
        EXPECT_EQ(lista->item(8)->text(), u"9"_s);
        EXPECT_TRUE(Teste::Controle<QLabel>(d, "lblAlertas")->text().contains(u"quadro 8: "_s));
        // Turning: the bar moves on its own.
        auto* barra = Teste::Controle<QSlider>(d, "sldGiro");
        const int v = barra->value();
        EXPECT_TRUE(QTest::qWaitFor([&] { return barra->value() != v; }, 2000));
        // The crop drawn on frame 1, moved there by dragging it 30 pixels right.
        auto* rec = d->findChild<TRecorteGiro*>(u"recGiro"_s);
        const QRectF tela = rec->RecorteNaTela();
        EXPECT_TRUE(rec->AreaImagem().adjusted(-1, -1, 1, 1).contains(tela));
        const QRectF antesRecorte = d->Recorte();
        const QPoint de = tela.center().toPoint();
        QTest::mousePress(rec, Qt::LeftButton, {}, de);
        QTest::mouseMove(rec, de + QPoint(30, 0));
        QTest::mouseRelease(rec, Qt::LeftButton, {}, de + QPoint(30, 0));
        movido = d->Recorte();
        EXPECT_GT(movido.left(), antesRecorte.left() + 20);
        EXPECT_EQ(movido.size(), antesRecorte.size());
        Clicar(Teste::Controle<QWidget>(d, "btGravar"));
    });
    C<QAction>("acDetalhe360Arquivos")->trigger();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // The new detail is listed and shown with its strip; frame k holds file floor((k-1)*30/25)+1
    // (the two swapped ones as the folder had them).
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM DETALHE").toInt(), antes + 1);
    TItemGaleria* tile = p->SelectedDetail();
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->Titulo(), u"Giro 360"_s);
    EXPECT_EQ(p->Info(tile)->Tipo, TDetalheTipo::tp360);
    EXPECT_TRUE(C<QWidget>("src360")->isVisible());
    const int codigo = tile->KeyValue().toInt();
    // Its tile shows frame 1's thumbnail, now and when the list is read again.
    const QByteArray quadro1 =
        Valor("SELECT THUMB FROM DETALHE360 WHERE DETALHE = :P0 AND LINHA = 1 AND COLUNA = 1", {codigo})
            .toByteArray();
    ASSERT_FALSE(quadro1.isEmpty());
    EXPECT_EQ(tile->ThumbnailData(), quadro1);
    p->CarregarDetalhes(0);
    tile = nullptr;
    for (TItemGaleria* t : p->Detalhes())
        if (t->KeyValue().toInt() == codigo)
            tile = t;
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->ThumbnailData(), quadro1);
    p->SelecionarDetalhe(tile);
    QList<int> esperados = Giro360::Escolher(30);
    esperados.swapItemsAt(7, 19);
    EXPECT_EQ(Shots(codigo), esperados);
    EXPECT_EQ(
        Ler("SELECT TIPO_DT, TODAS_PADRONIZACOES_DT FROM DETALHE WHERE COD_DT = :P0", {codigo}).value(0),
        (QVariantList{u"3"_s, u"N"_s}));
    // The next file dialog starts where the frames came from.
    EXPECT_EQ(Arquivos::UltimaPasta(TTipoArquivo::Quadros360), QDir::cleanPath(pasta));
}

TEST_P(GiroJanela, AFolderDroppedOnAStored360ReplacesItsFramesAfterTheQuestion)
{
    // A 360 detail stored with pictures, shown.
    const Giro360::TGiro primeiro = Giro360::Analisar(Giro360::Entradas({pasta}));
    QList<Imagens::TImagemPreparada> quadros;
    ASSERT_TRUE(Giro360::Preparar(primeiro, primeiro.Recorte, quadros));
    TItemGaleria* pad = janela->Selecao()->Padronizacao();
    const int codigo =
        Giro360::Gravar(modulos->Global, {pad->Reference(), pad->KeyValue(), u"Giro"_s, 0}, quadros);
    p->CarregarDetalhes(0);
    for (TItemGaleria* t : p->Detalhes())
        if (t->KeyValue().toInt() == codigo)
            p->SelecionarDetalhe(t);
    ASSERT_EQ(p->SelectedDetail()->KeyValue().toInt(), codigo);
    const QList<int> antes = Shots(codigo);
    const int detalhes = Valor("SELECT COUNT(*) FROM DETALHE").toInt();

    const QString outra = tmp.filePath(u"outra"_s);
    TesteGiro::Pasta(outra, 50, "jpg", QSize(800, 600));
    QMimeData dados;
    dados.setUrls({QUrl::fromLocalFile(outra)});
    auto* viewer = C<TKvImage>("imgDetalhe");
    const auto soltar = [&] {
        QDragEnterEvent entrar(QPoint(50, 50), Qt::CopyAction, &dados, Qt::LeftButton, {});
        entrar.setAccepted(false);
        QApplication::sendEvent(viewer, &entrar);
        EXPECT_TRUE(entrar.isAccepted());
        QDropEvent solto(QPointF(50, 50), Qt::CopyAction, &dados, Qt::LeftButton, {});
        QApplication::sendEvent(viewer, &solto);
    };
    // Cancelled in the dialog: nothing changes.
    bool visto = false;
    AoFicarPronto([&](TfrmGiro360* d) {
        visto = true;
        DialogoNaTela(d);
        Clicar(Teste::Controle<QWidget>(d, "btCancelar"));
    });
    soltar();
    EXPECT_TRUE(QTest::qWaitFor([&] { return visto && !QApplication::activeModalWidget(); }, 60000));
    EXPECT_EQ(Shots(codigo), antes);

    // "Gravar" asks first: No keeps the dialog and the frames; Yes replaces them.
    visto = false;
    AoFicarPronto([&](TfrmGiro360* d) {
        visto = true;
        DialogoNaTela(d);
        EXPECT_TRUE(d->Marcados().isEmpty());
        Mensagens::ResponderProxima(false);
        Clicar(Teste::Controle<QWidget>(d, "btGravar"));
        EXPECT_EQ(Mensagens::UltimaMensagem(),
                  u"O detalhe 360º \"Giro\" já tem quadros. Deseja substituí-los pelos 25 quadros novos?"_s);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(Shots(codigo), antes);
        Mensagens::ResponderProxima(true);
        Clicar(Teste::Controle<QWidget>(d, "btGravar"));
    });
    soltar();
    EXPECT_TRUE(QTest::qWaitFor([&] { return visto && !QApplication::activeModalWidget(); }, 60000));
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM DETALHE").toInt(), detalhes);
    EXPECT_EQ(Shots(codigo), Giro360::Escolher(50));
    EXPECT_EQ(p->SelectedDetail()->KeyValue().toInt(), codigo);

    // The viewer's menu offers the same for the 360 detail shown (no files chosen: nothing opens),
    // and not for an image detail.
    auto* menu = C<QMenu>("popupImagemDetalhe");
    auto* substituir = C<QAction>("mnuDetalhe360Arquivos");
    emit menu->aboutToShow();
    EXPECT_TRUE(substituir->isVisible());
    Arquivos::EscolherProximo(QString());
    substituir->trigger();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(Shots(codigo), Giro360::Escolher(50));

    // On an image detail the viewer takes no drop.
    C<QAction>("acDetalheImagem")->trigger();
    emit menu->aboutToShow();
    EXPECT_FALSE(substituir->isVisible());
    QDragEnterEvent entrar(QPoint(50, 50), Qt::CopyAction, &dados, Qt::LeftButton, {});
    entrar.setAccepted(false);
    QApplication::sendEvent(viewer, &entrar);
    EXPECT_FALSE(entrar.isAccepted());
}

TEST_P(GiroJanela, TheCropStaysOnThePictureWhileItIsDraggedOrResized)
{
    Arquivos::EscolherProximo(arquivos.join(u'\n'));
    bool visto = false;
    AoFicarPronto([&](TfrmGiro360* d) {
        visto = true;
        DialogoNaTela(d);
        auto* rec = d->findChild<TRecorteGiro*>(u"recGiro"_s);
        const QRectF foto(QPointF(0, 0), QSizeF(d->Giro().Tamanho));
        // A press, the pointer carried far past the picture, the release.
        const auto arrastar = [rec](QPointF de, QPointF ate) {
            QMouseEvent press(QEvent::MouseButtonPress, de, rec->mapToGlobal(de), Qt::LeftButton,
                              Qt::LeftButton, {});
            QApplication::sendEvent(rec, &press);
            for (int i = 1; i <= 4; ++i) {
                const QPointF q = de + (ate - de) * i / 4;
                QMouseEvent mover(QEvent::MouseMove, q, rec->mapToGlobal(q), Qt::NoButton, Qt::LeftButton,
                                  {});
                QApplication::sendEvent(rec, &mover);
            }
            QMouseEvent solto(QEvent::MouseButtonRelease, ate, rec->mapToGlobal(ate), Qt::LeftButton,
                              Qt::NoButton, {});
            QApplication::sendEvent(rec, &solto);
        };
        const struct {
            const char* caso;
            std::function<QPointF(const QRectF&)> de;
            QPointF desvio;
            bool mesmoTamanho;
        } casos[] = {
            {"movido para a direita", [](const QRectF& r) { return r.center(); }, {2000, 30}, true},
            {"movido para cima e à esquerda",
             [](const QRectF& r) { return r.center(); },
             {-2000, -2000},
             true},
            {"canto inferior direito", [](const QRectF& r) { return r.bottomRight(); }, {1500, 1500}, false},
            {"canto superior esquerdo", [](const QRectF& r) { return r.topLeft(); }, {-1500, -400}, false},
        };
        for (const auto& c : casos) {
            SCOPED_TRACE(c.caso);
            Clicar(Teste::Controle<QWidget>(d, "btRecorteSugerido"));
            const QRectF antes = d->Recorte();
            const QPointF de = c.de(rec->RecorteNaTela());
            arrastar(de, de + c.desvio);
            const QRectF r = d->Recorte();
            EXPECT_NE(r, antes);
            EXPECT_TRUE(foto.adjusted(-0.5, -0.5, 0.5, 0.5).contains(r))
                << r.left() << "," << r.top() << " " << r.width() << "x" << r.height();
            EXPECT_NEAR(r.width() * 3, r.height() * 4, 1.0);
            if (c.mesmoTamanho)
                EXPECT_NEAR(r.width(), antes.width(), 0.5);
            else
                EXPECT_GT(r.width(), antes.width());
            // Nothing of the crop, its handles included, is drawn off the picture: around it the
            // widget shows its own grey.
            const QRectF tela = rec->RecorteNaTela();
            EXPECT_TRUE(rec->AreaImagem().adjusted(-0.5, -0.5, 0.5, 0.5).contains(tela));
            const QImage visto2 = rec->grab().toImage();
            const QRect area = rec->AreaImagem().toAlignedRect().adjusted(-1, -1, 1, 1);
            int fora = 0;
            for (int y = 0; y < visto2.height(); y += 2)
                for (int x = 0; x < visto2.width(); x += 2)
                    if (!area.contains(x, y) && visto2.pixelColor(x, y) != QColor(0xE8, 0xE8, 0xE8))
                        ++fora;
            EXPECT_EQ(fora, 0);
        }
        Clicar(Teste::Controle<QWidget>(d, "btCancelar"));
    });
    C<QAction>("acDetalhe360Arquivos")->trigger();
    EXPECT_TRUE(visto);
}

TEST_P(GiroJanela, LinkedFilesRefusedAreListedWithTheirReason)
{
    // A scratch folder where 12 of the chosen files are links to pictures outside it.
    const QString escolha = tmp.filePath(u"escolha"_s);
    ASSERT_TRUE(QDir().mkpath(escolha));
    QStringList nomes;
    for (int i = 0; i < 25; ++i) {
        const QString nome = QDir(escolha).filePath(u"giro_%1.png"_s.arg(i + 1));
        if (i % 2)
            ASSERT_TRUE(QFile::link(arquivos[i], nome));
        else
            ASSERT_TRUE(QFile::copy(arquivos[i], nome));
        nomes << nome;
    }
    const int antes = Valor("SELECT COUNT(*) FROM DETALHE").toInt();
    Arquivos::EscolherProximo(nomes.join(u'\n'));
    C<QAction>("acDetalhe360Arquivos")->trigger();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    const QStringList linhas = Mensagens::UltimaMensagem().split(u'\n');
    ASSERT_GE(linhas.size(), 3);
    EXPECT_EQ(linhas[0], u"São necessárias pelo menos 25 imagens para um giro 360º; 13 encontrada(s)."_s);
    EXPECT_EQ(linhas.mid(1, 2), (QStringList{QString(), u"Arquivos recusados:"_s}));
    QStringList esperadas;
    for (int i = 1; i < 25; i += 2)
        esperadas << u"giro_%1.png | não é uma imagem: link para fora da pasta (não seguido)"_s.arg(i + 1);
    EXPECT_EQ(linhas.mid(3), esperadas);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM DETALHE").toInt(), antes);
}

INSTANTIATE_TEST_SUITE_P(Tamanhos, GiroJanela, ::testing::Values(QSize(1600, 1000), QSize(1024, 768)),
                         NomeTamanho);

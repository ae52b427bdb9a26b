// Qt's own file dialog as the program opens it, with Qt's Portuguese (Brazil) texts loaded as at
// start, in the folder last used for photos; and the shoot-folder review opened from the tool
// column of a catalog window of 1600 x 1000, over that window.
#include "Tour.h"
#include "TourDemo.h"

#include "uButtonGallery.h"
#include "uFrmImportarPasta.h"
#include "uPrincipal.h"
#include "uServicos.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace {
QTemporaryDir& Pasta()
{
    static QTemporaryDir* d = [] {
        auto* t = new QTemporaryDir;
        const QString fotos = t->filePath(u"Fotos do estudio"_s);
        QDir().mkpath(fotos);
        // Named after the demo's first reference and its variants, and one of another catalogue.
        const char* nomes[] = {"CH1001_020.jpg", "CH1001_EVA Nude.jpg", "CH1001_mostarda.jpg", "2041_01.jpg"};
        int i = 0;
        for (const char* nome : nomes) {
            QImage img(1200, 900, QImage::Format_RGB32);
            img.fill(QColor::fromHsv(40 * ++i, 120, 200));
            img.save(QDir(fotos).filePath(QString::fromUtf8(nome)));
        }
        return t;
    }();
    return *d;
}
}  // namespace

static RegistrarJanela rDialogo("dialogo_arquivo_abrir", [] {
    CarregarTraducoesQt();
    const QString fotos = Pasta().filePath(u"Fotos do estudio"_s);
    Arquivos::setUltimaPasta(TTipoArquivo::Fotos, fotos);
    QFileDialog* d =
        Arquivos::CriarDialogo(u"Arquivos de imagem (*.jpg,*.png,*.bmp,*.jpeg)|*.jpg;*.png;*.bmp;*.jpeg"_s,
                               false, nullptr, {}, TTipoArquivo::Fotos);
    d->resize(820, 520);
    return static_cast<QWidget*>(d);
});

static RegistrarJanela rFerramenta("importar_pasta_da_ferramenta", [] {
    CarregarTraducoesQt();
    TDemoTour* demo = NovaDemoTour();
    auto* g = new TfrmGaleria(demo->global, demo->externo);
    g->resize(1600, 1000);
    g->show();
    (void)QTest::qWaitForWindowExposed(g);
    g->CarregarReferencias();
    QImage tela;
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        QWidget* d = QApplication::activeModalWidget();
        auto* revisao = qobject_cast<TfrmImportarPasta*>(d);
        if (!d || (revisao && !revisao->Pronta()) || !tela.isNull())
            return;
        QApplication::processEvents();
        tela = g->grab().toImage();
        QPainter p(&tela);
        p.fillRect(tela.rect(), QColor(0, 0, 0, 60));
        const QImage janela = d->grab().toImage();
        p.drawImage(QPoint((tela.width() - janela.width()) / 2, (tela.height() - janela.height()) / 2),
                    janela);
        d->close();
    });
    vigia.start(20);
    // The folder as the dialog would give it; the click on the column's fifth button.
    Arquivos::AtivarTeste();
    Arquivos::EscolherProximo(Pasta().filePath(u"Fotos do estudio"_s));
    if (auto* b = g->findChild<TButtonGallery*>(u"btGaleria4"_s))
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(b->width() / 2, b->height() / 2));
    Arquivos::DesativarTeste();
    vigia.stop();
    if (tela.isNull())
        tela = g->grab().toImage();
    delete g;
    auto* l = new QLabel;
    l->setWindowTitle(u"Importar pasta pela coluna de ferramentas"_s);
    l->setPixmap(QPixmap::fromImage(tela));
    l->resize(tela.size());
    return static_cast<QWidget*>(l);
});

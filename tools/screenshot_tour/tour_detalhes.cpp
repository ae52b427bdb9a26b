// The details page on a demo catalogue: an image detail, a playing video detail and the variant
// picker open. The details are added to the demo's first reference here: image details cut from its
// variant photo, and a short clip made from pictures.
#include <QCheckBox>
#include <QMenu>
#include <QProgressBar>
#include "Tour.h"
#include "TourDemo.h"

#include "uCatalogoDetalhes.h"
#include "uFrame360.h"
#include "uDMExterno.h"
#include "uDmGLobal.h"
#include "uImagens.h"
#include "uItemGaleria.h"
#include "uKvPlayer.h"
#include "uPaginaDetalhes.h"
#include "uPrincipal.h"
#include "uResources.h"
#include "uTabButton.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMediaPlayer>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>
#include <stdexcept>

#ifdef GALVORA_TOUR_CLIPES
#include "ClipeAvi.h"
#include "uButtonGallery.h"
#include "uPaginaFotos.h"
#include "uPaginaMarketing.h"
#include "uFaixaReferencias.h"
#include "uSelecao.h"
#include "uAcoes.h"
#include "uPopupGrupo.h"
#endif

using namespace Qt::Literals::StringLiterals;

namespace {

// The demo catalogue of the details pictures, and its video detail once added.
struct TDemoDetalhes {
    TDemoTour* demo = NovaDemoTour();
    TdmGlobal* global = demo->global;
    TdmExterno* externo = demo->externo;
    int video = -1;
};

// The detail pictures: zoomed parts of the variant's photo.
QImage Recorte(const QImage& foto, QRectF parte)
{
    QImage img(TamanhoImagem, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(QPointF(0, 0), QSizeF(TamanhoImagem)), foto,
                QRectF(parte.x() * foto.width(), parte.y() * foto.height(), parte.width() * foto.width(),
                       parte.height() * foto.height()));
    return img;
}

TDemoDetalhes& Demo()
{
    static TDemoDetalhes* demo = new TDemoDetalhes;
    return *demo;
}

// The stored photo of a variant (a plain colour when it has none).
QImage FotoDe(TDemoDetalhes& d, const QString& prod, const QString& pad)
{
    TKvQuery q(d.global->sqlConn,
               u"SELECT IMAGEM_PP FROM PADRONIZ_PRODUTO WHERE PRODUTO_PP=:PRODUTO AND PADRONIZ_PP=:PADRON"_s);
    q.SetParam(u"PRODUTO"_s, prod);
    q.SetParam(u"PADRON"_s, pad);
    q.Open();
    QImage foto = q.IsEmpty() ? QImage() : Imagens::Decodificar(q.AsBytes(u"IMAGEM_PP"_s));
    if (foto.isNull()) {
        foto = QImage(TamanhoImagem, QImage::Format_RGB32);
        foto.fill(QColor(0x2E, 0x5E, 0xAA));
    }
    return foto;
}

// Adds the tour's details to the variant the window selects first.
void Semear(TDemoDetalhes& d, const QString& prod, const QString& pad)
{
    const QImage foto = FotoDe(d, prod, pad);
    const struct {
        QString titulo;
        QRectF parte;
    } detalhes[] = {{u"Bico e biqueira"_s, {0.05, 0.2, 0.5, 0.5}},
                    {u"Solado"_s, {0.3, 0.45, 0.5, 0.5}},
                    {u"Calcanhar"_s, {0.5, 0.15, 0.5, 0.5}}};
    for (const auto& dt : detalhes) {
        const int cod = Catalogo::InserirDetalhe(*d.global, prod, pad, dt.titulo, u"I"_s, u"N"_s);
        const QImage img = Recorte(foto, dt.parte);
        Catalogo::GravarImagemDetalhe(*d.global, cod, Imagens::ComprimirJpeg(img),
                                      Imagens::ComprimirJpeg(Imagens::GerarThumb(img)));
    }
    d.video = Catalogo::InserirDetalhe(*d.global, prod, pad, u"Vídeo do modelo"_s, u"V"_s, u"S"_s,
                                       Imagens::CodificarPng(LoadBitmapFromResource(u"video"_s)));
#ifdef GALVORA_TOUR_CLIPES
    QList<QImage> quadros;
    for (int i = 0; i < 40; ++i)
        quadros << Recorte(foto, QRectF(0.02 * i, 0.1, 0.6, 0.6)).scaled(480, 360);
    Catalogo::GravarVideoDetalhe(*d.global, d.video, CriarClipeAvi(quadros, 10), u".avi"_s);
#endif
}

TfrmGaleria* PaginaDetalhes()
{
    TDemoDetalhes& d = Demo();
    auto* g = new TfrmGaleria(d.global, d.externo);
    g->CarregarReferencias();
    if (d.video < 0 && g->Selecao()->Padronizacao())
        Semear(d, g->Selecao()->Padronizacao()->Reference(), g->Selecao()->Padronizacao()->KeyValue());
    g->showNormal();
    g->resize(1280, 800);
    (void)QTest::qWaitForWindowExposed(g);
    QTest::mouseClick((g)->findChild<TTabButton*>(u"btPagina%1"_s.arg(1)), Qt::LeftButton, {},
                      QPoint(40, 40));
    QCoreApplication::processEvents();
    return g;
}

QWidget* Imagem(const QImage& img, const QString& titulo)
{
    auto* l = new QLabel;
    l->setWindowTitle(titulo);
    l->setPixmap(QPixmap::fromImage(img));
    l->resize(img.size());
    return l;
}

}  // namespace

static RegistrarJanela rImagem("detalhes_imagem", [] {
    TfrmGaleria* g = PaginaDetalhes();
    auto* p = g->findChild<TPaginaDetalhes*>();
    if (p->Detalhes().size() > 1)
        p->SelecionarDetalhe(p->Detalhes().at(1));
    return static_cast<QWidget*>(g);
});

static RegistrarJanela rVideo("detalhes_video", [] {
    TfrmGaleria* g = PaginaDetalhes();
    auto* p = g->findChild<TPaginaDetalhes*>();
    for (TItemGaleria* t : p->Detalhes())
        if (t->KeyValue() == QString::number(Demo().video))
            p->SelecionarDetalhe(t);
    auto* video = p->findChild<QVideoWidget*>(u"movControl"_s);
    auto* player = p->findChild<TKvPlayer*>(u"MovPlayer"_s);
    if (!video || !player) {
        // No video detail was selected (the demo has none): the page as it is.
        QImage tela = g->grab().toImage();
        delete g;
        return Imagem(tela, u"Detalhes - vídeo"_s);
    }
    // Let the clip play for a moment, then show the frame the view holds.
    QImage quadro;
    QObject::connect(video->videoSink(), &QVideoSink::videoFrameChanged, [&quadro](const QVideoFrame& f) {
        if (f.isValid())
            quadro = f.toImage();
    });
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 8000 && (quadro.isNull() || player->Posicao() < 1500))
        QTest::qWait(50);
    p->TrackUpdateTimer();
    QImage tela = g->grab().toImage();
    if (!quadro.isNull()) {
        // The video view draws through its own surface, which a widget grab doesn't see.
        QPainter pt(&tela);
        const QRect area(video->mapTo(g, QPoint(0, 0)), video->size());
        pt.fillRect(area, Qt::black);
        const QSize s = quadro.size().scaled(area.size(), Qt::KeepAspectRatio);
        pt.drawImage(QRect(area.center() - QPoint(s.width() / 2, s.height() / 2), s), quadro);
    }
    delete g;
    return Imagem(tela, u"Detalhes - vídeo"_s);
});

static RegistrarJanela rPadronizacao("detalhes_padronizacao", [] {
    TfrmGaleria* g = PaginaDetalhes();
    auto* p = g->findChild<TPaginaDetalhes*>();
    p->popupPadronizacaoClick();
    QCoreApplication::processEvents();
    QImage tela = g->grab().toImage();
    if (auto* popup = p->findChild<QWidget*>(u"popupPadronizacao"_s)) {
        QPainter pt(&tela);
        pt.drawPixmap(popup->mapToGlobal(QPoint(0, 0)) - g->mapToGlobal(QPoint(0, 0)), popup->grab());
        popup->close();
    }
    delete g;
    return Imagem(tela, u"Detalhes - padronização"_s);
});

// The 360 page of a window of 1600 x 1000 (sized before it is shown): the strip of frames under the
// viewer, the frames cut from the variant's photo, the fourth selected.
static RegistrarJanela r360("detalhes_360_1600x1000", [] {
    TDemoDetalhes& d = Demo();
    auto* g = new TfrmGaleria(d.global, d.externo);
    g->resize(1600, 1000);
    g->show();
    (void)QTest::qWaitForWindowExposed(g);
    g->CarregarReferencias();
    TItemGaleria* pad = g->Selecao()->Padronizacao();
    if (d.video < 0 && pad)
        Semear(d, pad->Reference(), pad->KeyValue());
    QTest::mouseClick(g->findChild<TTabButton*>(u"btPagina%1"_s.arg(1)), Qt::LeftButton, {}, QPoint(40, 40));
    auto* p = g->findChild<TPaginaDetalhes*>();
    g->findChild<QAction*>(u"acDetalhe360"_s)->trigger();
    const QImage foto = pad ? FotoDe(d, pad->Reference(), pad->KeyValue()) : FotoDe(d, {}, {});
    for (int i = 1; i <= 25; ++i) {
        auto* quadro = p->findChild<TFrame360*>(u"frame360_%1"_s.arg(i));
        if (!quadro)
            break;
        p->SelecionarFrame360(quadro);
        // The product turning: the photo slid across the frame.
        p->ImportarImagemDetalhe(Recorte(foto, QRectF(-0.2 + 0.016 * i, 0.0, 1.0, 1.0)));
    }
    p->SelecionarFrame360Indice(3);
    QCoreApplication::processEvents();
    QImage tela = g->grab().toImage();
    delete g;
    return Imagem(tela, u"Detalhes - 360º"_s);
});

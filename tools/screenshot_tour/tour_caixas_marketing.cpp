// The boxes page and the marketing page on a demo catalogue of their own: a reference with boxes of
// its own, of its group and of its line, one box selected with its grid rows and the row being edited
// highlighted; the marketing page with a picture, and with a video playing.
#include <QCheckBox>
#include <QMenu>
#include <QProgressBar>
#include "Tour.h"
#include "TourDemo.h"

#include "uCaixa.h"
#include "uImagens.h"
#include "uKvPlayer.h"
#include "uMarketing.h"
#include "uPaginaMarketing.h"
#include "uDMExterno.h"
#include "uDmGLobal.h"
#include "uItemGaleria.h"
#include "uPaginaCaixas.h"
#include "uPrincipal.h"
#include "uTabButton.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>
#include <QPainter>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>
#if __has_include("ClipeAvi.h")
#include "ClipeAvi.h"
#include "uButtonGallery.h"
#include "uPaginaFotos.h"
#include "uFaixaReferencias.h"
#include "uSelecao.h"
#include "uAcoes.h"
#include "uPopupGrupo.h"
#define TOUR_COM_VIDEO 1
#endif

using namespace Qt::Literals::StringLiterals;

namespace {
// The demo catalogue of the boxes and marketing pictures.
TDemoTour& Demo()
{
    static TDemoTour* demo = NovaDemoTour();
    return *demo;
}

// The catalog window on the boxes page with the first reference that has a box with several grids.
TfrmGaleria* PaginaCaixas()
{
    TDemoTour& d = Demo();
    auto* g = new TfrmGaleria(d.global, d.externo);
    g->CarregarReferencias();
    g->showNormal();
    g->resize(1280, 800);
    g->SelecionarPagina((g)->findChild<TTabButton*>(u"btPagina%1"_s.arg(2)));
    TPaginaCaixas* p = g->findChild<TPaginaCaixas*>();
    for (TItemGaleria* ref : g->Faixa()->ReferenciasVisiveis()) {
        g->Faixa()->SelecionarReferencia(ref);
        if (p->Caixas().size() >= 3)
            break;
    }
    return g;
}
}  // namespace

static RegistrarJanela rCaixas("caixas_grade_selecionada", [] {
    TfrmGaleria* g = PaginaCaixas();
    g->show();
    (void)QTest::qWaitForWindowExposed(g);
    g->activateWindow();
    (void)QTest::qWaitForWindowActive(g);
    TPaginaCaixas* p = g->findChild<TPaginaCaixas*>();
    // The box with the most grid rows; its second row's quantity being edited.
    TCaixa* melhor = nullptr;
    for (TCaixa* c : p->Caixas())
        if (!melhor || c->Info().Grades.size() > melhor->Info().Grades.size())
            melhor = c;
    if (melhor)
        melhor->setSelected(true);
    if (p->Grades().size() > 1 && p->Grades()[1]->ColList().size() > 1)
        p->Grades()[1]->ColList()[1]->setFocus();
    return static_cast<QWidget*>(g);
});

static RegistrarJanela rCaixasVazia("caixas_sem_caixas", [] {
    // Every demo reference has boxes through its group or line: one without either is added.
    TDemoTour& d = Demo();
    d.externo->sqlConn->ExecutarTexto(
        u"INSERT INTO PRODUTO (COD_PR, DESC_PR, COLECAO_PR, MARCA_PR, EMLINHA_PR) SELECT FIRST 1 'SC9001', "
        "'Chinelo sem caixas', COLECAO_PR, MARCA_PR, EMLINHA_PR FROM PRODUTO WHERE NOT EXISTS (SELECT 1 FROM "
        "PRODUTO WHERE COD_PR = 'SC9001')"_s);
    d.global->sqlConn->ExecutarTexto(
        u"INSERT INTO PRODUTO (COD_PR) SELECT 'SC9001' FROM RDB$DATABASE WHERE NOT EXISTS (SELECT 1 FROM "
        "PRODUTO WHERE COD_PR = 'SC9001')"_s);
    TfrmGaleria* g = PaginaCaixas();
    TPaginaCaixas* p = g->findChild<TPaginaCaixas*>();
    // Any reference of the catalogue (not only the first tab's) without a box of its own, of its
    // group or of its line.
    bool achou = false;
    for (TItemGaleria* ref : g->Faixa()->RefList()) {
        g->Faixa()->SelecionarReferencia(ref);
        if (p->Caixas().isEmpty()) {
            achou = true;
            break;
        }
    }
    if (!achou)
        throw std::runtime_error("a demonstração não tem referência sem caixas");
    return static_cast<QWidget*>(g);
});

namespace {
// A marketing banner drawn here: our own artwork, no outside picture.
QImage Banner()
{
    QImage img(1600, 900, QImage::Format_RGB32);
    QLinearGradient fundo(0, 0, 1600, 900);
    fundo.setColorAt(0, QColor(0x1F, 0x3A, 0x5F));
    fundo.setColorAt(1, QColor(0x3E, 0x7C, 0xB1));
    QPainter p(&img);
    p.fillRect(img.rect(), fundo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xF4, 0xB9, 0x42));
    p.drawRoundedRect(QRectF(820, 420, 640, 190), 95, 95);
    p.fillRect(QRectF(820, 580, 680, 60), QColor(0x22, 0x22, 0x22));
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(110);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(100, 150, 1400, 160), Qt::AlignLeft | Qt::AlignVCenter, u"Coleção Verão"_s);
    f.setPixelSize(56);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRectF(100, 320, 1400, 90), Qt::AlignLeft | Qt::AlignVCenter,
               u"Conforto para todos os passos"_s);
    return img;
}

// The demo's marketing items, made once: two pictures and a video (when the clip maker is built).
void PrepararMarketing()
{
    static bool feito = false;
    if (feito)
        return;
    feito = true;
    TdmGlobal& g = *Demo().global;
    const QImage banner = Banner();
    const int a = Marketing::Inserir(g, u"I"_s, u"Coleção verão"_s);
    const QImage thumb = banner.scaled(TPaginaMarketing::TamanhoThumbMarketing(banner.size()),
                                       Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    Marketing::GravarImagem(g, a, Imagens::ComprimirJpeg(banner), Imagens::ComprimirJpeg(thumb));
    QImage retrato = banner.copy(700, 0, 675, 900);
    const int b = Marketing::Inserir(g, u"I"_s, u"Vitrine"_s);
    Marketing::GravarImagem(
        g, b, Imagens::ComprimirJpeg(retrato),
        Imagens::ComprimirJpeg(retrato.scaled(TPaginaMarketing::TamanhoThumbMarketing(retrato.size()),
                                              Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
#ifdef TOUR_COM_VIDEO
    QList<QImage> quadros;
    for (int i = 0; i < 40; ++i) {
        QImage q = banner.scaled(480, 270, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QPainter p(&q);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(0xF4, 0xB9, 0x42));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(40 + i * 10, 230), 18, 18);
        quadros << q;
    }
    const int v = Marketing::Inserir(g, u"V"_s, u"Video 3"_s);
    Marketing::GravarVideo(g, v, CriarClipeAvi(quadros, 10), u".avi"_s);
#endif
}

TfrmGaleria* PaginaMarketing(int Item)
{
    PrepararMarketing();
    TDemoTour& d = Demo();
    auto* g = new TfrmGaleria(d.global, d.externo);
    g->CarregarReferencias();
    g->showNormal();
    g->resize(1280, 800);
    g->SelecionarPagina((g)->findChild<TTabButton*>(u"btPagina%1"_s.arg(3)));
    TPaginaMarketing* p = g->findChild<TPaginaMarketing*>();
    if (Item < p->Itens().size())
        p->SelecionarMarketing(p->Itens()[Item]);
    return g;
}
}  // namespace

static RegistrarJanela rMarketingImagem("marketing_imagem",
                                        [] { return static_cast<QWidget*>(PaginaMarketing(0)); });

#ifdef TOUR_COM_VIDEO
static RegistrarJanela rMarketingVideo("marketing_video", [] {
    TfrmGaleria* g = PaginaMarketing(2);
    g->show();
    (void)QTest::qWaitForWindowExposed(g);
    TKvPlayer* p = g->findChild<TKvPlayer*>(u"MarkMovPlayer"_s);
    QElapsedTimer t;
    t.start();
    while (p->Posicao() < 1500 && t.elapsed() < 10000)
        QTest::qWait(50);
    TPaginaMarketing* pm = g->findChild<TPaginaMarketing*>();
    pm->TrackMarkUpdateTimer();
    // The video view draws through its own surface, which a widget grab does not see: the frame on
    // show is painted where the view stands.
    QImage tela = g->grab().toImage();
    auto* video = pm->findChild<QVideoWidget*>(u"MarkMovControl"_s);
    const QImage quadro = video ? video->videoSink()->videoFrame().toImage() : QImage();
    if (!quadro.isNull()) {
        QPainter pt(&tela);
        const QRect area(video->mapTo(g, QPoint(0, 0)), video->size());
        pt.fillRect(area, Qt::black);
        const QSize tamanho = quadro.size().scaled(area.size(), Qt::KeepAspectRatio);
        pt.setRenderHint(QPainter::SmoothPixmapTransform);
        pt.drawImage(QRect(area.center() - QPoint(tamanho.width() / 2, tamanho.height() / 2), tamanho),
                     quadro);
    }
    delete g;
    auto* l = new QLabel;
    l->setWindowTitle(u"Galvora"_s);
    l->setPixmap(QPixmap::fromImage(tela));
    l->resize(tela.size());
    return static_cast<QWidget*>(l);
});
#endif

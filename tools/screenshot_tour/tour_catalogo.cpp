// The login window, the loading window and the catalog window on a demo catalogue.
#include <QCheckBox>
#include <QMenu>
#include "Tour.h"
#include "TourDemo.h"

#include "uButtonGallery.h"
#include "uCarregarReferencias.h"
#include "uDMExterno.h"
#include "uDmGLobal.h"
#include "uItemGaleria.h"
#include "uKvImage.h"
#include "uLogin.h"
#include "uPrincipal.h"
#include "uResources.h"
#include "uTabButton.h"
#include "uPaginaFotos.h"
#include "uPaginaMarketing.h"
#include "uFaixaReferencias.h"
#include "uSelecao.h"
#include "uAcoes.h"
#include "uPopupGrupo.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QPainter>
#include <QProcess>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace {
// The demo catalogue of the catalogue window's pictures.
TDemoTour& Demo()
{
    // Made when the first window here asks for it and shared by the later ones. If NovaDemoTour
    // throws, the static stays unset and the next window tries again.
    static TDemoTour* demo = NovaDemoTour();
    return *demo;
}

// Page 0 keeps the page the window opens on; another number clicks that tab, so Galeria(2) clicks
// btPagina2.
TfrmGaleria* Galeria(int pagina)
{
    TDemoTour& d = Demo();
    auto* g = new TfrmGaleria(d.global, d.externo);
    g->CarregarReferencias();
    // showNormal clears a maximised state first, so that the size below holds.
    g->showNormal();
    g->resize(1280, 800);
    // The strip's thumbnails arrive from their worker once the tiles are on screen.
    (void)QTest::qWaitForWindowExposed(g);
    // One round of events before the first check: until the tiles are painted there may be no
    // search under way, and the loop would end at once.
    QCoreApplication::processEvents();
    QElapsedTimer espera;
    espera.start();
    // Events must keep running here for the thumbnails to be delivered. After 30 seconds the
    // picture is taken with whatever has arrived.
    while (g->Faixa()->BuscandoMiniaturas() && espera.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // A real click at a point inside the button, so the page changes through the button's own
    // mouse handling.
    if (pagina > 0)
        QTest::mouseClick((g)->findChild<TTabButton*>(u"btPagina%1"_s.arg(pagina)), Qt::LeftButton, {},
                          QPoint(40, 40));
    return g;
}

// Wraps a finished picture in a label of the same size, so that main can show and grab it like any
// window.
QWidget* Imagem(const QImage& img, const QString& titulo)
{
    auto* l = new QLabel;
    l->setWindowTitle(titulo);
    l->setPixmap(QPixmap::fromImage(img));
    l->resize(img.size());
    return l;
}

QImage TileFoto(QColor cor)
{
    QImage img(256, 192, QImage::Format_ARGB32);
    img.fill(QColor(0xF4, 0xF5, 0xF7));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(cor);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(40, 80, 180, 60), 30, 30);
    p.fillRect(QRectF(40, 130, 190, 14), QColor(0x33, 0x33, 0x33));
    return img;
}

static RegistrarJanela rLogin("catalogo_login", [] {
    auto* l = new TfrmLogin;
    // The fields are reached by object name, so these strings must match the names set in the
    // form.
    l->findChild<QLineEdit*>(QStringLiteral("edtUsuario"))->setText(u"ADMIN"_s);
    l->findChild<QLineEdit*>(QStringLiteral("edtSenha"))->setText(u"admin"_s);
    return l;
});

static RegistrarJanela rCarregando("catalogo_carregando", [] {
    auto* c = new TfrmCarregarReferencias(nullptr);
    c->findChild<QLabel*>(u"Label8"_s)->setText(u"Carregando as imagens..."_s);
    auto* barra = c->findChild<QProgressBar*>(u"prgReferencia"_s);
    // The range goes first, since QProgressBar ignores a value outside it. No loading runs here:
    // the bar simply stands at 40 of 100.
    barra->setRange(0, 100);
    barra->setValue(40);
    return c;
});

static RegistrarJanela rFotos("catalogo_principal_fotos", [] { return Galeria(0); });
static RegistrarJanela rDetalhes("catalogo_principal_detalhes", [] { return Galeria(1); });
static RegistrarJanela rCaixas("catalogo_principal_caixas", [] { return Galeria(2); });
static RegistrarJanela rMarketing("catalogo_principal_marketing", [] { return Galeria(3); });

static RegistrarJanela rGrupo("catalogo_agrupamento", [] {
    TfrmGaleria* g = Galeria(0);
    g->show();
    (void)QTest::qWaitForWindowExposed(g);
    // The action is called directly, with the button passed as its sender.
    g->Faixa()->acAgruparExecute((g)->findChild<TButtonGallery*>(u"btGaleria%1"_s.arg(3)));
    QCoreApplication::processEvents();
    // The pop-up is a window of its own: draw it over the main window where it stands.
    QImage tela = g->grab().toImage();
    {
        // The braces end the painter before tela is used again. The pop-up's place is the
        // difference of the two global corners: a pop-up at (260, 150) over a window at (100, 50)
        // is drawn at (160, 100).
        QPainter p(&tela);
        p.drawPixmap(g->findChild<TPopupCallout*>(u"popGrupo"_s)->mapToGlobal(QPoint(0, 0)) -
                         g->mapToGlobal(QPoint(0, 0)),
                     g->findChild<TPopupCallout*>(u"popGrupo"_s)->grab());
    }
    g->findChild<TPopupCallout*>(u"popGrupo"_s)->hide();
    // tela holds its own pixels, so the window can go before the label is made.
    delete g;
    return Imagem(tela, u"Agrupamento"_s);
});

static RegistrarJanela rTiles("catalogo_tiles", [] {
    auto* w = new QWidget;
    w->setWindowTitle(u"TItemGaleria"_s);
    // A plain child-style fill: the background is painted from the palette's Window colour, which
    // is set below.
    w->setAutoFillBackground(true);
    QPalette fundo = w->palette();
    fundo.setColor(QPalette::Window, QColor(0xE9, 0xED, 0xF2));
    w->setPalette(fundo);
    auto* l = new QHBoxLayout(w);
    const QImage semImagem = LoadBitmapFromResource(u"semimagem"_s);
    // One entry for each look of a tile: plain, two messages, no picture and selected. An invalid
    // QColor() stands for no picture.
    struct {
        const char* titulo;
        const char* msg;
        QColor cor;
        bool selecionado;
    } const casos[] = {{"SD1001", "", QColor(0x2E, 0x6F, 0xB8), false},
                       {"SD1002", "Fora de Linha", QColor(0xA0, 0x52, 0x2D), false},
                       {"SD1003", "Fora de Linha em Estoque", QColor(0x2E, 0x9B, 0x57), false},
                       {"SD1004", "", QColor(), false},
                       {"SD1005", "", QColor(0xD0, 0x47, 0x3C), true}};
    for (const auto& c : casos) {
        auto* t = new TItemGaleria(w);
        t->setFixedSize(100, 95);
        t->setTitulo(QString::fromLatin1(c.titulo));
        // The fourth case has the invalid colour and so gets semImagem; the others get a drawn
        // shoe in their colour.
        t->setBitmap(c.cor.isValid() ? TileFoto(c.cor) : semImagem);
        t->setMsg(QString::fromUtf8(c.msg));
        t->setSelected(c.selecionado);
        l->addWidget(t);
    }
    w->resize(600, 130);
    return w;
});
}

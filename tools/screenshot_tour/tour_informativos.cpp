// Callouts and the 360-degree player: a detail picture with callouts and an open text box beside
// the callout panel, the configuration dialog, and the 360 strip with a frame selected. Nothing
// here touches a database (the data module is created and never opened).
#include "Tour.h"

#include "uConfigurarInformativo.h"
#include "uDmGLobal.h"
#include "uFrame360.h"
#include "uImagens.h"
#include "uInformativo.h"
#include "uInformativos.h"
#include "uKvHorzScrollBox.h"
#include "uKvImage.h"
#include "uPainelInformativos.h"
#include "uPlayer360.h"

#include <QDir>
#include <QPainter>
#include <QPainterPath>
#include <QSlider>
#include <QTemporaryDir>

using namespace Qt::Literals::StringLiterals;

namespace {
// A sneaker on a white sweep, turned by Angulo degrees around its vertical axis.
QImage Tenis(double Angulo = 0)
{
    QImage img(TamanhoImagem, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The floor is painted before the transform below, so it stays still while the shoe turns.
    QRadialGradient chao(600, 700, 600);
    chao.setColorAt(0, QColor(0xF2, 0xF2, 0xF2));
    chao.setColorAt(1, Qt::white);
    p.fillRect(img.rect(), chao);
    // Narrows the shoe about x = 600, the middle of the picture. At 60 degrees the factor is 0.5,
    // so x = 250 lands on 600 - 350 * 0.5 = 425. The minimum of 0.25 keeps the shoe from shrinking
    // to a line at 90 degrees, and the absolute value makes 180 degrees look the same as 0.
    p.translate(600, 0);
    p.scale(qMax(0.25, std::abs(std::cos(Angulo * M_PI / 180))), 1);
    p.translate(-600, 0);
    QPainterPath corpo;
    corpo.moveTo(250, 640);
    corpo.cubicTo(260, 520, 420, 470, 560, 400);
    corpo.cubicTo(640, 360, 700, 300, 790, 310);
    corpo.cubicTo(860, 320, 880, 400, 960, 450);
    corpo.cubicTo(1050, 500, 990, 560, 980, 640);
    corpo.closeSubpath();
    QLinearGradient g(0, 300, 0, 660);
    g.setColorAt(0, QColor(0x3D, 0x8B, 0xD8));
    g.setColorAt(1, QColor(0x2B, 0x4C, 0x6F));
    p.fillPath(corpo, g);
    // The sole starts at 630, just above the body's lower edge at 640, to leave no gap.
    p.fillRect(QRectF(240, 630, 750, 48), QColor(0xF5, 0xF5, 0xF0));
    p.setPen(QPen(QColor(0x22, 0x22, 0x22), 6));
    p.drawLine(QPointF(240, 678), QPointF(990, 678));
    p.setPen(QPen(Qt::white, 7));
    for (int i = 0; i < 5; ++i)
        p.drawLine(QPointF(600 + i * 38, 400 + i * 10), QPointF(660 + i * 38, 370 + i * 10));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 30));
    p.drawEllipse(QRectF(260, 680, 740, 40));
    return img;
}

// The data module of a tour window: created in a folder of its own, never opened.
TdmGlobal* Modulo(QWidget* dono)
{
    // Static, so the temporary folder outlasts this call; a local one would be removed on return
    // while the module still holds its path. Calls share the path, but each gets a module of its
    // own.
    static QTemporaryDir tmp;
    return new TdmGlobal(QDir(tmp.path()).filePath(u"inst"_s), dono);
}

QWidget* Informativos()
{
    auto* w = new QWidget;
    w->setWindowTitle(u"Detalhe com informativos"_s);
    w->resize(870, 520);
    // The selector names the window's object name, set on the next line, so the background colour
    // does not spread to the child widgets.
    w->setStyleSheet(u"QWidget#fundo { background: #F3F5F8; }"_s);
    w->setObjectName(u"fundo"_s);
    auto* img = new TKvImage(w);
    img->setObjectName(u"imgDetalhe"_s);
    // 656 x 492 has the 4:3 shape of the 1200 x 900 drawing, so the picture fills the view without
    // bars or distortion.
    img->setGeometry(10, 10, 656, 492);
    img->setBitmap(Tenis());
    auto* painel = new TPainelInformativos(*Modulo(w), img, w);
    painel->setGeometry(680, 10, 179, 244);
    // This window has no list of details, so the callback reports detail 1 as selected. It is set
    // before the callouts are created.
    painel->DetalheSelecionado = [] { return 1; };
    // Callout positions are written as points of the Tenis() drawing and divided by this factor.
    // There, (700, 330) is at the top of the body, (420, 640) on the sole, which spans 630 to 678,
    // and (760, 380) among the laces. Moving the drawing means moving these too.
    const double z = painel->FatorZoomDetalhe();
    painel->CriarInformativo(1, 1, u"Cabedal"_s, u"Cabedal em couro legítimo com forro respirável."_s, 28,
                             700 / z, 330 / z, 330, 56, 0xFFFFFFFF, 0xFF525D5F, 0xFFFFFFFF, 16);
    painel->CriarInformativo(2, 0, u"Solado"_s, u"Solado de borracha natural antiderrapante."_s, 28, 420 / z,
                             640 / z, 300, 56, 0xFFD0473C, 0xFFF5F5DC, 0xFF2B4C6F, 16);
    // Only this callout is kept in a variable, because its text box is opened below.
    TKvInformativo* aberto =
        painel->CriarInformativo(3, 3, u"Cadarço"_s, u"Cadarço encerado, 120 cm."_s, 28, 760 / z, 380 / z,
                                 260, 36, 0xFF2E9B57, 0xFF2E9B57, 0xFFFFFFFF, 16);
    aberto->ShowInformation();
    return w;
}

QWidget* Configurar()
{
    auto* dono = new QWidget;  // the detail the callout lives on; stays hidden
    auto* img = new TKvImage(dono);
    img->resize(656, 492);
    img->setBitmap(Tenis());
    auto* info = new TKvInformativo(img);
    // The values are set before the dialog receives the callout, so they are there for it to show.
    info->setTitulo(u"Cabedal"_s);
    info->setInformation(u"Cabedal em couro legítimo com forro respirável."_s);
    info->SetSize(40);
    info->SetColor(0xFFD0473C);
    info->setBoxColor(0xFF525D5F);
    info->setBoxWidth(360);
    info->setBoxHeight(70);
    info->setFontSize(18);
    info->setAlinhamento(1);
    auto* dlg = new TfrmConfigurarInformativo;
    dlg->setInformativo(info);
    // The hidden widget has no parent, so it is tied to the dialog's life here. The destroyed
    // signal comes from the QObject base destructor, after the dialog's own destructor has run, so
    // the callout outlives any use the dialog makes of it.
    QObject::connect(dlg, &QObject::destroyed, dono, [dono] { delete dono; });
    return dlg;
}

QWidget* Player360()
{
    auto* w = new QWidget;
    w->setWindowTitle(u"Detalhe 360º"_s);
    w->resize(860, 640);
    auto* img = new TKvImage(w);
    img->setObjectName(u"imgDetalhe"_s);
    img->setGeometry(5, 5, 656, 492);
    auto* tira = new TKvHorzScrollBox(w);
    tira->setObjectName(u"src360"_s);
    tira->setGeometry(5, 505, 656, 121);
    // The player works on the strip and the image view, so both are made first.
    auto* player = new TPlayer360(tira, img, w);
    player->setObjectName(u"layPlayer360"_s);
    player->move(682, 20);
    QList<Detalhes360::TFrame360Dados> quadros;
    for (int i = 0; i < Detalhes360::NumFrames; ++i) {
        // The last frame stops one step short of 360 degrees and so does not repeat the first. The
        // 360.0 keeps the division from rounding to whole degrees.
        const QImage q = Tenis(i * 360.0 / Detalhes360::NumFrames);
        quadros.append(
            {i + 1, i + 1, Imagens::ComprimirJpeg(q), Imagens::ComprimirJpeg(Imagens::GerarThumb(q))});
    }
    player->CarregarFrames360(quadros);
    // Set after loading, when there are frames to move to. The slider is found by object name and
    // used unchecked, so renaming it in the player breaks this line.
    player->findChild<QSlider*>(u"sld360"_s)->setValue(7);
    return w;
}

// The functions are passed, not called: these objects are built during static initialisation, when
// no QApplication exists yet and a widget can't be created.
RegistrarJanela r1("informativos_detalhe", Informativos);
RegistrarJanela r2("informativos_configurar", Configurar);
RegistrarJanela r3("detalhe_360", Player360);
}  // namespace

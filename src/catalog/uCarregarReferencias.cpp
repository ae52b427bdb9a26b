/*
 * Builds a fixed-size window with a picture, a caption and a thin bar, centred on the primary
 * screen, and ties it to two signals of the gallery. One feeds Progresso, which updates caption
 * and bar; the other closes the window.
 */
#include "uCarregarReferencias.h"

#include "uKvImage.h"
#include "uPrincipal.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

using namespace Qt::Literals::StringLiterals;

TfrmCarregarReferencias::TfrmCarregarReferencias(TfrmGaleria* Galeria)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(u"frmCarregarReferencias"_s);
    setWindowTitle(u"Aguarde"_s);
    // The window has no parent, so closing is what frees it: create it with new and do not use the
    // pointer after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    // Closing the splash never ends the program: the main window is shown right after.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(364, 341);
    setContentsMargins(10, 10, 10, 10);

    KvImage1 = new TKvImage(this);
    KvImage1->setObjectName(u"KvImage1"_s);
    KvImage1->setGeometry(rect());
    KvImage1->setFocusPolicy(Qt::NoFocus);
    KvImage1->LoadFromResorce(u"carregando"_s);

    Label8 = new QLabel(u"Carregando as referências, aguarde..."_s, this);
    Label8->setObjectName(u"Label8"_s);
    Label8->setGeometry(8, 288, 353, 25);
    Label8->setAlignment(Qt::AlignCenter);
    QFont f = Label8->font();
    f.setPixelSize(14);
    Label8->setFont(f);
    QPalette p = Label8->palette();
    p.setColor(QPalette::WindowText, Qt::white);  // over the dark splash
    Label8->setPalette(p);

    prgReferencia = new QProgressBar(this);
    prgReferencia->setObjectName(u"prgReferencia"_s);
    prgReferencia->setGeometry(8, 321, 345, 4);
    prgReferencia->setTextVisible(false);
    // A range of 0 to 1 at 0 shows an empty bar; 0 to 0 would show the busy animation.
    prgReferencia->setRange(0, 1);
    prgReferencia->setValue(0);

    if (QScreen* tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
    if (Galeria) {
        connect(Galeria, &TfrmGaleria::Progresso, this, &TfrmCarregarReferencias::Progresso);
        connect(Galeria, &TfrmGaleria::ReferenciasLidas, this, &QWidget::close);
    }
}

// A Maximo of 0 means an unknown length and gives the busy bar; a negative one keeps the range
// already set.
void TfrmCarregarReferencias::Progresso(const QString& Texto, int Maximo, int Valor)
{
    Label8->setText(Texto);
    if (Maximo == 0)
        prgReferencia->setRange(0, 0);
    else if (Maximo > 0)
        prgReferencia->setRange(0, Maximo);
    // Set after the range, since QProgressBar ignores a value outside it: 150 of 200 would be lost
    // against an old maximum of 1.
    prgReferencia->setValue(Valor);
    repaint();
}

// The photos page's image editor as an import opens it: a picture of another size than 1200 x 900.
// The photos page itself, with the demo's photo shown, is "catalogo_principal_fotos".
#include <QPainter>

#include "Tour.h"
#include "uImageEditor.h"
#include "uImagens.h"

using namespace Qt::Literals::StringLiterals;

static RegistrarJanela rEditorImportacao("fotos_editor_importacao", [] {
    QImage img(1600, 1000, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0x2E, 0x5E, 0xAA));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(300, 380, 1000, 300), 150, 150);
    p.fillRect(QRectF(300, 640, 1040, 70), QColor(0x33, 0x33, 0x33));
    p.end();
    auto* e = new TfrmImageEditor;
    e->setTamanhoImagem(TamanhoImagem);
    e->LoadBitmap(img);
    e->setFileName(u"tenis_azul.png"_s);
    e->resize(1100, 760);
    return static_cast<QWidget*>(e);
});

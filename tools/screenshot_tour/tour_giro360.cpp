// A 360 detail from a turntable's files: the preview dialog on a folder of 36 shots of a turning
// shoe (one shot out of order, marked), at the two screen sizes people use. The folder is made
// here, in a temporary folder, once per run; nothing is stored.
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QtMath>

#include "Tour.h"
#include "uDmGLobal.h"
#include "uEsquema.h"
#include "uFrmGiro360.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Shot i of n of a shoe on a turntable, at camera size (3:2), on a light background.
QImage Sapato(int i, int n)
{
    const QSize tam(1800, 1200);
    QImage img(tam, QImage::Format_RGB32);
    img.fill(QColor(0xF7, 0xF7, 0xF5));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double a = 2 * M_PI * i / n, c = std::cos(a), s = std::sin(a);
    const double largura = 260 + 560 * std::abs(c), meio = 900 + 40 * s;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x8A, 0x4B, 0x2A));
    p.drawRoundedRect(QRectF(meio - largura / 2, 520, largura, 240), 110, 110);
    p.setBrush(QColor(0x3A, 0x24, 0x18));
    p.drawRect(QRectF(meio - largura / 2 - 20, 730, largura + 40, 56));
    // The laces run along the side turned to the camera.
    p.setBrush(Qt::white);
    for (int k = 0; k < 5; ++k)
        p.drawEllipse(QPointF(meio + (k - 2) * 0.18 * largura * (c >= 0 ? 1 : -1) + 60 * s, 575), 10, 10);
    // The heel counter shows as the shoe turns away.
    p.setBrush(QColor(0x6A, 0x38, 0x20));
    p.drawRoundedRect(QRectF(meio + (c >= 0 ? 1 : -1) * largura * 0.30 - 60, 560, 120, 190), 40, 40);
    return img;
}

struct TMesa {
    QTemporaryDir tmp;
    QString pasta;
    TdmGlobal* global = nullptr;
};

TMesa& Mesa()
{
    static TMesa* m = [] {
        auto* mesa = new TMesa;
        const QString dir = mesa->tmp.filePath(u"inst"_s);
        Esquema::CriarInstalacao(dir);
        mesa->global = new TdmGlobal(dir);
        mesa->pasta = mesa->tmp.filePath(u"Mesa giratória - 2041 caramelo"_s);
        QDir().mkpath(mesa->pasta);
        for (int i = 0; i < 36; ++i) {
            // Shots 13 and 31 swapped, as a renamed file would leave them.
            const int shot = i == 12 ? 30 : i == 30 ? 12 : i;
            Sapato(shot, 36).save(QDir(mesa->pasta).filePath(u"2041_caramelo_%1.jpg"_s.arg(i + 1)), "JPEG",
                                  90);
        }
        return mesa;
    }();
    return *m;
}

QWidget* Dialogo(QSize tamanho)
{
    TMesa& m = Mesa();
    auto* d = new TfrmGiro360(m.global, {m.pasta},
                              u"Pasta %1 → novo detalhe 360º de 2041 / Caramelo"_s.arg(m.pasta),
                              {u"2041"_s, u"03"_s, u"Giro 360"_s, 0});
    d->resize(tamanho);
    d->Analisar();
    return d;
}
}  // namespace

static RegistrarJanela rGiro1600("giro360_1600x1000", [] { return Dialogo({1600, 1000}); });
static RegistrarJanela rGiro1024("giro360_1024x768", [] { return Dialogo({1024, 768}); });

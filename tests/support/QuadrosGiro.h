#pragma once
// A turntable's folder for tests: N pictures of a product on white, turning (a part of it goes
// round a full turn over the N shots) and drifting left and right, each carrying the number of its shot
// in the colour of a small mark, so that a stored frame tells which file it came from. Qt Gui only.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QtMath>

namespace TesteGiro {

// Where the product of shot i of n stands: its body, left edge drifting by Deriva pixels.
inline QRect Corpo(int i, int n, QSize tam, int deriva)
{
    const int w = tam.width() * 3 / 10, h = tam.height() * 4 / 10;
    const int x = (tam.width() - w) / 2 + int(std::lround(deriva * std::sin(2 * M_PI * i / n)));
    return QRect(x, (tam.height() - h) / 2, w, h);
}

// The mark's colour for shot i (0-based, up to 80).
inline QColor Marca(int i) { return QColor(40 + (i % 9) * 22, 40 + (i / 9) * 22, 60); }

// Shot i of n.
inline QImage Quadro(int i, int n, QSize tam = QSize(1600, 1200), int deriva = 0)
{
    QImage img(tam, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect c = Corpo(i, n, tam, deriva);
    p.fillRect(c, QColor(70, 70, 80));
    // A part of the product that goes round its centre: a full turn over the n shots; nearby
    // shots look alike, shots far apart in the turn do not.
    const double a = 2 * M_PI * i / n, raio = c.width() * 0.25;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(230, 180, 40));
    p.drawEllipse(QPointF(c.center()) + QPointF(raio * std::cos(a), raio * std::sin(a)), c.width() * 0.2,
                  c.width() * 0.2);
    const int m = c.width() / 8;
    p.fillRect(QRect(c.left() + m / 2, c.top() + m / 2, m, m), Marca(i));
    return img;
}

// The shot whose mark a stored frame shows (-1 when none is near): the mark sits in the body's
// top-left corner, found from the content's bounds.
inline int ShotDe(const QImage& quadro, const QRect& corpoNoQuadro)
{
    const int m = corpoNoQuadro.width() / 8;
    const QRgb c = quadro.pixel(corpoNoQuadro.left() + m, corpoNoQuadro.top() + m);
    const int a = int(std::lround((qRed(c) - 40) / 22.0)), b = int(std::lround((qGreen(c) - 40) / 22.0));
    if (a < 0 || a > 8 || b < 0)
        return -1;
    return b * 9 + a;
}

// Writes the n shots as Nome_1 .. Nome_n (natural numbers, no leading zeros) in the format.
inline QStringList Pasta(const QString& pasta, int n, const char* formato = "png",
                         QSize tam = QSize(800, 600), int deriva = 0,
                         const QString& nome = QStringLiteral("giro"))
{
    QDir().mkpath(pasta);
    QStringList r;
    for (int i = 0; i < n; ++i) {
        const QString c = QDir(pasta).filePath(
            QStringLiteral("%1_%2.%3").arg(nome).arg(i + 1).arg(QString::fromLatin1(formato)));
        Quadro(i, n, tam, deriva).save(c, formato, 95);
        r << c;
    }
    return r;
}

}  // namespace TesteGiro

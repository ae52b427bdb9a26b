#pragma once
// Short test clips made from pictures: an MJPEG AVI (RIFF with one video stream of JPEG frames and an
// index) needs no encoder, and GStreamer's avidemux and jpegdec play it.
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>

// The AVI bytes of Quadros at Fps frames per second (all frames the size of the first).
QByteArray CriarClipeAvi(const QList<QImage>& Quadros, int Fps = 10);
// Quantidade frames of Largura x Altura, each a different solid colour with a white bar.
QList<QImage> QuadrosDeTeste(int Quantidade, int Largura = 160, int Altura = 120);

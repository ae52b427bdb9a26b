#pragma once
// The picture operations of the crop-and-fit step: finding the content on a white background,
// snapping a crop to the picture's edges and cropping onto a canvas of the required size. Qt Gui
// only; the image editor (TfrmImageEditor) is their window.
#include <QImage>
#include <QRectF>
#include <QSize>

namespace Imagens {
// The picture in a 32-bit format (RGB32, ARGB32 or ARGB32 premultiplied), converted only when
// it is in another one.
QImage Em32Bits(QImage Imagem);

// Smallest rectangle holding every pixel with HSL lightness below 0.95 (alpha ignored);
// the whole picture when there is none. Reads each pixel at most once.
QRectF FindContentBounds(const QImage& Picture);

// A crop whose edges lie within Tolerancia (horizontal, vertical; in picture pixels) of the
// edges of a picture of size Tamanho gets those edges exactly: the rounding of a display size
// must not add a sliver of white.
QRectF EncostarNasBordas(QRectF Recorte, QSize Tamanho, QSizeF Tolerancia);

// Fits Crop (the part of Picture, in picture pixels) into Size without enlarging it and
// centres it on opaque white. Parts of Crop outside the picture stay white.
QImage CropToCanvas(const QImage& Picture, const QRectF& Crop, QSize Size);
}  // namespace Imagens

#pragma once
// Catalogue-style product shots for the demo: a stylised side view of a shoe of one kind, in the
// variant's colours, on a light studio background with a soft floor shadow. Pure drawing on a
// QImage, so pictures can be made on any thread.
#include <QColor>
#include <QImage>

namespace DemoFotos {
enum class TModelo { Sandalia, Tenis, Bota, Sapatilha, Chinelo, Mocassim, Scarpin, Sapato };

struct TFoto {
    TModelo Modelo = TModelo::Tenis;
    QColor Cor;                // main colour of the upper
    QColor Detalhe;            // straps, stripes, trims (two-tone variants); invalid: derived from Cor
    int Estilo = 0;            // small variations of the same kind (heel height, shaft height...)
    bool FundoBranco = false;  // plain white sweep instead of the grey studio gradient
};

// A 1200 x 900 opaque picture.
QImage Desenhar(const TFoto& foto);
}

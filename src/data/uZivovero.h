#pragma once
// The rendering switches of Zivovero.ini, next to the executable.
#include <QString>

struct TConfigRender {
    bool GPUCanvas = false;
    bool Direct2D = false;
    bool GlobalUseDXInDX9Mode = false;
    bool GlobalUseDXSoftware = false;
};

// Reads DIR/Zivovero.ini with its defaults, or, when the file does not exist, creates it with
// GPUCanvas=1 and Direct2D=1 and answers those two switches on. A file that can't be created
// changes nothing else: the switches are still answered.
TConfigRender LerConfigRender(const QString& dir);

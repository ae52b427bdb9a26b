#pragma once
// A demo catalogue for a part of the tour, made by the real galvora-admin next to the tour. Each
// part makes its own (what one part adds shows in no other's pictures); it lives until the process
// ends, as the program's data modules do.
#include <QTemporaryDir>

class TdmGlobal;
class TdmExterno;

struct TDemoTour {
    QTemporaryDir pasta;
    TdmGlobal* global = nullptr;
    TdmExterno* externo = nullptr;
};

// Throws std::runtime_error with galvora-admin's output when the demo can't be made.
TDemoTour* NovaDemoTour();

// The layout presets of the details page (LayoutManager). Filled with the layout presets; until
// then applying the first preset changes nothing.
#include "uPrincipal.h"

void TfrmGaleria::AplicarLayoutInicial() {}

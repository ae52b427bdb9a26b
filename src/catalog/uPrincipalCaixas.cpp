// The boxes page: packing boxes and their size grids. Filled by the boxes page; until then the
// page is empty.
#include "uPrincipal.h"

void TfrmGaleria::CriarPaginaCaixas() {}

void TfrmGaleria::CarregarCaixas() {}

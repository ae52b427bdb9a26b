// The marketing page: marketing images and videos. Filled by the marketing page; until then the
// page is empty and its menu entries are disabled.
#include "uPrincipal.h"

#include <QAction>

void TfrmGaleria::CriarPaginaMarketing()
{
    for (QAction* a : {acMarketingImagem, acMarketingVideo})
        a->setEnabled(false);
}

void TfrmGaleria::CarregarMarketing(int) {}

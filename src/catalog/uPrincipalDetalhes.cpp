// The details page: detail media, 360-degree details and callouts. Filled by the details page;
// until then the page is empty and its menu entries are disabled.
#include "uPrincipal.h"

#include <QAction>

void TfrmGaleria::CriarPaginaDetalhes()
{
    for (QAction* a : {acDetalheImagem, acDetalheVideo, acDetalhe360})
        a->setEnabled(false);
}

void TfrmGaleria::CriarFrames360() {}

void TfrmGaleria::PararAnimacao360() {}

void TfrmGaleria::CarregarDetalhes(int) {}

void TfrmGaleria::AtualizarDetalheInfo(QObject*) {}

#include "uPaginaMarketing.h"

TPaginaMarketing::TPaginaMarketing(TfrmGaleria* Galeria, QWidget* parent) : QWidget(parent), FGaleria(Galeria)
{
    setObjectName(QStringLiteral("paginaMarketing"));
}

void TPaginaMarketing::CarregarMarketing(int) {}

void TPaginaMarketing::ReferenciaSelecionada(TItemGaleria*) {}

void TPaginaMarketing::PadronizacaoSelecionada(TItemGaleria*) {}

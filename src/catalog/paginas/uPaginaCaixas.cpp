#include "uPaginaCaixas.h"

TPaginaCaixas::TPaginaCaixas(TfrmGaleria* Galeria, QWidget* parent) : QWidget(parent), FGaleria(Galeria)
{
    setObjectName(QStringLiteral("paginaCaixas"));
}

void TPaginaCaixas::CarregarCaixas() {}

void TPaginaCaixas::ReferenciaSelecionada(TItemGaleria*) {}

void TPaginaCaixas::PadronizacaoSelecionada(TItemGaleria*) {}

#include "uPaginaDetalhes.h"

TPaginaDetalhes::TPaginaDetalhes(TfrmGaleria* Galeria, QWidget* parent) : QWidget(parent), FGaleria(Galeria)
{
    setObjectName(QStringLiteral("paginaDetalhes"));
}

void TPaginaDetalhes::CarregarDetalhes(int) {}

void TPaginaDetalhes::AtualizarDetalheInfo(QObject*) {}

void TPaginaDetalhes::PararAnimacao360() {}

void TPaginaDetalhes::ReferenciaSelecionada(TItemGaleria*) {}

void TPaginaDetalhes::PadronizacaoSelecionada(TItemGaleria*) {}

// The photos page: the variant column, the variant photo and its menus. Filled by the variant
// photos page; until then the variant column stays empty and its menu entries are disabled.
#include "uPrincipal.h"

#include <QAction>
#include <stdexcept>

void TfrmGaleria::CriarPaginaFotos()
{
    for (QAction* a : {acRemoverImagem, acOcultarZivovero, acExibirZivovero, acCopiarImagemPadronizacao})
        a->setEnabled(false);
}

void TfrmGaleria::CarregarPadronizacao(const QString&) {}

void TfrmGaleria::AtualizarPadronizacoes() {}

QString TfrmGaleria::CompressBitmap(const QImage&)
{
    throw std::runtime_error("A gravação de fotos ainda não está disponível nesta versão.");
}

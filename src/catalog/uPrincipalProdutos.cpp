// Product maintenance: searching, adding and deleting references, importing new variants and the
// reference description. Filled by the product maintenance page; until then its commands are
// disabled and the tool buttons do nothing.
#include "uPrincipal.h"

#include <QAction>
#include <QPlainTextEdit>

void TfrmGaleria::CriarProdutos()
{
    for (QAction* a : {acPesquisar, acAdicionar, acExcluirProduto, acExcluirProdutoLinha, acImportarPadronizacoes,
                       acExcluirPadronizacoesBloqueadas})
        a->setEnabled(false);
    edtRefDescricao->setReadOnly(true);
}

void TfrmGaleria::acPesquisarExecute(QObject*) {}

void TfrmGaleria::acAdicionarExecute(QObject*) {}

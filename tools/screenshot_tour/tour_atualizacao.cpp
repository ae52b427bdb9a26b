// The update window part-way through a download.
#include "Tour.h"

#include "uFrmAtualizacao.h"

namespace {
QWidget* AtualizacaoBaixando()
{
    auto* frm = new TfrmAtualizacao;
    frm->Tamanho(18'874'368);
    frm->Progresso(11'534'336);
    return frm;
}

RegistrarJanela r("atualizacao", AtualizacaoBaixando);
}  // namespace

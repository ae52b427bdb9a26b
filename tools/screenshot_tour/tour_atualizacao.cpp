// The update window part-way through a download.
#include "Tour.h"

#include "uFrmAtualizacao.h"

#include <QDir>
#include <QProgressBar>

namespace {
QWidget* AtualizacaoBaixando()
{
    auto* frm = new TfrmAtualizacao(QDir::tempPath(), TInstalacao(), false);
    frm->progresso->setRange(0, 18'874'368);
    frm->progresso->setValue(11'534'336);
    return frm;
}

RegistrarJanela r("atualizacao", AtualizacaoBaixando);
}  // namespace

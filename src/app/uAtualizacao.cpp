#include "uAtualizacao.h"

#include "uDmGLobal.h"

namespace Atualizacao {
bool VerificarEAtualizar(TdmGlobal &)
{
    return false;
}
}

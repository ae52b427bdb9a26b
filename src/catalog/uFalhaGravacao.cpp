/*
 * Tells the user why a write failed and gives the caller one answer to act on; the reloading or
 * rewriting is left to the caller.
 */
#include "uFalhaGravacao.h"

#include "uServicos.h"

using namespace Qt::Literals::StringLiterals;

TReacaoFalha ReagirFalhaGravacao(const TErroBanco& Erro, QWidget* Pai)
{
    switch (Erro.Tipo()) {
    case TTipoErroBanco::Removido:
        Mensagens::Aviso(Erro.Mensagem(), Pai);
        return TReacaoFalha::Recarregar;
    case TTipoErroBanco::Alterado:
        // Only a yes lets the other user's version be overwritten.
        return Mensagens::Pergunta(
                   Erro.Mensagem() + u"\n\nDeseja manter a sua versão? Sim: grava a sua por cima da do outro "
                                     "usuário. Não: mostra a versão do outro usuário."_s,
                   Pai)
                   ? TReacaoFalha::ManterMinha
                   : TReacaoFalha::Recarregar;
    default:
        Mensagens::Erro(Erro.Mensagem(), Pai);
        return TReacaoFalha::Recarregar;
    }
}

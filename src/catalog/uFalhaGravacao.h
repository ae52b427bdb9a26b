#pragma once
// What a window does when a write finds its row removed or changed by someone else, or waits too
// long for another person's lock: the user reads what happened and, for a row someone else
// changed, chooses between keeping their own version and seeing the other one.
#include "uBanco.h"

class QWidget;

enum class TReacaoFalha {
    Recarregar,   // show what is stored now
    ManterMinha,  // write the user's version over the other one
};

// Removido and other failures: the message, then Recarregar. Alterado: the question.
TReacaoFalha ReagirFalhaGravacao(const TErroBanco& Erro, QWidget* Pai);

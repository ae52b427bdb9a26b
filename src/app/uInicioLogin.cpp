#include "uInicioLogin.h"

#include "uServicos.h"

bool IniciarLogin()
{
    Mensagens::Informacao(QStringLiteral("A janela de acesso ainda não está disponível nesta versão."));
    return false;
}

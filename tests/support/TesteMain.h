#pragma once
// Hooks of the shared test main. A test program registers them from a static initializer of one of
// its own source files:
//   static const bool registrado = Teste::RegistrarComando([](int argc, char** argv) { ... });
#include <functional>
#include <optional>
#include <vector>

namespace Teste {

// A command of the test program itself (for example creating fixtures for CTest), tried with the
// arguments once the application object exists: an exit status ends the program instead of the tests.
using Comando = std::function<std::optional<int>(int argc, char** argv)>;

inline std::vector<Comando>& ComandosDoPrograma()
{
    static std::vector<Comando> comandos;
    return comandos;
}

inline bool RegistrarComando(Comando comando)
{
    ComandosDoPrograma().push_back(std::move(comando));
    return true;
}

// Run after the tests while the application object still exists (e.g. closing shared databases).
inline std::vector<std::function<void()>>& AoTerminar()
{
    static std::vector<std::function<void()>> funcoes;
    return funcoes;
}

inline bool RegistrarAoTerminar(std::function<void()> funcao)
{
    AoTerminar().push_back(std::move(funcao));
    return true;
}

}  // namespace Teste

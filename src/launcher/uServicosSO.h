// Operating-system services used by the launcher's commands. One implementation per platform lives in
// uServicosSO.cpp (POSIX, and Windows behind _WIN32); tests substitute their own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#ifdef _WIN32
inline constexpr char SeparadorPasta = '\\';
#else
inline constexpr char SeparadorPasta = '/';
#endif

// One entry of a process snapshot: its id and its executable, by its whole path where the system
// tells it, else by its file name.
struct TProcesso {
    std::int64_t id = 0;
    std::string executavel;
};

// All paths and texts are UTF-8. Every operation reports failure through its result, never by throwing.
class TServicosSO {
public:
    virtual ~TServicosSO() = default;

    // Folder of the launcher's own executable, with its trailing separator.
    virtual std::string PastaDoPrograma() = 0;
    // Plain move or rename; fails when the target already exists.
    virtual bool MoverArquivo(const std::string& origem, const std::string& destino) = 0;
    // Copy that fails when the target already exists.
    virtual bool CopiarArquivo(const std::string& origem, const std::string& destino) = 0;
    virtual bool ExcluirArquivo(const std::string& arquivo) = 0;
    // Snapshot of the running processes.
    virtual std::vector<TProcesso> ListarProcessos() = 0;
    // Ends the process at once (exit code 0 where the platform lets the caller choose it).
    virtual bool TerminarProcesso(std::int64_t id) = 0;
    virtual void Pausar(int milissegundos) = 0;
    // Starts arquivo detached ("OPEN" verb) with the parameters, in pasta (empty: the current folder),
    // with the given show-window value; does not wait for it.
    virtual bool Executar(const std::string& arquivo, const std::string& parametros, const std::string& pasta,
                          int exibir) = 0;
    // Reports an error that ends the launcher (message box on Windows, standard error elsewhere).
    virtual void MostrarErro(const std::string& texto) = 0;
};

#ifdef _WIN32
// UTF-8 texts to the system's UTF-16 and back.
std::wstring Largo(const std::string& texto);
std::string Estreito(const std::wstring& texto);
#endif

// The services of the platform the launcher runs on.
TServicosSO& ServicosDoSistema();

// Splits a command-line parameter text into arguments: blanks separate, double quotes group,
// backslash before a double quote makes it literal.
std::vector<std::string> DividirParametros(const std::string& parametros);

#include "uServicosSO.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <shellapi.h>
#include <tlhelp32.h>
#else
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cctype>

std::vector<std::string> DividirParametros(const std::string& parametros)
{
    std::vector<std::string> argumentos;
    std::string atual;
    bool emArgumento = false;
    bool entreAspas = false;
    for (std::size_t i = 0; i < parametros.size(); ++i) {
        const char c = parametros[i];
        if (c == '\\' && i + 1 < parametros.size() && parametros[i + 1] == '"') {
            atual.push_back('"');
            emArgumento = true;
            ++i;
        } else if (c == '"') {
            entreAspas = !entreAspas;
            emArgumento = true;
        } else if ((c == ' ' || c == '\t') && !entreAspas) {
            if (emArgumento)
                argumentos.push_back(atual);
            atual.clear();
            emArgumento = false;
        } else {
            atual.push_back(c);
            emArgumento = true;
        }
    }
    if (emArgumento)
        argumentos.push_back(atual);
    return argumentos;
}

#ifdef _WIN32

std::wstring Largo(const std::string& texto)
{
    if (texto.empty())
        return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, texto.data(), static_cast<int>(texto.size()), nullptr, 0);
    std::wstring largo(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, texto.data(), static_cast<int>(texto.size()), largo.data(), n);
    return largo;
}

std::string Estreito(const std::wstring& texto)
{
    if (texto.empty())
        return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, texto.data(), static_cast<int>(texto.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string estreito(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, texto.data(), static_cast<int>(texto.size()), estreito.data(), n, nullptr,
                        nullptr);
    return estreito;
}

#endif

namespace {

#ifdef _WIN32

// The snapshot gives only the executable's file name; the whole path, where the process lets
// itself be asked, so that a command list can name a program by its path as on other systems.
std::string CaminhoCompleto(DWORD id, const wchar_t* nome)
{
    const HANDLE processo = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
    if (processo == nullptr)
        return Estreito(nome);
    std::wstring caminho(MAX_PATH, L'\0');
    DWORD tamanho = static_cast<DWORD>(caminho.size());
    const bool ok = QueryFullProcessImageNameW(processo, 0, caminho.data(), &tamanho) != 0;
    CloseHandle(processo);
    if (!ok)
        return Estreito(nome);
    caminho.resize(tamanho);
    return Estreito(caminho);
}

class TServicosWindows final : public TServicosSO {
public:
    std::string PastaDoPrograma() override
    {
        std::wstring caminho(MAX_PATH, L'\0');
        for (;;) {
            const DWORD n = GetModuleFileNameW(nullptr, caminho.data(), static_cast<DWORD>(caminho.size()));
            if (n == 0)
                return {};
            if (n < caminho.size()) {
                caminho.resize(n);
                break;
            }
            caminho.resize(caminho.size() * 2);
        }
        return Estreito(caminho.substr(0, caminho.find_last_of(L"\\/") + 1));
    }

    bool MoverArquivo(const std::string& origem, const std::string& destino) override
    {
        return MoveFileW(Largo(origem).c_str(), Largo(destino).c_str()) != 0;
    }

    bool CopiarArquivo(const std::string& origem, const std::string& destino) override
    {
        return CopyFileW(Largo(origem).c_str(), Largo(destino).c_str(), TRUE) != 0;
    }

    bool ExcluirArquivo(const std::string& arquivo) override
    {
        return DeleteFileW(Largo(arquivo).c_str()) != 0;
    }

    std::vector<TProcesso> ListarProcessos() override
    {
        std::vector<TProcesso> processos;
        const HANDLE foto = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        if (foto == INVALID_HANDLE_VALUE)
            return processos;
        PROCESSENTRY32W entrada{};
        entrada.dwSize = sizeof(entrada);
        for (BOOL ok = Process32FirstW(foto, &entrada); ok; ok = Process32NextW(foto, &entrada))
            processos.push_back({static_cast<std::int64_t>(entrada.th32ProcessID),
                                 CaminhoCompleto(entrada.th32ProcessID, entrada.szExeFile)});
        CloseHandle(foto);
        return processos;
    }

    bool TerminarProcesso(std::int64_t id) override
    {
        const HANDLE processo = OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(id));
        if (processo == nullptr)
            return false;
        const bool ok = TerminateProcess(processo, 0) != 0;
        CloseHandle(processo);
        return ok;
    }

    void Pausar(int milissegundos) override
    {
        Sleep(static_cast<DWORD>(milissegundos < 0 ? 0 : milissegundos));
    }

    bool Executar(const std::string& arquivo, const std::string& parametros, const std::string& pasta,
                  int exibir) override
    {
        const std::wstring arq = Largo(arquivo);
        const std::wstring par = Largo(parametros);
        const std::wstring dir = Largo(pasta);
        const HINSTANCE r = ShellExecuteW(nullptr, L"OPEN", arq.c_str(), par.empty() ? nullptr : par.c_str(),
                                          dir.empty() ? nullptr : dir.c_str(), exibir);
        return reinterpret_cast<INT_PTR>(r) > 32;
    }

    void MostrarErro(const std::string& texto) override
    {
        MessageBoxW(nullptr, Largo(texto).c_str(), L"SornelLauncher", MB_OK | MB_ICONERROR);
    }
};

#else

std::string LerLink(const std::string& caminho)
{
    std::string alvo(256, '\0');
    for (;;) {
        const ssize_t n = readlink(caminho.c_str(), alvo.data(), alvo.size());
        if (n < 0)
            return {};
        if (static_cast<std::size_t>(n) < alvo.size()) {
            alvo.resize(static_cast<std::size_t>(n));
            return alvo;
        }
        alvo.resize(alvo.size() * 2);
    }
}

bool Existe(const std::string& caminho)
{
    struct stat info {};
    return lstat(caminho.c_str(), &info) == 0;
}

// State letter of a process from /proc/<pid>/stat ('Z' for a zombie); '\0' when unreadable.
char EstadoDoProcesso(const std::string& pasta)
{
    FILE* arquivo = std::fopen((pasta + "/stat").c_str(), "r");
    if (!arquivo)
        return '\0';
    char linha[1024];
    const std::size_t n = std::fread(linha, 1, sizeof(linha) - 1, arquivo);
    std::fclose(arquivo);
    const std::string texto(linha, n);
    const std::size_t fecha = texto.rfind(')');
    if (fecha == std::string::npos || fecha + 2 >= texto.size())
        return '\0';
    return texto[fecha + 2];
}

class TServicosPosix final : public TServicosSO {
public:
    std::string PastaDoPrograma() override
    {
        const std::string executavel = LerLink("/proc/self/exe");
        return executavel.substr(0, executavel.rfind('/') + 1);
    }

    bool MoverArquivo(const std::string& origem, const std::string& destino) override
    {
#ifdef RENAME_NOREPLACE
        if (renameat2(AT_FDCWD, origem.c_str(), AT_FDCWD, destino.c_str(), RENAME_NOREPLACE) == 0)
            return true;
        if (errno != EINVAL && errno != ENOSYS)
            return false;
#endif
        // File systems without RENAME_NOREPLACE: test first, then rename.
        if (!Existe(origem) || Existe(destino))
            return false;
        return std::rename(origem.c_str(), destino.c_str()) == 0;
    }

    bool CopiarArquivo(const std::string& origem, const std::string& destino) override
    {
        const int entrada = open(origem.c_str(), O_RDONLY | O_CLOEXEC);
        if (entrada < 0)
            return false;
        struct stat info {};
        if (fstat(entrada, &info) != 0 || !S_ISREG(info.st_mode)) {
            close(entrada);
            return false;
        }
        const int saida =
            open(destino.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, info.st_mode & 07777);
        if (saida < 0) {
            close(entrada);
            return false;
        }
        bool ok = true;
        char bloco[65536];
        for (;;) {
            const ssize_t lidos = read(entrada, bloco, sizeof(bloco));
            if (lidos < 0 && errno == EINTR)
                continue;
            if (lidos <= 0) {
                ok = lidos == 0;
                break;
            }
            for (ssize_t feito = 0; feito < lidos;) {
                const ssize_t escritos = write(saida, bloco + feito, static_cast<std::size_t>(lidos - feito));
                if (escritos < 0 && errno == EINTR)
                    continue;
                if (escritos <= 0) {
                    ok = false;
                    break;
                }
                feito += escritos;
            }
            if (!ok)
                break;
        }
        close(entrada);
        if (close(saida) != 0)
            ok = false;
        if (!ok)
            unlink(destino.c_str());  // no half-copied file stays behind
        return ok;
    }

    bool ExcluirArquivo(const std::string& arquivo) override { return unlink(arquivo.c_str()) == 0; }

    // Processes whose executable can be read, by its full path; zombies are not running and are left out.
    std::vector<TProcesso> ListarProcessos() override
    {
        std::vector<TProcesso> processos;
        DIR* proc = opendir("/proc");
        if (!proc)
            return processos;
        while (const dirent* entrada = readdir(proc)) {
            const std::string nome = entrada->d_name;
            if (nome.empty() || nome.find_first_not_of("0123456789") != std::string::npos)
                continue;
            const std::string pasta = "/proc/" + nome;
            const char estado = EstadoDoProcesso(pasta);
            if (estado == 'Z' || estado == 'X')
                continue;
            std::string executavel = LerLink(pasta + "/exe");
            if (executavel.empty())
                continue;
            const std::string apagado = " (deleted)";
            if (executavel.size() > apagado.size() &&
                executavel.compare(executavel.size() - apagado.size(), apagado.size(), apagado) == 0 &&
                !Existe(executavel))
                executavel.resize(executavel.size() - apagado.size());
            processos.push_back({std::stoll(nome), executavel});
        }
        closedir(proc);
        return processos;
    }

    bool TerminarProcesso(std::int64_t id) override
    {
        if (id <= 0)
            return false;
        return kill(static_cast<pid_t>(id), SIGKILL) == 0;
    }

    void Pausar(int milissegundos) override
    {
        if (milissegundos <= 0)
            return;
        timespec resta{milissegundos / 1000, static_cast<long>(milissegundos % 1000) * 1000000L};
        while (nanosleep(&resta, &resta) != 0 && errno == EINTR) {
        }
    }

    // The show-window value has no meaning here. The program runs in a new session with its standard
    // streams on /dev/null; a relative path resolves against the launcher's working directory.
    bool Executar(const std::string& arquivo, const std::string& parametros, const std::string& pasta,
                  int /*exibir*/) override
    {
        if (arquivo.empty())
            return false;
        std::string alvo = arquivo;
        if (alvo.front() != '/' && (alvo.find('/') != std::string::npos || Existe(alvo))) {
            std::string atual(4096, '\0');
            if (getcwd(atual.data(), atual.size()) == nullptr)
                return false;
            alvo = std::string(atual.c_str()) + "/" + alvo;
        }
        std::vector<std::string> argumentos = DividirParametros(parametros);
        argumentos.insert(argumentos.begin(), alvo);
        std::vector<char*> argv;
        for (std::string& a : argumentos)
            argv.push_back(a.data());
        argv.push_back(nullptr);

        const pid_t filho = fork();
        if (filho < 0)
            return false;
        if (filho == 0) {
            const pid_t neto = fork();
            if (neto == 0) {
                setsid();
                if (!pasta.empty() && chdir(pasta.c_str()) != 0)
                    _exit(127);
                const int nulo = open("/dev/null", O_RDWR);
                if (nulo >= 0) {
                    dup2(nulo, 0);
                    dup2(nulo, 1);
                    dup2(nulo, 2);
                    if (nulo > 2)
                        close(nulo);
                }
                execvp(argv[0], argv.data());
                _exit(127);
            }
            _exit(neto < 0 ? 1 : 0);
        }
        int estado = 0;
        while (waitpid(filho, &estado, 0) < 0 && errno == EINTR) {
        }
        return WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
    }

    void MostrarErro(const std::string& texto) override
    {
        std::fputs(texto.c_str(), stderr);
        std::fputc('\n', stderr);
    }
};

#endif

}  // namespace

TServicosSO& ServicosDoSistema()
{
#ifdef _WIN32
    static TServicosWindows servicos;
#else
    static TServicosPosix servicos;
#endif
    return servicos;
}

// The real SornelLauncher run as a child process against a scratch folder, with real files and a
// stand-in program started under the executable name the command list names.
#include "uJSON.h"
#include "uServicosSO.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <process.h>
#include <windows.h>
#else
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// A child process of the test: started with arguments, optionally in a folder and with its error
// output in a file; ended at once when the test is done with it.
class TFilho {
public:
    TFilho() = default;
    // Copying is deleted because each object owns its child: a second owner would close the same
    // handle again, or wait for the same process id twice.
    TFilho(const TFilho&) = delete;
    TFilho& operator=(const TFilho&) = delete;
    // A child still running is killed here, so a launcher that outlasts its limit in RodarLauncher
    // ends together with the local object that started it.
    ~TFilho() { Matar(); }

    // An empty folder or error file path leaves the child with the test's own. Call it on an
    // object that holds no active child, because a new start overwrites the stored handle or id.
    // On POSIX true means just that the fork worked: a folder that cannot be entered or a program
    // that cannot be run shows up later as exit code 126 or 127.
    bool Iniciar(const fs::path& executavel, const std::vector<std::string>& argumentos,
                 const fs::path& pasta = {}, const fs::path& saidaErro = {});
    // Waits up to the limit for the child to end; true when it ended. Afterwards Codigo() is its exit
    // code (-1 when a signal ended it) and EncerradoAForca() whether it was killed from outside.
    bool Esperar(std::chrono::milliseconds limite);
    // Waits as Esperar does; a message box the child shows meanwhile is read and closed with its OK
    // button. Returns the texts of the boxes closed.
    std::string EsperarRespondendo(std::chrono::milliseconds limite);
    // Asking has a side effect: if the child has ended, the zero-length wait stores its exit code
    // and releases it, so Ativo() is false from then on.
    bool Vivo() { return Ativo() && !Esperar(std::chrono::milliseconds(0)); }
    bool Ativo() const;
    int Codigo() const { return FCodigo; }
    bool EncerradoAForca() const { return FAForca; }
    // Leaves Codigo() and EncerradoAForca() as they were, and does nothing when no child is held,
    // for example after a successful Esperar.
    void Matar();

private:
#ifdef _WIN32
    // Owned handle; null before a start and again once Esperar or Matar has closed it.
    HANDLE FProcesso = nullptr;
#else
    // Goes back to -1 once the child is collected, since the system may then give the same number
    // to another process, which a later kill would hit.
    pid_t FPid = -1;
#endif
    // Keeps -1 until an end is seen, so a launcher that ran out of time also reports -1.
    int FCodigo = -1;
    bool FAForca = false;
};

#ifdef _WIN32

constexpr const char* SufixoExecutavel = ".exe";

int IdDoProcesso() { return _getpid(); }

// The visible dialog window (a message box's class) of a process, if any.
HWND CaixaDoProcesso(DWORD id)
{
    // EnumWindows takes a plain function pointer, so the lambda cannot capture; the wanted id goes
    // in and the window found comes out through the address of this struct.
    struct TBusca {
        DWORD id;
        HWND caixa = nullptr;
    } busca{id};
    EnumWindows(
        [](HWND janela, LPARAM parametro) -> BOOL {
            auto* b = reinterpret_cast<TBusca*>(parametro);
            DWORD dono = 0;
            GetWindowThreadProcessId(janela, &dono);
            // Room for fifteen characters and the terminator. "#32770" has six, and a longer class
            // name is cut to fifteen, which still cannot match.
            wchar_t classe[16] = {};
            if (dono == b->id && IsWindowVisible(janela) && GetClassNameW(janela, classe, 16) > 0 &&
                std::wstring(classe) == L"#32770") {
                b->caixa = janela;
                // FALSE stops the enumeration at the first match; the window is already stored by
                // then.
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&busca));
    return busca.caixa;
}

bool TFilho::Iniciar(const fs::path& executavel, const std::vector<std::string>& argumentos,
                     const fs::path& pasta, const fs::path& saidaErro)
{
    // The arguments here never hold a double quote: quoting each one is enough.
    std::wstring linha = L"\"" + executavel.wstring() + L"\"";
    // An empty argument becomes a pair of quotes and still reaches the launcher, which keeps
    // Argumento::Vazio different from Argumento::Nenhum.
    for (const std::string& argumento : argumentos)
        linha += L" \"" + Largo(argumento) + L"\"";
    // TRUE makes the file handle inheritable. CreateProcessW must also be told to pass handles on,
    // which happens below just when an error file was opened.
    SECURITY_ATTRIBUTES herdavel{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE erro = nullptr;
    STARTUPINFOW inicio{};
    inicio.cb = sizeof(inicio);
    if (!saidaErro.empty()) {
        erro = CreateFileW(saidaErro.wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ, &herdavel,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (erro == INVALID_HANDLE_VALUE)
            return false;
        // With this flag all three standard handles come from the structure, so input and output
        // have to be handed over along with the error file.
        inicio.dwFlags = STARTF_USESTDHANDLES;
        inicio.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        inicio.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
        inicio.hStdError = erro;
    }
    PROCESS_INFORMATION info{};
    // CreateProcessW may write into the command line, hence the mutable buffer. No application
    // name is given, so the program is taken from the first quoted part of that line; the quotes
    // keep a path with blanks in one piece.
    const bool ok = CreateProcessW(nullptr, linha.data(), nullptr, nullptr, erro != nullptr, 0, nullptr,
                                   pasta.empty() ? nullptr : pasta.wstring().c_str(), &inicio, &info) != 0;
    // The child works with its own inherited handle, so the test's one is closed whether or not
    // the start succeeded.
    if (erro)
        CloseHandle(erro);
    if (!ok)
        return false;
    CloseHandle(info.hThread);
    FProcesso = info.hProcess;
    return true;
}

bool TFilho::Esperar(std::chrono::milliseconds limite)
{
    // Once the end has been seen the handle is null and a further call gives false, so the true
    // result comes once per child; the exit code stays readable afterwards.
    if (!FProcesso || WaitForSingleObject(FProcesso, static_cast<DWORD>(limite.count())) != WAIT_OBJECT_0)
        return false;
    DWORD codigo = 0;
    GetExitCodeProcess(FProcesso, &codigo);
    FCodigo = static_cast<int>(codigo);
    // The stand-in never ends by itself, and the launcher ends programs with exit code 0.
    FAForca = codigo == 0;
    CloseHandle(FProcesso);
    FProcesso = nullptr;
    return true;
}

std::string TFilho::EsperarRespondendo(std::chrono::milliseconds limite)
{
    std::string textos;
    const auto fim = std::chrono::steady_clock::now() + limite;
    // The 50 ms wait also sets the polling pace. If the child ends within it, Esperar stores the
    // exit code and clears the handle, and the loop stops.
    while (FProcesso && !Esperar(50ms) && std::chrono::steady_clock::now() < fim) {
        const HWND caixa = CaixaDoProcesso(GetProcessId(FProcesso));
        if (!caixa)
            continue;
        // A message box's text is the static control with id 0xFFFF.
        std::wstring texto(4096, L'\0');
        // The call returns the number of characters copied, without the terminator, so resizing to
        // it cuts the unused rest of the buffer.
        texto.resize(GetDlgItemTextW(caixa, 0xFFFF, texto.data(), static_cast<int>(texto.size())));
        textos += Estreito(texto) + "\n";
        PostMessageW(caixa, WM_COMMAND, IDOK, 0);
        // The click is posted, not waited for. The pause gives the box time to close, so that the
        // next round does not collect the same text again.
        std::this_thread::sleep_for(200ms);
    }
    return textos;
}

bool TFilho::Ativo() const { return FProcesso != nullptr; }

void TFilho::Matar()
{
    if (!FProcesso)
        return;
    TerminateProcess(FProcesso, 1);
    // TerminateProcess returns before the process is gone. Waiting here lets Windows release the
    // program's file, which TearDown is about to delete.
    WaitForSingleObject(FProcesso, INFINITE);
    CloseHandle(FProcesso);
    FProcesso = nullptr;
}

#else

constexpr const char* SufixoExecutavel = "";

int IdDoProcesso() { return static_cast<int>(getpid()); }

bool TFilho::Iniciar(const fs::path& executavel, const std::vector<std::string>& argumentos,
                     const fs::path& pasta, const fs::path& saidaErro)
{
    // The list is built before the fork so that the child has little more than system calls left
    // to make. It starts with the program's own path and ends with a null pointer, as execv
    // requires; the casts just satisfy its signature.
    std::vector<char*> argv{const_cast<char*>(executavel.c_str())};
    for (const std::string& argumento : argumentos)
        argv.push_back(const_cast<char*>(argumento.c_str()));
    argv.push_back(nullptr);
    FPid = fork();
    if (FPid < 0)
        return false;
    if (FPid == 0) {
        // The folder changes before execv, so a relative program path would be looked up in the
        // new folder. The paths used here are absolute, as they start from PastaTemporaria.
        if (!pasta.empty() && chdir(pasta.c_str()) != 0)
            _exit(126);
        if (!saidaErro.empty()) {
            const int saida = open(saidaErro.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(saida, 2);
        }
        execv(executavel.c_str(), argv.data());
        // Reached when execv fails. _exit, unlike exit, keeps the forked copy from running the
        // test program's exit handlers and from flushing its copied output buffers a second time.
        _exit(127);
    }
    return true;
}

bool TFilho::Esperar(std::chrono::milliseconds limite)
{
    const auto fim = std::chrono::steady_clock::now() + limite;
    // The child is checked before the clock, so a limit of 0 still makes one full check, which
    // Vivo() depends on.
    for (;;) {
        int estado = 0;
        if (FPid > 0 && waitpid(FPid, &estado, WNOHANG) == FPid) {
            FPid = -1;
            // An exit with code 3 gives 3 and not forced; SIGKILL gives -1 and forced; a different
            // signal gives -1 and not forced.
            FCodigo = WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
            FAForca = WIFSIGNALED(estado) && WTERMSIG(estado) == SIGKILL;
            return true;
        }
        if (FPid <= 0 || std::chrono::steady_clock::now() >= fim)
            return false;
        std::this_thread::sleep_for(5ms);
    }
}

std::string TFilho::EsperarRespondendo(std::chrono::milliseconds limite)
{
    // No boxes are looked for on this platform, so the launcher's error text comes from the error
    // file alone.
    Esperar(limite);
    return {};
}

bool TFilho::Ativo() const { return FPid > 0; }

void TFilho::Matar()
{
    if (FPid <= 0)
        return;
    kill(FPid, SIGKILL);
    // Collects the killed child; otherwise it would stay behind as a zombie process.
    waitpid(FPid, nullptr, 0);
    FPid = -1;
}

#endif

// A new, empty folder below the system's temporary folder.
fs::path PastaTemporaria()
{
    std::random_device aleatorio;
    for (;;) {
        const fs::path pasta = fs::temp_directory_path() / ("sornel-" + std::to_string(aleatorio()));
        if (fs::create_directory(pasta))
            return fs::canonical(pasta);
    }
}

// How the JSON text is passed. For "[]" the argument is 5B5D, 5b5d, 5B5D7 or 5B5DZZ for the first
// four values; with the last two the JSON is not sent at all: there is either no argument or an
// empty one.
enum class Argumento { Maiusculas, Minusculas, DigitoExtra, ParInvalido, Nenhum, Vazio };

struct Arquivo {
    std::string caminho;   // below the scratch folder: "app/..." (the launcher's folder) or "work/..."
    std::string conteudo;  // "<dummy>": the stand-in program; "<dummy+NEW>": the stand-in with a marker
};

struct Esperado {
    std::string caminho;
    std::optional<std::string> conteudo;  // nullopt: the file must not exist
};

// In texts, {P} is a program name unique to this run, {APP} and {WORK} the two folders.
struct Caso {
    // The table names its fields in designated initialisers, which must follow the order of
    // declaration here. This name also becomes part of the test's name, so it must be unique and
    // made of letters, digits or underscores.
    const char* nome;
    std::string json;
    Argumento argumento = Argumento::Maiusculas;
    std::vector<Arquivo> arquivos = {};
    std::vector<Esperado> esperado = {};
    // The launcher's working folder, against which relative paths in its commands are resolved.
    const char* pastaTrabalho = "work";
    const char* processo = nullptr;  // stand-in started from this file before the launcher runs
    bool processoEncerrado = false;  // whether the launcher must have ended it
    int codigo = 0;
    const char* erro = nullptr;       // text the launcher's error output must contain
    int minimoMs = 0;                 // generous lower bound of the run's duration
    const char* relatorio = nullptr;  // folder where a stand-in started by the launcher reports
    std::vector<std::string> linhasRelatorio = {};
    const char* soPosix = nullptr;  // why the case means nothing on Windows
};

std::string Hex(const std::string& bytes, bool minusculas)
{
    const char* digitos = minusculas ? "0123456789abcdef" : "0123456789ABCDEF";
    std::string hex;
    // The unsigned type keeps bytes above 0x7F from giving a negative index: 0xE9 splits into 14
    // and 9 and becomes "E9".
    for (unsigned char c : bytes) {
        hex.push_back(digitos[c >> 4]);
        hex.push_back(digitos[c & 15]);
    }
    return hex;
}

// A file that is missing or cannot be opened reads as empty text, so a caller that must tell the
// difference checks for existence itself. Binary mode keeps the bytes exact, as whole executables
// are compared through it.
std::string Ler(const fs::path& arquivo)
{
    std::ifstream entrada(arquivo, std::ios::binary);
    std::ostringstream texto;
    texto << entrada.rdbuf();
    return texto.str();
}

void Escrever(const fs::path& arquivo, const std::string& conteudo)
{
    std::ofstream saida(arquivo, std::ios::binary);
    saida << conteudo;
}

// Polls because another process creates the file; false after about ten seconds lets the caller
// fail with its own message.
bool EsperarArquivo(const fs::path& arquivo)
{
    const auto limite = std::chrono::steady_clock::now() + 10s;
    while (!fs::exists(arquivo)) {
        if (std::chrono::steady_clock::now() > limite)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// Each case gets a new fixture object with its own folder and launcher copy, so cases share no
// files. FErro and FDuracao mean something just after RodarLauncher has run.
class Execucao : public ::testing::TestWithParam<Caso> {
protected:
    void SetUp() override
    {
        FRaiz = PastaTemporaria();
        fs::create_directories(FRaiz / "app");
        fs::create_directories(FRaiz / "work");
        FLauncher = FRaiz / "app" / (std::string("SornelLauncher") + SufixoExecutavel);
        // The launcher's placeholder stands for the folder it runs from, so a copy has to sit in
        // the scratch "app" folder for such paths to land there.
        fs::copy_file(SORNEL_LAUNCHER_EXE, FLauncher);
        fs::permissions(FLauncher, fs::perms::owner_all);
        FPrograma = Ler(LAUNCHER_DUMMY_EXE);
        FNome = "SornelDummy" + std::to_string(IdDoProcesso()) + SufixoExecutavel;
    }

    void TearDown() override
    {
        FProcesso.Matar();
        std::error_code erro;
        fs::remove_all(FRaiz, erro);
    }

    std::string Trocar(std::string texto) const
    {
        // After each replacement the search starts again from the beginning, so a replacement that
        // held its own placeholder would loop forever. With process id 42, "{P}_update" becomes
        // "SornelDummy42_update", or "SornelDummy42.exe_update" on Windows.
        for (const auto& [de, para] : {std::pair<std::string, std::string>{"{P}", FNome},
                                       {"{APP}", (FRaiz / "app").string()},
                                       {"{WORK}", (FRaiz / "work").string()}})
            for (std::size_t p; (p = texto.find(de)) != std::string::npos;)
                texto.replace(p, de.size(), para);
        return texto;
    }

    std::string Conteudo(const std::string& conteudo) const
    {
        if (conteudo == "<dummy>")
            return FPrograma;
        // Bytes after the end of the program do not stop it from running, so the marked copy still
        // works while its content tells which of the two files ended up in place.
        if (conteudo == "<dummy+NEW>")
            return FPrograma + "\nNOVA-VERSAO\n";
        return conteudo;
    }

    void IniciarProcesso(const fs::path& executavel)
    {
        const fs::path pronto = FRaiz / "pronto";
        ASSERT_TRUE(FProcesso.Iniciar(executavel, {"--stay", pronto.string()}));
        ASSERT_TRUE(EsperarArquivo(pronto)) << "the stand-in program did not start";
    }

    // Runs the launcher copy in the given folder; returns its exit code and fills FErro and FDuracao.
    int RodarLauncher(const std::optional<std::string>& argumento, const fs::path& pasta)
    {
        const fs::path erro = FRaiz / "stderr.txt";
        const auto inicio = std::chrono::steady_clock::now();
        TFilho launcher;
        std::vector<std::string> argumentos;
        if (argumento)
            argumentos.push_back(*argumento);
        // -2 tells a launcher that could not be started from the -1 of one that was killed or ran
        // out of time.
        if (!launcher.Iniciar(FLauncher, argumentos, pasta, erro))
            return -2;
        // Where the launcher shows its errors in a message box, its text counts as error output.
        const std::string caixas = launcher.EsperarRespondendo(std::chrono::minutes(1));
        FDuracao =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - inicio);
        FErro = Ler(erro) + caixas;
        return launcher.Codigo();
    }

    // Waits for the stand-in to end; true when it was ended from outside.
    bool EsperarEncerramento() { return FProcesso.Esperar(5s) && FProcesso.EncerradoAForca(); }

    bool ProcessoVivo() { return FProcesso.Vivo(); }

    fs::path FRaiz;
    fs::path FLauncher;
    std::string FPrograma;
    std::string FNome;
    TFilho FProcesso;
    std::string FErro;
    std::chrono::milliseconds FDuracao{};
};

TEST_P(Execucao, RunsTheCommandListAgainstRealFilesAndProcesses)
{
    const Caso& caso = GetParam();
#ifdef _WIN32
    if (caso.soPosix)
        GTEST_SKIP() << caso.soPosix;
#endif
    for (const Arquivo& arquivo : caso.arquivos) {
        const fs::path caminho = FRaiz / Trocar(arquivo.caminho);
        Escrever(caminho, Conteudo(arquivo.conteudo));
        if (arquivo.conteudo.starts_with("<dummy"))
            fs::permissions(caminho, fs::perms::owner_all);
    }
    if (caso.processo) {
        ASSERT_NO_FATAL_FAILURE(IniciarProcesso(FRaiz / Trocar(caso.processo)));
    }

    // Stays without a value for Argumento::Nenhum, which RodarLauncher turns into a call with no
    // argument, not an empty one.
    std::optional<std::string> argumento;
    const std::string json = Trocar(caso.json);
    switch (caso.argumento) {
    case Argumento::Maiusculas:
        argumento = Hex(json, false);
        break;
    case Argumento::Minusculas:
        argumento = Hex(json, true);
        break;
    case Argumento::DigitoExtra:
        argumento = Hex(json, false) + "7";
        break;
    case Argumento::ParInvalido:
        argumento = Hex(json, false) + "ZZ";
        break;
    case Argumento::Vazio:
        argumento = "";
        break;
    case Argumento::Nenhum:
        break;
    }

    // The text after << is evaluated when the comparison fails, so by then RodarLauncher has
    // filled FErro.
    EXPECT_EQ(RodarLauncher(argumento, FRaiz / caso.pastaTrabalho), caso.codigo) << FErro;
    if (caso.erro) {
        EXPECT_NE(FErro.find(caso.erro), std::string::npos) << FErro;
    } else {
        // Silence is part of the expectation: a move onto an existing file, for instance, changes
        // nothing yet must leave exit code 0 and no error text.
        EXPECT_EQ(FErro, "");
    }
    EXPECT_GE(FDuracao.count(), caso.minimoMs);

    if (caso.processo) {
        if (caso.processoEncerrado) {
            EXPECT_TRUE(EsperarEncerramento()) << "the launcher did not end the program";
        } else {
            EXPECT_TRUE(ProcessoVivo()) << "the program was ended";
        }
    }
    for (const Esperado& esperado : caso.esperado) {
        const fs::path arquivo = FRaiz / Trocar(esperado.caminho);
        if (!esperado.conteudo) {
            EXPECT_FALSE(fs::exists(arquivo)) << esperado.caminho;
        } else {
            // Checked apart from the content, because Ler would return the same empty text for a
            // missing file and an empty one.
            EXPECT_TRUE(fs::exists(arquivo)) << esperado.caminho;
            EXPECT_EQ(Ler(arquivo), Conteudo(*esperado.conteudo)) << esperado.caminho;
        }
    }
    if (caso.relatorio) {
        const fs::path relatorio = FRaiz / caso.relatorio / "dummy-report.txt";
        // The started program runs on its own and may write its report after the launcher has
        // ended. The expected lines are its working folder, then one line per parameter.
        ASSERT_TRUE(EsperarArquivo(relatorio)) << "the started program did not run";
        std::string linhas;
        for (const std::string& linha : caso.linhasRelatorio)
            linhas += Trocar(linha) + "\n";
        // Windows may still hold the file for a moment after the rename that made it appear.
        std::string lido = Ler(relatorio);
        // Up to 50 tries of 20 ms, about one second; a report still empty after that fails the
        // comparison.
        for (int tentativa = 0; lido.empty() && tentativa < 50; ++tentativa) {
            std::this_thread::sleep_for(20ms);
            lido = Ler(relatorio);
        }
        EXPECT_EQ(lido, linhas);
    }
}

// The table below copies these constants while it is initialised, so they must stay above it.
const std::string ApagarA = R"([{"command":"delete","source":"a.txt"}])";
const Arquivo A{"work/a.txt", "a"};
const Esperado SemA{"work/a.txt", std::nullopt};
const Esperado ComA{"work/a.txt", "a"};
const Arquivo Programa{"work/{P}", "<dummy>"};
const Esperado ProgramaFica{"work/{P}", "<dummy>"};

// Time bounds sit below the requested waits to allow for timer inaccuracy: UpdateHandOver waits
// 1000 + 500 ms and demands 1200. That case works in "app", so closeapp with the bare name ends
// the old program and deletes it there; the explicit delete then finds nothing and must not stop
// the list. The update file is moved into place and started, and the marker in the final content
// proves that the new version is the one left.
const Caso Casos[] = {
    {.nome = "NoArgumentIsAnEmptyList",
     .json = "",
     .argumento = Argumento::Nenhum,
     .arquivos = {A},
     .esperado = {ComA}},
    {.nome = "EmptyArgumentIsAnEmptyList",
     .json = "",
     .argumento = Argumento::Vazio,
     .arquivos = {A},
     .esperado = {ComA}},
    {.nome = "LowerCaseHex",
     .json = ApagarA,
     .argumento = Argumento::Minusculas,
     .arquivos = {A},
     .esperado = {SemA}},
    {.nome = "OddLastDigitIgnored",
     .json = ApagarA,
     .argumento = Argumento::DigitoExtra,
     .arquivos = {A},
     .esperado = {SemA}},
    {.nome = "PlaceholderInLowerCase",
     .json = R"([{"command":"delete","source":"$app_path/a.txt"}])",
     .arquivos = {A, {"app/a.txt", "app"}},
     .esperado = {ComA, {"app/a.txt", std::nullopt}}},
    {.nome = "PlaceholderWithBackslashIsNotExpanded",
     .json = R"([{"command":"delete","source":"$APP_PATH\\a.txt"}])",
     .arquivos = {{"work/$APP_PATH\\a.txt", "literal"}, {"app/a.txt", "app"}},
     .esperado = {{"work/$APP_PATH\\a.txt", std::nullopt}, {"app/a.txt", "app"}},
     .soPosix = "a backslash separates folders there"},
    {.nome = "MoveOntoExistingFileChangesNothingAndListGoesOn",
     .json = R"([{"command":"move","source":"a.txt","destiny":"b.txt"},)"
             R"({"command":"copy","source":"c.txt","destiny":"d.txt"}])",
     .arquivos = {A, {"work/b.txt", "b"}, {"work/c.txt", "c"}},
     .esperado = {ComA, {"work/b.txt", "b"}, {"work/d.txt", "c"}}},
    {.nome = "MoveIntoTheLauncherFolder",
     .json = R"([{"command":"move","source":"a.txt","destiny":"$APP_PATH/a.txt"}])",
     .arquivos = {A},
     .esperado = {SemA, {"app/a.txt", "a"}}},
    {.nome = "CopyOntoExistingFileDoesNotOverwrite",
     .json =
         R"([{"command":"copy","source":"a.txt","destiny":"b.txt"},{"command":"delete","source":"c.txt"}])",
     .arquivos = {A, {"work/b.txt", "b"}, {"work/c.txt", "c"}},
     .esperado = {ComA, {"work/b.txt", "b"}, {"work/c.txt", std::nullopt}}},
    {.nome = "CopyKeepsTheRunBit",
     .json = R"([{"command":"copy","source":"{P}","destiny":"$APP_PATH/{P}"},)"
             R"({"command":"runfile","source":"$APP_PATH/{P}","params":"copiado"}])",
     .arquivos = {Programa},
     .esperado = {ProgramaFica, {"app/{P}", "<dummy>"}},
     .relatorio = "work",
     .linhasRelatorio = {"{WORK}", "copiado"}},
    {.nome = "CloseAppRetryZeroDoesNothing",
     .json = R"([{"command":"closeapp","source":"{P}","retry":0,"interval":10}])",
     .arquivos = {Programa},
     .esperado = {ProgramaFica},
     .processo = "work/{P}",
     .processoEncerrado = false},
    {.nome = "CloseAppNegativeRetryDoesNothing",
     .json = R"([{"command":"closeapp","source":"{P}","retry":-1,"interval":10}])",
     .arquivos = {Programa},
     .esperado = {ProgramaFica},
     .processo = "work/{P}",
     .processoEncerrado = false},
    {.nome = "CloseAppMissingRetryDoesNothing",
     .json = R"([{"command":"closeapp","source":"{P}","interval":10}])",
     .arquivos = {Programa},
     .esperado = {ProgramaFica},
     .processo = "work/{P}",
     .processoEncerrado = false},
    {.nome = "CloseAppEndsTheProgramByNameAndDeletesIt",
     .json = R"([{"command":"closeapp","source":"{P}","retry":4,"interval":1000}])",
     .arquivos = {Programa},
     .esperado = {{"work/{P}", std::nullopt}},
     .processo = "work/{P}",
     .processoEncerrado = true},
    {.nome = "CloseAppByWholeExecutablePath",
     .json = R"([{"command":"closeapp","source":"$APP_PATH/{P}","retry":1}])",
     .arquivos = {{"app/{P}", "<dummy>"}},
     .esperado = {{"app/{P}", std::nullopt}},
     .processo = "app/{P}",
     .processoEncerrado = true},
    {.nome = "CloseAppProgramNotRunningDeletesAndPauses",
     .json = R"([{"command":"closeapp","source":"{P}","retry":4,"interval":1000}])",
     .arquivos = {{"work/{P}", "parado"}},
     .esperado = {{"work/{P}", std::nullopt}},
     .minimoMs = 2500},
    {.nome = "WaitWithStringTime",
     .json = R"([{"command":"wait","time":"500"},{"command":"delete","source":"a.txt"}])",
     .arquivos = {A},
     .esperado = {SemA},
     .minimoMs = 400},
    {.nome = "RunFileWithoutFolderShowOrParams",
     .json = R"([{"command":"runfile","source":"$APP_PATH/{P}"}])",
     .arquivos = {{"app/{P}", "<dummy>"}},
     .relatorio = "work",
     .linhasRelatorio = {"{WORK}"}},
    {.nome = "RunFileInFolderWithParams",
     .json = R"([{"command":"runfile","source":"$APP_PATH/{P}","directory":"$APP_PATH/","show":1,)"
             R"("params":"um \"dois tres\""}])",
     .arquivos = {{"app/{P}", "<dummy>"}},
     .relatorio = "app",
     .linhasRelatorio = {"{APP}", "um", "dois tres"}},
    {.nome = "CapitalisedKeyReadsAsEmpty",
     .json = R"([{"command":"delete","Source":"a.txt"}])",
     .arquivos = {A},
     .esperado = {ComA}},
    {.nome = "AccentedLetterWrittenDirectlyArrivesAsQuestionMark",
     .json = "[{\"command\":\"delete\",\"source\":\"caf\xE9.txt\"}]",
     .arquivos = {{"work/caf?.txt", "?"}, {"work/caf\xC3\xA9.txt", "utf8"}},
     .esperado = {{"work/caf?.txt", std::nullopt}, {"work/caf\xC3\xA9.txt", "utf8"}},
     .soPosix = "a question mark is not allowed in a file name there"},
    {.nome = "InvalidHexRunsNothing",
     .json = ApagarA,
     .argumento = Argumento::ParInvalido,
     .arquivos = {A},
     .esperado = {ComA},
     .codigo = 1,
     .erro = "'ZZ'"},
    {.nome = "InvalidJsonRunsNothing",
     .json = R"([{"command":"delete","source":"a.txt"})",
     .arquivos = {A},
     .esperado = {ComA},
     .codigo = 1,
     .erro = MsgJSONInvalido},
    {.nome = "NonArrayRunsNothing",
     .json = R"({"command":"delete","source":"a.txt"})",
     .arquivos = {A},
     .esperado = {ComA},
     .codigo = 1,
     .erro = MsgNaoEhLista},
    {.nome = "UpdateHandOver",
     .json =
         R"([{"command":"closeapp","source":"{P}","retry":4,"interval":1000},{"command":"wait","time":1000},)"
         R"({"command":"delete","source":"$APP_PATH/{P}"},)"
         R"({"command":"move","source":"$APP_PATH/{P}_update","destiny":"$APP_PATH/{P}"},)"
         R"({"command":"wait","time":500},)"
         R"({"command":"runfile","source":"$APP_PATH/{P}","directory":"$APP_PATH/","show":0,"params":""}])",
     .arquivos = {{"app/{P}", "<dummy>"}, {"app/{P}_update", "<dummy+NEW>"}},
     .esperado = {{"app/{P}", "<dummy+NEW>"}, {"app/{P}_update", std::nullopt}},
     .pastaTrabalho = "app",
     .processo = "app/{P}",
     .processoEncerrado = true,
     .minimoMs = 1200,
     .relatorio = "app",
     .linhasRelatorio = {"{APP}"}},
};

// GoogleTest finds this overload through the namespace of Caso, so it must stay in the same one;
// without it, a failing case would be printed as raw bytes.
void PrintTo(const Caso& caso, std::ostream* saida) { *saida << caso.nome; }

// The name function labels each case by its own name instead of its index, so a single case can be
// picked with a test filter.
INSTANTIATE_TEST_SUITE_P(SornelLauncher, Execucao, ::testing::ValuesIn(Casos),
                         [](const auto& caso) { return std::string(caso.param.nome); });

}  // namespace

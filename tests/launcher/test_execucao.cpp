// The real SornelLauncher run as a child process against a scratch folder, with real files and a
// stand-in program started under the executable name the command list names.
#include "uJSON.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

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
    const char* nome;
    std::string json;
    Argumento argumento = Argumento::Maiusculas;
    std::vector<Arquivo> arquivos = {};
    std::vector<Esperado> esperado = {};
    const char* pastaTrabalho = "work";
    const char* processo = nullptr;  // stand-in started from this file before the launcher runs
    bool processoEncerrado = false;  // whether the launcher must have ended it
    int codigo = 0;
    const char* erro = nullptr;       // text the launcher's error output must contain
    int minimoMs = 0;                 // generous lower bound of the run's duration
    const char* relatorio = nullptr;  // folder where a stand-in started by the launcher reports
    std::vector<std::string> linhasRelatorio = {};
};

std::string Hex(const std::string& bytes, bool minusculas)
{
    const char* digitos = minusculas ? "0123456789abcdef" : "0123456789ABCDEF";
    std::string hex;
    for (unsigned char c : bytes) {
        hex.push_back(digitos[c >> 4]);
        hex.push_back(digitos[c & 15]);
    }
    return hex;
}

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

class Execucao : public ::testing::TestWithParam<Caso> {
protected:
    void SetUp() override
    {
        std::string modelo = (fs::temp_directory_path() / "sornel-XXXXXX").string();
        ASSERT_NE(mkdtemp(modelo.data()), nullptr);
        FRaiz = fs::canonical(modelo);
        fs::create_directories(FRaiz / "app");
        fs::create_directories(FRaiz / "work");
        FLauncher = FRaiz / "app" / "SornelLauncher";
        fs::copy_file(SORNEL_LAUNCHER_EXE, FLauncher);
        fs::permissions(FLauncher, fs::perms::owner_all);
        FPrograma = Ler(LAUNCHER_DUMMY_EXE);
        FNome = "SornelDummy" + std::to_string(getpid());
    }

    void TearDown() override
    {
        if (FProcesso > 0) {
            kill(FProcesso, SIGKILL);
            waitpid(FProcesso, nullptr, 0);
        }
        std::error_code erro;
        fs::remove_all(FRaiz, erro);
    }

    std::string Trocar(std::string texto) const
    {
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
        if (conteudo == "<dummy+NEW>")
            return FPrograma + "\nNOVA-VERSAO\n";
        return conteudo;
    }

    void IniciarProcesso(const fs::path& executavel)
    {
        const std::string pronto = (FRaiz / "pronto").string();
        FProcesso = fork();
        ASSERT_GE(FProcesso, 0);
        if (FProcesso == 0) {
            execl(executavel.c_str(), executavel.c_str(), "--stay", pronto.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        ASSERT_TRUE(EsperarArquivo(pronto)) << "the stand-in program did not start";
    }

    // Runs the launcher copy in the given folder; returns its exit code and fills FErro and FDuracao.
    int RodarLauncher(const std::optional<std::string>& argumento, const fs::path& pasta)
    {
        const std::string erro = (FRaiz / "stderr.txt").string();
        const auto inicio = std::chrono::steady_clock::now();
        const pid_t filho = fork();
        if (filho == 0) {
            if (chdir(pasta.c_str()) != 0)
                _exit(126);
            const int saida = open(erro.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(saida, 2);
            if (argumento)
                execl(FLauncher.c_str(), FLauncher.c_str(), argumento->c_str(), static_cast<char*>(nullptr));
            else
                execl(FLauncher.c_str(), FLauncher.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int estado = 0;
        waitpid(filho, &estado, 0);
        FDuracao =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - inicio);
        FErro = Ler(erro);
        return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
    }

    // Waits for the stand-in to end; true when it ended by SIGKILL.
    bool EsperarEncerramento()
    {
        const auto limite = std::chrono::steady_clock::now() + 5s;
        for (;;) {
            int estado = 0;
            if (waitpid(FProcesso, &estado, WNOHANG) == FProcesso) {
                FProcesso = -1;
                return WIFSIGNALED(estado) && WTERMSIG(estado) == SIGKILL;
            }
            if (std::chrono::steady_clock::now() > limite)
                return false;
            std::this_thread::sleep_for(10ms);
        }
    }

    bool ProcessoVivo() { return waitpid(FProcesso, nullptr, WNOHANG) == 0; }

    fs::path FRaiz;
    fs::path FLauncher;
    std::string FPrograma;
    std::string FNome;
    pid_t FProcesso = -1;
    std::string FErro;
    std::chrono::milliseconds FDuracao{};
};

TEST_P(Execucao, RunsTheCommandListAgainstRealFilesAndProcesses)
{
    const Caso& caso = GetParam();
    for (const Arquivo& arquivo : caso.arquivos) {
        const fs::path caminho = FRaiz / Trocar(arquivo.caminho);
        Escrever(caminho, Conteudo(arquivo.conteudo));
        if (arquivo.conteudo.starts_with("<dummy"))
            fs::permissions(caminho, fs::perms::owner_all);
    }
    if (caso.processo) {
        ASSERT_NO_FATAL_FAILURE(IniciarProcesso(FRaiz / Trocar(caso.processo)));
    }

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

    EXPECT_EQ(RodarLauncher(argumento, FRaiz / caso.pastaTrabalho), caso.codigo) << FErro;
    if (caso.erro) {
        EXPECT_NE(FErro.find(caso.erro), std::string::npos) << FErro;
    } else {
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
            EXPECT_TRUE(fs::exists(arquivo)) << esperado.caminho;
            EXPECT_EQ(Ler(arquivo), Conteudo(*esperado.conteudo)) << esperado.caminho;
        }
    }
    if (caso.relatorio) {
        const fs::path relatorio = FRaiz / caso.relatorio / "dummy-report.txt";
        ASSERT_TRUE(EsperarArquivo(relatorio)) << "the started program did not run";
        std::string linhas;
        for (const std::string& linha : caso.linhasRelatorio)
            linhas += Trocar(linha) + "\n";
        EXPECT_EQ(Ler(relatorio), linhas);
    }
}

const std::string ApagarA = R"([{"command":"delete","source":"a.txt"}])";
const Arquivo A{"work/a.txt", "a"};
const Esperado SemA{"work/a.txt", std::nullopt};
const Esperado ComA{"work/a.txt", "a"};
const Arquivo Programa{"work/{P}", "<dummy>"};
const Esperado ProgramaFica{"work/{P}", "<dummy>"};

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
     .esperado = {{"work/$APP_PATH\\a.txt", std::nullopt}, {"app/a.txt", "app"}}},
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
     .esperado = {{"work/caf?.txt", std::nullopt}, {"work/caf\xC3\xA9.txt", "utf8"}}},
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

void PrintTo(const Caso& caso, std::ostream* saida) { *saida << caso.nome; }

INSTANTIATE_TEST_SUITE_P(SornelLauncher, Execucao, ::testing::ValuesIn(Casos),
                         [](const auto& caso) { return std::string(caso.param.nome); });

}  // namespace

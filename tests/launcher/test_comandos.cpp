// The dispatch and the command routines against recorded operating-system services: what is called,
// with which arguments, in which order (pauses are counted, not timed).
#include "uComandos.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Records every call as one line of text; processes and termination results are scripted.
class TServicosGravados : public TServicosSO {
public:
    // Grows in call order and is never cleared, so a test that needs a fresh record creates a new
    // object.
    std::vector<std::string> chamadas;
    // Returned unchanged by every snapshot: a terminated process stays listed, and a retry meets
    // it again.
    std::vector<TProcesso> processos;
    std::map<std::int64_t, std::vector<bool>> resultadosTerminar;  // per id, one result per call
    // Kept apart from chamadas, so a test can require an error and no service call at once.
    std::vector<std::string> erros;

    // The trailing slash matters to the expected lines: "$APP_PATH/a" has to come out as "/app/a",
    // with a single slash.
    std::string PastaDoPrograma() override { return "/app/"; }
    bool MoverArquivo(const std::string& a, const std::string& b) override
    {
        return Gravar("move " + a + " > " + b);
    }
    bool CopiarArquivo(const std::string& a, const std::string& b) override
    {
        return Gravar("copy " + a + " > " + b);
    }
    bool ExcluirArquivo(const std::string& a) override { return Gravar("delete " + a); }
    std::vector<TProcesso> ListarProcessos() override
    {
        Gravar("snapshot");
        return processos;
    }
    bool TerminarProcesso(std::int64_t id) override
    {
        Gravar("terminate " + std::to_string(id));
        // operator[] makes an empty queue for an id without a script, and an empty queue means
        // success. With {false, true} the first call fails, and the second and later ones succeed.
        auto& fila = resultadosTerminar[id];
        if (fila.empty())
            return true;
        const bool r = fila.front();
        fila.erase(fila.begin());
        return r;
    }
    void Pausar(int ms) override { Gravar("pause " + std::to_string(ms)); }
    bool Executar(const std::string& arquivo, const std::string& parametros, const std::string& pasta,
                  int exibir) override
    {
        // An empty argument keeps its place between the bars, as in "run /app/Galvora |  |  | 0",
        // so one missing value cannot pass for another.
        return Gravar("run " + arquivo + " | " + parametros + " | " + pasta + " | " + std::to_string(exibir));
    }
    void MostrarErro(const std::string& texto) override { erros.push_back(texto); }

private:
    // Returning true lets an override record the call and report success in one statement; move,
    // copy, delete and run therefore never fail in these tests.
    bool Gravar(const std::string& linha)
    {
        chamadas.push_back(linha);
        return true;
    }
};

std::string Hex(const std::string& texto)
{
    static const char* digitos = "0123456789ABCDEF";
    std::string hex;
    // unsigned char keeps bytes of 0x80 and above from becoming negative indexes. "[" is 0x5B and
    // gives "5B".
    for (unsigned char c : texto) {
        hex.push_back(digitos[c >> 4]);
        hex.push_back(digitos[c & 15]);
    }
    return hex;
}

// Returns all the calls recorded in so up to now, not just those of this run.
std::vector<std::string> Rodar(TServicosGravados& so, const std::string& json)
{
    ExecutarLista(Hex(json), so);
    return so.chamadas;
}

using Linhas = std::vector<std::string>;

// An empty esperado means the list must touch no service at all.
struct CasoDespacho {
    const char* nome;
    const char* json;
    Linhas esperado;
};

class Despacho : public ::testing::TestWithParam<CasoDespacho> {};

TEST_P(Despacho, CallsTheServicesInListOrder)
{
    TServicosGravados so;
    EXPECT_EQ(Rodar(so, GetParam().json), GetParam().esperado);
}

// Key presence ignores case but values are read by the exact name: "Source" lets a delete through
// with an empty path, "Time" gives a pause of 0, and "Command" names no command. Numbers may come
// as strings of digits, while a fractional or negative wait becomes 0. closeapp pauses between
// attempts and not after the last, so retry 4 on an absent process gives four snapshots, four
// deletes and three pauses. params keeps $APP_PATH as written.
const CasoDespacho CasosDespacho[] = {
    {"MoveAndCopyFixBothPaths",
     R"([{"command":"move","source":"$APP_PATH/a","destiny":"$app_path/b"},
         {"command":"copy","source":"x","destiny":"$APP_PATH/y"}])",
     {"move /app/a > /app/b", "copy x > /app/y"}},
    {"MoveOrCopyWithoutDestinyIsSkipped",
     R"([{"command":"move","source":"a"},{"command":"copy","destiny":"b"},{"command":"delete","source":"c"}])",
     {"delete c"}},
    {"CommandNameIsCaseSensitive",
     R"([{"command":"Move","source":"a","destiny":"b"},{"command":"DELETE","source":"a"},{"source":"a"},
         {"command":"format","source":"a"},{"command":"delete"}])",
     {}},
    {"CapitalisedKeyPassesPresenceButReadsEmpty", R"([{"command":"delete","Source":"a.txt"}])", {"delete "}},
    {"CapitalisedCommandKeyIsPresentButNamesNothing", R"([{"Command":"delete","source":"a.txt"}])", {}},
    {"ElementsThatAreNotObjectsAreSkipped",
     R"([1,"delete",null,[{"command":"delete","source":"z"}],
         {"command":"delete","source":"a"}])",
     {"delete a"}},
    {"WaitWithoutTimeIsSkipped", R"([{"command":"wait"},{"command":"wait","Time":300}])", {"pause 0"}},
    {"WaitReadsAStringOfDigits", R"([{"command":"wait","time":"500"}])", {"pause 500"}},
    {"WaitWithAFractionPausesZero", R"([{"command":"wait","time":1000.5}])", {"pause 0"}},
    {"WaitNegativeCountsAsZero", R"([{"command":"wait","time":-20}])", {"pause 0"}},
    {"RunFileDefaultsHiddenInWorkingFolderWithoutParameters",
     R"([{"command":"runfile","source":"$APP_PATH/Galvora"}])",
     {"run /app/Galvora |  |  | 0"}},
    {"RunFilePassesParametersUnchangedAndFixesTheFolder",
     R"([{"command":"runfile","source":"prog","directory":"$APP_PATH/","show":"7","params":"$APP_PATH/x -y"}])",
     {"run prog | $APP_PATH/x -y | /app/ | 7"}},
    {"CloseAppRetryZeroDoesNothing", R"([{"command":"closeapp","source":"G","retry":0,"interval":10}])", {}},
    {"CloseAppNegativeRetryDoesNothing",
     R"([{"command":"closeapp","source":"G","retry":-3,"interval":10}])",
     {}},
    {"CloseAppMissingRetryDoesNothing", R"([{"command":"closeapp","source":"G","interval":10}])", {}},
    {"CloseAppNotRunningDeletesOnFirstAttemptAndPausesThreeTimes",
     R"([{"command":"closeapp","source":"Galvora","retry":4,"interval":1000}])",
     {"snapshot", "delete Galvora", "pause 1000", "snapshot", "delete Galvora", "pause 1000", "snapshot",
      "delete Galvora", "pause 1000", "snapshot", "delete Galvora"}},
    {"CloseAppNegativeIntervalPausesZero",
     R"([{"command":"closeapp","source":"G","retry":"2","interval":-5}])",
     {"snapshot", "delete G", "pause 0", "snapshot", "delete G"}},
};

void PrintTo(const CasoDespacho& caso, std::ostream* saida) { *saida << caso.nome; }

// Without this function GoogleTest would number the cases. The names have to be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Comandos, Despacho, ::testing::ValuesIn(CasosDespacho),
                         [](const auto& caso) { return std::string(caso.param.nome); });

TEST(Despacho, UpdateListOfTheMainProgram)
{
    TServicosGravados so;
    so.processos = {{7, "/app/Galvora.exe"}};
    Rodar(
        so,
        R"([{"command":"closeapp","source":"Galvora.exe","retry":4,"interval":1000},)"
        R"({"command":"wait","time":1000},{"command":"delete","source":"$APP_PATH/Galvora.exe"},)"
        R"({"command":"move","source":"$APP_PATH/Galvora_update.exe","destiny":"$APP_PATH/Galvora.exe"},)"
        R"({"command":"wait","time":500},)"
        R"({"command":"runfile","source":"$APP_PATH/Galvora.exe","directory":"$APP_PATH/","show":0,"params":""}])");
    // The termination succeeds at the first of four attempts, so closeapp adds no pause and "pause
    // 1000" comes from the wait command. The old program is deleted before the update is moved to
    // its name, and the new one starts only after the last pause.
    EXPECT_EQ(so.chamadas,
              (Linhas{"snapshot", "terminate 7", "delete Galvora.exe", "pause 1000",
                      "delete /app/Galvora.exe", "move /app/Galvora_update.exe > /app/Galvora.exe",
                      "pause 500", "run /app/Galvora.exe |  | /app/ | 0"}));
}

TEST(CloseApp, MatchesFileNameOrWholeNameIgnoringCaseAndStopsOnSuccess)
{
    TServicosGravados so;
    // Ids 11 and 12 match by file name whatever the case; 13 has a longer name. Both are
    // terminated within one attempt, and its success ends the retries.
    so.processos = {
        {10, "/usr/bin/bash"}, {11, "/opt/x/galvora"}, {12, "/opt/y/GALVORA"}, {13, "/opt/x/Galvora2"}};
    Rodar(so, R"([{"command":"closeapp","source":"Galvora","retry":3,"interval":50}])");
    EXPECT_EQ(so.chamadas, (Linhas{"snapshot", "terminate 11", "terminate 12", "delete Galvora"}));

    TServicosGravados inteiro;
    // A source with a folder is matched against the whole name, so id 21, the same file name in
    // another folder, is left alone.
    inteiro.processos = {{20, "/app/Galvora"}, {21, "/outra/Galvora"}};
    Rodar(inteiro, R"([{"command":"closeapp","source":"$APP_PATH/galvora","retry":1}])");
    EXPECT_EQ(inteiro.chamadas, (Linhas{"snapshot", "terminate 20", "delete /app/galvora"}));
}

TEST(CloseApp, OutcomeIsTheLastMatchingTermination)
{
    TServicosGravados so;
    so.processos = {{11, "/a/Galvora"}, {12, "/b/Galvora"}};
    // In the first attempt 11 ends but 12 is refused, which counts as failure, so a pause of 100
    // and a second snapshot follow. In the second both succeed, and the remaining two attempts are
    // not made.
    so.resultadosTerminar[11] = {true, true};
    so.resultadosTerminar[12] = {false, true};  // refused first, then ended
    Rodar(so, R"([{"command":"closeapp","source":"Galvora","retry":4,"interval":100}])");
    EXPECT_EQ(so.chamadas, (Linhas{"snapshot", "terminate 11", "terminate 12", "delete Galvora", "pause 100",
                                   "snapshot", "terminate 11", "terminate 12", "delete Galvora"}));
}

TEST(ExecutarLauncher, ErrorsAreShownAndRunNoCommand)
{
    struct Caso {
        std::string argumento;
        const char* mensagem;
    };
    const std::string valido = Hex(R"([{"command":"delete","source":"a"}])");
    // Every argument here contains a delete command, yet chamadas has to stay empty: the whole
    // argument is decoded and parsed before a first command may run.
    for (const Caso& caso :
         {Caso{valido + "ZZ", "'ZZ' não é um número hexadecimal válido."},
          Caso{Hex(R"([{"command":"delete","source":"a"})"), MsgJSONInvalido},
          Caso{Hex(R"({"command":"delete","source":"a"})"), MsgNaoEhLista},
          // A NUL ends nothing early: the list before it does not run on its own.
          Caso{valido + "00" + Hex(R"([{"command":"delete","source":"b"}])"), MsgJSONInvalido},
          Caso{valido + "00", MsgJSONInvalido},
          Caso{Hex(R"([{"command":"delete","source":"a"},)") + "00" + Hex("]"), MsgJSONInvalido}}) {
        TServicosGravados so;
        const char* argv[] = {"SornelLauncher", caso.argumento.c_str()};
        EXPECT_EQ(ExecutarLauncher(2, argv, so), 1);
        EXPECT_EQ(so.chamadas, Linhas{});
        EXPECT_EQ(so.erros, Linhas{caso.mensagem});
    }
    TServicosGravados so;
    // "5B" is the hex of "[". Joined to the first argument it would spoil the JSON, so the result
    // 0 and the single delete show that the extra argument is ignored.
    const char* argv[] = {"SornelLauncher", valido.c_str(), "5B"};
    EXPECT_EQ(ExecutarLauncher(3, argv, so), 0);
    EXPECT_EQ(so.chamadas, Linhas{"delete a"});
    EXPECT_EQ(so.erros, Linhas{});
}

}  // namespace

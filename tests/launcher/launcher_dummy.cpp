// Stand-in program for the launcher tests.
//   launcher_dummy --stay FILE : writes FILE once it runs, then waits until it is killed.
//   launcher_dummy [ARGS...]   : writes "dummy-report.txt" into its working directory (first line the
//                                working directory, then one line per argument) and ends.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

void Escrever(const std::string& arquivo, const std::string& conteudo)
{
    const std::string temporario = arquivo + ".tmp";
    {
        std::ofstream saida(temporario, std::ios::binary);
        saida << conteudo;
    }
    std::rename(temporario.c_str(), arquivo.c_str());  // readers never see half a report
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--stay") {
        Escrever(argv[2], "pronto");
        for (;;)
            std::this_thread::sleep_for(std::chrono::hours(1));
    }
    std::error_code erro;
    const std::filesystem::path pasta = std::filesystem::current_path(erro);
    std::string relatorio = erro ? "?" : pasta.string();
    relatorio += '\n';
    for (int i = 1; i < argc; ++i)
        relatorio += std::string(argv[i]) + '\n';
    Escrever("dummy-report.txt", relatorio);
    return 0;
}

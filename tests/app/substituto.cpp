// Stand-in for a published program: records that it ran, in which folder and with which
// arguments, in "executou.txt" of its working folder, and ends.
#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    char pasta[4096] = {};
    if (getcwd(pasta, sizeof(pasta) - 1) == nullptr)
        return 2;
    std::FILE* arquivo = std::fopen("executou.txt.tmp", "w");
    if (!arquivo)
        return 1;
    std::fprintf(arquivo, "%s\n", pasta);
    for (int i = 1; i < argc; ++i)
        std::fprintf(arquivo, "%s\n", argv[i]);
    std::fclose(arquivo);
    // Appears complete or not at all.
    return std::rename("executou.txt.tmp", "executou.txt") == 0 ? 0 : 1;
}

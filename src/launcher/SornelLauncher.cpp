// SornelLauncher: runs the hexadecimal command list given as its first argument and ends.
#include "uComandos.h"

int main(int argc, char** argv) { return ExecutarLauncher(argc, argv, ServicosDoSistema()); }

/*
 * Hands the command line to ExecutarGalvora and returns its exit status.
 */
#include "uInicio.h"

int main(int argc, char** argv) { return ExecutarGalvora(argc, argv); }

// The launcher's commands: decoding of the command-line text, the command routines and the dispatch.
#pragma once

#include "uJSON.h"
#include "uServicosSO.h"

#include <istream>
#include <sstream>
#include <stdexcept>
#include <string>

// Raised for a pair of characters in the command-line text that is not a hexadecimal number.
class EHexInvalido : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The bytes of the hexadecimal text (two digits per byte, either letter case, an odd last digit
// ignored) as a stream positioned at its start. Throws EHexInvalido naming the first invalid pair.
std::istringstream HexToStream(const std::string& hex);

// The bytes of the stream read as Windows-1252 text.
std::u16string AnsiParaTexto(std::istream& bytes);

// The path with every "$APP_PATH/" (any letter case) replaced by pastaDoPrograma.
std::string FixPath(const std::string& caminho, const std::string& pastaDoPrograma);

// Command routines; each takes one command object and ignores the outcome of the operation.
void MoveFile(const TJSONObject& comando, TServicosSO& so);
void CopyFile(const TJSONObject& comando, TServicosSO& so);
void DeleteFile(const TJSONObject& comando, TServicosSO& so);
// Returns whether the last attempt terminated the last matching process.
bool CloseApp(const TJSONObject& comando, TServicosSO& so);
void RunFile(const TJSONObject& comando, TServicosSO& so);

// Runs the routine the object names, or skips it silently.
void ExecutarComando(const TJSONObject& comando, TServicosSO& so);

// Decodes, parses and runs a whole command list. Throws EHexInvalido or EJSONInvalido before any
// command runs when the text is not a valid list.
void ExecutarLista(const std::string& hex, TServicosSO& so);

// The launcher's main: runs the first argument (none: an empty list) and returns the exit code;
// an error that ends the run is shown through so and gives 1.
int ExecutarLauncher(int argc, const char* const* argv, TServicosSO& so);

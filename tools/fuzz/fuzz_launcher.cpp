// The launcher's reader: hexadecimal transport, Windows-1252 text, the JSON list and every value
// lookup the dispatch makes. Commands are read, never run.
#include "uComandos.h"
#include "uJSON.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {
const char* const Chaves[] = {"command", "source",    "destiny", "retry",  "interval",
                              "time",    "directory", "show",    "params", "Source"};

void Ler(const std::u16string& texto)
{
    try {
        const TJSONArray lista(texto);
        for (std::size_t i = 0; i < lista.length(); ++i) {
            const auto comando = lista.getJSONObject(i);
            if (!comando)
                continue;
            for (const char* chave : Chaves) {
                comando->has(chave);
                FixPath(comando->getString(chave), "/app/");
                comando->getInt(chave);
            }
        }
    } catch (const EJSONInvalido&) {
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const std::string bytes(reinterpret_cast<const char*>(dados), tamanho);
    // As the command line carries it: hexadecimal text.
    try {
        std::istringstream fluxo = HexToStream(bytes);
        Ler(AnsiParaTexto(fluxo));
    } catch (const EHexInvalido&) {
    }
    // The decoded bytes themselves, so that the fuzzer reaches the JSON reader directly.
    std::istringstream fluxo(bytes);
    Ler(AnsiParaTexto(fluxo));
    return 0;
}

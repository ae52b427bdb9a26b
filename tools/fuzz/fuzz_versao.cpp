// The version service's reply, whatever the server sends: compared both ways with the running
// version, as UTF-8 and as Latin-1 text.
#include "uVersao.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const char* texto = reinterpret_cast<const char*>(dados);
    const qsizetype n = qsizetype(tamanho);
    const QString atual = QStringLiteral("2.0.36");
    for (const QString& resposta : {QString::fromUtf8(texto, n), QString::fromLatin1(texto, n)}) {
        const bool maisNova = Atualizacao::CompareVersion(resposta, atual);
        // A version cannot be newer and older at once, nor newer than itself.
        if (maisNova && Atualizacao::CompareVersion(atual, resposta))
            __builtin_trap();
        if (Atualizacao::CompareVersion(resposta, resposta))
            __builtin_trap();
    }
    return 0;
}

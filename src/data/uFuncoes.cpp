/*
 * Builds the fixed 30-byte form of a password from two position lists, and reverses a byte
 * scramble driven by a rolling key; neither function keeps state between calls.
 */
#include "uFuncoes.h"

#include "uCp1252.h"

#include <stdexcept>

QByteArray FormatarSenha(const QByteArray& usuario, const QByteArray& senha, const TListaPosicoes& listaA,
                         const TListaPosicoes& listaB)
{
    if (usuario.isEmpty())
        throw std::runtime_error("Usuário inválido para formatação da senha");
    if (senha.isEmpty())
        throw std::runtime_error("Senha inválida para formatação da senha");

    // The name is stretched to 10 bytes with the raw password, then the password with the
    // stretched name, so the order matters: AB and xyz give ABxyzABxyz.
    QByteArray u = usuario;
    while (u.size() < 10)
        u = u + senha + u;
    u = u.left(10);
    QByteArray p = senha;
    while (p.size() < 10)
        p = p + u + p;
    p = p.left(10);

    auto pick = [&](const TPosicaoSenha& pos) {
        return static_cast<unsigned char>((pos.DoUsuario ? u : p)[pos.Posicao - 1]);
    };
    QByteArray out(30, '\0');
    for (int i = 0; i < 30; ++i) {
        const unsigned a = pick(listaA[i]);
        // The second byte counts by its Unicode value: 0x80 is U+20AC, so it adds 0xAC.
        const unsigned b = Cp1252::toUnicode(pick(listaB[i]));
        out[i] = static_cast<char>((a + b) & 0xFF);
    }
    return out;
}

QString DecryptSTR(const QByteArray& entrada, std::int32_t startKey, std::int32_t multKey,
                   std::int32_t addKey)
{
    std::uint32_t k = static_cast<std::uint32_t>(startKey);
    const int n = int(entrada.size()) & 0xFF;
    QByteArray out;
    out.reserve(n);
    for (int i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(entrada[i]);
        out.append(static_cast<char>(c ^ ((k >> 8) & 0xFF)));
        // The key advances on the scrambled byte, and unsigned arithmetic wraps modulo 2^32.
        k = (k + c) * static_cast<std::uint32_t>(multKey) + static_cast<std::uint32_t>(addKey);
    }
    return Cp1252::decode(out);
}

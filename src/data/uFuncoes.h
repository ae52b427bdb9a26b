#pragma once
// Shared routines on bytes of the system's ANSI code page (Windows-1252).
#include <QByteArray>
#include <QString>
#include <cstdint>

#include "uInstalacao.h"

// The stored password form: 30 bytes made from the user name and the password.
// Throws std::runtime_error with the Portuguese message for an empty name or password.
QByteArray FormatarSenha(const QByteArray& usuario, const QByteArray& senha, const TListaPosicoes& listaA,
                         const TListaPosicoes& listaB);

// Unscrambles the stored ERP location (only the low 8 bits of the length count).
QString DecryptSTR(const QByteArray& entrada, std::int32_t startKey, std::int32_t multKey,
                   std::int32_t addKey);

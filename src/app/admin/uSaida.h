#pragma once
// What galvora-admin's commands write: a line to the terminal, and a failure with its cause (and
// the database's own text under "Detalhes:"), control characters shown escaped.
#include <QString>
#include <cstdio>
#include <exception>

// The exit status of a run stopped by SIGINT or SIGTERM (between two files or frames).
constexpr int SaidaInterrompida = 3;

// One line, flushed at once (a long run shows its progress as it goes).
void Escrever(FILE* Saida, const QString& Texto);
// "<Titulo> <cause>" on stderr, and "  Detalhes: ..." when the database gave them.
void EscreverErro(const QString& Titulo, const std::exception& e);

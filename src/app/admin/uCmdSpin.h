#pragma once
// galvora-admin spin DIR REF VARIANT FOLDER [--description TEXT] [--dry-run]
#include <QStringList>

// Runs the command with the arguments after "spin"; answers the exit code.
int ComandoSpin(const QStringList& Argumentos);

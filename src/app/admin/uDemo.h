#pragma once
// Fills a freshly created installation with a realistic sample of a footwear maker's data.
#include <QString>

namespace Demo {
// dir holds Parametros.ini, Instalacao.ini and the three new databases (Esquema::CriarInstalacao).
// Throws std::runtime_error / TErroBanco on failure.
void Popular(const QString& dir);
}

/*
 * Keeps the list in a function-local static, so registrars in other files can run first.
 */
#include "Tour.h"

std::vector<JanelaTour>& RegistroTour()
{
    static std::vector<JanelaTour> registro;
    return registro;
}

RegistrarJanela::RegistrarJanela(const char* nome, ConstrutorJanela construir)
{
    RegistroTour().push_back({QString::fromUtf8(nome), std::move(construir)});
}

#include "uDemo.h"

#include <stdexcept>

namespace Demo {
void Popular(const QString &)
{
    throw std::runtime_error("A demonstração ainda não está disponível.");
}
}

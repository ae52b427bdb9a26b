/*
 * Holds the two module pointers, null until DefinirModulos stores them, and stops exceptions at
 * event dispatch, where the event then counts as unhandled and the loop goes on.
 */
#include "uAplicacao.h"

#include "uServicos.h"

namespace {
TdmGlobal* gGlobal = nullptr;
TdmExterno* gExterno = nullptr;
}

TdmGlobal* dmGlobal() { return gGlobal; }
TdmExterno* dmExterno() { return gExterno; }
void DefinirModulos(TdmGlobal* global, TdmExterno* externo)
{
    // Only the pointers are kept; nothing here deletes the modules.
    gGlobal = global;
    gExterno = externo;
}

TAplicacao::TAplicacao(int& argc, char** argv) : QApplication(argc, argv) {}

void TAplicacao::MostrarErro(const QString& texto) { Mensagens::Erro(texto, QApplication::activeWindow()); }

bool TAplicacao::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        MostrarErro(QString::fromUtf8(e.what()));
    } catch (...) {
        MostrarErro(QStringLiteral("Erro inesperado."));
    }
    return false;
}

#pragma once
// Controls of a window found the way a test should find them: by their object name (or, for a
// window's one part of a class, by class). A control that is not there fails the test at once.
#include <QObject>
#include <QString>
#include <gtest/gtest.h>
#include <stdexcept>

namespace Teste {

// The descendant of Raiz named Nome, of class T; fails the test (throws) when there is none.
template <class T> T* Controle(const QObject* Raiz, const QString& Nome)
{
    T* c = Raiz ? Raiz->findChild<T*>(Nome) : nullptr;
    if (!c) {
        ADD_FAILURE() << "controle não encontrado: " << Nome.toStdString() << " ("
                      << T::staticMetaObject.className() << ")";
        throw std::runtime_error("controle não encontrado");
    }
    return c;
}
template <class T> T* Controle(const QObject* Raiz, const char* Nome)
{
    return Controle<T>(Raiz, QString::fromUtf8(Nome));
}

// The one descendant of Raiz of class T (a page, a strip, a panel); fails the test when there is none.
template <class T> T* Parte(const QObject* Raiz)
{
    T* c = Raiz ? Raiz->findChild<T*>() : nullptr;
    if (!c) {
        ADD_FAILURE() << "parte não encontrada: " << T::staticMetaObject.className();
        throw std::runtime_error("parte não encontrada");
    }
    return c;
}

}  // namespace Teste

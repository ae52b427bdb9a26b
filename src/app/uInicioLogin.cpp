#include "uInicioLogin.h"

#include "uLogin.h"

#include <QApplication>

bool IniciarLogin()
{
    // The login window is the main window: closing it before a login ends the message loop. It
    // (and the catalog window it owns) goes away as the loop ends, before the data modules.
    auto* login = new TfrmLogin;
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, login, [login] { delete login; });
    login->show();
    return true;
}

#pragma once
// The application object. Its event dispatch is the program's default error handler: an error
// that escapes an event handler is shown in an error box with OK and the program stays where it
// was; no exception crosses the event loop.
#include <QApplication>

class TdmGlobal;
class TdmExterno;

class TAplicacao : public QApplication {
    Q_OBJECT
public:
    TAplicacao(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // Shows an error's text the way the default handler does.
    static void MostrarErro(const QString& texto);
};

// Runs a piece of user-interface code under the default error handler; answers false when it
// failed (the message has been shown).
template <typename F> bool Protegido(F&& fn)
{
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        TAplicacao::MostrarErro(QString::fromUtf8(e.what()));
    } catch (...) {
        TAplicacao::MostrarErro(QStringLiteral("Erro inesperado."));
    }
    return false;
}

// The two data modules of the process, created by the start sequence.
TdmGlobal* dmGlobal();
TdmExterno* dmExterno();
void DefinirModulos(TdmGlobal* global, TdmExterno* externo);

#pragma once
// Built-in pictures and data compiled into the executable (resources/). Names are matched
// without regard to letter case; a missing name raises EResourceNotFound.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <stdexcept>

class EResourceNotFound : public std::runtime_error {
public:
    explicit EResourceNotFound(const QString& Nome);
    QString Nome;
};

// A new picture decoded from the resource Nome; the caller owns the copy.
QImage LoadBitmapFromResource(const QString& Nome);
// Decodes the named pictures on a worker thread, ahead of a window that shows them (a large
// placeholder drawn from vector art costs tens of milliseconds); failures are left for later.
void DecodificarEmSegundoPlano(const QStringList& Nomes);
// The raw bytes of the resource Nome (an encoded picture, a style, ...).
QByteArray LoadResourceData(const QString& Nome);
bool ResourceExists(const QString& Nome);
// Every resource name, in lower case, sorted.
QStringList ResourceNames();
// The twenty icons of the main window's action list, by index (0 excluir ... 19 copiar imagem).
const QStringList& NomesImagensAcoes();

/*
 * Reads four rendering switches from the CONFIG section of an ini file, and on a first run writes
 * out the two that start on so that the next run finds them.
 */
#include "uZivovero.h"

#include "uIniFile.h"

#include <QDir>

TConfigRender LerConfigRender(const QString& dir)
{
    TIniFile ini(QDir(dir).filePath(QStringLiteral("Zivovero.ini")));
    TConfigRender r;
    const QString s = QStringLiteral("CONFIG");
    if (ini.Exists()) {
        // In a file that exists, a missing key takes the default named here: true for the first
        // two, although the struct starts them at false.
        r.GPUCanvas = ini.ReadBool(s, QStringLiteral("GPUCanvas"), true);
        r.Direct2D = ini.ReadBool(s, QStringLiteral("Direct2D"), true);
        r.GlobalUseDXInDX9Mode = ini.ReadBool(s, QStringLiteral("GlobalUseDXInDX9Mode"), false);
        r.GlobalUseDXSoftware = ini.ReadBool(s, QStringLiteral("GlobalUseDXSoftware"), false);
        return r;
    }
    try {
        ini.WriteString(s, QStringLiteral("GPUCanvas"), QStringLiteral("1"));
        ini.WriteString(s, QStringLiteral("Direct2D"), QStringLiteral("1"));
    } catch (const std::exception&) {
        // A read-only program folder: the program still starts with the same switches.
    }
    r.GPUCanvas = true;
    r.Direct2D = true;
    return r;
}

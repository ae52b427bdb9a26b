#pragma once
// The process's memory as Linux reports it in /proc/self: resident now, and the peak since the
// last reset (resetting makes each phase's peak its own).
#include <QByteArray>
#include <QFile>
#include <QString>

namespace Memoria {
namespace Interno {
// A "Vm...:" line of /proc/self/status, in kB; -1 when it can't be read.
inline double CampoKB(const char* campo)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray nome(campo);
    for (const QByteArray& linha : f.readAll().split('\n'))
        if (linha.startsWith(nome))
            return linha.mid(nome.size()).trimmed().split(' ').first().toDouble();
    return -1;
}
}  // namespace Interno

// Resident memory now, in kB (0 when it can't be read).
inline double RssKB()
{
    const double kb = Interno::CampoKB("VmRSS:");
    return kb < 0 ? 0 : kb;
}

// Resident memory now, in MB (0 when it can't be read).
inline double RssMB() { return RssKB() / 1024; }

// Peak resident memory since the last ZerarPico, in MB; -1 when it can't be read.
inline double PicoMB()
{
    const double kb = Interno::CampoKB("VmHWM:");
    return kb < 0 ? -1 : kb / 1024.0;
}

inline void ZerarPico()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}
}  // namespace Memoria

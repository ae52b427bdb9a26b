/*
 * Runs the galvora-admin beside the tour to fill a temporary folder, then opens the data modules
 * on it, externo from global.
 */
#include "TourDemo.h"

#include "uDMExterno.h"
#include "uDmGLobal.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <stdexcept>

TDemoTour* NovaDemoTour()
{
    auto* d = new TDemoTour;
    const QString dir = QDir(d->pasta.path()).filePath(QStringLiteral("demo"));
    QProcess p;
    // Merged, so that readAll also brings stderr into the exception text.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("galvora-admin")),
            {QStringLiteral("demo"), dir});
    // Waits up to five minutes.
    if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error(("galvora-admin demo falhou: " + p.readAll()).toStdString());
    d->global = new TdmGlobal(dir);
    d->externo = new TdmExterno(d->global);
    return d;
}

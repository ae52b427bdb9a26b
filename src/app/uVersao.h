#pragma once
// Reading the version service's reply: plain text, so it stays apart from the network and the
// windows (the fuzz targets under tools/fuzz build it on its own).
#include <QString>

namespace Atualizacao {
// True when Publicada is a newer version than Atual (three dot-separated whole numbers, double
// quotes ignored, parts after the third ignored); anything unreadable gives false.
bool CompareVersion(const QString& Publicada, const QString& Atual);
}

#pragma once
// galvora-admin trash DIR [--restore ID] [--purge DAYS]: lists the trash of an installation
// (ID, when, who, what), restores one entry, or deletes the entries older than DAYS days.
// Exit 0 when done; 1 with a message otherwise.
#include <QStringList>

int ComandoTrash(const QStringList& Args);

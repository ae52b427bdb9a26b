#pragma once
// galvora-admin coverage DIR [--csv FILE] [--missing]: the catalogue's coverage per group (the
// ERP's default grouping) and, with --csv, the variants' lines as CSV (--missing: only the
// incomplete ones). Args: what follows "coverage". Exit 0 when it ran, 1 otherwise.
#include <QStringList>

int coverage(const QStringList& Args);

#!/usr/bin/env bash
# Writes the export list of fbclient.dll (the Firebird client) as a .def file, taken from the
# functions that ibase.h declares with ISC_EXPORT / ISC_EXPORT_VARARG, plus
# fb_get_master_interface (the entry point of the OO API, declared in firebird/Interface.h).
# On x86_64 __stdcall carries no name decoration, so the plain names are the exported ones.
# Usage: make-fbclient-def.sh [path/to/ibase.h] > fbclient.def
set -euo pipefail
HEADER="${1:-/usr/include/ibase.h}"
[ -r "$HEADER" ] || { echo "ibase.h não encontrado: $HEADER (instalar firebird-dev)" >&2; exit 1; }

names="$(grep -oE '\bISC_EXPORT(_VARARG)?[[:space:]]+[A-Za-z_][A-Za-z0-9_]*[[:space:]]*\(' "$HEADER" \
  | sed -E 's/^ISC_EXPORT(_VARARG)?[[:space:]]+//; s/[[:space:]]*\($//' \
  | sort -u)"
count="$(printf '%s\n' "$names" | grep -c .)"
if [ "$count" -lt 100 ]; then
  echo "Só $count funções encontradas em $HEADER: o formato do cabeçalho mudou?" >&2
  exit 1
fi

echo "LIBRARY fbclient.dll"
echo "EXPORTS"
{ printf '%s\n' "$names"; echo fb_get_master_interface; } | sort -u | sed 's/^/    /'

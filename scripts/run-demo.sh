#!/usr/bin/env bash
# Runs Galvora on demo databases (embedded Firebird files, no server). Installs what is
# missing, builds, creates the demo folder once and starts the program there.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
bash "$ROOT/scripts/setup.sh"
bash "$ROOT/scripts/build.sh" Galvora galvora-admin
BUILD="${GALVORA_BUILD:-$ROOT/build}"
DEMO="${GALVORA_DEMO:-$ROOT/demo}"

if [ ! -f "$DEMO/Parametros.ini" ]; then
  echo "A criar a demonstração em $DEMO ..."
  "$BUILD/bin/galvora-admin" demo "$DEMO"
fi
# The program reads its configuration from the folder of its executable.
for f in Galvora galvora-admin; do
  [ -x "$BUILD/bin/$f" ] && cp -f "$BUILD/bin/$f" "$DEMO/$f"
done
cd "$DEMO"
exec "$DEMO/Galvora"

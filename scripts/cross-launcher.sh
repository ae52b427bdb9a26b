#!/usr/bin/env bash
# Cross-compiles SornelLauncher for Windows with mingw-w64 so that its Windows branch always builds.
# Usage: cross-launcher.sh [launcher source folder] [output folder]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
SRC="${1:-$ROOT/src/launcher}"
OUT="${2:-$ROOT/build/launcher-windows}"
CXX="${MINGW_CXX:-x86_64-w64-mingw32-g++}"

mkdir -p "$OUT/include"
# Only nlohmann's headers from the host: the host's /usr/include as a whole would shadow mingw's own.
ln -sfn /usr/include/nlohmann "$OUT/include/nlohmann"

"$CXX" -std=c++20 -static -O2 -Wall -Wextra -Wpedantic -Werror -mwindows \
  -I"$OUT/include" -I"$SRC" \
  "$SRC/uJSON.cpp" "$SRC/uComandos.cpp" "$SRC/uServicosSO.cpp" "$SRC/SornelLauncher.cpp" \
  -lshell32 -luser32 -o "$OUT/SornelLauncher.exe"
echo "$OUT/SornelLauncher.exe"

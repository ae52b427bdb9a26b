#!/usr/bin/env bash
# Configures and builds into build/ (or $GALVORA_BUILD).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${GALVORA_BUILD:-$ROOT/build}"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${GALVORA_CMAKE_ARGS:-} >/dev/null
cmake --build "$BUILD" -j "$(nproc)"

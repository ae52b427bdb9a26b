#!/usr/bin/env bash
# The whole test suite on a fresh Debian 12 machine: installs, builds, starts a private
# Firebird server on 127.0.0.1 and runs CTest. The server is stopped however the tests end.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
bash "$ROOT/scripts/setup.sh"
bash "$ROOT/scripts/check-format.sh"
GALVORA_CMAKE_ARGS="${GALVORA_CMAKE_ARGS:-} -DGALVORA_WERROR=ON" bash "$ROOT/scripts/build.sh"
BUILD="${GALVORA_BUILD:-$ROOT/build}"

SERVER_DIR="$(mktemp -d /tmp/galvora-fbserver.XXXXXX)"
cleanup() { bash "$ROOT/scripts/fbserver.sh" stop "$SERVER_DIR" || true; rm -rf "$SERVER_DIR"; }
trap cleanup EXIT INT TERM
read -r PORT PASSWORD < <(bash "$ROOT/scripts/fbserver.sh" start "$SERVER_DIR")
export GALVORA_TEST_SERVER="127.0.0.1/$PORT"
export GALVORA_TEST_SERVER_PASSWORD="$PASSWORD"
export GALVORA_TEST_SERVER_ROOT="$SERVER_DIR"
export QT_QPA_PLATFORM=offscreen

cd "$BUILD"
ctest --output-on-failure -j "$(nproc)" "$@"

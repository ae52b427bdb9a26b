#!/usr/bin/env bash
# Fails when a C++ file of src, tests or tools differs from the house style (.clang-format).
# With --fix, formats them in place instead.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT"
mapfile -t files < <(git ls-files -co --exclude-standard 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' \
  'tools/*.cpp' 'tools/*.h')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
if ! clang-format --dry-run --Werror "${files[@]}"; then
  echo "Formato fora do padrão: corrija com 'bash scripts/check-format.sh --fix'." >&2
  exit 1
fi

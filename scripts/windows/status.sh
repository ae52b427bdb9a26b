#!/usr/bin/env bash
# Shows how far scripts/build-windows.sh got: finished stages, the stage running now and its
# ninja progress ([done/total]), and whether Qt Multimedia failed.
# Usage: scripts/windows/status.sh   (honours GALVORA_WINDOWS_CACHE like the build script)
set -euo pipefail
CACHE="${GALVORA_WINDOWS_CACHE:-$HOME/.cache/galvora-windows}"
if [ ! -d "$CACHE" ]; then echo "Ainda sem cache em $CACHE"; exit 0; fi

echo "Cache: $CACHE"
echo -n "Etapas feitas:"
for f in "$CACHE"/stamps/*.done; do
  [ -e "$f" ] || continue
  n="$(basename "$f" .done)"
  case "$n" in src-*) continue ;; esac
  echo -n " $n"
done
echo

if pgrep -f 'build-windows\.sh' >/dev/null 2>&1; then
  echo "build-windows.sh: a correr"
else
  echo "build-windows.sh: parado"
fi

for stage in qtbase qtshadertools qtmultimedia; do
  log="$CACHE/logs/$stage.log"
  [ -e "$log" ] || continue
  [ -e "$CACHE/stamps/$stage.done" ] && continue
  # Only the latest run counts: each run starts its part of the log with a "==== date" line.
  run="$(awk '/^==== / { buf = "" } { buf = buf $0 "\n" } END { printf "%s", buf }' "$log")"
  last="$(printf '%s' "$run" | grep -aoE '^\[[0-9]+/[0-9]+\]' | tail -n 1 || true)"
  echo "$stage: ${last:-a configurar} ($(date -r "$log" +%H:%M:%S) última escrita no log)"
  if printf '%s' "$run" | grep -aqE 'FAILED:|CMake Error|ninja: build stopped'; then
    echo "  atenção: há erros em $log"
  fi
done

if [ -e "$CACHE/qtmultimedia.FAILED" ]; then
  echo "Qt Multimedia falhou: ver $CACHE/qtmultimedia.FAILED"
fi

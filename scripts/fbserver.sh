#!/usr/bin/env bash
# A private Firebird 3 server for the tests: bound to 127.0.0.1 on a free port, with its own
# security database and SYSDBA password. Usage:
#   fbserver.sh start DIR   -> prints "PORT PASSWORD"; the server's pid is kept in DIR/server.pid
#   fbserver.sh stop DIR
set -euo pipefail
cmd="${1:?start|stop}"
R="$(realpath -m "${2:?folder}")"
FBLIB=/usr/lib/x86_64-linux-gnu/firebird/3.0

case "$cmd" in
start)
  mkdir -p "$R/lock"
  for f in "$FBLIB"/*; do
    name="$(basename "$f")"
    [ "$name" = firebird.conf ] && continue
    ln -sfn "$f" "$R/$name"
  done
  # The character-set module is looked up by its path under the root: give it a real folder.
  rm -f "$R/intl"; mkdir -p "$R/intl"
  cp -L "$FBLIB/intl/libfbintl.so" "$R/intl/libfbintl.so"
  sed "s#\$(root)/intl/fbintl#$R/intl/libfbintl.so#" "$FBLIB/intl/fbintl.conf" > "$R/intl/fbintl.conf"
  # A port nobody answers on; the server binding it proves it was free.
  while :; do
    PORT=$((20000 + RANDOM % 40000))
    (exec 3<>/dev/tcp/127.0.0.1/"$PORT") 2>/dev/null || break
  done
  PASSWORD="t$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')"
  cat > "$R/firebird.conf" <<CONF
RemoteServicePort = $PORT
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $R/security3.fdb
DatabaseAccess = Full
CONF
  cp /var/lib/firebird/3.0/system/security3.fdb "$R/security3.fdb"
  chmod 600 "$R/security3.fdb"
  printf "CREATE OR ALTER USER SYSDBA PASSWORD '%s';\nCOMMIT;\n" "$PASSWORD" |
    FIREBIRD="$R" FIREBIRD_LOCK="$R/lock" isql-fb -q -user SYSDBA "$R/security3.fdb" >/dev/null
  FIREBIRD="$R" FIREBIRD_LOCK="$R/lock" setsid /usr/sbin/firebird >"$R/server.log" 2>&1 &
  echo $! > "$R/server.pid"
  for _ in $(seq 1 100); do
    if (exec 3<>/dev/tcp/127.0.0.1/"$PORT") 2>/dev/null; then
      echo "$PORT $PASSWORD"
      exit 0
    fi
    sleep 0.1
  done
  echo "O servidor Firebird de teste não respondeu na porta $PORT" >&2
  cat "$R/server.log" >&2 || true
  exit 1
  ;;
stop)
  if [ -f "$R/server.pid" ]; then
    pid="$(cat "$R/server.pid")"
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
    rm -f "$R/server.pid"
  fi
  ;;
*)
  echo "uso: fbserver.sh start|stop DIR" >&2; exit 2 ;;
esac

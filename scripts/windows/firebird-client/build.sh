#!/usr/bin/env bash
# The Firebird 3 client for Windows (fbclient.dll, the remote protocol only) from Debian's
# firebird3.0 and libtommath sources, for the Windows tests: the workstations have their own.
# Usage: build.sh WORK SRC_DIR [JOBS]
#   WORK     work folder (generated sources, objects; out/fbclient.dll at the end); remade each run
#   SRC_DIR  where the Debian source packages are, or are fetched to (apt-get source)
# Needs (installed by build-windows.sh): mingw-w64 (POSIX), firebird-dev (gpre), firebird3.0-utils
# (isql-fb) with the embedded engine, libicu-dev and zlib1g-dev (headers only), patch.
set -euo pipefail
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
WORK="$1"
SRC_DIR="$2"
JOBS="${3:-2}"
MINGW=x86_64-w64-mingw32

fonte() {
  local pkg="$1" dir
  dir="$(find "$SRC_DIR" -maxdepth 1 -type d -name "$pkg-[0-9]*" | sort | tail -n 1)"
  if [ -z "$dir" ]; then
    (cd "$SRC_DIR" && apt-get source -q "$pkg" >&2)
    dir="$(find "$SRC_DIR" -maxdepth 1 -type d -name "$pkg-[0-9]*" | sort | tail -n 1)"
  fi
  [ -n "$dir" ] || { echo "apt-get source $pkg não deu uma árvore em $SRC_DIR" >&2; return 1; }
  echo "$dir"
}

mkdir -p "$SRC_DIR"
FB_ORIG="$(fonte firebird3.0)"
TM="$(fonte libtommath)"

rm -rf "$WORK"
mkdir -p "$WORK"/{gen/include/gen,gen/casefix,gen/yvalve,gen/parse,host,obj/tommath,out}
# A copy of the tree to patch: the extracted source stays as Debian made it.
FB="$WORK/firebird"
cp -a "$FB_ORIG" "$FB"
# Debian's start-up patch signals a parent process with kill(), which Windows does not have.
patch -d "$FB" -p1 < "$HERE/inet-no-kill-on-windows.patch"

# Host tools from the same tree: cloop (interfaces header) and btyacc (the parser's token header).
g++ -O2 -w -o "$WORK/host/cloop" "$FB"/extern/cloop/src/cloop/*.cpp
gcc -O2 -w -o "$WORK/host/btyacc" \
  "$FB"/extern/btyacc/{closure,error,lalr,lr0,main,mkpar,mstring,output,reader,readskel,skeleton,symtab,verbose,warshall}.c
"$WORK/host/cloop" "$FB/src/include/firebird/FirebirdInterface.idl" c++ \
  "$FB/src/include/firebird/IdlFbInterfaces.h" IDL_FB_INTERFACES_H Firebird I
(
  cd "$WORK/gen/parse"
  sed -n '/%type .*/p' < "$FB/src/dsql/parse.y" > types.y
  sed 's/%type .*//' < "$FB/src/dsql/parse.y" > y.y
  ../../host/btyacc -l -d -S "$FB/src/dsql/btyacc_fb.ske" y.y
  cp y_tab.h ../include/gen/parse.h
)
# array.epp and blob.epp through Debian's gpre, against an empty database of the same system
# tables (Firebird's build uses its own boot gpre for this).
(
  cd "$WORK/gen/yvalve"
  mkdir -p lock
  export FIREBIRD_LOCK="$PWD/lock"
  echo "create database 'yachts.lnk'; exit;" | isql-fb -q
  for f in array blob; do gpre -m -z -n "$FB/src/yvalve/$f.epp" "$PWD/$f.cpp"; done
  rm -rf yachts.lnk lock
)
# Firebird's configuration header for Windows, without the compiler pragmas mingw does not know.
sed -e '/^#pragma warning/d' \
  -e 's/^#if defined(_M_IX86)/#if defined(_M_IX86) || defined(__i386__)/' \
  -e 's/^#elif defined(_M_AMD64)/#elif defined(_M_AMD64) || defined(__x86_64__)/' \
  "$FB/src/include/gen/autoconfig_msvc.h" > "$WORK/gen/include/gen/autoconfig.h"
# Windows headers spelt with capitals; mingw-w64 ships them in lower case.
for h in Security WinSock2 Windows Winsock2 Ws2tcpip Wspiapi; do
  echo "#include <${h,,}.h>" > "$WORK/gen/casefix/$h.h"
done
# ICU and zlib: headers only (the client loads them at run time, when at all).
cp -r /usr/include/unicode "$WORK/gen/include/"
cp /usr/include/zlib.h /usr/include/zconf.h "$WORK/gen/include/"

# libtommath, linked in.
(
  cd "$WORK/obj/tommath"
  printf '%s\n' "$TM"/*.c | xargs -P "$JOBS" -I{} sh -c \
    "$MINGW-gcc-posix -O2 -I'$TM' -c '{}' -o \"\$(basename '{}' .c).o\""
  "$MINGW-ar" rcs libtommath.a ./*.o
)

make -j "$JOBS" -f "$HERE/Makefile" TOP="$WORK" FB="$FB" TOMMATH="$TM"

# What Galvora calls must be there.
"$MINGW-objdump" -p "$WORK/out/fbclient.dll" > "$WORK/out/objdump.txt"
for s in isc_attach_database isc_dsql_execute_immediate fb_interpret fb_cancel_operation \
    fb_shutdown_callback fb_get_master_interface; do
  grep -qw "$s" "$WORK/out/objdump.txt" || { echo "fbclient.dll não exporta $s" >&2; exit 1; }
done
echo "$WORK/out/fbclient.dll"

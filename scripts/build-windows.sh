#!/usr/bin/env bash
# Windows (x64) build of Galvora, cross-compiled on Debian 12 with mingw-w64.
#
# First part: a Qt 6.4.2 for x86_64-w64-mingw32, built from Debian's own Qt sources (the same
# version as the host Qt, whose moc/rcc/uic are used: QT_HOST_PATH=/usr). Everything lands in a
# cache that survives between runs:
#
#   $GALVORA_WINDOWS_CACHE (default ~/.cache/galvora-windows)
#     src/               Debian source packages (apt-get source) of qt6-base, qt6-shadertools,
#                        qt6-multimedia, libjpeg-turbo, googletest, firebird3.0 and libtommath
#     build/<stage>/     Ninja build trees
#     qt-6.4.2-mingw/    install prefix of the cross-built Qt
#     firebird/          include/ (Firebird client headers) and lib/libfbclient.dll.a
#     firebird-client/   out/fbclient.dll, a Firebird client for the Windows tests (not packed)
#     deps/              TurboJPEG and GoogleTest for Windows, static
#     logs/<stage>.log   one log per stage
#     stamps/<stage>.done   a finished stage; it is skipped next time
#     qtmultimedia.FAILED   present when Qt Multimedia could not be built (tail of its log)
#
# Safe to run again at any time: finished stages are skipped and an interrupted build goes on
# where it stopped (ninja in the existing tree, no new configure). To force a configure of a
# stage, delete build/<stage>/build.ninja.
#
# Environment:
#   GALVORA_WINDOWS_CACHE  cache root (see above)
#   GALVORA_WINDOWS_JOBS   parallel compile jobs (default: nproc)
#
# Heavy steps run under nice -n 19 (and ionice -c3) so the machine stays usable meanwhile.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
QT_VERSION=6.4.2
TRIPLE=x86_64-w64-mingw32

CACHE="${GALVORA_WINDOWS_CACHE:-$HOME/.cache/galvora-windows}"
export GALVORA_WINDOWS_CACHE="$CACHE" # read by the toolchain file
JOBS="${GALVORA_WINDOWS_JOBS:-$(nproc)}"

SRC_DIR="$CACHE/src"
BUILD_DIR="$CACHE/build"
PREFIX="$CACHE/qt-$QT_VERSION-mingw"
FB_DIR="$CACHE/firebird"
LOG_DIR="$CACHE/logs"
STAMP_DIR="$CACHE/stamps"

TOOLCHAIN="$ROOT/scripts/windows/mingw-w64-x86_64.cmake"
HOST_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake

PACKAGES=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools binutils-mingw-w64-x86-64
  ninja-build cmake dpkg-dev firebird-dev
  qt6-base-dev qt6-base-dev-tools
  # Host shader baker (qsb) and its CMake package: Qt Multimedia bakes its shaders at build time.
  qt6-shadertools-dev
  wine wine64 zip
  # The Firebird client for the Windows tests: gpre and isql-fb with the embedded engine for its
  # generated sources, ICU's and zlib's headers, patch.
  firebird3.0-utils firebird3.0-server-core libicu-dev zlib1g-dev patch
)

LOW=(nice -n 19)
if command -v ionice >/dev/null 2>&1 && ionice -c3 true 2>/dev/null; then
  LOW=(ionice -c3 nice -n 19)
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

say() { echo "[$(date +%H:%M:%S)] $*"; }

stamp() { echo "$STAMP_DIR/$1.done"; }
is_done() { [ -e "$(stamp "$1")" ]; }
mark_done() { date -Is > "$(stamp "$1")"; }

# Runs a command at low priority, appending its output to the given log.
low() {
  local log="$1"; shift
  echo "+ $*" >> "$log"
  "${LOW[@]}" "$@" >> "$log" 2>&1
}

fail_stage() {
  local name="$1"
  say "ERRO na etapa $name; últimas linhas de $LOG_DIR/$name.log:"
  tail -n 40 "$LOG_DIR/$name.log" >&2 || true
  exit 1
}

# ---------------------------------------------------------------------------------------------
# apt: another process (scripts/setup.sh) may be installing at the same time.

wait_for_apt() {
  local waited=0
  while fuser /var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock \
      /var/cache/apt/archives/lock >/dev/null 2>&1; do
    if [ $waited -eq 0 ]; then say "apt/dpkg ocupado por outro processo; à espera..."; fi
    sleep 10
    waited=$((waited + 10))
  done
}

apt_retry() {
  local try
  for try in 1 2 3 4 5 6; do
    wait_for_apt
    if $SUDO env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 "$@"; then
      return 0
    fi
    say "apt-get $1 falhou (tentativa $try); nova tentativa dentro de 20 s"
    sleep 20
  done
  return 1
}

have_deb_src() {
  grep -Eqs '^[[:space:]]*Types:.*deb-src' /etc/apt/sources.list.d/*.sources 2>/dev/null \
    || grep -Eqs '^[[:space:]]*deb-src[[:space:]]' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null
}

# Adds deb-src entries mirroring Debian's binary entries (same URI, suites, components, key).
add_deb_src() {
  local out=/etc/apt/sources.list.d/galvora-debian-src.sources
  local f
  local tmp; tmp="$(mktemp)"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] || continue
    grep -qs 'debian' "$f" || continue
    # Copy every paragraph of type deb whose URI is Debian's, with Types: deb-src.
    awk '
      function flush() {
        if (n && isdeb && isdebian) { for (i = 1; i <= n; i++) print lines[i]; print "" }
        n = 0; isdeb = 0; isdebian = 0
      }
      /^[[:space:]]*$/ { flush(); next }
      /^[[:space:]]*#/ { next }
      /^Types:/ { if ($0 ~ /[[:space:]]deb([[:space:]]|$)/) isdeb = 1; lines[++n] = "Types: deb-src"; next }
      /^URIs:/ { if ($0 ~ /debian/) isdebian = 1 }
      { lines[++n] = $0 }
      END { flush() }
    ' "$f" >> "$tmp"
  done
  if [ ! -s "$tmp" ] && [ -r /etc/apt/sources.list ]; then
    # Classic one-line format.
    grep -E '^[[:space:]]*deb[[:space:]].*debian' /etc/apt/sources.list \
      | sed -E 's/^[[:space:]]*deb[[:space:]]/deb-src /' > "$tmp.list" || true
    if [ -s "$tmp.list" ]; then
      out=/etc/apt/sources.list.d/galvora-debian-src.list
      mv "$tmp.list" "$tmp"
    fi
  fi
  rm -f "$tmp.list"
  if [ ! -s "$tmp" ]; then
    rm -f "$tmp"
    echo "Não encontrei a entrada binária do Debian em /etc/apt para lhe juntar deb-src." >&2
    exit 1
  fi
  echo "A acrescentar a entrada deb-src do Debian em $out (para apt-get source):"
  sed 's/^/    /' "$tmp"
  $SUDO install -m 644 "$tmp" "$out"
  rm -f "$tmp"
}

stage_packages() {
  local need_update=0 missing=() p
  if ! have_deb_src; then
    add_deb_src
    need_update=1
  fi
  if ! ls /var/lib/apt/lists/*_Sources >/dev/null 2>&1 \
      && ! ls /var/lib/apt/lists/*_Sources.* >/dev/null 2>&1; then
    need_update=1
  fi
  for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  if ((${#missing[@]})); then need_update=1; fi
  if [ $need_update -eq 1 ]; then
    # A full update: one limited to the new file would drop the binary package lists.
    say "apt-get update"
    apt_retry update -qq >> "$LOG_DIR/packages.log" 2>&1
  fi
  if ((${#missing[@]})); then
    say "A instalar pacotes: ${missing[*]} (log: $LOG_DIR/packages.log)"
    apt_retry install -y -qq --no-install-recommends "${missing[@]}" >> "$LOG_DIR/packages.log" 2>&1
  fi
}

# ---------------------------------------------------------------------------------------------
# Debian source packages. For qtbase the host Qt's exact Debian version is asked for, so that the
# target Qt is built from the very tree the host tools (moc, rcc, uic) came from.

host_qt_version() {
  dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null || true
}

# Prints the extracted source folder of a Debian source package, fetching it if needed.
fetch_source() {
  local pkg="$1" dir log="$LOG_DIR/sources.log"
  dir="$(find "$SRC_DIR" -maxdepth 1 -type d -name "$pkg-$QT_VERSION*" | sort | tail -n 1)"
  if [ -n "$dir" ] && [ -e "$STAMP_DIR/src-$pkg.done" ]; then
    echo "$dir"
    return 0
  fi
  # A half-extracted tree from an interrupted run: start over.
  if [ -n "$dir" ]; then rm -rf "$dir"; fi
  local ver=""
  if [ "$pkg" = qt6-base ]; then ver="$(host_qt_version)"; fi
  (
    cd "$SRC_DIR"
    rm -f "$pkg"_*.dsc "$pkg"_*.tar.* "$pkg"_*.debian.tar.*
    if [ -n "$ver" ] && low "$log" apt-get source -q "$pkg=$ver"; then
      :
    else
      low "$log" apt-get source -q "$pkg"
    fi
  ) >&2 || { echo "apt-get source $pkg falhou (ver $log)" >&2; return 1; }
  dir="$(find "$SRC_DIR" -maxdepth 1 -type d -name "$pkg-$QT_VERSION*" | sort | tail -n 1)"
  if [ -z "$dir" ]; then
    echo "apt-get source $pkg não deu uma árvore $QT_VERSION em $SRC_DIR (ver $log)" >&2
    return 1
  fi
  date -Is > "$STAMP_DIR/src-$pkg.done"
  echo "$dir"
}

# ---------------------------------------------------------------------------------------------
# Stage: the Firebird client import library. fbclient.dll itself comes with the Firebird client
# that every ERP workstation already has; linking only needs an import library.

stage_fbclient() {
  local name=fbclient log="$LOG_DIR/fbclient.log"
  if is_done $name; then say "= $name: já feito"; return 0; fi
  say ">> $name: início"
  mkdir -p "$FB_DIR/include/firebird" "$FB_DIR/lib"
  {
    bash "$ROOT/scripts/windows/make-fbclient-def.sh" /usr/include/ibase.h > "$FB_DIR/fbclient.def"
    echo "fbclient.def: $(grep -c '^    ' "$FB_DIR/fbclient.def") funções"
    "$TRIPLE-dlltool" -d "$FB_DIR/fbclient.def" -l "$FB_DIR/lib/libfbclient.dll.a" -D fbclient.dll
    cp /usr/include/ibase.h /usr/include/iberror.h /usr/include/ib_util.h "$FB_DIR/include/"
    cp -r /usr/include/firebird/. "$FB_DIR/include/firebird/"
  } >> "$log" 2>&1 || fail_stage $name
  mark_done $name
  say "<< $name: pronto ($FB_DIR/lib/libfbclient.dll.a)"
}

# ---------------------------------------------------------------------------------------------
# Generic configure / build / install of one Qt piece. Arguments: stage name, source folder,
# then the cmake options. Returns non-zero on failure (the caller decides what that means).

qt_stage() {
  local name="$1" src="$2"; shift 2
  local bdir="$BUILD_DIR/$name" log="$LOG_DIR/$name.log"
  mkdir -p "$bdir"
  echo "==== $(date -Is) ====" >> "$log"
  if [ -e "$bdir/build.ninja" ] && [ -e "$bdir/CMakeCache.txt" ]; then
    say "   $name: já configurado; a continuar a compilação"
  else
    # A configure that failed halfway leaves a cache behind: begin clean.
    rm -rf "$bdir/CMakeCache.txt" "$bdir/CMakeFiles"
    say "   $name: configurar"
    low "$log" cmake -G Ninja -S "$src" -B "$bdir" "$@" || return 1
  fi
  say "   $name: compilar (ninja -j$JOBS; progresso em $log)"
  low "$log" ninja -C "$bdir" -j "$JOBS" || return 1
  say "   $name: instalar em $PREFIX"
  low "$log" ninja -C "$bdir" install || return 1
}

common_qt_options() {
  printf '%s\n' \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" \
    -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR="$HOST_CMAKE_DIR" \
    -DQT_BUILD_EXAMPLES=OFF \
    -DQT_BUILD_TESTS=OFF \
    -DQT_BUILD_BENCHMARKS=OFF
}

# Modules on top of qtbase go through the toolchain file Qt installs, chained to ours.
module_qt_options() {
  common_qt_options
  printf '%s\n' \
    -DCMAKE_TOOLCHAIN_FILE="$PREFIX/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$TOOLCHAIN"
}

stage_qtbase() {
  local name=qtbase src opts=()
  if is_done $name; then say "= $name: já feito"; return 0; fi
  say ">> $name: início (log: $LOG_DIR/$name.log)"
  src="$(fetch_source qt6-base)" || fail_stage $name
  mapfile -t opts < <(common_qt_options)
  opts+=(
    -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN"
    -DBUILD_SHARED_LIBS=ON
    # What Galvora uses: Core, Gui, Widgets, Network, Sql (Firebird); Test for its tests.
    -DFEATURE_gui=ON -DFEATURE_widgets=ON -DFEATURE_network=ON -DFEATURE_sql=ON
    -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF -DFEATURE_pkg_config=OFF
    # Qt Test: the component tests send their mouse and key events through it.
    -DFEATURE_testlib=ON
    -DFEATURE_glib=OFF -DFEATURE_icu=OFF -DFEATURE_zstd=OFF -DFEATURE_brotli=OFF
    -DFEATURE_opengl_desktop=ON
    # Debian's tarball has no wintab.h.
    -DFEATURE_tabletevent=OFF
    # TLS through Windows' own Schannel, no OpenSSL to ship.
    -DFEATURE_openssl=OFF -DFEATURE_schannel=ON
    # SQL: only the InterBase/Firebird driver (the bundled SQLite is not in Debian's tarball).
    -DFEATURE_sql_ibase=ON -DFEATURE_sql_sqlite=OFF -DFEATURE_sql_odbc=OFF
    -DFEATURE_sql_psql=OFF -DFEATURE_sql_mysql=OFF -DFEATURE_sql_oci=OFF -DFEATURE_sql_db2=OFF
    -DInterbase_INCLUDE_DIR="$FB_DIR/include"
    -DInterbase_LIBRARY="$FB_DIR/lib/libfbclient.dll.a"
    # Image formats and third-party code from Qt's own copies (nothing from the host).
    -DFEATURE_png=ON -DFEATURE_jpeg=ON -DFEATURE_gif=ON -DFEATURE_ico=ON
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF
    -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_freetype=OFF
    -DFEATURE_system_doubleconversion=OFF
  )
  qt_stage $name "$src" "${opts[@]}" || fail_stage $name
  mark_done $name
  say "<< $name: pronto"
}

# Qt Shader Tools for Windows: Qt Multimedia needs the library at configure time (the shaders
# themselves are baked by the host's qsb). Only used by the stage below; returns non-zero on
# failure.
stage_qtshadertools() {
  local name=qtshadertools src opts=()
  if is_done $name; then say "= $name: já feito"; return 0; fi
  say ">> $name: início (log: $LOG_DIR/$name.log)"
  src="$(fetch_source qt6-shadertools)" || return 1
  mapfile -t opts < <(module_qt_options)
  qt_stage $name "$src" "${opts[@]}" || return 1
  mark_done $name
  say "<< $name: pronto"
}

# Windows headers are named without regard to case there (<Mferror.h>); mingw-w64 ships them in
# lower case. For every such include of a source tree, a header of that spelling in DEST that
# includes the real one.
mingw_case_shims() {
  local src="$1" dest="$2" inc=/usr/$TRIPLE/include name lower
  mkdir -p "$dest"
  grep -rhoE '#include <[A-Za-z0-9_]+\.h>' "$src" | sed -E 's/#include <(.*)>/\1/' | sort -u |
    while read -r name; do
      lower="${name,,}"
      if [ "$name" != "$lower" ] && [ ! -e "$inc/$name" ] && [ -e "$inc/$lower" ]; then
        printf '#pragma once\n#include <%s>\n' "$lower" > "$dest/$name"
      fi
    done
  # The same names in quotes ("Mfidl.h"), and Qt's own headers spelt so ("QUrl.h"): the mingw
  # header, or the Qt Core one, of that name in lower case.
  grep -rhoE '#include "[A-Z][A-Za-z0-9_]*\.h"' "$src" | sed -E 's/#include "(.*)"/\1/' | sort -u |
    while read -r name; do
      lower="${name,,}"
      if [ -e "$dest/$name" ] || [ "$name" = "$lower" ]; then continue; fi
      if [ -e "$inc/$lower" ]; then
        printf '#pragma once\n#include <%s>\n' "$lower" > "$dest/$name"
      elif [ -e "$PREFIX/include/QtCore/$lower" ]; then
        printf '#pragma once\n#include <QtCore/%s>\n' "$lower" > "$dest/$name"
      fi
    done
}

# Qt Multimedia with the Windows Media Foundation backend. Galvora can live without it, so a
# failure here (or in Qt Shader Tools, which it needs) is written down in qtmultimedia.FAILED
# and the rest goes on.
stage_qtmultimedia() {
  local name=qtmultimedia src opts=() failed="$CACHE/qtmultimedia.FAILED"
  if is_done $name; then say "= $name: já feito"; return 0; fi
  if ! stage_qtshadertools; then
    {
      echo "Qt Shader Tools (precisa do Qt Multimedia) não compilou ($(date -Is));"
      echo "últimas 50 linhas de $LOG_DIR/qtshadertools.log:"
      echo
      tail -n 50 "$LOG_DIR/qtshadertools.log" 2>/dev/null || true
    } > "$failed"
    say "<< qtshadertools: FALHOU (ver $failed); a continuar sem Qt Multimedia"
    return 0
  fi
  say ">> $name: início (log: $LOG_DIR/$name.log)"
  if src="$(fetch_source qt6-multimedia)"; then
    mapfile -t opts < <(module_qt_options)
    # Qt's FindWMF asks for Mf, Mfuuid, Mfplat, Mfcore and Propsys as Windows spells them;
    # mingw-w64 ships them in lower case, which a case-sensitive file system does not match.
    local lib=/usr/$TRIPLE/lib shims="$CACHE/mingw-case/include"
    mingw_case_shims "$src" "$shims"
    opts+=(
      -DCMAKE_CXX_FLAGS="-I$shims" -DCMAKE_C_FLAGS="-I$shims"
      -DWMF_MF_LIBRARY=$lib/libmf.a -DWMF_MFUUID_LIBRARY=$lib/libmfuuid.a
      -DWMF_MFPLAT_LIBRARY=$lib/libmfplat.a -DWMF_MFCORE_LIBRARY=$lib/libmfcore.a
      -DWMF_PROPSYS_LIBRARY=$lib/libpropsys.a
      -DFEATURE_wmf=ON
      -DFEATURE_gstreamer=OFF -DFEATURE_ffmpeg=OFF -DFEATURE_pulseaudio=OFF -DFEATURE_alsa=OFF
      -DFEATURE_spatialaudio=OFF -DFEATURE_spatialaudio_quick3d=OFF
    )
    if qt_stage $name "$src" "${opts[@]}"; then
      rm -f "$failed"
      mark_done $name
      say "<< $name: pronto"
      return 0
    fi
  fi
  {
    echo "Qt Multimedia não compilou ($(date -Is)); últimas 50 linhas de $LOG_DIR/$name.log:"
    echo
    tail -n 50 "$LOG_DIR/$name.log" 2>/dev/null || true
  } > "$failed"
  say "<< $name: FALHOU (ver $failed); a continuar sem Qt Multimedia"
  return 0
}

# ---------------------------------------------------------------------------------------------
# Stage: Galvora itself, with this Qt, packed as dist/Galvora-windows-x64.zip.

# ---------------------------------------------------------------------------------------------
# Stage: what Galvora needs besides Qt and the Firebird client. TurboJPEG (reduced JPEG decoding)
# from Debian's libjpeg-turbo source, static; nlohmann-json is headers only, taken from the host
# through a folder of its own so that the host's /usr/include never shadows mingw's headers.

DEPS="$CACHE/deps"

stage_deps() {
  local name=turbojpeg log="$LOG_DIR/turbojpeg.log" src
  mkdir -p "$DEPS/include" "$DEPS/lib/cmake/nlohmann_json"
  ln -sfn /usr/include/nlohmann "$DEPS/include/nlohmann"
  cat > "$DEPS/lib/cmake/nlohmann_json/nlohmann_jsonConfig.cmake" <<'CFG'
set(nlohmann_json_VERSION 3.11.2)
if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${CMAKE_CURRENT_LIST_DIR}/../../../include")
endif()
CFG
  printf 'set(PACKAGE_VERSION 3.11.2)\nset(PACKAGE_VERSION_COMPATIBLE TRUE)\n' \
    > "$DEPS/lib/cmake/nlohmann_json/nlohmann_jsonConfigVersion.cmake"
  if is_done $name; then say "= $name: já feito"; return 0; fi
  say ">> $name: início (log: $log)"
  src="$(find "$SRC_DIR" -maxdepth 1 -type d -name 'libjpeg-turbo-*' | sort | tail -n 1)"
  if [ -z "$src" ]; then
    (cd "$SRC_DIR" && low "$log" apt-get source -q libjpeg-turbo) || { say "<< $name: apt-get source falhou"; return 1; }
    src="$(find "$SRC_DIR" -maxdepth 1 -type d -name 'libjpeg-turbo-*' | sort | tail -n 1)"
  fi
  local bdir="$BUILD_DIR/$name"
  rm -rf "$bdir"
  low "$log" cmake -G Ninja -S "$src" -B "$bdir" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$DEPS" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=ON -DWITH_SIMD=OFF &&
    low "$log" ninja -C "$bdir" -j "$JOBS" install || { say "<< $name: FALHOU (ver $log)"; return 1; }
  mark_done $name
  say "<< $name: pronto"
}

# GoogleTest for the Windows test programs, from Debian's googletest source, static.
stage_googletest() {
  local name=googletest log="$LOG_DIR/googletest.log" src
  if is_done $name; then say "= $name: já feito"; return 0; fi
  say ">> $name: início (log: $log)"
  src="$(find "$SRC_DIR" -maxdepth 1 -type d -name 'googletest-*' | sort | tail -n 1)"
  if [ -z "$src" ]; then
    (cd "$SRC_DIR" && low "$log" apt-get source -q googletest) || { say "<< $name: apt-get source falhou"; return 1; }
    src="$(find "$SRC_DIR" -maxdepth 1 -type d -name 'googletest-*' | sort | tail -n 1)"
  fi
  local bdir="$BUILD_DIR/$name"
  rm -rf "$bdir"
  low "$log" cmake -G Ninja -S "$src" -B "$bdir" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$DEPS" \
    -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON -Dgtest_force_shared_crt=ON &&
    low "$log" ninja -C "$bdir" -j "$JOBS" install || { say "<< $name: FALHOU (ver $log)"; return 1; }
  mark_done $name
  say "<< $name: pronto"
}

# Stage: a Firebird client DLL for the Windows tests (a login against a real server), cross-built
# from Debian's firebird3.0 source. The package does not carry it: every workstation has the
# client that goes with its ERP. Without it the tests still run, and say what they could not do.
stage_fbclient_dll() {
  local name=fbclient-dll log="$LOG_DIR/fbclient-dll.log" failed="$CACHE/fbclient-dll.FAILED"
  if is_done $name; then say "= $name: já feito"; return 0; fi
  say ">> $name: início (log: $log)"
  if "${LOW[@]}" bash "$ROOT/scripts/windows/firebird-client/build.sh" "$CACHE/firebird-client" \
      "$SRC_DIR" "$JOBS" > "$log" 2>&1; then
    rm -f "$failed"
    mark_done $name
    say "<< $name: pronto ($CACHE/firebird-client/out/fbclient.dll)"
  else
    tail -n 50 "$log" > "$failed"
    say "<< $name: FALHOU (ver $failed); os testes no Wine correm sem ele"
  fi
}

# The test programs that scripts/test-windows.sh runs under Wine; they stay in build/galvora/bin.
TESTES_WINDOWS=(test_launcher launcher_dummy test_imagens test_components)

build_galvora() {
  local bdir="$BUILD_DIR/galvora" log="$LOG_DIR/galvora.log" pacote="$BUILD_DIR/galvora-pacote"
  if [ -e "$CACHE/qtmultimedia.FAILED" ]; then
    say "<< galvora: o programa toca vídeos e precisa do Qt Multimedia, que não compilou"
    return 1
  fi
  say ">> galvora: início (log: $log)"
  # The Firebird client: headers and the import library made above; fbclient.dll is the one the
  # workstation already has.
  stage_deps || return 1
  stage_googletest || return 1
  # Galvora's own programs load fbclient.dll on first use (a delay-load import library), so that
  # on a workstation without the Firebird client they start and say so instead of Windows'
  # loader error. Found first as -lfbclient; Qt's SQL plug-in keeps the plain import.
  mkdir -p "$FB_DIR/atrasada"
  "$TRIPLE-dlltool" -d "$FB_DIR/fbclient.def" -y "$FB_DIR/atrasada/libfbclient.a" -D fbclient.dll \
    || { say "<< galvora: dlltool falhou"; return 1; }
  # A tree configured from another checkout of Galvora is not reused.
  if [ -e "$bdir/CMakeCache.txt" ] \
      && ! grep -qxF "CMAKE_HOME_DIRECTORY:INTERNAL=$ROOT" "$bdir/CMakeCache.txt"; then
    say "   galvora: a árvore de compilação era de outra cópia do código; começa de novo"
    rm -rf "$bdir"
  fi
  local lancador=()
  if command -v ccache >/dev/null 2>&1; then lancador=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
  # pkg-config looks only at the Windows side's own .pc files.
  if ! PKG_CONFIG_LIBDIR="$DEPS/lib/pkgconfig" PKG_CONFIG_SYSROOT_DIR="" \
      "${LOW[@]}" cmake -G Ninja -S "$ROOT" -B "$bdir" \
      -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
      -DCMAKE_BUILD_TYPE=Release \
      -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$HOST_CMAKE_DIR" \
      -DGALVORA_TESTS=ON -DGALVORA_TOOLS=OFF \
      -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST \
      -DCMAKE_CXX_FLAGS="-I$FB_DIR/include" \
      -DCMAKE_EXE_LINKER_FLAGS="-L$FB_DIR/atrasada" \
      -DCMAKE_PREFIX_PATH="$DEPS" -Dnlohmann_json_DIR="$DEPS/lib/cmake/nlohmann_json" \
      -DGTest_DIR="$DEPS/lib/cmake/GTest" "${lancador[@]}" \
      > "$log" 2>&1; then
    say "<< galvora: a configuração falhou (ver $log)"
    return 1
  fi
  if ! "${LOW[@]}" ninja -C "$bdir" -j "$JOBS" Galvora galvora-admin SornelLauncher \
      "${TESTES_WINDOWS[@]}" >> "$log" 2>&1; then
    say "<< galvora: a compilação falhou (ver $log)"
    return 1
  fi
  # What windeployqt would copy: Qt's DLLs, the plug-ins the program loads, the mingw runtime.
  rm -rf "$pacote"
  mkdir -p "$pacote"/{platforms,imageformats,sqldrivers,multimedia,styles,tls}
  cp "$bdir"/bin/{Galvora,galvora-admin,SornelLauncher}.exe "$pacote"/
  local dll
  for dll in Core Gui Widgets Sql Network Multimedia MultimediaWidgets; do
    cp "$PREFIX/bin/Qt6$dll.dll" "$pacote"/
  done
  cp "$PREFIX"/plugins/platforms/{qwindows,qoffscreen,qminimal}.dll "$pacote/platforms/"
  cp "$PREFIX"/plugins/imageformats/*.dll "$pacote/imageformats/"
  cp "$PREFIX/plugins/sqldrivers/qsqlibase.dll" "$pacote/sqldrivers/"
  cp "$PREFIX"/plugins/multimedia/*.dll "$pacote/multimedia/"
  cp "$PREFIX"/plugins/styles/*.dll "$pacote/styles/" 2>/dev/null || true
  cp "$PREFIX"/plugins/tls/*.dll "$pacote/tls/" 2>/dev/null || true
  for dll in libwinpthread-1.dll; do
    cp "/usr/$TRIPLE/lib/$dll" "$pacote"/
  done
  for dll in libgcc_s_seh-1.dll libstdc++-6.dll; do
    cp "/usr/lib/gcc/$TRIPLE/12-posix/$dll" "$pacote"/
  done
  mkdir -p "$ROOT/dist"
  rm -f "$ROOT/dist/Galvora-windows-x64.zip"
  (cd "$pacote" && zip -qr "$ROOT/dist/Galvora-windows-x64.zip" .)
  say "<< galvora: pronto (dist/Galvora-windows-x64.zip)"
}

main() {
  mkdir -p "$SRC_DIR" "$BUILD_DIR" "$LOG_DIR" "$STAMP_DIR" "$FB_DIR"
  # One run at a time: two ninjas in the same tree would trip over each other.
  exec 9> "$CACHE/.lock"
  if ! flock -n 9; then
    echo "Já há uma execução de build-windows.sh a usar $CACHE (ver scripts/windows/status.sh)." >&2
    exit 1
  fi
  say "Cache: $CACHE (jobs: $JOBS; prioridade: ${LOW[*]})"
  say ">> pacotes: início"
  stage_packages
  say "<< pacotes: pronto"
  stage_fbclient
  stage_qtbase
  # No Qt SVG: the program's drawings are rendered to PNG when it is built (resources/), so
  # nothing reads an SVG at run time (and Debian's mirror serves no 6.4.2 source of it).
  stage_qtmultimedia
  stage_fbclient_dll
  build_galvora
  say "Qt $QT_VERSION para Windows em $PREFIX"
  if [ -e "$CACHE/qtmultimedia.FAILED" ]; then say "(sem Qt Multimedia: ver $CACHE/qtmultimedia.FAILED)"; fi
}

# Kept on one line so that editing this file during a long run does not disturb that run.
main "$@"; exit $?

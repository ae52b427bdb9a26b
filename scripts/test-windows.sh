#!/usr/bin/env bash
# Tries the Windows build (scripts/build-windows.sh) under Wine, on a private Xvfb display:
#   - the launcher tests (the real SornelLauncher.exe running its command list against real files
#     and processes), the picture tests and the component tests (offscreen);
#   - with the Firebird client DLL that build-windows.sh cross-builds: a demo installation on a
#     private Linux Firebird server (scripts/fbserver.sh, made by the Linux galvora-admin), then
#     galvora-admin.exe's coverage report on it and Galvora.exe from the zip, from its login window
#     (a screenshot) through a login to the main window (another);
#   - without that DLL: the message each program gives instead.
# Everything that can't run here is listed at the end with the reason, not left out silently.
#
# Results in dist/teste-windows/ (GALVORA_WINDOWS_TEST_OUT to move it): one log per program,
# the screenshots and resumo.txt. Exit code 0 when nothing failed.
#
# Environment:
#   GALVORA_WINDOWS_CACHE  the build script's cache (default ~/.cache/galvora-windows); the Wine
#                          prefix lives there too (wine/)
#   GALVORA_FBCLIENT_DLL   a Firebird 3 client for Windows (default: the one build-windows.sh made,
#                          when there); "none" runs without one
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
CACHE="${GALVORA_WINDOWS_CACHE:-$HOME/.cache/galvora-windows}"
BIN="$CACHE/build/galvora/bin"
ZIP="$ROOT/dist/Galvora-windows-x64.zip"
OUT="${GALVORA_WINDOWS_TEST_OUT:-$ROOT/dist/teste-windows}"
FBCLIENT="${GALVORA_FBCLIENT_DLL:-$CACHE/firebird-client/out/fbclient.dll}"
if [ "$FBCLIENT" = none ] || [ ! -e "$FBCLIENT" ]; then FBCLIENT=""; fi

PACKAGES=(wine wine64 xvfb openbox x11-apps x11-utils netpbm xdotool unzip)
TESTS=(test_launcher test_imagens test_components)

say() { echo "[$(date +%H:%M:%S)] $*"; }

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if ((${#missing[@]})); then
  say "A instalar pacotes: ${missing[*]}"
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 update -qq
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
    --no-install-recommends "${missing[@]}"
fi

for f in "$ZIP" "$BIN/launcher_dummy.exe" "${TESTS[@]/#/$BIN/}"; do
  case "$f" in *.zip | *.exe) ;; *) f="$f.exe" ;; esac
  if [ ! -e "$f" ]; then
    echo "Falta $f: corra primeiro bash scripts/build-windows.sh" >&2
    exit 1
  fi
done

WINE=wine
command -v wine >/dev/null 2>&1 || WINE=/usr/lib/wine/wine64
export WINEPREFIX="$CACHE/wine"
export WINEDEBUG=-all
# No Mono or Gecko download dialogs when the prefix is made.
export WINEDLLOVERRIDES="mscoree=;mshtml="

rm -rf "$OUT"
mkdir -p "$OUT"
SCRATCH="$(mktemp -d /tmp/galvora-windows.XXXXXX)"
XVFB_PID=""
WM_PID=""
APP_PID=""
SERVIDOR=""
finish() {
  [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null || true
  [ -n "$SERVIDOR" ] && bash "$ROOT/scripts/fbserver.sh" stop "$SERVIDOR" > /dev/null 2>&1 || true
  WINEPREFIX="$WINEPREFIX" wineserver -k 2>/dev/null || true
  [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$SCRATCH"
}
trap finish EXIT

# A display of our own: the first free number from 90 on.
N=90
while [ -e "/tmp/.X$N-lock" ] || [ -e "/tmp/.X11-unix/X$N" ]; do N=$((N + 1)); done
Xvfb ":$N" -screen 0 1600x1000x24 -nolisten tcp > "$OUT/xvfb.log" 2>&1 &
XVFB_PID=$!
export DISPLAY=":$N"
for _ in $(seq 50); do xdpyinfo > /dev/null 2>&1 && break; sleep 0.2; done
# A window manager, as every desktop has: without one nothing maximises a window.
openbox > "$OUT/openbox.log" 2>&1 &
WM_PID=$!

shot() { xwd -root -silent | xwdtopnm 2> /dev/null | pnmtopng > "$1"; }

if [ ! -e "$WINEPREFIX/system.reg" ]; then
  say "A criar o prefixo do Wine em $WINEPREFIX"
fi
"$WINE" wineboot -u > "$OUT/wineboot.log" 2>&1 || true
wineserver -w 2>/dev/null || true

# The package as a user unpacks it, with the test programs beside its DLLs.
PACOTE="$SCRATCH/Galvora"
mkdir -p "$PACOTE"
unzip -q "$ZIP" -d "$PACOTE"
for t in "${TESTS[@]}" launcher_dummy; do cp "$BIN/$t.exe" "$PACOTE/"; done
# Qt Test is not part of the package: only the tests use it.
cp "$CACHE/qt-6.4.2-mingw/bin/Qt6Test.dll" "$PACOTE/"
if [ -n "$FBCLIENT" ]; then cp "$FBCLIENT" "$PACOTE/fbclient.dll"; fi

RESUMO="$OUT/resumo.txt"
falhas=0
nao_corre=()
: > "$RESUMO"
linha() { echo "$*" | tee -a "$RESUMO"; }

# --- test programs -------------------------------------------------------------------------
# Cases left out here, with the reason. Wine's Media Foundation does not open the test clips (an
# MJPEG AVI): the player says "Failed to load source." and plays nothing.
declare -A FORA=(
  [test_components]="Player.PlaysAClipToItsEndAndReleasesTheFile:Player.BackAndForwardATenth"
)
declare -A MOTIVO=(
  [test_components]="o Media Foundation do Wine não abre o clipe de teste (MJPEG em AVI)"
)
for t in "${TESTS[@]}"; do
  say "$t.exe"
  filtro=()
  if [ -n "${FORA[$t]:-}" ]; then
    filtro=(--gtest_filter="-${FORA[$t]}")
    for caso in ${FORA[$t]//:/ }; do nao_corre+=("$t: $caso (${MOTIVO[$t]})"); done
  fi
  rc=0
  (cd "$PACOTE" && QT_QPA_PLATFORM=offscreen timeout -k 10 900 "$WINE" "$t.exe" \
    --gtest_color=no "${filtro[@]}" > "$OUT/$t.log" 2>&1) || rc=$?
  passou="$(grep -c '^\[       OK \]' "$OUT/$t.log" || true)"
  if [ $rc -eq 0 ] && grep -q '^\[  PASSED  \]' "$OUT/$t.log"; then
    linha "OK     $t: $passou testes passaram"
  else
    falhas=$((falhas + 1))
    linha "FALHOU $t (código $rc): $passou passaram; ver $OUT/$t.log"
    grep '^\[  FAILED  \]' "$OUT/$t.log" | sed 's/^/         /' | tee -a "$RESUMO" || true
  fi
  # A skipped case says why in the lines before its mark.
  while IFS= read -r caso; do
    nao_corre+=("$t: $caso")
  done < <(tr -d '\r' < "$OUT/$t.log" | awk '/: Skipped$/ { getline m; motivo = m; next }
               /^\[  SKIPPED \] .* \([0-9]+ ms\)$/ { print $4 " (" motivo ")"; motivo = "" }')
done

# --- the installation: a demo on a private Linux Firebird server ----------------------------
if [ -n "$FBCLIENT" ]; then
  say "demonstração num servidor Firebird privado"
  # The Linux side: the Firebird server and galvora-admin, as the tests have them.
  bash "$ROOT/scripts/setup.sh" > "$OUT/setup.log" 2>&1
  ADMIN_LINUX="${GALVORA_BUILD:-$ROOT/build}/bin/galvora-admin"
  if [ ! -x "$ADMIN_LINUX" ]; then
    bash "$ROOT/scripts/build.sh" galvora-admin > "$OUT/build-linux.log" 2>&1
  fi
  SERVIDOR="$SCRATCH/servidor"
  read -r PORTA SENHA < <(bash "$ROOT/scripts/fbserver.sh" start "$SERVIDOR")
  ISC_PASSWORD="$SENHA" QT_QPA_PLATFORM=offscreen "$ADMIN_LINUX" demo "$SCRATCH/demo" \
    --server "127.0.0.1/$PORTA" > "$OUT/demo.log" 2>&1
  # The paths in Parametros.ini are the server's: the Windows programs reach them through it.
  cp "$SCRATCH/demo/Parametros.ini" "$SCRATCH/demo/Instalacao.ini" "$PACOTE/"
else
  cat > "$PACOTE/Parametros.ini" << 'INI'
[Paths]
DB=C:\Galvora\erp.fdb
DB_ZIVOVERO=C:\Galvora\catalogo.fdb
ACESSO=C:\Galvora\acesso.fdb
INI
fi

# --- galvora-admin.exe ---------------------------------------------------------------------
if [ -n "$FBCLIENT" ]; then
  say "galvora-admin.exe coverage"
  rc=0
  (cd "$PACOTE" && timeout -k 10 600 "$WINE" galvora-admin.exe coverage . > "$OUT/galvora-admin.log" 2>&1) || rc=$?
  if [ $rc -eq 0 ] && [ "$(tr -d '\r' < "$OUT/galvora-admin.log" | grep -c .)" -gt 3 ]; then
    linha "OK     galvora-admin.exe coverage no servidor ($(tr -d '\r' < "$OUT/galvora-admin.log" | grep -c .) linhas)"
  else
    falhas=$((falhas + 1))
    linha "FALHOU galvora-admin.exe coverage no servidor (código $rc); ver $OUT/galvora-admin.log"
  fi
  nao_corre+=("galvora-admin.exe init/demo numa pasta: precisam do motor embutido do Firebird (engine12.dll e o ICU do Windows), que não se compila aqui")
else
  say "galvora-admin.exe init"
  rc=0
  (cd "$PACOTE" && timeout -k 10 600 "$WINE" galvora-admin.exe init 'C:\galvora-init' \
    > "$OUT/galvora-admin.log" 2>&1) || rc=$?
  # Without the client the command must refuse plainly, not crash in Windows' loader.
  if [ $rc -eq 1 ] && grep -q 'fbclient.dll) não está instalado' "$OUT/galvora-admin.log"; then
    linha "OK     galvora-admin.exe sem o cliente do Firebird: diz que falta e sai com 1"
  else
    falhas=$((falhas + 1))
    linha "FALHOU galvora-admin.exe sem o cliente do Firebird (código $rc); ver $OUT/galvora-admin.log"
  fi
  nao_corre+=("galvora-admin.exe e Galvora.exe com bancos: sem fbclient.dll do Windows (GALVORA_FBCLIENT_DLL=none, ou ver $CACHE/fbclient-dll.FAILED)")
fi

# --- Galvora.exe from its login window -----------------------------------------------------
say "Galvora.exe"
(cd "$PACOTE" && exec "$WINE" Galvora.exe > "$OUT/galvora.log" 2>&1) &
APP_PID=$!
janela=""
for _ in $(seq 120); do
  janela="$(xdotool search --onlyvisible --name '^Galvora$' 2> /dev/null | head -n 1 || true)"
  [ -n "$janela" ] && break
  sleep 0.5
done
# Width and height of a window.
medida() { xwininfo -id "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }'; }
if [ -z "$janela" ]; then
  falhas=$((falhas + 1))
  shot "$OUT/galvora-sem-janela.png"
  linha "FALHOU Galvora.exe: a janela de login não apareceu em 60 s; ver $OUT/galvora-sem-janela.png"
else
  sleep 2
  shot "$OUT/galvora-login.png"
  read -r largura altura < <(medida "$janela")
  if [ "$largura" = 299 ] && [ "$altura" = 485 ]; then
    linha "OK     Galvora.exe mostra a janela de login (${largura}x${altura}): $OUT/galvora-login.png"
  else
    falhas=$((falhas + 1))
    linha "FALHOU Galvora.exe: janela de login de ${largura}x${altura}, não 299x485"
  fi
  # A login: the user name has the focus; Enter goes to the password, Enter again enters.
  visiveis() { xdotool search --onlyvisible --name '' 2> /dev/null | sort -u; }
  antes="$(visiveis)"
  xdotool type --delay 80 ADMIN
  xdotool key Return
  xdotool type --delay 80 admin
  xdotool key Return
  if [ -n "$FBCLIENT" ]; then
    # The main window: a new window larger than the login's.
    principal=""
    for _ in $(seq 120); do
      for w in $(comm -13 <(echo "$antes") <(visiveis)); do
        read -r l a < <(medida "$w" 2> /dev/null || echo "0 0")
        if [ "${l:-0}" -ge 1000 ] && [ "${a:-0}" -ge 600 ]; then
          principal="$w"
          largura="$l"
          altura="$a"
          break
        fi
      done
      [ -n "$principal" ] && break
      sleep 0.5
    done
    sleep 5
    shot "$OUT/galvora-principal.png"
    if [ -n "$principal" ]; then
      linha "OK     Galvora.exe entra no servidor e abre a janela principal (${largura}x${altura}): $OUT/galvora-principal.png"
    else
      falhas=$((falhas + 1))
      linha "FALHOU Galvora.exe: depois do login a janela principal não apareceu em 60 s ($OUT/galvora-principal.png)"
    fi
  else
    sleep 3
    shot "$OUT/galvora-entrar.png"
    novas="$(comm -13 <(echo "$antes") <(visiveis) | tr '\n' ' ')"
    # A message box over the login window says the client is missing.
    if [ -n "${novas// /}" ]; then
      linha "OK     Galvora.exe sem o cliente do Firebird: ao entrar, uma mensagem diz que falta ($OUT/galvora-entrar.png)"
    else
      falhas=$((falhas + 1))
      linha "FALHOU Galvora.exe: ao entrar sem o cliente do Firebird não apareceu mensagem ($OUT/galvora-entrar.png)"
    fi
  fi
fi

echo | tee -a "$RESUMO"
if ((${#nao_corre[@]})); then
  linha "Não corre aqui:"
  for n in "${nao_corre[@]}"; do linha "  - $n"; done
fi
if [ $falhas -eq 0 ]; then
  linha "Tudo o que correu passou."
else
  linha "$falhas verificação(ões) falharam."
fi
exit $((falhas > 0))

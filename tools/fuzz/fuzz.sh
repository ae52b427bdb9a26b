#!/usr/bin/env bash
# Builds the libFuzzer targets of this folder with clang, AddressSanitizer and UBSan into
# build-fuzz/ and runs each for the given number of seconds (default 60), starting from its seed
# corpus in corpus/<target> (new findings go to build-fuzz/corpus/<target>, crashes to
# build-fuzz/crashes/). Not part of the tests.
#   bash tools/fuzz/fuzz.sh [SECONDS] [TARGET...]     e.g. bash tools/fuzz/fuzz.sh 300 fuzz_imagem
# Needs clang (Debian 12: apt-get install -y clang), installed here when missing.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
BUILD="${GALVORA_FUZZ_BUILD:-$ROOT/build-fuzz}"
SECONDS_EACH="${1:-60}"
shift || true
TARGETS=("$@")
((${#TARGETS[@]})) || TARGETS=(fuzz_launcher fuzz_imagem fuzz_ini fuzz_versao)

bash "$ROOT/scripts/setup.sh" >/dev/null
if ! command -v clang++ >/dev/null; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q clang >/dev/null
fi

FLAGS="-g -O1 -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS="$FLAGS" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DGALVORA_FUZZ=ON -DGALVORA_TESTS=OFF -DGALVORA_WERROR=OFF >/dev/null
build_targets=()
for t in "${TARGETS[@]}"; do build_targets+=(--target "$t"); done
nice cmake --build "$BUILD" -j "$(nproc)" "${build_targets[@]}"

export QT_QPA_PLATFORM=offscreen
export QT_LOGGING_RULES="qt.gui.imageio*=false"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export ASAN_OPTIONS="detect_leaks=0:allocator_may_return_null=1"
mkdir -p "$BUILD/crashes"
failed=0
for t in "${TARGETS[@]}"; do
  mkdir -p "$BUILD/corpus/$t"
  echo "== $t: $SECONDS_EACH s"
  if ! "$BUILD/bin/$t" -max_total_time="$SECONDS_EACH" -max_len=65536 -rss_limit_mb=4096 \
      -timeout=30 -artifact_prefix="$BUILD/crashes/$t-" -print_final_stats=1 \
      "$BUILD/corpus/$t" "$ROOT/tools/fuzz/corpus/$t"; then
    echo "!! $t found a problem: see $BUILD/crashes/" >&2
    failed=1
  fi
done
exit $failed

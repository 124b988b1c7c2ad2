#!/usr/bin/env bash
# Fuzzes the parsers with libFuzzer: the CSV and vCard import, the pick-list
# reader, the command line, and the money and date parsers. Not part of CI.
#   scripts/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]   (default 60, all)
# Crash inputs land in build-fuzz/crashes/; replay one with the ordinary
# build: build/tests/fuzz/fuzz_NAME FILE.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
seconds="${1:-60}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(money dates listfile phonebookimport commandline)

need=()
for p in clang libclang-rt-14-dev; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get install -y -qq "${need[@]}" >/dev/null
fi

build="$root/build-fuzz"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON \
    -DQUILLMARK_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" >/dev/null
cmake --build "$build" -j2 --target $(printf 'fuzz_%s ' "${targets[@]}") >/dev/null
mkdir -p "$build/crashes"
export ASAN_OPTIONS=detect_leaks=0
for t in "${targets[@]}"; do
    corpus="$build/corpus/$t"
    mkdir -p "$corpus"
    cp -n "$root/tests/fuzz/seeds/$t/"* "$corpus/" 2>/dev/null || true
    echo "fuzzing $t for ${seconds}s" >&2
    "$build/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -artifact_prefix="$build/crashes/$t-" "$corpus"
done

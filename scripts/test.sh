#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test headless: once as
# built for use, once more under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
export QT_QPA_PLATFORM=offscreen
# Compiled objects are kept by ccache under paths relative to this clone, so
# that another clone's build on this machine finds them.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

build="$root/build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON "${launcher[@]}" >/dev/null
cmake --build "$build" -j2 >/dev/null || cmake --build "$build" -j1
ctest --test-dir "$build" --output-on-failure -j2 --timeout 600

if [ "${QUILLMARK_SKIP_SANITIZERS:-}" != 1 ]; then
    sanitized="$root/build-sanitize"
    # The second run checks the code, not the benchmarks or the package: both
    # were built and checked in the first.
    cmake -S "$root" -B "$sanitized" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBUILD_TESTING=ON -DQUILLMARK_BENCHMARKS=OFF "${launcher[@]}" \
        -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer" \
        -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
    cmake --build "$sanitized" -j2 >/dev/null || cmake --build "$sanitized" -j1
    # Leaks are left out: Qt and fontconfig keep caches for the whole process.
    ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
        ctest --test-dir "$sanitized" --output-on-failure -j2 --timeout 900 -LE package
fi

#!/usr/bin/env bash
# Builds in Release and runs every benchmark: one "NAME VALUE UNIT" line per
# figure on standard output, nothing else.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh" >&2

build="$root/build-release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j2 >/dev/null
export QT_QPA_PLATFORM=offscreen
# The server figures run against a throwaway server on a Unix socket.
server_dir="$build/bench-server"
export QUILLMARK_BENCH_SERVER="$("$root/scripts/pg-test-server.sh" start "$server_dir")"
trap '"$root/scripts/pg-test-server.sh" stop "$server_dir" >/dev/null 2>&1 || true' EXIT
for bench in "$build"/bench/bench_*; do
    if [ -f "$bench" ] && [ -x "$bench" ]; then
        "$bench"
    fi
done

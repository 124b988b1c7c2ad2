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
trap '"$root/scripts/slow-link.sh" down >/dev/null 2>&1 || true; "$root/scripts/pg-test-server.sh" stop "$server_dir" >/dev/null 2>&1 || true' EXIT
for bench in "$build"/bench/bench_*; do
    if [ -f "$bench" ] && [ -x "$bench" ] && [ "$(basename "$bench")" != bench_wan ]; then
        "$bench"
    fi
done
# The figures across a slow link, made on this machine: 50 ms round trip, 20 Mbit/s.
home="$server_dir"
[ ! -f "$server_dir/server-dir" ] || home="$(cat "$server_dir/server-dir")"
if QUILLMARK_BENCH_WAN_SERVER="$("$root/scripts/slow-link.sh" up "$build/bench/slowlink" "$home" 20mbit)"; then
    export QUILLMARK_BENCH_WAN_SERVER
    "$root/scripts/slow-link.sh" run "$build/bench/bench_wan"
    "$root/scripts/slow-link.sh" down >/dev/null
else
    echo "bench.sh: no slow link could be made (network namespaces need root); its figures skipped" >&2
fi

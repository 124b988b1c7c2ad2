#!/usr/bin/env bash
# Installs what is needed, builds, writes a demo data directory (once) and
# starts the program on it as the host would.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"

build="$root/build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 >/dev/null

data="${QUILLMARK_DEMO_DIR:-$root/demo-data}"
if [ ! -e "$data/Quorrins" ]; then
    "$build/bench/quillmark-demo-data" "$data" --opportunities 200 --customers 50
fi
# Dates and amounts follow the user's locale; a bare C locale shows them oddly.
case "${LC_ALL:-${LANG:-C}}" in C | C.* | POSIX) export LANG=en_US.UTF-8 LC_ALL= ;; esac
# The host passes "data directory|customer key|text|rest" as one command line.
customer="$("$build/tools/quillmark-phonebook" list "$data" | head -n 1 | cut -f 1)"
if [ -x "$build/src/app/quillmark" ]; then
    exec "$build/src/app/quillmark" "$data|$customer||"
fi
echo "Demo data is in $data (customer $customer); the main window is not built yet." >&2

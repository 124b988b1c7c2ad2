#!/usr/bin/env bash
# Installs what is needed, builds, writes a demo data directory (once) and
# starts the program on it as the host would.
#   demo.sh            one window on a local data directory
#   demo.sh --server   a throwaway database server with the demo data and two
#                      windows on it, as two colleagues would have them: a save
#                      in one shows in the other. The server stops when both
#                      windows are closed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
server=0
case "${1:-}" in
"") ;;
--server) server=1 ;;
*) echo "Usage: $0 [--server]" >&2; exit 2 ;;
esac
"$root/scripts/setup.sh"

build="$root/build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 >/dev/null

# Dates and amounts follow the user's locale; a bare C locale shows them oddly.
case "${LC_ALL:-${LANG:-C}}" in C | C.* | POSIX) export LANG=en_US.UTF-8 LC_ALL= ;; esac

# The host passes "data directory|customer key|text|rest" as one command line.
first_customer() {
    "$build/tools/quillmark-phonebook" list "$1" | head -n 1 | cut -f 1
}

if [ "$server" = 0 ]; then
    data="${QUILLMARK_DEMO_DIR:-$root/demo-data}"
    if [ ! -e "$data/Quorrins" ]; then
        "$build/tools/quillmark-demo-data" "$data" --opportunities 200 --customers 50
    fi
    customer="$(first_customer "$data")"
    if [ -x "$build/src/app/quillmark" ]; then
        exec "$build/src/app/quillmark" "$data|$customer||"
    fi
    echo "Demo data is in $data (customer $customer); the main window is not built yet." >&2
    exit 0
fi

# A fresh server each time, in the build tree, with a Unix socket only.
pg="$root/scripts/pg-test-server.sh"
server_dir="$build/demo-server"
"$pg" stop "$server_dir"
team="$build/demo-team"
local_data="$build/demo-local"
connection="$("$pg" start "$server_dir")"
trap '"$pg" stop "$server_dir"; rm -rf "$team" "$local_data"' EXIT

# The team's data folder names the server; its records are tables there.
rm -rf "$team" "$local_data"
mkdir -p "$team"
cat >"$team/quillmark-server.conf" <<EOF
[Server]
connection="$connection"
schema=demo
EOF
"$build/tools/quillmark-demo-data" "$local_data" --opportunities 200 --customers 50 >/dev/null
"$build/tools/quillmark-server" push "$local_data" "$team" >/dev/null

customer="$(first_customer "$team")"
echo "Two windows on $team (server in $server_dir, customer $customer)." >&2
"$build/src/app/quillmark" "$team|$customer||" &
first=$!
"$build/src/app/quillmark" "$team|$customer||" &
second=$!
wait "$first" "$second" || true

#!/usr/bin/env bash
# scripts/pg-test-server.sh: a server in the folder given, reachable only by
# its Unix socket there, syncing its commits, started and stopped again and
# again without harm, and gone with its folder when stopped.
set -euo pipefail
script="$1"
dir="$2"
fail() { echo "FAIL: $*" >&2; "$script" stop "$dir" || true; exit 1; }

"$script" stop "$dir"
connection="$("$script" start "$dir")"
# The server's folder: DIR, or one of its own where its user cannot enter DIR.
home="$dir"
[ ! -f "$dir/server-dir" ] || home="$(cat "$dir/server-dir")"
[ "$connection" = "host=$home port=5432 dbname=postgres user=postgres" ] || fail "connection string: $connection"
query() { psql -X -A -t -v ON_ERROR_STOP=1 -d "$connection" -c "$1"; }
[ "$(query 'SHOW listen_addresses')" = "" ] || fail "the server listens on TCP"
[ "$(query 'SHOW fsync')" = on ] || fail "fsync is off"
[ "$(query 'SHOW server_encoding')" = UTF8 ] || fail "encoding"
[ "$(query "SELECT datcollate FROM pg_database WHERE datname = 'postgres'")" = C.UTF-8 ] || fail "locale"
[ -S "$home/.s.PGSQL.5432" ] || fail "no socket in $home"
if [ "$(id -u)" -eq 0 ]; then
    [ "$(stat -c %U "$home/data")" = postgres ] || fail "the server's files are not the user postgres's"
    pid="$(head -n 1 "$home/data/postmaster.pid")"
    [ "$(ps -o user= -p "$pid")" = postgres ] || fail "the server does not run as postgres"
fi
query "CREATE TABLE kept (n int); INSERT INTO kept VALUES (1)" >/dev/null

# A second start finds it running and names it again.
[ "$("$script" start "$dir" "$dir.connection")" = "$connection" ] || fail "second start"
[ "$(cat "$dir.connection")" = "$connection" ] || fail "connection file"
rm -f "$dir.connection"
[ "$(query 'SELECT n FROM kept')" = 1 ] || fail "a second start lost the data"

# A server killed outright starts again.
kill -9 "$(head -n 1 "$home/data/postmaster.pid")"
for _ in $(seq 50); do query 'SELECT 1' >/dev/null 2>&1 || break; sleep 0.1; done
[ "$("$script" start "$dir")" = "$connection" ] || fail "start after a kill"
[ "$(query 'SELECT n FROM kept')" = 1 ] || fail "the committed row is gone after a kill"

"$script" stop "$dir"
[ ! -e "$dir" ] || fail "$dir is left after stop"
[ ! -e "$home" ] || fail "$home is left after stop"
"$script" stop "$dir" || fail "a second stop"
status=0
"$script" start 2>/dev/null || status=$?
[ "$status" -eq 2 ] || fail "start without a folder: status $status"
echo "ok"

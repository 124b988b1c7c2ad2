#!/usr/bin/env bash
# A throwaway PostgreSQL server for tests and the demo, all of it in one folder:
#   pg-test-server.sh start DIR [FILE]  prints the libpq connection string once it
#                                       accepts connections (and writes it to FILE)
#   pg-test-server.sh stop DIR          stops it and removes DIR
# The server listens on a Unix socket in DIR only (no TCP port) and trusts
# every local user: nothing but this machine's own processes can reach it.
# Run as root, the server runs as the unprivileged user "postgres" (Debian's
# postgresql package makes it); where that user cannot enter DIR (a clone in
# a private folder), the server's files and socket go to a folder of its own
# under /tmp, named in DIR/server-dir. Both commands may be repeated.
set -euo pipefail

bin="${QUILLMARK_PG_BIN:-/usr/lib/postgresql/15/bin}"
usage() { echo "Usage: $0 start DIR [FILE] | stop DIR" >&2; exit 2; }
[ $# -eq 2 ] || { [ $# -eq 3 ] && [ "$1" = start ]; } || usage
command="$1"
dir="$2"
file="${3:-}"
[ -n "$dir" ] || usage
case "$dir" in /*) ;; *) dir="$PWD/$dir" ;; esac
dir="${dir%/}"
port=5432

# Where the server's own files live: DIR, or the folder DIR/server-dir names.
server_home() {
    if [ -f "$dir/server-dir" ]; then
        cat "$dir/server-dir"
    else
        echo "$dir"
    fi
}
data="$(server_home)/data"

# pg_ctl and postgres refuse to run as root.
as_server_user() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

# A Unix socket's path holds at most 107 bytes; a deep build tree gets a
# short folder of its own under /tmp, named in DIR/socket-dir.
socket_dir() {
    if [ -f "$dir/socket-dir" ]; then
        cat "$dir/socket-dir"
    else
        server_home
    fi
}

# The postmaster of DIR is alive. (A killed one may linger as a zombie where
# nothing reaps orphans, as in a container: that is not alive.)
alive() {
    [ -f "$data/postmaster.pid" ] || return 1
    local pid state
    pid="$(head -n 1 "$data/postmaster.pid")"
    state="$(sed -n 's/^[0-9]* ([^)]*) \(.\).*/\1/p' "/proc/$pid/stat" 2>/dev/null)" || return 1
    [ -n "$state" ] && [ "$state" != Z ]
}

accepting() {
    as_server_user "$bin/pg_isready" -q -h "$(socket_dir)" -p "$port" -t "${1:-0}"
}

connection_string() {
    local text="host=$(socket_dir) port=$port dbname=postgres user=postgres"
    [ -z "$file" ] || echo "$text" >"$file"
    echo "$text"
}

start() {
    [ -x "$bin/initdb" ] || { echo "$0: no PostgreSQL 15 in $bin (run scripts/setup.sh)" >&2; exit 1; }
    if [ "$(id -u)" -eq 0 ] && ! id postgres >/dev/null 2>&1; then
        echo "$0: there is no user \"postgres\" to run the server as (run scripts/setup.sh)" >&2
        exit 1
    fi
    if alive && accepting 30; then
        connection_string
        return
    fi
    if alive; then
        echo "$0: the server in $dir runs but does not accept connections" >&2
        exit 1
    fi
    mkdir -p "$dir"
    if [ ! -f "$data/PG_VERSION" ]; then
        rm -rf "$data"
        local home="$dir"
        if [ "$(id -u)" -eq 0 ]; then
            chown postgres: "$dir"
            # The server user must reach its folder through the ones above it.
            if ! runuser -u postgres -- test -x "$dir"; then
                [ ! -f "$dir/server-dir" ] || rm -rf "$(cat "$dir/server-dir")"
                home="$(mktemp -d /tmp/quillmark-pg.XXXXXX)"
                chown postgres: "$home"
                echo "$home" >"$dir/server-dir"
                data="$home/data"
            fi
        fi
        local sockets="$home"
        if [ $((${#home} + 16)) -gt 100 ]; then
            sockets="$(mktemp -d /tmp/quillmark-pg.XXXXXX)"
            echo "$sockets" >"$dir/socket-dir"
            [ "$(id -u)" -ne 0 ] || chown postgres: "$sockets"
        fi
        # The cluster is thrown away after the run: initdb need not wait for
        # the disk, the server itself still syncs every commit.
        as_server_user "$bin/initdb" -D "$data" -U postgres --auth=trust --locale=C.UTF-8 \
            --encoding=UTF8 --no-sync --no-instructions >"$dir/initdb.log" 2>&1 || {
            cat "$dir/initdb.log" >&2
            exit 1
        }
        cat >>"$data/postgresql.conf" <<EOF

# A test server: a Unix socket in its own folder, no TCP port.
listen_addresses = ''
port = $port
unix_socket_directories = '$sockets'
unix_socket_permissions = 0777
fsync = on
synchronous_commit = on
EOF
    fi
    # Left by a server that was killed; they would name it as still running.
    rm -f "$data/postmaster.pid" "$(socket_dir)/.s.PGSQL.$port.lock"
    local log
    log="$(server_home)/server.log"
    as_server_user "$bin/pg_ctl" -D "$data" -l "$log" -w -t 60 start >/dev/null || {
        tail -n 20 "$log" >&2 || true
        exit 1
    }
    accepting 30 || {
        echo "$0: the server in $dir does not accept connections" >&2
        exit 1
    }
    connection_string
}

stop() {
    [ -d "$dir" ] || return 0
    if alive; then
        as_server_user "$bin/pg_ctl" -D "$data" -w -t 30 -m fast stop >/dev/null 2>&1 ||
            as_server_user "$bin/pg_ctl" -D "$data" -w -t 30 -m immediate stop >/dev/null 2>&1 || true
    fi
    local named
    for named in socket-dir server-dir; do
        if [ -f "$dir/$named" ]; then
            rm -rf "$(cat "$dir/$named")"
        fi
    done
    rm -rf "$dir"
}

case "$command" in
start) start ;;
stop) stop ;;
*) usage ;;
esac

#!/usr/bin/env bash
# A throwaway PostgreSQL server for tests and the demo, all of it in one folder:
#   pg-test-server.sh start DIR [FILE]  prints the libpq connection string once it
#                                       accepts connections (and writes it to FILE)
#   pg-test-server.sh stop DIR          stops it and removes DIR
#   pg-test-server.sh tls DIR PORT      moves the server in DIR to PORT and lets
#                                       it also take TLS connections on
#                                       127.0.0.1, with a certificate for
#                                       "localhost" from a CA made here; prints
#                                       the CA's certificate file
#   pg-test-server.sh standby PRIMARY DIR [FILE]
#                                       a streaming standby of the server in
#                                       PRIMARY (pg_basebackup), started in DIR
#   pg-test-server.sh promote DIR       makes the standby in DIR a primary
#   pg-test-server.sh kill DIR          kills the server in DIR outright
# The server listens on a Unix socket in DIR only (no TCP port) and trusts
# every local user: nothing but this machine's own processes can reach it.
# Run as root, the server runs as the unprivileged user "postgres" (Debian's
# postgresql package makes it); where that user cannot enter DIR (a clone in
# a private folder), the server's files and socket go to a folder of its own
# under /tmp, named in DIR/server-dir. Both commands may be repeated.
set -euo pipefail

bin="${QUILLMARK_PG_BIN:-/usr/lib/postgresql/15/bin}"
usage() {
    echo "Usage: $0 start DIR [FILE] | stop DIR | tls DIR PORT | standby PRIMARY DIR [FILE] | promote DIR | kill DIR" >&2
    exit 2
}
[ $# -ge 2 ] || usage
command="$1"
primary=""
tls_port=""
case "$command" in
start) [ $# -le 3 ] || usage ;;
standby)
    [ $# -eq 3 ] || [ $# -eq 4 ] || usage
    primary="$2"
    shift
    ;;
tls)
    [ $# -eq 3 ] || usage
    tls_port="$3"
    set -- "$1" "$2"
    ;;
*) [ $# -eq 2 ] || usage ;;
esac
dir="$2"
file="${3:-}"
[ -n "$dir" ] || usage
case "$dir" in /*) ;; *) dir="$PWD/$dir" ;; esac
dir="${dir%/}"
port=5432
# A server moved to a port of its own (tls) names it here.
[ ! -f "$dir/port" ] || port="$(cat "$dir/port")"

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
    [ -z "$primary" ] || copy_primary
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

# A standby's folders (as start makes them), its data a base backup of the
# primary's, streaming from it, with the primary's settings but its own sockets.
copy_primary() {
    [ ! -f "$data/PG_VERSION" ] || return 0
    local source_home="$primary" source_sockets
    [ ! -f "$primary/server-dir" ] || source_home="$(cat "$primary/server-dir")"
    source_sockets="$source_home"
    [ ! -f "$primary/socket-dir" ] || source_sockets="$(cat "$primary/socket-dir")"
    local home="$dir"
    if [ "$(id -u)" -eq 0 ]; then
        chown postgres: "$dir"
        if ! runuser -u postgres -- test -x "$dir"; then
            home="$(mktemp -d /tmp/quillmark-pg.XXXXXX)"
            chown postgres: "$home"
            echo "$home" >"$dir/server-dir"
        fi
    fi
    data="$home/data"
    local sockets="$home"
    if [ $((${#home} + 16)) -gt 100 ]; then
        sockets="$(mktemp -d /tmp/quillmark-pg.XXXXXX)"
        echo "$sockets" >"$dir/socket-dir"
        [ "$(id -u)" -ne 0 ] || chown postgres: "$sockets"
    fi
    as_server_user "$bin/pg_basebackup" -h "$source_sockets" -p "$port" -U postgres -D "$data" -R \
        -X stream -c fast --no-sync >"$dir/basebackup.log" 2>&1 || {
        cat "$dir/basebackup.log" >&2
        exit 1
    }
    # Its own sockets; its name is what the primary's
    # synchronous_standby_names may give.
    cat >>"$data/postgresql.conf" <<EOF

# A standby of the test server in $primary.
unix_socket_directories = '$sockets'
EOF
    echo "primary_conninfo = 'host=$source_sockets port=$port user=postgres application_name=standby'" \
        >>"$data/postgresql.auto.conf"
}

# A CA and a certificate for "localhost" signed by it, made once; the server
# takes TLS on 127.0.0.1 as well as its socket.
tls() {
    alive || { echo "$0: no server runs in $dir" >&2; exit 1; }
    local certs
    certs="$(server_home)/tls"
    if [ ! -f "$certs/server.crt" ]; then
        mkdir -p "$certs"
        openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Quillmark test CA" \
            -keyout "$certs/ca.key" -out "$certs/ca.crt" >/dev/null 2>&1
        openssl req -newkey rsa:2048 -nodes -subj "/CN=localhost" -keyout "$certs/server.key" \
            -out "$certs/server.csr" >/dev/null 2>&1
        printf 'subjectAltName=DNS:localhost\n' >"$certs/server.ext"
        openssl x509 -req -in "$certs/server.csr" -CA "$certs/ca.crt" -CAkey "$certs/ca.key" \
            -CAcreateserial -days 2 -extfile "$certs/server.ext" -out "$certs/server.crt" >/dev/null 2>&1
        chmod 0600 "$certs/server.key" "$certs/ca.key"
        chmod 0755 "$certs"
        chmod 0644 "$certs/ca.crt"
        [ "$(id -u)" -ne 0 ] || chown -R postgres: "$certs"
        cat >>"$data/postgresql.conf" <<EOF

# TLS on the loopback address as well, socket and TCP on one port.
listen_addresses = '127.0.0.1'
port = $tls_port
ssl = on
ssl_cert_file = '$certs/server.crt'
ssl_key_file = '$certs/server.key'
EOF
        as_server_user "$bin/pg_ctl" -D "$data" -w -t 60 -m fast stop >/dev/null
        echo "$tls_port" >"$dir/port"
        port="$tls_port"
        as_server_user "$bin/pg_ctl" -D "$data" -l "$(server_home)/server.log" -w -t 60 start >/dev/null
    fi
    echo "$certs/ca.crt"
}

promote() {
    as_server_user "$bin/pg_ctl" -D "$data" -w -t 60 promote >/dev/null
}

kill_server() {
    alive || return 0
    kill -9 "$(head -n 1 "$data/postmaster.pid")"
    for _ in $(seq 100); do
        alive || return 0
        sleep 0.05
    done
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
start | standby) start ;;
stop) stop ;;
tls) tls ;;
promote) promote ;;
kill) kill_server ;;
*) usage ;;
esac

#!/usr/bin/env bash
# A slow link to a server for the benchmarks, on this machine only: a network
# namespace joined to this one by a veth pair, a proxy (bench/slowlink) that
# holds every chunk 25 ms each way before passing it to the server's Unix
# socket, and `tc tbf` for the rate where one is given.
#
#   slow-link.sh up PROXY SOCKET_DIR [RATE]   prints the connection string to use
#                                             from inside the namespace
#   slow-link.sh down
#   slow-link.sh run COMMAND...               runs COMMAND inside the namespace
set -euo pipefail
ns=quillmark_wan
here=10.77.0.1
there=10.77.0.2
port=15432
pidfile=/run/quillmark-slowlink.pid

case "${1:-}" in
up)
    proxy="$2"; sockets="$3"; rate="${4:-}"
    "$0" down
    ip netns add "$ns"
    ip link add qmw0 type veth peer name qmw1
    ip link set qmw1 netns "$ns"
    ip addr add "$here/30" dev qmw0
    ip link set qmw0 up
    ip netns exec "$ns" ip addr add "$there/30" dev qmw1
    ip netns exec "$ns" ip link set qmw1 up
    ip netns exec "$ns" ip link set lo up
    if [ -n "$rate" ]; then
        tc qdisc add dev qmw0 root tbf rate "$rate" burst 32kbit latency 400ms
        ip netns exec "$ns" tc qdisc add dev qmw1 root tbf rate "$rate" burst 32kbit latency 400ms
    fi
    # Its own output: a command substitution around this script would wait for it.
    setsid "$proxy" "$here" "$port" "$sockets/.s.PGSQL.5432" 25 </dev/null >/dev/null 2>&1 &
    echo $! > "$pidfile"
    for _ in $(seq 50); do
        ip netns exec "$ns" bash -c "exec 3<>/dev/tcp/$here/$port" 2>/dev/null && break
        sleep 0.1
    done
    echo "host=$here port=$port dbname=postgres user=postgres sslmode=disable"
    ;;
down)
    if [ -f "$pidfile" ]; then
        kill "$(cat "$pidfile")" 2>/dev/null || true
        rm -f "$pidfile"
    fi
    ip link del qmw0 2>/dev/null || true
    ip netns del "$ns" 2>/dev/null || true
    ;;
run)
    shift
    exec ip netns exec "$ns" "$@"
    ;;
*)
    echo "usage: slow-link.sh up PROXY SOCKET_DIR [RATE] | down | run COMMAND..." >&2
    exit 2
    ;;
esac

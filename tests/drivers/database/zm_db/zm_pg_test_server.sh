#!/usr/bin/env bash
# Starts and stops the private PostgreSQL server of the database plug-in tests.
#   zm_pg_test_server.sh start STATE_FILE   initdb in a fresh /tmp folder, start on a free port
#   zm_pg_test_server.sh stop STATE_FILE    stop the server and remove its folder
#   zm_pg_test_server.sh halt STATE_FILE    stop the server, keep its folder (an outage)
#   zm_pg_test_server.sh resume STATE_FILE  start a halted server again on its port
# The state file records the folder and the port ("dir=...", "port=..."). TCP connections need
# the password below (scram-sha-256); the socket in the folder is trusted for the set-up.
# As root the server runs as the postgres user, otherwise as the calling user. PG_PORT_BASE and
# PG_PORT_SPAN (a run of ports, 10000 and 10000 by default) give the ports it tries.
set -euo pipefail

action=${1:?start or stop}
state=${2:?state file}
password="zm-test-Secret-7"

PGBIN=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "$PGBIN" ]; then
    echo "no PostgreSQL server installed under /usr/lib/postgresql" >&2
    exit 1
fi

as_server_user() {
    if [ "$(id -u)" -eq 0 ]; then
        (cd / && runuser -u postgres -- "$@")
    else
        (cd / && "$@")
    fi
}

# The start's wait, 30 s on an idle machine, grows with the load as the tests' waits do.
start_wait=$(awk -v factor="${ZM_TIME_FACTOR:-1}" \
    'BEGIN { factor += 0; if (factor < 1) factor = 1; printf "%d", 30 * factor + 0.5 }')

start_on_port() {
    local dir=$1 port=$2
    as_server_user "$PGBIN/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t "$start_wait" \
        -o "-k $dir -p $port -c listen_addresses=127.0.0.1 -c fsync=off" start >/dev/null 2>&1
}

stop_server() {
    local dir=$1
    if [ -f "$dir/data/postmaster.pid" ]; then
        as_server_user "$PGBIN/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null || true
    fi
    rm -rf "$dir"
}

case "$action" in
start)
    # A server left over by an interrupted run goes first.
    if [ -f "$state" ]; then
        stop_server "$(sed -n 's/^dir=//p' "$state")"
        rm -f "$state"
    fi
    dir=$(mktemp -d /tmp/zm-pgtest.XXXXXX)
    chmod 755 "$dir"
    if [ "$(id -u)" -eq 0 ]; then chown postgres:postgres "$dir"; fi
    as_server_user "$PGBIN/initdb" -D "$dir/data" -U postgres -A trust -E UTF8 --locale=C.UTF-8 \
        --no-sync >"$dir/initdb.log" 2>&1
    as_server_user sh -c "printf '%s\n' 'local all all trust' \
        'host all all 127.0.0.1/32 scram-sha-256' 'host all all ::1/128 scram-sha-256' \
        > '$dir/data/pg_hba.conf'"
    port=""
    for attempt in 1 2 3 4 5 6 7 8 9 10; do
        # Below the ports the tests' servers are handed (20000-32767, tests/zm_free_port.h) and
        # the kernel's ephemeral ones, so that the server takes no port a test holds for a server
        # still starting, and none is taken from it while it is halted.
        candidate=$((${PG_PORT_BASE:-10000} + (RANDOM % ${PG_PORT_SPAN:-10000})))
        if start_on_port "$dir" "$candidate"; then
            port=$candidate
            break
        fi
    done
    if [ -z "$port" ]; then
        cat "$dir/server.log" >&2 || true
        stop_server "$dir"
        echo "the test server did not start" >&2
        exit 1
    fi
    as_server_user "$PGBIN/psql" -h "$dir" -p "$port" -U postgres -d postgres -q \
        -c "ALTER USER postgres PASSWORD '$password'" >/dev/null
    printf 'dir=%s\nport=%s\n' "$dir" "$port" >"$state"
    ;;
halt)
    dir=$(sed -n 's/^dir=//p' "$state")
    as_server_user "$PGBIN/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null
    ;;
resume)
    start_on_port "$(sed -n 's/^dir=//p' "$state")" "$(sed -n 's/^port=//p' "$state")"
    ;;
stop)
    if [ -f "$state" ]; then
        stop_server "$(sed -n 's/^dir=//p' "$state")"
        rm -f "$state"
    fi
    ;;
*)
    echo "unknown action $action" >&2
    exit 1
    ;;
esac

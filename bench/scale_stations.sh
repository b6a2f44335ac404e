#!/usr/bin/env bash
# Many stations on one machine: STATIONS runtimes (zm_rtm /project FILE /run, offscreen), each
# serving VALUES values over its R5 server and reading as many from the next station (the last
# reads the first), every read value archived into one throwaway PostgreSQL server. The projects
# come from bench_scale_station_project: a served value is the serving station's clock
# (milliseconds of the day) at the cycle that set it, beside its cycle counter and its work and
# pause per cycle; the archived row carries the reader's time of arrival. After RUN_SECONDS of
# running (past SETTLE_SECONDS of start-up)
# the stations are stopped, their archives write what they hold, and the table tells per station:
#   period     the serving station's period: the reader's time between its first and last reading
#              of the station's counter over the cycles counted (mean), and the work and pause
#              per cycle that the station's own statistics give (mean, p95 of the work)
#   age        arrival at the reader minus the serving station's clock at the end of the cycle
#              that served the value (p50, p95, max); "clock" is arrival minus the clock in the
#              value itself, which the serving station's variables took at the start of that
#              cycle from its system variables' stage of the cycle before (a period older)
#   rows/s     rows archived per second of the window; "torn" counts the served cycles whose
#              value only some of the reader's tags took (the read straddled the server's update),
#              "gaps" the stretches over 400 ms without a row (a stalled reader, or samples lost
#              in a block), "skipped" the serving station's cycles its reader never saw
#   archive    written per second by the record times, lag (record time - sample time), and
#              what the station's log says of dropped, spilled or unwritten samples
#   worst pair the pair (reader, serving station) of the highest age at p95 with the serving
#              station's work per cycle at p95 (what a value its drivers read at the start of
#              the cycle adds), its served cycles unread, and how many pairs miss the targets:
#              that age at most 1.2 periods, no served cycle unread, the serving station's
#              period within 1 % (see bench/scale_stations.sql)
# and then the same rows are loaded once with a plain COPY into a second table of the same server,
# and as many rows of the same shape once through one value archive as fast as it writes them
# (bench_scale_archive_rate).
#
#   bench/scale_stations.sh [BUILD_DIR]    STATIONS (10), VALUES (1000), RUN_SECONDS (60),
#                                          SETTLE_SECONDS (10); a smoke check by hand:
#                                 STATIONS=2 RUN_SECONDS=5 SETTLE_SECONDS=3 bench/scale_stations.sh
#                                          RUNTIME=other/bin/zm_rtm runs another build's runtime on
#                                          this build's projects (a before-and-after comparison)
#                                          R5_PORT_BASE and R5_PORT_SPAN (30000, 20000): where
#                                          the stations' R5 ports are looked for; PG_PORT_BASE
#                                          and PG_PORT_SPAN the same for the archive's server
#
# Each station has its own HOME, XDG_RUNTIME_DIR and TMPDIR (the runtime keeps its single-instance
# lock in the first, else in the last). Everything started here is stopped on exit, also when interrupted; KEEP=1
# keeps the folder (projects, the stations' output) for a look afterwards. The run fails (exit 1,
# after the table) when a station ended before the window did, a station archived nothing in
# the window or a pair missed a target; the archive's rate run fails when a sample was dropped or
# not written.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
stations=${STATIONS:-10}
values=${VALUES:-1000}
seconds=${RUN_SECONDS:-60}
settle=${SETTLE_SECONDS:-10}
# The stations' period (bench_scale_station_project writes 200 ms).
period_ms=200
runtime=${RUNTIME:-$build/bin/zm_rtm}
writer="$build/bench/bench_scale_station_project"
archive_rate="$build/bench/bench_scale_archive_rate"
pg_script="$root/tests/drivers/database/zm_db/zm_pg_test_server.sh"
database=zm_scale
for program in "$runtime" "$writer" "$archive_rate"; do
    [ -x "$program" ] || { echo "scale_stations: no $program (build it first)" >&2; exit 2; }
done

dir=$(mktemp -d /tmp/zm-scale.XXXXXX)
chmod 755 "$dir"
pids=()
pause_pid=""
cleanup() {
    local pid
    [ -z "$pause_pid" ] || kill "$pause_pid" 2>/dev/null || true
    for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    bash "$pg_script" stop "$dir/pg.state" 2>/dev/null || true
    if [ -n "${KEEP:-}" ]; then echo "kept $dir"; else rm -rf "$dir"; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

bash "$pg_script" start "$dir/pg.state"
pg_dir=$(sed -n 's/^dir=//p' "$dir/pg.state")
pg_port=$(sed -n 's/^port=//p' "$dir/pg.state")
PGBIN=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
# The server's socket is trusted; as root the client runs as the server's user, as the script
# starts it.
sql() {
    if [ "$(id -u)" -eq 0 ]; then
        (cd / && runuser -u postgres -- "$PGBIN/psql" -h "$pg_dir" -p "$pg_port" -U postgres \
            -X -q -v ON_ERROR_STOP=1 "$@")
    else
        (cd / && "$PGBIN/psql" -h "$pg_dir" -p "$pg_port" -U postgres -X -q -v ON_ERROR_STOP=1 "$@")
    fi
}
# Trusted on 127.0.0.1 too: the projects carry no archive password, which a station would need its
# key file to read.
if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- sh -c "printf '%s\n' 'local all all trust' \
        'host all all 127.0.0.1/32 trust' > '$pg_dir/data/pg_hba.conf'"
else
    printf '%s\n' 'local all all trust' 'host all all 127.0.0.1/32 trust' >"$pg_dir/data/pg_hba.conf"
fi
sql -d postgres -c "SELECT pg_reload_conf()" >/dev/null
sql -d postgres -c "CREATE DATABASE $database"
# Made before the stations start, which would otherwise all race to create it.
table_columns="record_time TIMESTAMPTZ, time_tz TIMESTAMPTZ, elem_id INT, elem_name VARCHAR(100), \
current_value double precision"
sql -d "$database" -c "CREATE TABLE archive ($table_columns)"

# R5 ports: a run of STATIONS free ports.
port_taken() { ss -Hltn "sport = :$1" 2>/dev/null | grep -q .; }
r5_base=""
for _ in $(seq 1 20); do
    candidate=$((${R5_PORT_BASE:-30000} + RANDOM % ${R5_PORT_SPAN:-20000}))
    free=1
    for ((k = 0; k < stations; k++)); do
        if port_taken $((candidate + k)); then free=0; break; fi
    done
    if [ $free -eq 1 ]; then r5_base=$candidate; break; fi
done
[ -n "$r5_base" ] || { echo "scale_stations: no free run of $stations ports" >&2; exit 1; }

for ((k = 0; k < stations; k++)); do
    station="$dir/station$k"
    mkdir -p "$station/home" "$station/tmp"
    mkdir -m 700 "$station/run"
    "$writer" "$station/station$k.rtm" "$k" "$stations" "$values" "$r5_base" "$pg_port" \
        "$database" >/dev/null
done

for ((k = 0; k < stations; k++)); do
    station="$dir/station$k"
    env HOME="$station/home" XDG_RUNTIME_DIR="$station/run" TMPDIR="$station/tmp" \
        QT_QPA_PLATFORM=offscreen "$runtime" /project "$station/station$k.rtm" /run \
        >"$station/output" 2>&1 &
    pids+=($!)
done
echo "$stations stations of $values values started (R5 ports $r5_base..$((r5_base + stations - 1)),"\
    "PostgreSQL port $pg_port); settling $settle s, then measuring $seconds s"
# Waits in the background, so that a signal ends the script at once and not after the sleep.
pause_for() {
    sleep "$1" &
    pause_pid=$!
    wait "$pause_pid"
    pause_pid=""
}
pause_for "$settle"
window_start=$(date -u +'%Y-%m-%d %H:%M:%S.%N+00')
pause_for "$seconds"
window_end=$(date -u +'%Y-%m-%d %H:%M:%S.%N+00')
failed=0
for ((k = 0; k < stations; k++)); do
    if ! kill -0 "${pids[$k]}" 2>/dev/null; then
        echo "station $k ended before the window did; its output: $dir/station$k/output" >&2
        failed=1
    fi
done

# SIGTERM closes a runtime as its window's close does: the cycle stops and the archive writes
# what it holds (or moves it to its spill file) before the process ends.
for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
for ((waited = 0; waited < 600; waited++)); do
    running=0
    for pid in "${pids[@]}"; do kill -0 "$pid" 2>/dev/null && running=1; done
    [ $running -eq 0 ] && break
    sleep 0.1
done
for pid in "${pids[@]}"; do
    if kill -0 "$pid" 2>/dev/null; then
        echo "station pid $pid did not end within 60 s of SIGTERM; killed" >&2
        kill -KILL "$pid" 2>/dev/null || true
    fi
    wait "$pid" 2>/dev/null || true
done
pids=()

offset=$(date +%:z)
sql -d "$database" -v start="$window_start" -v end="$window_end" -v tz="$offset" \
    -v values="$values" -v period="$period_ms" -f "$root/bench/scale_stations.sql" |
    tee "$dir/figures"
if ! grep -q 'targets: met' "$dir/figures"; then
    echo "a pair missed a target (p95 age with the server's work over 1.2 periods, served" \
        "cycles unread, or the server's period off by more than 1 %)" >&2
    failed=1
fi
# Every station read and archived in the window (a reader's tags are s<reader>_from_...).
readers=$(sql -d "$database" -At -v start="$window_start" -v end="$window_end" <<'SQL'
SELECT count(DISTINCT split_part(elem_name, '_', 1)) FROM archive
WHERE time_tz >= :'start'::timestamptz AND time_tz < :'end'::timestamptz;
SQL
)
if [ "$readers" -ne "$stations" ]; then
    echo "only $readers of $stations stations archived values in the window" >&2
    failed=1
fi

echo "Archive notes in the stations' output (dropped, spilled, not written):"
notes=0
for ((k = 0; k < stations; k++)); do
    if grep -iE "value archive|spill" "$dir/station$k/output" | sed "s/^/  station $k: /"; then
        notes=1
    fi
    for spill in "$dir/station$k"/*.zmspill; do
        [ -e "$spill" ] && { echo "  station $k left a spill file $spill"; notes=1; }
    done
done
[ $notes -eq 1 ] || echo "  none"

# The yardstick: the same rows, once, by a plain COPY from a file into a table of the same shape.
rows=$(sql -d "$database" -At -c "SELECT count(*) FROM archive")
mkdir "$dir/copy"
[ "$(id -u)" -ne 0 ] || chown postgres: "$dir/copy"
sql -d "$database" -c "\\copy archive TO '$dir/copy/rows'"
sql -d "$database" -c "CREATE TABLE archive_copy ($table_columns)"
copy_start=$(date +%s.%N)
sql -d "$database" -c "\\copy archive_copy FROM '$dir/copy/rows'"
copy_end=$(date +%s.%N)
awk -v rows="$rows" -v s="$copy_start" -v e="$copy_end" 'BEGIN {
    printf "plain COPY of the same %d rows: %.2f s, %.0f rows/s\n", rows, e - s, rows / (e - s) }'
# And as many rows through one value archive, as fast as it writes them, into a database of its own.
# (The archive's debug line about the database it makes is left out.)
QT_LOGGING_RULES="default.debug=false" "$archive_rate" "$rows" "$pg_port" "${database}_rate"
[ "$failed" -eq 0 ] || { echo "scale_stations: the run failed (see above)" >&2; exit 1; }

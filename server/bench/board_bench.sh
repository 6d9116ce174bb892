#!/usr/bin/env bash
# The board server's speed and memory on boards of 10,000, 100,000 and 1,000,000 records, measured
# from outside with wrk (traffic to 127.0.0.1 only, every run bounded in time):
#   - the top-200 read at 128 keep-alive connections: requests/s and p99;
#   - one key's check (GET /leaderboard/NICK.json) on one connection: mean and p99 latency;
#   - durable record writes/s on SQLite (new records, each its own owner);
#   - the server's peak resident memory.
# Usage: server/bench/board_bench.sh [BUILD_DIR] [SECONDS_PER_RUN] [SIZES...]
#   defaults: build, 10, and 10000 100000 1000000. Set BACKEND=postgres to run on a throwaway
#   PostgreSQL cluster instead of SQLite.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
secs=${2:-10}
shift $(( $# > 2 ? 2 : $# )) || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10000 100000 1000000)
backend=${BACKEND:-sqlite}
board=$(cd "$build" && pwd)/zentrovan-board
[ -x "$board" ] || { echo "no $board: build first" >&2; exit 1; }
command -v wrk >/dev/null || { echo "wrk is missing: scripts/deps.sh installs it" >&2; exit 1; }

work=$(mktemp -d /tmp/zv-board-bench-XXXXXX)
pid=""
pgstate="$work/pg.state"
cleanup() {
  [ -n "$pid" ] && kill -TERM "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
  [ "$backend" = postgres ] && bash "$here/../tests/pg_cluster.sh" stop "$pgstate" || true
  rm -rf "$work"
}
trap cleanup EXIT

if [ "$backend" = postgres ]; then
  bash "$here/../tests/pg_cluster.sh" start "$pgstate"
  read -r what pgdir <"$pgstate"
  [ "$what" = ready ] || { echo "no PostgreSQL cluster: $pgdir" >&2; exit 1; }
  pgbin=/usr/lib/postgresql/15/bin
fi

start_server() {  # $@: storage arguments; sets pid and port
  "$board" --listen 127.0.0.1:0 "$@" --writes-per-minute 0 --requests-per-minute 0 \
    >"$work/stdout" 2>"$work/access.log" &
  pid=$!
  for _ in $(seq 1 200); do
    grep -q '^listening on ' "$work/stdout" 2>/dev/null && break
    sleep 0.05
  done
  port=$(sed -n 's/^listening on http:\/\/127.0.0.1:\([0-9]*\)$/\1/p' "$work/stdout")
  [ -n "$port" ] || { echo "the server did not start:" >&2; cat "$work/access.log" >&2; exit 1; }
}
stop_server() {
  kill -TERM "$pid"
  wait "$pid" || true
  pid=""
}
rss_mb() { awk '/^VmHWM:/ { printf "%.1f", $2 / 1024 }' "/proc/$pid/status"; }

# Runs wrk and prints "REQUESTS_PER_S MEAN_MS P99_MS".
measure() {  # $1 connections, $2 threads, $3 url, [$4 lua script]
  local out
  out=$(wrk -t"$2" -c"$1" -d"${secs}s" --timeout 5s --latency ${4:+-s "$4"} "$3")
  echo "$out" >>"$work/wrk.txt"
  if echo "$out" | grep -q "Non-2xx"; then echo "wrk saw answers other than 2xx:" >&2; echo "$out" >&2; exit 1; fi
  local rps mean p99
  rps=$(echo "$out" | awk '/^Requests\/sec:/ { print $2 }')
  mean=$(echo "$out" | awk '/^    Latency/ { print $2 }')
  p99=$(echo "$out" | awk '$1 == "99%" { print $2 }')
  echo "$rps $(to_ms "$mean") $(to_ms "$p99")"
}
to_ms() {  # wrk's "1.23ms", "456.00us", "1.02s" in milliseconds
  case "$1" in
    *us) awk -v v="${1%us}" 'BEGIN { printf "%.3f", v / 1000 }' ;;
    *ms) awk -v v="${1%ms}" 'BEGIN { printf "%.3f", v }' ;;
    *s) awk -v v="${1%s}" 'BEGIN { printf "%.3f", v * 1000 }' ;;
    *) echo "$1" ;;
  esac
}

echo "board benchmark on $backend, $(nproc) cores, ${secs} s per run"
printf "%-9s | %-22s | %-18s | %-12s | %-9s | %s\n" records "top-200 req/s, p99 ms" "key check mean/p99" "writes/s" "p99 ms" "peak RSS MB"
for n in "${sizes[@]}"; do
  # A board of N records: the server makes the schema, then the rows go in directly, in bulk.
  if [ "$backend" = postgres ]; then
    db="bench_$n"
    "$pgbin/createdb" -h "$pgdir" -U board "$db"
    storage=(--postgres "host=$pgdir port=5432 user=board dbname=$db")
    start_server "${storage[@]}"; stop_server
    "$pgbin/psql" -q -h "$pgdir" -U board -d "$db" -c "INSERT INTO board_records
      SELECT 'p' || i, i % 26, i % 4, (i::bigint * 2654435761) % 100000000, repeat('0', 64), 0
      FROM generate_series(1, $n) AS i; ANALYZE board_records;"
  else
    db="$work/board-$n.db"
    storage=(--db "$db")
    start_server "${storage[@]}"; stop_server
    sqlite3 "$db" "WITH RECURSIVE i(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM i WHERE x < $n)
      INSERT INTO records SELECT 'p' || x, x % 26, x % 4, (x * 2654435761) % 100000000, printf('%064d', 0), 0 FROM i;
      ANALYZE;"
  fi
  start_server "${storage[@]}"
  base="http://127.0.0.1:$port"
  read -r top_rps _ top_p99 < <(measure 128 4 "$base/leaderboard.json?orderBy=%22score%22&limitToLast=200")
  read -r _ key_mean key_p99 < <(measure 1 1 "$base/leaderboard/p$(( n / 2 )).json")
  read -r w_rps _ w_p99 < <(measure 64 4 "$base/" "$here/write.lua")
  rss=$(rss_mb)
  printf "%-9s | %9s  %9s   | %7s  %7s    | %-12s | %-9s | %s\n" "$n" "$top_rps" "$top_p99" "$key_mean" "$key_p99" "$w_rps" "$w_p99" "$rss"
  stop_server
  [ "$backend" = postgres ] && "$pgbin/dropdb" -h "$pgdir" -U board "$db"
  rm -f "$work"/board-"$n".db*
done

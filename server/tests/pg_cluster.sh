#!/usr/bin/env bash
# A throwaway PostgreSQL 15 cluster for the board's tests, started before them and removed after.
#   pg_cluster.sh start STATE   initdb into a new temporary folder and start the server on a unix
#                               socket there; STATE then reads "ready FOLDER", or "skip REASON"
#                               when the PostgreSQL 15 binaries are not installed
#   pg_cluster.sh stop STATE    stop that server and remove its folder
# As root, the cluster runs as the unprivileged user nobody (PostgreSQL refuses to run as root).
set -euo pipefail
cmd=$1 state=$2
bin=/usr/lib/postgresql/15/bin
as=()
[ "$(id -u)" -eq 0 ] && as=(runuser -u nobody --)
stop_cluster() {
  [ -f "$state" ] || return 0
  read -r what dir <"$state"
  if [ "$what" = ready ]; then
    "${as[@]}" "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null || true
    rm -rf "$dir"
  fi
  rm -f "$state"
}
case "$cmd" in
start)
  stop_cluster  # one left by an earlier run that did not stop it (ctest --repeat starts it again)
  if [ ! -x "$bin/initdb" ] || [ ! -x "$bin/pg_ctl" ]; then
    echo "skip the PostgreSQL 15 binaries are not installed under $bin (scripts/deps.sh installs postgresql-15)" >"$state"
    exit 0
  fi
  dir=$(mktemp -d /tmp/zv-board-pg-XXXXXX)
  [ ${#as[@]} -gt 0 ] && chown nobody "$dir"
  cd "$dir"
  if ! "${as[@]}" "$bin/initdb" -D "$dir/data" -U board -A trust -E UTF8 --locale=C >"$dir/initdb.log" 2>&1; then
    cat "$dir/initdb.log" >&2; exit 1
  fi
  # In the configuration, so that a plain pg_ctl start brings the same server back.
  printf "unix_socket_directories = '%s'\nlisten_addresses = ''\nport = 5432\nmax_connections = 400\nshared_buffers = 64MB\n" \
    "$dir" >>"$dir/data/postgresql.conf"
  if ! "${as[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 start >/dev/null; then
    cat "$dir/server.log" >&2; exit 1
  fi
  echo "ready $dir" >"$state"
  ;;
stop) stop_cluster ;;
*) echo "usage: $0 start|stop STATE" >&2; exit 2 ;;
esac

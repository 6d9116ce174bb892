#!/usr/bin/env bash
# Starts a local board server for the game on this machine: 127.0.0.1 only, SQLite in DATA_DIR.
#   scripts/board.sh DATA_DIR [PORT] [more zentrovan-board options]
# PORT defaults to 8417; 0 takes a free port (the server prints "listening on http://127.0.0.1:PORT"
# on standard output once it accepts connections). The server replaces this script's process, so
# its pid is the caller's $! and SIGTERM stops it cleanly. Build first (scripts/build.sh).
set -euo pipefail
if [ $# -lt 1 ]; then
  echo "usage: $0 DATA_DIR [PORT] [zentrovan-board options]" >&2
  exit 2
fi
dir=$1
port=${2:-8417}
shift $(( $# >= 2 ? 2 : 1 ))
board="$(cd "$(dirname "$0")/.." && pwd)/build/zentrovan-board"
[ -x "$board" ] || { echo "$board is missing: run scripts/build.sh first" >&2; exit 1; }
mkdir -p "$dir"
exec "$board" --listen "127.0.0.1:$port" --db "$dir/board.db" "$@"

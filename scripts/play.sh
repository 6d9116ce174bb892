#!/usr/bin/env bash
# Builds the game and starts it in a window, with a leaderboard: unless a board address is given
# (--board URL or off, or ZENTROVAN_BOARD), a local board server on 127.0.0.1 keeps the board in
# the player's data folder (board.db), started here unless one answers already and stopped when
# the game closes. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh

port=8417
local_board="http://127.0.0.1:$port"
data=""
given=""
args=("$@")
for ((i = 0; i < ${#args[@]}; i++)); do
  case "${args[i]}" in
    --data-dir) data="${args[i + 1]:-}" ;;
    --board) given="${args[i + 1]:-}" ;;
  esac
done
[ -n "${ZENTROVAN_BOARD:-}" ] && given="$ZENTROVAN_BOARD"
if [ -n "$given" ]; then
  exec build/zentrovan "$@"
fi
if [ -z "$data" ]; then
  if [ -n "${XDG_DATA_HOME:-}" ]; then data="$XDG_DATA_HOME/zentrovan"; else data="$HOME/.local/share/zentrovan"; fi
fi

# Whether a board server answers at the address (its health check, within a second).
answers() {
  python3 - "$1" <<'EOF' >/dev/null 2>&1
import sys, urllib.request
urllib.request.urlopen(sys.argv[1] + "/healthz", timeout=1).read()
EOF
}

board_pid=""
stop_board() { [ -n "$board_pid" ] && kill "$board_pid" 2>/dev/null && wait "$board_pid" 2>/dev/null; true; }
trap stop_board EXIT

if answers "$local_board"; then
  echo "play.sh: using the board server that answers at $local_board"
else
  mkdir -p "$data"
  bash scripts/board.sh "$data" "$port" >>"$data/board.log" 2>&1 &
  board_pid=$!
  for _ in $(seq 50); do
    answers "$local_board" && break
    kill -0 "$board_pid" 2>/dev/null || break
    sleep 0.2
  done
  if answers "$local_board"; then
    echo "play.sh: started a board server at $local_board (records in $data/board.db, log in $data/board.log)"
  else
    echo "play.sh: the board server did not start (see $data/board.log); playing without a leaderboard" >&2
    stop_board
    board_pid=""
  fi
fi
build/zentrovan --board "$local_board" "$@"

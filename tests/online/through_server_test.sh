#!/usr/bin/env bash
# The pinned whole game played by two scripted seats through velixor-server on loopback: each
# seat's script holds only the answers to the reads it owns, split from the pinned recording by
# velixor-replay --stream. Both seats, the referee (the server's log of the room, replayed) and
# each seat's own recording, replayed, must end in the pinned game's state and picture.
#
#   through_server_test.sh SERVER REPLAY RECORDING
set -euo pipefail
if [ $# -ne 3 ]; then
  sed -n '2,7p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
fi
server=$1
replay=$2
recording=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/velixor-online.XXXXXX")
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "through_server: $*" >&2
  for f in "$work"/*.err; do
    [ -s "$f" ] && { echo "--- $f" >&2; tail -n 20 "$f" >&2; }
  done
  exit 1
}

# The pinned game alone, and its answers by seat.
"$replay" --keys "$recording" --state "$work/pinned.json" --png "$work/pinned.png" \
  --stream "$work/stream.txt" >/dev/null 2>"$work/pinned.err" || fail "the pinned replay failed"
sed -n "s/^tok left //p" "$work/stream.txt" >"$work/left.keys"
sed -n 's/^tok right //p' "$work/stream.txt" >"$work/right.keys"

mkdir "$work/log"
"$server" --port 0 --log-dir "$work/log" >"$work/server.out" 2>"$work/server.err" &
server_pid=$!
for _ in $(seq 100); do
  grep -q '^velixor-server: listening on ' "$work/server.out" 2>/dev/null && break
  sleep 0.05
done
url=$(sed -n 's/^velixor-server: listening on //p' "$work/server.out")
[ -n "$url" ] || fail "the server never said where it listens"

# seat NAME ARGS...: a scripted seat in the background, its outputs named after it.
seat() {
  local name=$1
  shift
  "$replay" --server "$url" --timeout 30 --state "$work/$name.json" --png "$work/$name.png" \
    --record "$work/$name.recorded.keys" "$@" >"$work/$name.out" 2>"$work/$name.err"
}
seat left --online --keys "$work/left.keys" &
left_pid=$!
for _ in $(seq 100); do
  grep -q '^sala: ' "$work/left.out" 2>/dev/null && break
  sleep 0.05
done
code=$(sed -n 's/^sala: //p' "$work/left.out")
[ -n "$code" ] || fail "the creating seat printed no room code"
seat right --join "$code" --keys "$work/right.keys" || fail "the joining seat failed"
wait "$left_pid" || fail "the creating seat failed"

same() {
  cmp -s "$work/pinned.json" "$work/$1.json" || fail "$1's state differs from the pinned game's"
  cmp -s "$work/pinned.png" "$work/$1.png" || fail "$1's picture differs from the pinned game's"
}
same left
same right
for name in left right; do
  "$replay" --keys "$work/$name.recorded.keys" --state "$work/$name-again.json" \
    --png "$work/$name-again.png" >/dev/null 2>"$work/$name-again.err" ||
    fail "$name's recording does not replay"
  same "$name-again"
done
room_log=("$work"/log/*)
[ ${#room_log[@]} = 1 ] && [ -f "${room_log[0]}" ] || fail "the server kept no log of the room"
"$replay" --keys "${room_log[0]}" --state "$work/referee.json" --png "$work/referee.png" \
  >/dev/null 2>"$work/referee.err" || fail "the server's log of the room does not replay"
same referee
echo "through_server: room $code: both seats, both recordings and the referee's log end in the pinned game"

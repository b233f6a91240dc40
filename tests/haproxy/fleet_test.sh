#!/usr/bin/env bash
# Two velixor-server instances behind HAProxy on loopback, with packaging/haproxy's fleet
# configuration and map as they are shipped. Rooms created through the proxy land on both
# instances; a watch and a join reach the instance holding their room; instance a, stopped with
# SIGTERM, tells its clients; rejoining a's room is then told, in one line, that the room is not
# there; b's room plays the pinned whole game to its end (both seats and b's log of the room end
# in the pinned state); and b, killed outright, leaves its last client to notice the drop.
#
#   fleet_test.sh SERVER REPLAY RECORDING CONFIG_DIR HAPROXY
set -euo pipefail
if [ $# -ne 5 ]; then
  sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
fi
server=$1
replay=$2
recording=$3
config_dir=$4
haproxy=$5
command -v "$haproxy" >/dev/null || { echo "fleet: no haproxy (scripts/install-deps)" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/velixor-fleet.XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "fleet: $*" >&2
  for f in "$work"/*.err; do
    [ -s "$f" ] && { echo "--- $f" >&2; tail -n 20 "$f" >&2; }
  done
  exit 1
}
# wait_for FILE PATTERN: until FILE holds a line matching PATTERN, at most 10 s.
wait_for() {
  for _ in $(seq 200); do
    grep -q "$2" "$1" 2>/dev/null && return 0
    sleep 0.05
  done
  return 1
}
# ended PID: whether PID ends within 10 s.
ended() {
  for _ in $(seq 200); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.05
  done
  return 1
}
# page URL: the page at http://127.0.0.1:PORT/PATH, headers included, within 2 s.
page() {
  local rest=${1#http://127.0.0.1:}
  timeout 2 bash -c 'exec 3<>"/dev/tcp/127.0.0.1/$0" && printf "GET /%s HTTP/1.0\r\n\r\n" "$1" >&3 &&
    cat <&3' "${rest%%/*}" "${rest#*/}" || true
}

"$replay" --keys "$recording" --state "$work/pinned.json" --stream "$work/stream.txt" \
  >/dev/null 2>"$work/pinned.err" || fail "the pinned replay failed"
sed -n "s/^tok left //p" "$work/stream.txt" >"$work/left.keys"
sed -n 's/^tok right //p' "$work/stream.txt" >"$work/right.keys"

declare -A port metrics pid
for name in a b; do
  mkdir "$work/log-$name"
  "$server" --port 0 --instance "$name" --proxy-from 127.0.0.1 --metrics-bind 127.0.0.1:0 \
    --log-dir "$work/log-$name" >"$work/$name.out" 2>"$work/$name.err" &
  pid[$name]=$!
  pids+=($!)
  wait_for "$work/$name.out" '^velixor-server: metrics on ' || fail "instance $name did not start"
  port[$name]=$(sed -n 's/^velixor-server: listening on ws:\/\/127.0.0.1://p' "$work/$name.out")
  metrics[$name]=$(sed -n 's/^velixor-server: metrics on //p' "$work/$name.out")
done

# HAProxy on a free port: one that another program takes first makes it exit, and another is
# tried.
proxy=""
for _ in $(seq 10); do
  try=$((20000 + RANDOM % 40000))
  VELIXOR_FLEET_BIND=127.0.0.1:$try VELIXOR_FLEET_MAP=$config_dir/velixor-instances.map \
    VELIXOR_SERVER_A=127.0.0.1:${port[a]} VELIXOR_SERVER_B=127.0.0.1:${port[b]} \
    "$haproxy" -db -f "$config_dir/velixor-fleet.cfg" >"$work/haproxy.out" 2>"$work/haproxy.err" &
  haproxy_pid=$!
  for _ in $(seq 100); do
    kill -0 "$haproxy_pid" 2>/dev/null || break
    if (exec 3<>"/dev/tcp/127.0.0.1/$try") 2>/dev/null; then
      proxy=$try
      break
    fi
    sleep 0.05
  done
  if [ -n "$proxy" ]; then break; fi
  kill -9 "$haproxy_pid" 2>/dev/null || true
done
[ -n "$proxy" ] || fail "HAProxy did not start"
pids+=("$haproxy_pid")
url="ws://127.0.0.1:$proxy/"

# seat NAME ARGS...: a scripted seat through the proxy, its outputs named after it.
seat() {
  local name=$1
  shift
  "$replay" --server "$url" --timeout 30 --state "$work/$name.json" "$@" \
    >"$work/$name.out" 2>"$work/$name.err"
}
# room[INSTANCE], creator[INSTANCE]: the code of the room made there, and its creator's pid and
# name.
declare -A room creator creator_name
for n in 1 2; do
  seat "creator$n" --online --keys "$work/left.keys" &
  pids+=($!)
  creator_pid=$!
  wait_for "$work/creator$n.out" '^sala: ' || fail "room $n was not created"
  code=$(sed -n 's/^sala: //p' "$work/creator$n.out")
  room[${code%%-*}]=$code
  creator[${code%%-*}]=$creator_pid
  creator_name[${code%%-*}]=creator$n
done
[ -n "${room[a]:-}" ] && [ -n "${room[b]:-}" ] ||
  fail "both rooms on one instance: ${room[*]}"

seat watcher --watch "${room[a]}" &
watcher_pid=$!
pids+=($watcher_pid)
for _ in $(seq 200); do
  figures=$(page "${metrics[a]}" | tr -d '\r')
  grep -qx 'velixor_watchers 1' <<<"$figures" && break
  sleep 0.05
done
grep -qx 'velixor_rooms 1' <<<"$figures" && grep -qx 'velixor_seats 1' <<<"$figures" &&
  grep -qx 'velixor_watchers 1' <<<"$figures" || fail "a's figures do not show its room: $figures"

kill -TERM "${pid[a]}"
ended "${pid[a]}" || fail "instance a still runs after SIGTERM"
for client in "${creator[a]} ${creator_name[a]}" "$watcher_pid watcher"; do
  read -r p name <<<"$client"
  ended "$p" || fail "a's $name did not end"
  grep -q 'the server has gone away: the server is going away' "$work/$name.err" ||
    fail "a's $name was not told the server is going away"
done

# At once: the proxy may not yet have seen a go, and must pass the join on to b.
if seat rejoin --join "${room[a]}" --keys "$work/right.keys"; then
  fail "a room of the stopped instance was joined"
fi
[ "$(wc -l <"$work/rejoin.err")" = 1 ] &&
  grep -qx "velixor-replay: the server refused: there is no room ${room[a]} here" "$work/rejoin.err" ||
  fail "rejoining a's room was not told so in one line: $(cat "$work/rejoin.err")"

seat joiner --join "${room[b]}" --keys "$work/right.keys" || fail "the joining seat of b failed"
wait "${creator[b]}" || fail "b's creating seat failed"
cmp -s "$work/pinned.json" "$work/${creator_name[b]}.json" ||
  fail "b's creator does not end in the pinned game"
cmp -s "$work/pinned.json" "$work/joiner.json" || fail "b's joiner does not end in the pinned game"
"$replay" --keys "$work/log-b/room-${room[b]}.keys" --state "$work/referee.json" >/dev/null \
  2>"$work/referee.err" || fail "b's log of its room does not replay"
cmp -s "$work/pinned.json" "$work/referee.json" || fail "b's log does not end in the pinned game"

seat last --online --keys "$work/left.keys" &
last_pid=$!
pids+=($last_pid)
wait_for "$work/last.out" '^sala: b-' || fail "a room made with a stopped was not made on b"
kill -KILL "${pid[b]}"
wait "${pid[b]}" 2>/dev/null || true
ended "$last_pid" || fail "b's last client did not notice b's end"
grep -q 'the connection to the server has ended' "$work/last.err" ||
  fail "b's last client did not say its connection ended"
echo "fleet: rooms ${room[a]} and ${room[b]}: routed by instance; a stopped, b's game ended as pinned"

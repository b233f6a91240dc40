#!/usr/bin/env bash
# Two players online, each at a window of their own on a virtual display, through the server:
# every key is typed into both windows, as two people pressing at the same time would, and only
# the seat that owns the read takes it (the other's is dropped). The two windows must show the
# same picture after the names and after each turn; the right one is killed and joins again and
# the pictures are the same again; a watcher joined in the middle shows the same picture too.
#
#   online_play_test.sh CASE GAME SERVER
#     server  the rooms on velixor-server;
#     lan     the left player's game holds the server itself (--online without --server) and
#             the right one joins at the address it prints.
#
# Exits 77 (skipped) when the desktop tools are not installed: scripts/install-deps desktop.
# The pictures and the logs stay in ./desktop-online_CASE for a look after a failure.
set -euo pipefail

if [ $# -ne 3 ]; then
  sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
fi
case_name=$1
game=$2
server=$3
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=scripts/lib/xvfb.sh
source "$here/../../scripts/lib/xvfb.sh"

desktop_case "online_$case_name"
# The titles are Portuguese: xprop shows them in UTF-8. xdotool cannot match them by name, so
# the windows are found by their class.
export LC_ALL=C.UTF-8

# One display for each window: seat NAME -> display, process, window.
declare -A display pid window
extra_displays=()
server_pid=""
cleanup() {
  local p
  for p in "${pid[@]}" "$server_pid"; do
    if [ -n "$p" ] && kill -0 "$p" 2>/dev/null; then kill "$p"; fi
  done
  for p in "${extra_displays[@]}"; do kill "$p" 2>/dev/null || true; done
  desktop_case_cleanup
}
trap cleanup EXIT
display[left]=$DISPLAY
left_xvfb=$XVFB_PID
for name in right watcher; do
  mkdir -p "$work/$name-display"
  xvfb_start "$work/$name-display" || fail "no virtual display for $name"
  display[$name]=$DISPLAY
  extra_displays+=("$XVFB_PID")
done
XVFB_PID=$left_xvfb

# open NAME LOG ARGS...: the game of NAME on its display, its own state folder (the seat's key
# is kept there), logs as LOG.out and LOG.err; waits for its window.
open() {
  local name=$1 log=$2
  shift 2
  DISPLAY=${display[$name]} XDG_STATE_HOME="$work/$name-state" \
    "$game" --window "$@" >"$work/$log.out" 2>"$work/$log.err" &
  pid[$name]=$!
  window[$name]=$(DISPLAY=${display[$name]} timeout 60 \
    xdotool search --sync --onlyvisible --class '^velixor$' 2>/dev/null | head -n1) || true
  [ -n "${window[$name]}" ] || fail "no window appeared for $log"
}

title() {
  DISPLAY=${display[$1]} xprop -id "${window[$1]}" _NET_WM_NAME |
    sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'
}

# keys NAME... -- KEY...: each key typed into every named window in turn.
keys() {
  local names=() key name
  while [ "$1" != -- ]; do
    names+=("$1")
    shift
  done
  shift
  for key in "$@"; do
    for name in "${names[@]}"; do
      DISPLAY=${display[$name]} xdotool key --window "${window[$name]}" "$key"
    done
    sleep 0.12
  done
}

# still NAME SHOT: waits until NAME's window stands still; its game picture is SHOT.NAME.png.
still() {
  local name=$1 shot=$2 end=$((SECONDS + 60)) file="$work/$2.$1"
  while :; do
    [ "$SECONDS" -lt "$end" ] || fail "$name's window never stood still ($shot)"
    DISPLAY=${display[$name]} import -window "${window[$name]}" "$file.window.png"
    sleep 0.7
    DISPLAY=${display[$name]} import -window "${window[$name]}" "$file.again.png"
    [ "$(pixels_differing "$file.window.png" "$file.again.png" || true)" = 0 ] && break
  done
  game_picture "$file.window.png" "$file.png"
}

# same SHOT NAME...: every named window stands still on the left window's picture. A still
# picture may be a pause of the rules and the follower may be a moment behind: the pictures are
# taken again until they agree, for a minute at most.
same() {
  local shot=$1 name differing end=$((SECONDS + 60))
  shift
  while :; do
    still left "$shot"
    differing=0
    for name in "$@"; do
      still "$name" "$shot"
      differing=$(pixels_differing "$work/$shot.left.png" "$work/$shot.$name.png") || true
      [ "$differing" = 0 ] || break
    done
    [ "$differing" = 0 ] && break
    [ "$SECONDS" -lt "$end" ] || fail "$shot: $name's picture differs from left's by $differing pixels"
    sleep 0.5
  done
  echo "online: $shot: $* the same as left"
}

# wait_for_title NAME PATTERN: until NAME's window title matches the extended regular expression.
wait_for_title() {
  local end=$((SECONDS + 30))
  until title "$1" | grep -Eq -- "$2"; do
    [ "$SECONDS" -lt "$end" ] || fail "$1's title never matched '$2' (it is '$(title "$1")')"
    sleep 0.2
  done
  echo "online: $1's title: $(title "$1")"
}

# The left player makes the room; the right one joins it at the address the left's game gives.
case "$case_name" in
  server)
    "$server" --port 0 >"$work/server.out" 2>"$work/server.err" &
    server_pid=$!
    wait_for_line "$work/server.out" '^velixor-server: listening on ' 10 "$server_pid" ||
      fail "the server never said where it listens"
    url=$(sed -n 's/^velixor-server: listening on //p' "$work/server.out")
    open left left --online --server "$url"
    wait_for_line "$work/left.out" '^sala: ' 10 "${pid[left]}" || fail "no room's code printed"
    code=$(sed -n 's/^sala: //p' "$work/left.out")
    join=(--join "$code" --server "$url")
    watch=(--watch "$code" --server "$url")
    ;;
  lan)
    open left left --online
    wait_for_line "$work/left.out" '^velixor --join ws://' 10 "${pid[left]}" ||
      fail "no address to join printed"
    code=$(sed -n 's/^sala: //p' "$work/left.out")
    address=$(sed -n 's/^velixor --join //p' "$work/left.out" | head -n1)
    [[ "$address" == ws://*/"$code" ]] || fail "the address to join '$address' is not the room's"
    join=(--join "$address")
    watch=(--watch "$address")
    ;;
  *)
    echo "unknown case: $case_name" >&2
    exit 2
    ;;
esac

# The left player starts alone and waits at the right one's name; the right player catches up.
wait_for_title left "^VELIXOR — sala $code$"
sleep 1 # the title's star field moves until a key
keys left -- space A N A Return
wait_for_title left "^VELIXOR — sala $code — aguardando o jogador da direita$"
open right right "${join[@]}"
keys left right -- B E T O Return
same names right

# Turns as in record_play_test.sh: moves, a shield, the restart question answered N, shots, and
# the space bar for whatever a hit brings.
keys left right -- period period Up Up Left Left Left e r
still left question
keys left right -- n Return
same turn1 right
keys left right -- space comma Down Right Right Return
same turn2 right

# The right player's game is killed: the left one plays its turn and pauses at the right
# ship's next read, saying who is missing and for how long.
kill -9 "${pid[right]}"
wait "${pid[right]}" 2>/dev/null || true
pid[right]=""
keys left -- space period Down Down Left Return
wait_for_title left "^VELIXOR — sala $code — o jogador da direita caiu há 0:[0-9][0-9]$"
still left dropped
sleep 2
still left paused
[ "$(pixels_differing "$work/dropped.left.png" "$work/paused.left.png" || true)" = 0 ] ||
  fail "the left game went on while the right player was away"

# Back with the same seat's key, caught up with the game so far.
open right rejoined "${join[@]}"
same rejoined right
grep -q 'the right player is back' "$work/left.err" || fail "the left player was not told"

# A watcher joins in the middle; its keys are nobody's.
open watcher watcher "${watch[@]}"
wait_for_title watcher "^VELIXOR — sala $code — assistindo"
same watched right watcher
keys left right watcher -- space Up Right Return
same turn4 right watcher

# The right player closes the window: the others are told, and end at the right ship's next
# read, once the left has played its turn.
DISPLAY=${display[right]} close_window "${window[right]}" "${pid[right]}" 10 >/dev/null || fail "the right game did not end"
wait "${pid[right]}" || fail "the right game did not end cleanly after the close"
pid[right]=""
keys left -- space comma Return
for name in left watcher; do
  end=$((SECONDS + 20))
  while kill -0 "${pid[$name]}" 2>/dev/null; do
    [ "$SECONDS" -lt "$end" ] || fail "the $name game went on after the right player left"
    sleep 0.1
  done
  wait "${pid[$name]}" || fail "the $name game did not end cleanly after the right player left"
  pid[$name]=""
  grep -q 'the right player has left the game' "$work/$name.err" ||
    fail "the $name game did not say the right player left"
done
echo "online $case_name: passed"

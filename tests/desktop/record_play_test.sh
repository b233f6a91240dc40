#!/usr/bin/env bash
# A recording brought back by velixor-replay on the virtual clock must end on the window's last
# picture, pixel for pixel. Two cases, each on its own display:
#   record  a game typed into the window and recorded, then replayed;
#   play    the pinned recording record_play.keys played back in the window with --play, and
#           replayed.
#
#   record_play_test.sh CASE GAME REPLAY
#
# Exits 77 (skipped) when the desktop tools are not installed: scripts/install-deps desktop.
# The recording, the pictures and the logs stay in ./desktop-record_play_CASE for a look after a
# failure.
set -euo pipefail

if [ $# -ne 3 ]; then
  sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
fi
case_name=$1
game=$2
replay=$3
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=scripts/lib/xvfb.sh
source "$here/../../scripts/lib/xvfb.sh"

desktop_case "record_play_$case_name"

# run NAME ARGS...: the game in the background, logs as NAME.out and NAME.err; $window once
# its window shows.
window=""
run() {
  local name=$1
  shift
  "$game" "$@" >"$work/$name.out" 2>"$work/$name.err" &
  app_pid=$!
  window=$(game_window 60) || true
  [ -n "$window" ] || fail "no window appeared for $name"
}

# still NAME: waits until the game has stood still for a while, so it is reading the keyboard
# and finding nothing; the picture is NAME.png.
still() {
  wait_for_still_screen "$work" "$1" 60 || fail "the screen never stood still ($1)"
  sleep 0.7
  screenshot "$work/$1.again.png"
  [ "$(pixels_differing "$work/$1.png" "$work/$1.again.png")" = 0 ] || still "$1"
}

# keys KEY...: typed one by one, as a player would.
keys() {
  xdotool key --window "$window" --delay 120 "$@"
}

# last_picture NAME: the window's picture now, as NAME.png (whole window) and NAME.game.png.
last_picture() {
  still "$1"
  import -window "$window" "$work/$1.window.png"
  game_picture "$work/$1.window.png" "$work/$1.game.png"
}

# same_as_replay NAME: the game's picture NAME.game.png is the replay's, pixel for pixel.
same_as_replay() {
  local differing
  differing=$(pixels_differing "$work/$1.game.png" "$work/replay.png")
  echo "record_play: $1 differs from the replay by $differing pixels"
  [ "$differing" = 0 ] || fail "$1: $differing pixels differ from the replay"
}

close_game() {
  close_window "$window" "$app_pid" 10 >/dev/null || fail "the game did not end after the close"
  wait "$app_pid" || fail "the game did not end cleanly after the close"
  app_pid=""
}

# replay_of KEYS: the recording on the virtual clock, its last picture as replay.png.
replay_of() {
  "$replay" --keys "$1" --png "$work/replay.png" --state "$work/replay.json" \
    >"$work/replay.out" 2>"$work/replay.err" || fail "velixor-replay failed"
}

case "$case_name" in
  record)
    # A game typed as two players would: names, moves, turns, a shield, the restart question
    # answered N, shots, the space bar (for a space attack or a hit, when one comes).
    run record --window --record "$work/game.keys"
    sleep 1 # the title's star field moves until a key
    keys space
    still names
    xdotool type --window "$window" --delay 120 "ANA"
    keys Return
    xdotool type --window "$window" --delay 120 "BETO"
    keys Return
    still battle
    keys period period Up Up Left Left Left e r
    still question
    keys n Return
    still after_shot1
    keys space comma Down Right Right Return
    still after_shot2
    keys space period Down Down Left Return
    still after_shot3
    keys space Up Right e
    last_picture recorded
    close_game
    grep -q '^recording:1 ' "$work/game.keys" || fail "the file does not start as a recording"
    echo "record_play: $(grep -c '^at:' "$work/game.keys") lines recorded"
    replay_of "$work/game.keys"
    same_as_replay recorded
    ;;
  play)
    # The recording played back in the window, to its end; the keyboard is the player's again.
    keys_file="$here/record_play.keys"
    replay_of "$keys_file"
    run play --window --play "$keys_file"
    limit=$(awk -F'[: ]' '/^at:/ { t = $2 } END { printf "%d", t + 120 }' "$keys_file")
    wait_for_line "$work/play.err" 'played to its end' "$limit" "$app_pid" ||
      fail "the playback never reached its end"
    last_picture played
    close_game
    same_as_replay played
    ;;
  *)
    echo "unknown case: $case_name" >&2
    exit 2
    ;;
esac
echo "record_play $case_name: passed"

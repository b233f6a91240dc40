# shellcheck shell=bash
# Running the game on a virtual X display: shared by scripts/desktop-check and the desktop tests.
# Source it. xvfb_start sets XVFB_PID and exports DISPLAY; the caller stops it with xvfb_stop.

VX_LIB_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# The first tool of a desktop run that is not installed; nothing when all are there.
desktop_tool_missing() {
  local tool
  for tool in Xvfb xdotool import compare python3; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "$tool"
      return
    fi
  done
}

# xvfb_start WORK_DIR [SCREEN]: a display of its own (Xvfb picks a free number and writes it
# once it takes connections).
xvfb_start() {
  local work=$1 screen=${2:-1280x1024x24}
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  XVFB_PID=$!
  local _
  for _ in $(seq 300); do
    [ -s "$work/display" ] && break
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -s "$work/display" ]; then
    echo "Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    return 1
  fi
  DISPLAY=":$(head -n1 "$work/display")"
  export DISPLAY
}

xvfb_stop() {
  if [ -n "${XVFB_PID:-}" ] && kill -0 "$XVFB_PID" 2>/dev/null; then
    kill "$XVFB_PID"
    wait "$XVFB_PID" 2>/dev/null || true
  fi
  XVFB_PID=""
}

# game_window [TIMEOUT_SECONDS]: the id of the game's visible window, once it shows.
game_window() {
  timeout "${1:-30}" xdotool search --sync --onlyvisible --name '^VELIXOR$' 2>/dev/null | head -n1
}

# close_window WINDOW [PID [TIMEOUT_SECONDS]]: what a window manager's close button sends; with
# PID, waits for that process to end and prints "ended after MS ms".
close_window() {
  python3 "$VX_LIB_DIR/close_window.py" "$@"
}

# screenshot FILE: the whole virtual screen.
screenshot() {
  import -window root "$1"
}

# pixels_differing A B: how many pixels of two pictures differ.
pixels_differing() {
  compare -metric AE "$1" "$2" null: 2>&1 | awk '{ print $1; exit }'
}

# game_picture SHOT OUT: the game's 640 x 480 picture cut out of a screenshot of its window and
# scaled back down by its whole scale, as the window shows it letterboxed.
game_picture() {
  local shot=$1 out=$2 width height scale
  read -r width height < <(identify -format '%w %h\n' "$shot")
  scale=$((width / 640 < height / 480 ? width / 640 : height / 480))
  [ "$scale" -ge 1 ] || fail "a window of $width x $height is smaller than the game"
  convert "$shot" -crop "$((640 * scale))x$((480 * scale))+$(((width - 640 * scale) / 2))+$(((height - 480 * scale) / 2))" \
    +repage -sample 640x480 "$out"
}

# wait_for_still_screen WORK_DIR NAME [TIMEOUT_SECONDS]: screenshots until two in a row are the
# same; the picture is then WORK_DIR/NAME.png. Fails when the screen is still moving at the end.
wait_for_still_screen() {
  local work=$1 name=$2 limit=${3:-30}
  local end=$((SECONDS + limit))
  screenshot "$work/$name.png"
  while [ "$SECONDS" -lt "$end" ]; do
    sleep 0.3
    screenshot "$work/$name.next.png"
    if [ "$(pixels_differing "$work/$name.png" "$work/$name.next.png")" = 0 ]; then
      rm -f "$work/$name.next.png"
      return 0
    fi
    mv "$work/$name.next.png" "$work/$name.png"
  done
  return 1
}

# wait_for_change WORK_DIR NAME REFERENCE [TIMEOUT_SECONDS]: waits until the screen stands still
# in a picture other than REFERENCE, kept as WORK_DIR/NAME.png.
wait_for_change() {
  local work=$1 name=$2 reference=$3 limit=${4:-30}
  local end=$((SECONDS + limit))
  while [ "$SECONDS" -lt "$end" ]; do
    if wait_for_still_screen "$work" "$name" $((end - SECONDS + 1)) &&
      [ "$(pixels_differing "$reference" "$work/$name.png")" != 0 ]; then
      return 0
    fi
    sleep 0.2
  done
  return 1
}

# wait_for_line FILE PATTERN [TIMEOUT_SECONDS] [PID]: until a line of FILE matches the extended
# regular expression; fails early when PID has ended.
wait_for_line() {
  local file=$1 pattern=$2 limit=${3:-30} pid=${4:-}
  local end=$((SECONDS + limit))
  while [ "$SECONDS" -lt "$end" ]; do
    grep -Eq -- "$pattern" "$file" 2>/dev/null && return 0
    if [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null; then
      grep -Eq -- "$pattern" "$file" 2>/dev/null
      return
    fi
    sleep 0.05
  done
  return 1
}

# desktop_case NAME: the start every desktop test case shares. Skips the case (exit 77) where a
# tool is missing; makes an empty work directory, $work = ./desktop-NAME, for its pictures and
# logs; on exit ends the program in $app_pid and the display; starts the display with SDL's real
# x11 driver, whatever the surroundings ask for (the sanitizer preset asks for dummy), and dummy
# audio. LeakSanitizer would report the X11 libraries' own allocations; the unit tests on SDL's
# dummy driver look for the game's leaks. After it, `fail MESSAGE` shows the case's logs and
# exits 1.
desktop_case() {
  VX_CASE=$1
  local missing
  missing=$(desktop_tool_missing)
  if [ -n "$missing" ]; then
    echo "skipped: $missing is not installed (scripts/install-deps desktop)"
    exit 77
  fi
  work="$PWD/desktop-$VX_CASE"
  rm -rf "$work"
  mkdir -p "$work"
  # The game's settings file of its own, never the user's.
  export XDG_CONFIG_HOME="$work/config"
  app_pid=""
  trap desktop_case_cleanup EXIT
  xvfb_start "$work" || fail "no virtual display"
  export SDL_VIDEODRIVER=x11
  export SDL_AUDIODRIVER=dummy
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
}

desktop_case_cleanup() {
  if [ -n "${app_pid:-}" ] && kill -0 "$app_pid" 2>/dev/null; then kill "$app_pid"; fi
  xvfb_stop
}

fail() {
  echo "FAIL $VX_CASE: $*" >&2
  local log
  for log in "$work"/*.out "$work"/*.err; do
    if [ -s "$log" ]; then
      echo "--- $(basename "$log")" >&2
      tail -n 20 "$log" >&2
    fi
  done
  exit 1
}

#!/usr/bin/env bash
# One desktop case: the game (or the probe, for states deep inside a battle) on its own virtual
# X display with SDL's real x11 video driver, driven as a player and a window manager would.
#
#   desktop_test.sh CASE GAME PROBE
#
# Exits 77 (skipped) when the desktop tools are not installed: scripts/install-deps desktop.
# Screenshots and logs stay in ./desktop-CASE for a look after a failure.
set -euo pipefail

if [ $# -ne 3 ]; then
  sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
fi
case_name=$1
game=$2
probe=$3
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=scripts/lib/xvfb.sh
source "$here/../../scripts/lib/xvfb.sh"

# Closing the window must end the program within this long. Sanitizer builds, slower at
# everything including their own exit, are given more: there the close is checked for being clean.
limit_ms=${VELIXOR_CLOSE_LIMIT_MS:-200}

desktop_case "$case_name"

# start PROGRAM ARGS...: in the background, its window's id in $window once it shows.
window=""
start() {
  "$@" >"$work/app.out" 2>"$work/app.err" &
  app_pid=$!
  window=$(game_window 60) || true
  [ -n "$window" ] || fail "no window appeared"
}

# The window closed now: the program must end within the limit, with exit 0.
close_and_expect_clean_end() {
  local ended rc ms
  ended=$(close_window "$window" "$app_pid" 10) || fail "the program did not end after the close"
  wait "$app_pid" && rc=0 || rc=$?
  app_pid=""
  ms=$(awk '{ print $3 }' <<<"$ended")
  echo "$case_name: closed, $ended, exit $rc"
  [ "$rc" -eq 0 ] || fail "exit $rc after the close"
  awk -v ms="$ms" -v limit="$limit_ms" 'BEGIN { exit !(ms <= limit) }' ||
    fail "$ended: more than $limit_ms ms"
}

# The title's star field moves: two pictures in a row differ.
wait_for_title() {
  local end=$((SECONDS + 60))
  screenshot "$work/title.png"
  while [ "$SECONDS" -lt "$end" ]; do
    sleep 0.2
    screenshot "$work/title.next.png"
    [ "$(pixels_differing "$work/title.png" "$work/title.next.png")" != 0 ] && return 0
  done
  fail "the title never moved"
}

# The game from its start to the name entry, the cursor waiting after the first ALFERES.
to_name_entry() {
  start "$game" "$@"
  wait_for_title
  xdotool key --window "$window" space
  wait_for_change "$work" names "$work/title.png" 60 || fail "no still name entry"
}

# The game from its start to the first battle, the two names typed: FIRST and SECOND.
to_battle() {
  to_name_entry
  xdotool type --window "$window" --delay 30 "$1"
  xdotool key --window "$window" Return
  xdotool type --window "$window" --delay 30 "$2"
  xdotool key --window "$window" Return
  wait_for_change "$work" battle "$work/names.png" 60 || fail "no battle came"
}

# The probe brought to its MODE: "ready MODE" on its output, then a moment inside the operation.
start_probe() {
  start "$probe" "$@"
  wait_for_line "$work/app.out" "^ready $1\$" 60 "$app_pid" || fail "the probe never got ready"
}

case "$case_name" in
  close_during_title)
    start "$game"
    wait_for_title
    close_and_expect_clean_end
    ;;
  close_during_name_entry)
    to_name_entry
    xdotool type --window "$window" --delay 30 "AN"
    wait_for_change "$work" typed "$work/names.png" 30 || fail "the typing did not show"
    close_and_expect_clean_end
    ;;
  close_during_key_loop)
    to_battle ANA BETO
    close_and_expect_clean_end
    ;;
  close_during_shot | close_during_tone_wait | close_during_report)
    mode=${case_name#close_during_}
    mode=${mode%_wait}
    start_probe "$mode"
    # Each of these lasts over a second: the close arrives well inside it.
    sleep 0.3
    close_and_expect_clean_end
    grep -qx "closed during $mode" "$work/app.out" || fail "not closed during $mode"
    ;;
  silent_without_audio_driver | silent_with_alsa_without_card | silent_without_pulse_server)
    case "$case_name" in
      silent_without_audio_driver) export SDL_AUDIODRIVER=no-such-driver ;;
      silent_with_alsa_without_card) export SDL_AUDIODRIVER=alsa AUDIODEV=hw:99,0 ;;
      silent_without_pulse_server)
        export SDL_AUDIODRIVER=pulseaudio PULSE_SERVER="unix:$work/no-server"
        ;;
    esac
    rc=0
    timeout 120 "$probe" pace >"$work/app.out" 2>"$work/app.err" || rc=$?
    cat "$work/app.out"
    grep -q '^pace: .*, silent$' "$work/app.out" || fail "not silent"
    [ "$rc" -eq 0 ] || fail "the shot did not keep to the length of its tones (exit $rc)"
    # Our one line, and none of SDL's, ALSA's or PulseAudio's own.
    [ "$(cat "$work/app.err")" = "velixor: no audio device; playing silent" ] ||
      fail "stderr is not the one line about the missing sound device"
    ;;
  disk_audio_shot)
    # SDL's disk driver writes what the sound card would have played to a file.
    export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"
    rc=0
    timeout 120 "$probe" pace >"$work/app.out" 2>"$work/app.err" || rc=$?
    cat "$work/app.out"
    [ "$rc" -eq 0 ] || fail "the shot did not keep to the length of its tones (exit $rc)"
    grep -q '^pace: .*, playing$' "$work/app.out" || fail "the disk driver did not play"
    hz=$(sed -n 's/^pace: [0-9]* tones at \([0-9]*\) Hz.*/\1/p' "$work/app.out")
    clock=$(sed -n 's/^clock: \([0-9.]*\) s.*/\1/p' "$work/app.out")
    late=$(sed -n 's/^late: \([0-9]*\) tones.*/\1/p' "$work/app.out")
    [ -n "$hz" ] && [ "$hz" -gt 0 ] || fail "the shot had no single pitch"
    python3 "$here/../../scripts/lib/tone_gaps.py" "$work/audio.raw" 48000 "$hz" "$clock" "$late" ||
      fail "the recorded shot has a gap or a wrong pitch"
    ;;
  resized_window)
    # Windowed from the start, at the scale asked for; then made larger and smaller by hand.
    start "$game" --window --scale 1
    wait_for_title
    xdotool key --window "$window" space
    wait_for_change "$work" names "$work/title.png" 60 || fail "no still name entry"
    hints=$(xprop -id "$window" WM_NORMAL_HINTS)
    grep -q 'minimum size: 640 by 480' <<<"$hints" || fail "no minimum size of 640 x 480: $hints"
    if grep -q 'maximum size' <<<"$hints"; then fail "the window has a maximum size: $hints"; fi
    import -window "$window" "$work/scale1.png"
    # Each size: the picture at the largest whole scale that fits, centred on black.
    # At the display's corner, so that the whole window is on the screen to be photographed.
    xdotool windowmove --sync "$window" 0 0
    for size in 1280x1000 1000x700 640x480; do
      xdotool windowsize --sync "$window" "${size%x*}" "${size#*x}" || fail "cannot resize to $size"
      # The picture follows at the game's next frame; a slow machine is given a while.
      end=$((SECONDS + 20))
      until import -window "$window" "$work/at$size.png" &&
        python3 "$here/picture_in_window.py" "$work/scale1.png" "$work/at$size.png"; do
        [ "$SECONDS" -lt "$end" ] ||
          fail "at $size the picture is not the screen at its largest whole scale, centred on black"
        sleep 0.3
      done
    done
    close_and_expect_clean_end
    ;;
  alt_enter_twice)
    # At scale 1: without a window manager this display takes a window of scale 2, which shows
    # the very picture of full screen.
    to_name_entry --scale 1
    xdotool type --window "$window" --delay 30 "ANA"
    wait_for_change "$work" before "$work/names.png" 30 || fail "the typing did not show"
    xdotool key --window "$window" alt+Return
    wait_for_change "$work" windowed "$work/before.png" 30 || fail "Alt+Enter changed nothing"
    xdotool key --window "$window" alt+Return
    end=$((SECONDS + 30))
    differing=""
    while [ "$SECONDS" -lt "$end" ]; do
      wait_for_still_screen "$work" after 30 || fail "the screen never stood still"
      differing=$(pixels_differing "$work/before.png" "$work/after.png")
      [ "$differing" = 0 ] && break
      sleep 0.2
    done
    echo "$case_name: windowed picture differs by $(pixels_differing "$work/before.png" \
      "$work/windowed.png") pixels, back in full screen by $differing"
    [ "$differing" = 0 ] || fail "after Alt+Enter twice $differing pixels differ"
    close_and_expect_clean_end
    ;;
  window_without_window_manager)
    # Nothing frames the window here, so the 1280 x 1024 display takes a window of scale 2.
    start "$game" --window
    wait_for_title
    geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/^ *Geometry: //p')
    echo "$case_name: window $geometry"
    [ "$geometry" = 1280x960 ] || fail "a window of $geometry, not 1280x960"
    close_and_expect_clean_end
    ;;
  key_flood)
    start_probe flood "$work/go"
    screenshot "$work/before.png"
    # 1000 letters, a to z over and over, typed as fast as the display server takes them.
    flood=$(awk 'BEGIN { for (i = 0; i < 1000; ++i) printf "%c", 97 + i % 26 }')
    xdotool type --window "$window" --delay 0 "$flood"
    touch "$work/go"
    wait_for_line "$work/app.out" '^flood: state' 60 "$app_pid" || fail "the probe read nothing"
    screenshot "$work/after.png"
    cat "$work/app.out"
    grep -qx 'flood: 1000 typed, kept 15 (abcdefghijklmno), 0 later' "$work/app.out" ||
      fail "not the first 15 of 1000 keys alone"
    grep -qx 'flood: state unchanged, screen unchanged' "$work/app.out" ||
      fail "the flood changed the game"
    differing=$(pixels_differing "$work/before.png" "$work/after.png")
    [ "$differing" = 0 ] || fail "the picture changed by $differing pixels"
    close_and_expect_clean_end
    ;;
  settings_rebind_fire)
    # F fires instead of Enter, which then does nothing in a battle; the names still take F.
    mkdir -p "$XDG_CONFIG_HOME/velixor"
    printf '[keys]\nfire = ["F"]\n' >"$XDG_CONFIG_HOME/velixor/settings.toml"
    to_battle FAB FIA
    xdotool key --window "$window" Return
    sleep 1
    wait_for_still_screen "$work" after_enter 30 || fail "the screen never stood still"
    [ "$(pixels_differing "$work/battle.png" "$work/after_enter.png")" = 0 ] ||
      fail "Enter still acts in the battle"
    xdotool key --window "$window" f
    # The shot's trail crosses the arena while it flies.
    end=$((SECONDS + 10))
    flying=0
    while [ "$SECONDS" -lt "$end" ]; do
      screenshot "$work/flying.png"
      flying=$(pixels_differing "$work/battle.png" "$work/flying.png") || true
      [ "$flying" != 0 ] && break
      sleep 0.1
    done
    [ "$flying" != 0 ] || fail "F did not fire"
    echo "$case_name: the shot flies, $flying pixels changed"
    [ ! -s "$work/app.err" ] || fail "the settings file was not taken as it is"
    close_and_expect_clean_end
    ;;
  settings_broken_line)
    # A line the game cannot use is named with its file and line, the rest is used, and the
    # file is left as it is even after the player changes the window.
    file="$XDG_CONFIG_HOME/velixor/settings.toml"
    mkdir -p "$(dirname "$file")"
    printf '# mine\n[window]\nscale = 99\n[keys]\nfire = ["F"]\n' >"$file"
    cp "$file" "$work/settings.before"
    # At scale 1: a window of the largest scale would fill this display as full screen does.
    to_name_entry --scale 1
    grep -qx "velixor: $file:3: scale must be a whole number from 1 to 8, or \"fit\"" \
      "$work/app.err" || fail "the broken line is not named with its file and line"
    [ "$(wc -l <"$work/app.err")" = 1 ] || fail "more than the one line about the broken line"
    xdotool key --window "$window" alt+Return
    wait_for_change "$work" windowed "$work/names.png" 30 || fail "Alt+Enter changed nothing"
    close_and_expect_clean_end
    cmp -s "$file" "$work/settings.before" || fail "the broken file was changed"
    [ "$(ls -A "$(dirname "$file")")" = settings.toml ] || fail "a file was left beside it"
    ;;
  settings_window_kept)
    # Left in a window after Alt+Enter, the game starts in a window next time.
    window_size() {
      xdotool getwindowgeometry --shell "$window" | sed -n 's/^\(WIDTH\|HEIGHT\)=//p' | paste -sd x
    }
    # The file's own scale of 1: a window of the largest scale would fill this display as full
    # screen does.
    mkdir -p "$XDG_CONFIG_HOME/velixor"
    printf '[window]\nscale = 1\n' >"$XDG_CONFIG_HOME/velixor/settings.toml"
    to_name_entry
    full=$(window_size)
    xdotool key --window "$window" alt+Return
    wait_for_change "$work" windowed "$work/names.png" 30 || fail "Alt+Enter changed nothing"
    windowed=$(window_size)
    [ "$windowed" != "$full" ] || fail "Alt+Enter left the window at $full"
    close_and_expect_clean_end
    grep -qx 'fullscreen = false' "$XDG_CONFIG_HOME/velixor/settings.toml" ||
      fail "the window was not kept: $(cat "$XDG_CONFIG_HOME/velixor/settings.toml")"
    to_name_entry
    again=$(window_size)
    echo "$case_name: full screen $full, then a window of $windowed, next time $again"
    [ "$again" = "$windowed" ] || fail "the next run started at $again, not in the window"
    close_and_expect_clean_end
    ;;
  *)
    echo "desktop_test.sh: unknown case $case_name" >&2
    exit 2
    ;;
esac
echo "$case_name: passed"

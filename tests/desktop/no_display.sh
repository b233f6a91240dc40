#!/usr/bin/env bash
# The game where there is no display to open: one line on stderr that says so and names the
# DISPLAY tried, nothing on stdout, a non-zero exit, and no waiting about.
#
#   no_display.sh GAME
set -euo pipefail

if [ $# -ne 1 ]; then
  sed -n '2,5p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
fi
game=$1
work=$(mktemp -d)
export XDG_CONFIG_HOME="$work/config"  # a settings file of its own, never the user's
trap 'rm -rf "$work"' EXIT
# No X server answers here, and a Wayland compositor would be looked for in this empty folder.
mkdir -m 700 "$work/runtime"
unused_display=":$((5000 + $$ % 1000))"

# name | video driver ("" for SDL's own choice) | DISPLAY ("" for none)
cases=(
  "driver that does not exist|no-such-driver|"
  "x11 without DISPLAY|x11|"
  "x11 with a display nobody serves|x11|$unused_display"
  "no driver named and no display||"
)

failures=0
for entry in "${cases[@]}"; do
  IFS='|' read -r name driver display <<<"$entry"
  env_args=(-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR="$work/runtime"
    SDL_AUDIODRIVER=dummy ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0")
  [ -n "$driver" ] && env_args+=(SDL_VIDEODRIVER="$driver")
  [ -n "$display" ] && env_args+=(DISPLAY="$display")
  rc=0
  env "${env_args[@]}" timeout 30 "$game" >"$work/out" 2>"$work/err" </dev/null || rc=$?
  problems=()
  if [ "$rc" -eq 0 ]; then problems+=("exit 0"); fi
  if [ "$rc" -eq 124 ]; then problems+=("still running after 30 s"); fi
  if [ -s "$work/out" ]; then problems+=("wrote to stdout"); fi
  lines=$(wc -l <"$work/err")
  if [ "$lines" -ne 1 ] || ! grep -Eq '^velixor: no display available: .+$' "$work/err"; then
    problems+=("stderr is not one line saying there is no display")
  fi
  # The display tried is named, or that there was none to try.
  if [ -n "$display" ] && ! grep -Fq "(DISPLAY='$display')" "$work/err"; then
    problems+=("stderr does not name DISPLAY $display")
  fi
  if [ -z "$display" ] && ! grep -Fq "(DISPLAY is not set)" "$work/err"; then
    problems+=("stderr does not say DISPLAY is not set")
  fi
  if [ ${#problems[@]} -eq 0 ]; then
    echo "ok   $name: exit $rc, $(cat "$work/err")"
  else
    failures=$((failures + 1))
    echo "FAIL $name: exit $rc; $(IFS=';'; echo "${problems[*]}")"
    sed 's/^/     stderr: /' "$work/err"
  fi
done
[ "$failures" -eq 0 ]

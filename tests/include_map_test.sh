#!/usr/bin/env bash
# scripts/include-map on a small checkout of its own: each way an include can go wrong is named,
# and the same tree without them passes.
#   tests/include_map_test.sh INCLUDE_MAP WORK_DIR
set -euo pipefail
map=$1
work=$2
rm -rf "$work"
put() {  # put FILE INCLUDE...: a file that includes each header named
  mkdir -p "$work/$(dirname "$1")"
  local file=$1
  shift
  : >"$work/$file"
  for header in "$@"; do echo "#include \"$header\"" >>"$work/$file"; done
}
# A sound tree: every include goes down or stays in its folder.
put src/host/host.h
put src/host/sdl/sdl_host.h host/host.h
put src/core/game.h host/host.h
put src/script/key_script.h core/game.h
put src/computer/officer.h core/game.h
put src/main.cpp host/sdl/sdl_host.h script/key_script.h
put tools/replay/replay.h script/key_script.h
put tools/replay/main.cpp replay.h
put tests/support/fixture.h replay/replay.h
put tests/core/game_test.cpp support/fixture.h core/game.h helpers.h
put tests/core/helpers.h
put bench/game_bench.cpp replay/replay.h
"$map" "$work" >/dev/null

# Each of these breaks one rule.
put src/core/up.cpp script/key_script.h
put src/script/sideways.cpp computer/officer.h
put src/host/sdl/other_host.cpp host/web/web_host.h
put src/host/web/web_host.h
put src/core/uses_tests.cpp support/fixture.h
put src/core/main.cpp script/key_script.h
put src/stray.cpp
put tools/icon/icon.cpp replay/replay.h
put tests/support/up.h core/helpers.h
put tests/shell/other_tests.cpp core/helpers.h
put fuzz/fuzz_game.cpp support/fixture.h
set +e
err=$("$map" "$work" 2>&1 >/dev/null)
status=$?
set -e
[ "$status" = 1 ] || { echo "include-map exited $status on a tree with wrong-way includes"; exit 1; }
for expected in \
  "src/core/up.cpp: includes script/key_script.h: src/script sits above src/core" \
  "src/script/sideways.cpp: includes computer/officer.h: src/computer and src/script sit on the same layer" \
  "src/host/sdl/other_host.cpp: includes host/web/web_host.h: src/host/web and src/host/sdl sit on the same layer" \
  "src/core/uses_tests.cpp: includes support/fixture.h: nothing in src/ includes tests/" \
  "src/core/main.cpp: includes script/key_script.h: src/script sits above src/core" \
  "src/stray.cpp: at src/'s top" \
  "tools/icon/icon.cpp: includes replay/replay.h: a tool includes src/ and its own folder only" \
  "tests/support/up.h: includes core/helpers.h: the shared fixtures include src/ and tools/ only" \
  "tests/shell/other_tests.cpp: includes core/helpers.h: tests/core is another folder of tests/" \
  "fuzz/fuzz_game.cpp: includes support/fixture.h: tests/support is another folder of tests/" \
  "folder cycle: src/script -> src/core -> src/script"; do
  case "$err" in
    *"include-map: $expected"*) ;;
    *) echo "include-map did not say: $expected"; echo "$err"; exit 1 ;;
  esac
done
rm -rf "$work"
echo "include-map: every wrong way named, the sound tree passes"

#!/usr/bin/env bash
# The desktop's build and the browser's compute alike: the soak's seeded key streams played by
# velixor-digest natively and under Node, their digests compared after every turn's start. Fails
# naming the seed and the first turn that differs.
#   tests/agreement/agreement_test.sh NATIVE_BUILD WEB_BUILD [FIRST_SEED SEEDS [READS]]
# NATIVE_BUILD and WEB_BUILD are the two builds' directories (scripts/web's build-web/native and
# build-web/wasm); the native tool is built here, the browser's comes with the page.
set -euo pipefail
cmake --build "$1" --target velixor-digest >/dev/null
native="$(realpath "$1/tools/digest/velixor-digest")"
web="$(realpath "$2/tools/digest/velixor-digest.js")"
first="${3:-1}"
seeds="${4:-64}"
reads="${5:-10000}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export native web reads work
compare_seed() {
  "$native" --seed "$1" --reads "$reads" >"$work/$1.native"
  node "$web" --seed "$1" --reads "$reads" >"$work/$1.web"
  if ! cmp -s "$work/$1.native" "$work/$1.web"; then
    # The first line that differs names the run, the turn and the read count; where one output
    # stops short, it is the line after its last, which shows as empty.
    line=$(paste -d '\n' "$work/$1.native" "$work/$1.web" |
      awk 'NR % 2 { a = $0; next } $0 != a { print NR / 2; exit }')
    echo "agreement: seed $1 differs first at line $line:" \
      "native \"$(sed -n "${line}p" "$work/$1.native")\"," \
      "under Node \"$(sed -n "${line}p" "$work/$1.web")\""
    return 1
  fi
}
export -f compare_seed
start=$SECONDS
status=0
seq "$first" $((first + seeds - 1)) | xargs -P "$(nproc)" -I{} bash -c 'compare_seed {}' || status=1
turns=$(cat "$work"/*.native 2>/dev/null | grep -c ' turn ' || true)
echo "agreement: $seeds seeds from $first, $reads reads each, $turns turn digests;" \
  "$((SECONDS - start)) s"
exit "$status"

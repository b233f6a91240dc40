#!/usr/bin/env bash
# The desktop's build and the browser's compute alike: the soak's seeded key streams played by
# velixor-digest natively and under Node, their digests compared after every turn's start. Fails
# naming the seed and the first turn that differs.
#   tests/agreement/agreement_test.sh NATIVE_DIGEST NODE_DIGEST_JS [FIRST_SEED SEEDS [READS]]
set -euo pipefail
native="$1"
web="$2"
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
    first_line=$(diff "$work/$1.native" "$work/$1.web" | grep -m1 '^<' | cut -c3-)
    echo "agreement: seed $1 differs first at: ${first_line:-the end of the run under Node}"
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

#!/usr/bin/env bash
# The README's pictures are what the code draws: a fresh run of scripts/screenshots gives the
# committed files byte for byte. After a change that is meant to alter them, run
# scripts/screenshots and commit the new pictures.
#   screenshots_test.sh SOURCE_DIR REPLAY WORK_DIR
set -euo pipefail
src=$1 replay=$2 work=$3
rm -rf "$work"
"$src/scripts/screenshots" --replay "$replay" --out "$work" >/dev/null
status=0
for picture in title battle report; do
  if ! cmp -s "$work/$picture.png" "$src/docs/screenshots/$picture.png"; then
    echo "FAIL: docs/screenshots/$picture.png differs from a fresh run ($work/$picture.png);"
    echo "      if the change is meant, run scripts/screenshots and commit the pictures"
    status=1
  fi
done
[ "$status" = 0 ] && echo "PASS: the three pictures are what the code draws"
exit "$status"

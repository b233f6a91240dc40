#!/usr/bin/env bash
# The programs as built carry the hardening Debian builds with, read from their ELF files:
# relocations resolved at start-up and then read-only (BIND_NOW, GNU_RELRO), a stack guard, and,
# with --fortified, the checked forms (__*_chk) of the C library's buffer functions wherever the
# program calls any of those functions at all.
#   hardening_test.sh [--fortified] PROGRAM...
set -euo pipefail
fortified=0
if [ "${1:-}" = --fortified ]; then fortified=1; shift; fi
command -v readelf >/dev/null || { echo "SKIP: readelf is missing"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }

# The functions the C library has a checked form of: memcpy for __memcpy_chk, and so on.
libc=$(ldd "$1" | awk '$1 ~ /^libc\.so/ { print $3 }')
[ -f "$libc" ] || fail "no C library found for $1"
checkable=$(readelf --dyn-syms --wide "$libc" | awk '{ print $8 }' | sed -n 's/^__\(.*\)_chk@.*/\1/p' |
  sort -u)

for program in "$@"; do
  name=$(basename "$program")
  dynamic=$(readelf --dynamic --wide "$program")
  grep -Eq '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' <<<"$dynamic" || fail "$name: no BIND_NOW"
  readelf --program-headers --wide "$program" | grep -q GNU_RELRO || fail "$name: no GNU_RELRO"

  imported=$(readelf --dyn-syms --wide "$program" | awk '$7 == "UND" { sub(/@.*/, "", $8); print $8 }' |
    sort -u)
  grep -qx __stack_chk_fail <<<"$imported" || fail "$name: no stack guard (__stack_chk_fail)"
  checked=$(grep -E '^__.*_chk$' <<<"$imported" | grep -vx __stack_chk_fail || true)
  unchecked=$(comm -12 <(echo "$checkable") <(echo "$imported"))
  if [ "$fortified" = 1 ] && [ -n "$unchecked" ] && [ -z "$checked" ]; then
    fail "$name calls $(echo $unchecked) but none of their checked forms"
  fi
  echo "$name: BIND_NOW, GNU_RELRO, stack guard; checked:" $checked
done
echo "PASS"

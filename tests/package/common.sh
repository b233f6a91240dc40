# shellcheck shell=bash
# What the package tests share; sourced by them. They change nothing on the machine.

fail() { echo "FAIL: $*"; exit 1; }

# need_tools TOOL...: skips (77) where one is missing, unless VELIXOR_WITH_PACKAGE_TESTS=1 (CI),
# where that is a failure (scripts/install-deps package installs them).
need_tools() {
  local t
  for t in "$@"; do
    if ! command -v "$t" >/dev/null; then
      if [ "${VELIXOR_WITH_PACKAGE_TESTS:-0}" = 1 ]; then
        echo "FAIL: $t is missing (scripts/install-deps package)"; exit 1
      fi
      echo "SKIP: $t is missing (scripts/install-deps package)"; exit 77
    fi
  done
}

# lintian_clean DEB: no errors and no warnings.
lintian_clean() {
  local status=0 out
  out=$(lintian --fail-on error,warning --tag-display-limit 0 "$1" 2>&1) || status=$?
  grep -v '^running with root' <<<"$out" || true
  [ "$status" = 0 ] || fail "lintian found errors or warnings in $(basename "$1")"
}

# apt_would_install DEB PACKAGE WORK: apt's dependency resolution against the machine's packages
# as dpkg records them, less any PACKAGE already installed (as the README's own steps leave it),
# so that apt answers as it would on a machine without it; a simulation installs nothing.
apt_would_install() {
  local deb=$1 package=$2 status=$3/dpkg-status out
  awk -v RS= -v ORS='\n\n' -v p="$package" '!($1 == "Package:" && $2 == p)' /var/lib/dpkg/status \
    >"$status"
  out=$(apt-get install --simulate -o Dir::State::status="$status" "$deb" 2>&1) ||
    fail "apt-get install --simulate: $out"
  grep "^Inst $package " <<<"$out" || fail "apt would not install $package: $out"
}

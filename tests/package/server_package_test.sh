#!/usr/bin/env bash
# The referee server as a system service sees it: its own .deb from the project's cpack run,
# checked by lintian and apt, its unit verified by systemd against the unpacked tree, its
# maintainer scripts run against stand-in helpers, and the server started by hand from the
# unpacked tree with the options of its defaults file, as the unit starts it. It changes nothing
# on the machine; the server listens on loopback only and is stopped before the end.
#   server_package_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1 version=$2
# shellcheck source=tests/package/common.sh
source "$(dirname "$0")/common.sh"
need_tools lintian man dpkg-deb dpkg-shlibdeps apt-get cpack systemd-analyze curl

work=$(mktemp -d "${TMPDIR:-/tmp}/velixor-server-package.XXXXXX")
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

echo "== cpack -G DEB"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" >/dev/null
debs=("$work"/pkg/velixor-server_"$version"_*.deb)
deb=${debs[0]}
[ -f "$deb" ] || fail "cpack made no velixor-server_${version}_*.deb"
[ -f "$(echo "$work"/pkg/velixor_"$version"_*.deb)" ] || fail "the game's package is gone"
dpkg-deb -I "$deb"
contents=$(dpkg-deb -c "$deb")
echo "$contents"
unit=lib/systemd/system/velixor-server.service
for f in usr/games/velixor-server usr/share/man/man6/velixor-server.6.gz "$unit" \
         etc/default/velixor-server usr/share/doc/velixor-server/copyright \
         usr/share/doc/velixor-server/changelog.gz usr/share/doc/velixor-server/online.md; do
  grep -q " \./$f\$" <<<"$contents" || fail "the package lacks /$f"
done
[ "$(dpkg-deb -f "$deb" Package)" = velixor-server ] || fail "the package's name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version"
# An administrator's options survive upgrades.
[ "$(dpkg-deb -I "$deb" conffiles)" = /etc/default/velixor-server ] || fail "the conffiles"
lintian_clean "$deb"

root=$work/root
dpkg-deb -x "$deb" "$root"
page_warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
  man --warnings -E UTF-8 -l -Tutf8 -Z "$root/usr/share/man/man6/velixor-server.6.gz" 2>&1 >/dev/null)
[ -z "$page_warnings" ] || fail "man -l velixor-server.6: $page_warnings"

echo "== systemd-analyze verify"
# The unit needs the targets it is ordered after and installed into: the machine's own units
# beside it, as on a system that installs the package. Any line verify prints (an unknown key, a
# program that is not there, a manual page it cannot open) is a finding.
cp -rn /lib/systemd/system/. "$root/lib/systemd/system/"
verify_status=0
verify_out=$(MANPATH="$root/usr/share/man" systemd-analyze verify --root="$root" "$unit" 2>&1) ||
  verify_status=$?
if [ "$verify_status" != 0 ] || [ -n "$verify_out" ]; then
  fail "systemd-analyze verify: $verify_out"
fi
# shellcheck disable=SC2016  # systemd expands it
grep -qx 'ExecStart=/usr/games/velixor-server $VELIXOR_SERVER_ARGS' "$root/$unit" ||
  fail "the unit does not start the packaged program with the defaults file's options"

echo "== the maintainer scripts"
# Stand-ins for Debian's systemd helpers that write down how they were called. Where systemd
# runs the scripts also start and stop the unit; these machines do not run it.
mkdir "$work/helpers" "$work/control"
dpkg-deb -e "$deb" "$work/control"
for helper in deb-systemd-helper deb-systemd-invoke systemctl; do
  printf '#!/bin/sh\necho "%s $*" >>"%s"\n' "$helper" "$work/helpers.log" >"$work/helpers/$helper"
  chmod +x "$work/helpers/$helper"
done
# script ARGS | the call it must make
while IFS='|' read -r script args expected; do
  : >"$work/helpers.log"
  # shellcheck disable=SC2086  # ARGS are the script's words
  PATH="$work/helpers:$PATH" "$work/control/$script" $args ||
    fail "$script $args failed"
  grep -qx "$expected" "$work/helpers.log" ||
    fail "$script $args did not call '$expected': $(cat "$work/helpers.log")"
done <<'EOF'
postinst|configure|deb-systemd-helper enable velixor-server.service
postrm|remove|deb-systemd-helper mask velixor-server.service
postrm|purge|deb-systemd-helper purge velixor-server.service
EOF

echo "== the server from the unpacked package"
# The options as the unit reads them, the port left to the system so that runs side by side do
# not meet; the address stays the defaults file's.
# shellcheck source=/dev/null
args=$(. "$root/etc/default/velixor-server" && echo "$VELIXOR_SERVER_ARGS")
[ -n "$args" ] || fail "the defaults file sets no VELIXOR_SERVER_ARGS"
extra=(--port 0)
# The metrics on a port of their own, so that runs beside each other do not meet.
extra+=(--metrics-bind 127.0.0.1:0)
# shellcheck disable=SC2086  # the options are words, as systemd splits $VELIXOR_SERVER_ARGS
(cd / && exec env -i PATH=/usr/bin:/bin "$root/usr/games/velixor-server" $args "${extra[@]}") \
  >"$work/server.out" 2>"$work/server.err" &
server_pid=$!
for _ in $(seq 100); do
  grep -q '^velixor-server: listening on ' "$work/server.out" 2>/dev/null && break
  sleep 0.05
done
url=$(sed -n 's/^velixor-server: listening on //p' "$work/server.out")
[ -n "$url" ] || fail "the server never said where it listens: $(cat "$work/server.err")"
echo "$url"
case "$url" in
  ws://127.0.0.1:*) ;;
  *) fail "the defaults file lets the server listen beyond this machine: $url" ;;
esac
game=http://${url#ws://}
get() { curl --silent --show-error --fail --max-time 5 "$@"; }
get --output /dev/null "$game/" || fail "the server does not answer at $game/"

# The metrics' own address, which the server names after the game's.
for _ in $(seq 100); do
  grep -q '^velixor-server: metrics on http://127\.0\.0\.1:[0-9]' "$work/server.out" && break
  sleep 0.05
done
probe=$(sed -n 's/^velixor-server: metrics on //p' "$work/server.out")
probe=${probe%/metrics}
[ -n "$probe" ] || fail "the server never said where /healthz and /metrics are"
get --output /dev/null "$probe/healthz" || fail "no /healthz at $probe"
get "$probe/metrics" | grep -q '^# TYPE ' || fail "no Prometheus text at $probe/metrics"
! get --output /dev/null "$game/metrics" 2>/dev/null || fail "/metrics answers on the game port"

# The unit gives the server TimeoutStopSec=5 to end after SIGTERM.
kill -TERM "$server_pid"
for _ in $(seq 100); do
  kill -0 "$server_pid" 2>/dev/null || break
  sleep 0.05
done
! kill -0 "$server_pid" 2>/dev/null || fail "the server did not end within 5 s of SIGTERM"
server_status=0
wait "$server_pid" || server_status=$?
server_pid=""
[ "$server_status" = 0 ] || fail "the server ended with $server_status after SIGTERM"

echo "== apt's dependency resolution"
apt_would_install "$deb" velixor-server "$work"
echo "PASS"

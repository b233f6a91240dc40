#!/usr/bin/env bash
# The game as a packager and a desktop see it: installed into a temporary prefix and checked by
# the desktop's own validators, then built as a .deb, checked by lintian and apt, unpacked and run.
# It changes nothing on the machine, and passes whether or not a velixor package is installed.
#   package_test.sh BUILD_DIR VERSION APP_ID
# Skips (77) where the validators are missing, unless VELIXOR_WITH_PACKAGE_TESTS=1 (CI), where
# that is a failure (scripts/install-deps package installs them).
set -euo pipefail
build=$1 version=$2 id=$3

# shellcheck source=tests/package/common.sh
source "$(dirname "$0")/common.sh"
need_tools desktop-file-validate appstreamcli lintian man dpkg-deb dpkg-shlibdeps apt-get file cpack

work=$(mktemp -d "${TMPDIR:-/tmp}/velixor-package.XXXXXX")
export XDG_CONFIG_HOME="$work/config"  # a settings file of its own, never the user's
trap 'rm -rf "$work"' EXIT

echo "== cmake --install into a temporary prefix"
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
expected=(
  bin/velixor
  bin/velixor-replay
  "share/applications/$id.desktop"
  "share/metainfo/$id.metainfo.xml"
  share/man/man6/velixor.6
  share/man/man6/velixor-replay.6
  share/doc/velixor/LICENSE
  share/doc/velixor/copyright
  share/doc/velixor/text-font-OFL-1.1.txt
)
for size in 16 32 48 64 128 256; do
  expected+=("share/icons/hicolor/${size}x${size}/apps/$id.png")
done
for f in "${expected[@]}"; do [ -f "$prefix/$f" ] || fail "the install lacks $f"; done

for size in 16 32 48 64 128 256; do
  kind=$(file -b "$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png")
  case "$kind" in
    "PNG image data, $size x $size, 8-bit/color RGBA"*) ;;
    *) fail "icon ${size}: $kind" ;;
  esac
done

desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop-file-validate"
grep -qx "Icon=$id" "$prefix/share/applications/$id.desktop" || fail "the desktop entry's icon"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" || fail "appstreamcli"

for page in velixor velixor-replay; do
  man_warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
    man --warnings -E UTF-8 -l -Tutf8 -Z "$prefix/share/man/man6/$page.6" 2>&1 >/dev/null)
  [ -z "$man_warnings" ] || fail "man -l $page.6: $man_warnings"
  # The game's texts are in capitals: a small accented letter inside one is a wrong escape
  # (\[,c] for \[,C]).
  small_in_capitals=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$prefix/share/man/man6/$page.6" |
    LC_ALL=C.UTF-8 grep -P '\p{Lu}(?=\p{Ll})[^\x00-\x7f]\p{Lu}' || true)
  [ -z "$small_in_capitals" ] || fail "$page.6 has a small letter in capitals: $small_in_capitals"
done

[ "$("$prefix/bin/velixor" --version)" = "velixor $version" ] || fail "the installed --version"
"$prefix/bin/velixor-replay" --help | grep -q '^usage: velixor-replay ' ||
  fail "the installed velixor-replay --help"

echo "== cpack -G DEB"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" >/dev/null
debs=("$work"/pkg/velixor_*.deb)
deb=${debs[0]}
[ -f "$deb" ] || fail "cpack made no velixor_*.deb"
dpkg-deb -I "$deb"
contents=$(dpkg-deb -c "$deb")
echo "$contents"
for f in usr/games/velixor usr/games/velixor-replay usr/share/man/man6/velixor-replay.6.gz \
         "usr/share/applications/$id.desktop" usr/share/man/man6/velixor.6.gz \
         usr/share/doc/velixor/copyright usr/share/doc/velixor/changelog.gz \
         "usr/share/icons/hicolor/256x256/apps/$id.png" "usr/share/metainfo/$id.metainfo.xml"; do
  grep -q " \./$f\$" <<<"$contents" || fail "the package lacks /$f"
done
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version"
grep -q 'libsdl2-2.0-0' <<<"$(dpkg-deb -f "$deb" Depends)" || fail "Depends lacks SDL2"

# The server has a package of its own.
! grep -q 'velixor-server' <<<"$contents" || fail "the game's package holds the server's files"
lintian_clean "$deb"

echo "== the unpacked package"
dpkg-deb -x "$deb" "$work/unpacked"
for program in velixor velixor-replay; do
  file -b "$work/unpacked/usr/games/$program" | grep -q ', stripped' ||
    fail "the packaged $program is not stripped"
done
[ "$("$work/unpacked/usr/games/velixor" --version)" = "velixor $version" ] ||
  fail "the unpacked --version"
"$work/unpacked/usr/games/velixor-replay" --max-polls 10 >/dev/null ||
  fail "the unpacked velixor-replay"

echo "== apt's dependency resolution"
apt_would_install "$deb" velixor "$work"
echo "PASS"

#!/usr/bin/env bash
# Builds the Debian package, unpacks it into a scratch root and runs the game from there: its
# version, and a short round that must find its data beside the installed binary.
set -euo pipefail
build="$1"
source_dir="$2"
work="$(mktemp -d "${TMPDIR:-/tmp}/safehands-package-XXXXXX")"
trap 'rm -rf "$work"' EXIT
fail() { echo "package test: $*" >&2; exit 1; }

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out") >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb="$(ls "$work"/out/*.deb)"
depends="$(dpkg-deb -f "$deb" Depends)"
# SQLite and stb are linked in from their archives, so they are no dependency of the package.
for lib in libsdl2-2 libsdl2-ttf libbullet libepoxy libcurl4 fonts-dejavu-core; do
  [[ "$depends" == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done

dpkg-deb -x "$deb" "$work/root"
for f in usr/bin/safehands usr/share/safehands/i18n/terms.csv usr/share/applications/safehands.desktop \
         usr/share/metainfo/io.github.safehands.SafeHands.metainfo.xml usr/share/man/man6/safehands.6 \
         usr/share/icons/hicolor/256x256/apps/safehands.png usr/share/icons/hicolor/48x48/apps/safehands.png; do
  [[ -f "$work/root/$f" ]] || fail "the package has no $f"
done
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$work/root/usr/share/metainfo/io.github.safehands.SafeHands.metainfo.xml" >/dev/null ||
    fail "appstreamcli rejects the metainfo"
fi

# Nothing may lead back to the source tree or the build folder.
unset SAFEHANDS_ASSETS
bin="$work/root/usr/bin/safehands"
version="$(cd "$work" && "$bin" --version)"
[[ "$version" == "safehands "* ]] || fail "--version printed '$version'"
(cd "$work" && "$bin" --data-dir "$work/data" simulate --seconds 5 --keeper perfect --seed 1) >"$work/sim.json" ||
  fail "simulate failed"
grep -q '"ended"' "$work/sim.json" || fail "simulate printed no figures"
if grep -q "cannot read" "$work/data/safehands.log"; then
  grep "cannot read" "$work/data/safehands.log" >&2
  fail "the installed game did not find its data"
fi
grep -q "$source_dir/assets\|$build/assets" "$work/data/safehands.log" && fail "data read from the build tree"
echo "package test: $(basename "$deb") unpacked and ran"

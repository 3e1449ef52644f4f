#!/usr/bin/env bash
# Builds the Debian package and checks it as a distribution would: its dependencies, its layout
# (Debian's games layout), lintian, the desktop entry and AppStream validators; then unpacks it
# into a scratch root and runs the game from there: a short headless round, and the window under
# Xvfb in English and in Korean, which must differ (the translations were found in share/games).
set -euo pipefail
build="$1"
source_dir="$2"
lint="${3:-lintian}"  # skip-lintian for a sanitizer build
work="$(mktemp -d "${TMPDIR:-/tmp}/safehands-package-XXXXXX")"
xvfb_pid=""
cleanup() {
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "package test: $*" >&2; exit 1; }
app_id=io.github.safehands.SafeHands

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out") >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb="$(ls "$work"/out/*.deb)"
depends="$(dpkg-deb -f "$deb" Depends)"
# libGL and libEGL are opened at run time (libepoxy, SDL): no linked library names them. SQLite and
# stb are linked in from their archives, so they are no dependency of the package.
for pkg in libsdl2-2 libsdl2-ttf libbullet libepoxy libcurl4 fonts-dejavu-core libgl1 libegl1; do
  [[ "$depends" == *"$pkg"* ]] || fail "Depends lacks $pkg: $depends"
done
recommends="$(dpkg-deb -f "$deb" Recommends)"
for pkg in fonts-wqy-microhei xdg-utils libnotify-bin; do
  [[ "$recommends" == *"$pkg"* ]] || fail "Recommends lacks $pkg: $recommends"
done

if [[ "$lint" == lintian ]]; then
  # No error and no warning; the notes lintian gives as information are not failures.
  lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 ||
    { cat "$work/lintian.log" >&2; fail "lintian finds errors or warnings"; }
  grep -E '^[EW]:' "$work/lintian.log" >&2 && fail "lintian finds errors or warnings"
fi

root="$work/root"
dpkg-deb -x "$deb" "$root"
share="$root/usr/share"
for f in usr/games/safehands usr/libexec/safehands/safehands-play usr/share/games/safehands/i18n/terms.csv \
         usr/share/applications/$app_id.desktop usr/share/metainfo/$app_id.metainfo.xml \
         usr/share/man/man6/safehands.6.gz usr/share/doc/safehands/copyright usr/share/doc/safehands/changelog.gz \
         usr/share/icons/hicolor/scalable/apps/$app_id.svg; do
  [[ -f "$root/$f" ]] || fail "the package has no $f"
done
for size in 16 24 32 48 64 128 256; do
  [[ -f "$share/icons/hicolor/${size}x$size/apps/$app_id.png" ]] || fail "no ${size}px icon"
done
[[ ! -e "$root/usr/bin" ]] || fail "something is in /usr/bin: $(ls "$root/usr/bin")"
# The window binary is started by the command, never by a player: it is off the PATH.
[[ ! -e "$root/usr/games/safehands-play" ]] || fail "safehands-play is on the PATH"
# The FILES section names the folders this package uses.
# Whole outputs are matched, not piped into grep -q: with pipefail, a writer cut off by grep's early
# exit (SIGPIPE) fails the check on a busy machine even though the line was there.
man="$(zcat "$share/man/man6/safehands.6.gz")"
[[ "$man" == *'/usr/share/games/safehands'* ]] || fail "the man page names another data folder"
# Fault hooks are for the tests' own build only.
if grep -q -a -e '--test-abort' -e '--test-hang' "$root/usr/games/safehands" "$root/usr/libexec/safehands/safehands-play"; then
  fail "an installed binary has the tests' fault hooks"
fi

desktop="$share/applications/$app_id.desktop"
metainfo="$share/metainfo/$app_id.metainfo.xml"
# desktop-file-utils before 0.27 (Debian 12 has 0.26) predates the SingleMainWindow key of the
# desktop entry format 1.5 and calls it an unknown key; nothing else may be said.
desktop-file-validate "$desktop" 2>&1 | grep -v 'key "SingleMainWindow" in group "Desktop Entry", but keys extending' \
  >"$work/desktop.log" || true
[[ ! -s "$work/desktop.log" ]] || { cat "$work/desktop.log" >&2; fail "desktop-file-validate rejects the desktop entry"; }
appstreamcli validate --pedantic --no-net "$metainfo" >"$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log" >&2; fail "appstreamcli rejects the metainfo"; }
# One id everywhere: the metainfo, the desktop file's name, its icon and window class, and the
# in-game rating link, so a software centre finds the game it is asked about.
grep -q "<id>$app_id</id>" "$metainfo" || fail "the metainfo's id is not $app_id"
grep -qx "Icon=$app_id" "$desktop" || fail "the desktop entry's icon is not $app_id"
grep -qx "StartupWMClass=$app_id" "$desktop" || fail "the desktop entry's window class is not $app_id"
grep -q "\"appstream://$app_id?" "$share/games/safehands/config/deployment.json" ||
  fail "the rating link does not name $app_id"

# Nothing may lead back to the source tree or the build folder.
unset SAFEHANDS_ASSETS SAFEHANDS_DEPLOYMENT
export XDG_CACHE_HOME="$work/cache" XDG_STATE_HOME="$work/state"
bin="$root/usr/games/safehands"
version="$(cd "$work" && "$bin" --version)"
[[ "$version" == "safehands "* ]] || fail "--version printed '$version'"
(cd "$work" && "$bin" --data-dir "$work/data" simulate --seconds 5 --keeper perfect --seed 1) >"$work/sim.json" ||
  fail "simulate failed"
grep -q '"ended"' "$work/sim.json" || fail "simulate printed no figures"
log="$work/data/safehands.log"
if grep -q "cannot read" "$log"; then
  grep "cannot read" "$log" >&2
  fail "the installed game did not find its data"
fi
grep -q "$source_dir/assets\|$build/assets" "$log" && fail "data read from the build tree"

# The window, from the installed files: the menu in English, then in Korean.
command -v Xvfb >/dev/null || fail "no Xvfb"
# -displayfd: the server picks a free display and says which once it takes clients.
mkfifo "$work/display"
Xvfb -displayfd 4 -screen 0 1280x720x24 -nolisten tcp -noreset 4>"$work/display" 2>/dev/null &
xvfb_pid=$!
read -r -t 30 display <"$work/display" || fail "Xvfb did not start"
export DISPLAY=":$display" SDL_AUDIODRIVER=dummy
for lang in en ko; do
  (cd "$work" && "$bin" --data-dir "$work/window-$lang" --lang "$lang" play --size 1280x720 --quit-after 8 \
    --screenshot "$work/menu-$lang.png") >"$work/play-$lang.log" 2>&1 &
  game=$!
  if [[ $lang == en ]]; then
    # The running window is tied to its launcher (StartupWMClass) and carries the game's icon.
    window="$(timeout 20 xdotool search --sync --classname "$app_id" 2>/dev/null | head -n1)" ||
      fail "no window of class $app_id"
    # The icon is set just after the window appears: give it a moment on a busy machine.
    has_icon() { local props; props="$(xprop -id "$window" _NET_WM_ICON 2>/dev/null)" && [[ "$props" == *'Icon (64 x 64)'* ]]; }
    for _ in $(seq 50); do
      has_icon && break
      sleep 0.2
    done
    has_icon || fail "the window has no icon"
  fi
  wait "$game" || { cat "$work/play-$lang.log" >&2; fail "the installed game did not play in a window ($lang)"; }
  [[ -s "$work/menu-$lang.png" ]] || fail "no screenshot of the window ($lang)"
  # A drawn menu is a picture of many colours, never a small uniform one.
  (( $(stat -c %s "$work/menu-$lang.png") > 50000 )) || fail "the window drew next to nothing ($lang)"
done
cmp -s "$work/menu-en.png" "$work/menu-ko.png" && fail "the Korean menu looks like the English one: no translations"
if [[ -n "${SAFEHANDS_KEEP_SCREENSHOTS:-}" ]]; then cp "$work"/menu-*.png "$SAFEHANDS_KEEP_SCREENSHOTS"/; fi
echo "package test: $(basename "$deb") is lintian clean, validates, and ran from its own root"

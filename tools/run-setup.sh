#!/usr/bin/env bash
# Builds the setup .exe and runs it under Wine as a newcomer would: in a
# throwaway prefix, on $DISPLAY or on a virtual display of its own. A small
# driver (setup_tour.exe, running under Wine beside the setup) walks the
# wizard with the defaults (agreement ticked, Next, Next), saves a screenshot
# of each page, the progress window, the final report and the started
# program, closes the report and ends the program. Prints where everything went.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SYLV_BUILD_ROOT:-$root/build}
. "$root/tools/wine-env.sh"
"$root/tools/install-deps.sh" || { echo "run-setup.sh: tools/install-deps.sh failed" >&2; exit 1; }

sylv_build_for_host "$root" "$build" running run-setup-build sylvsetup setup_tour ||
  { echo "run-setup.sh: build failed"; exit 1; }
win=$SYLV_WIN_BUILD
exe="$win/setup/sylvsetup.exe"
tour="$win/tests/win/setup_tour.exe"

xvfb_pid=""
if [ -z "${DISPLAY:-}" ]; then
  read -r DISPLAY xvfb_pid < <("$root/tools/xvfb.sh") || { echo "run-setup.sh: no virtual display" >&2; exit 1; }
  export DISPLAY
fi
prefix=$(SYLV_WINE_ARCH=$SYLV_ARCH "$root/tools/wine-prefix.sh" fresh "$win/wine" run-setup x11) ||
  { echo "run-setup.sh: no Wine prefix (see above)" >&2; exit 1; }
shots="$build/screenshots/run-setup"
rm -rf "$shots"; mkdir -p "$shots"
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree,mshtml="

cleanup() {
  WINEPREFIX="$prefix" wineserver -k 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  true
}
trap cleanup EXIT

wineserver -p 2>/dev/null
echo "running the setup on display $DISPLAY (log: $build/logs/run-setup.log)"
"$SYLV_WINE" "$tour" "Z:${shots//\//\\}" "Z:${exe//\//\\}" </dev/null 2>"$build/logs/run-setup.err" |
  tee "$build/logs/run-setup.log"
rc=${PIPESTATUS[0]}
installed="$prefix/drive_c/Program Files/Sylv"

echo
if [ "$rc" -eq 0 ]; then
  echo "the run went as expected"
else
  echo "the run did NOT go as expected: setup_tour.exe exited $rc (see above; Wine's messages: $build/logs/run-setup.err)"
  tail -5 "$build/logs/run-setup.err" | sed 's/^/  /'
fi
echo "setup .exe:   $exe"
echo "wine prefix:  $prefix"
echo "screenshots:  $shots ($(ls "$shots" | wc -l) files)"
echo "installed:    $installed ($(find "$installed" -type f 2>/dev/null | wc -l) files, $(du -sh "$installed" 2>/dev/null | cut -f1))"
exit "$rc"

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
"$root/tools/install-deps.sh" || exit 1

mkdir -p "$build/logs"
cmake -S "$root" -B "$build/win" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
  >"$build/logs/win-configure.log" 2>&1 &&
  cmake --build "$build/win" --target sylvsetup setup_tour >"$build/logs/win-build.log" 2>&1 ||
  { tail -40 "$build/logs/win-build.log"; echo "build failed"; exit 1; }
exe="$build/win/setup/sylvsetup.exe"
tour="$build/win/tests/win/setup_tour.exe"

xvfb_pid=""
if [ -z "${DISPLAY:-}" ]; then
  read -r DISPLAY xvfb_pid < <("$root/tools/xvfb.sh") || exit 1
  export DISPLAY
fi
prefix=$("$root/tools/wine-prefix.sh" fresh "$build/win/wine" run-setup x11) || exit 1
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
wine "$tour" "Z:${shots//\//\\}" "Z:${exe//\//\\}" </dev/null 2>/dev/null | tee "$build/logs/run-setup.log"
rc=${PIPESTATUS[0]}
installed="$prefix/drive_c/Program Files/Sylv"

echo
[ "$rc" -eq 0 ] && echo "the run went as expected" || echo "the run did NOT go as expected (see above)"
echo "setup .exe:   $exe"
echo "wine prefix:  $prefix"
echo "screenshots:  $shots ($(ls "$shots" | wc -l) files)"
echo "installed:    $installed ($(find "$installed" -type f 2>/dev/null | wc -l) files, $(du -sh "$installed" 2>/dev/null | cut -f1))"
exit "$rc"

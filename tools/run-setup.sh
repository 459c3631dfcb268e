#!/usr/bin/env bash
# Builds the setup .exe and runs it under Wine in a throwaway prefix, on
# $DISPLAY or on a virtual display of its own, saving screenshots of what
# appears. The run is ended after SYLV_RUN_SECONDS (default 60).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SYLV_BUILD_ROOT:-$root/build}
seconds=${SYLV_RUN_SECONDS:-60}
"$root/tools/install-deps.sh" || exit 1

mkdir -p "$build/logs"
cmake -S "$root" -B "$build/win" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
  >"$build/logs/win-configure.log" 2>&1 &&
  cmake --build "$build/win" --target sylvsetup >"$build/logs/win-build.log" 2>&1 ||
  { tail -40 "$build/logs/win-build.log"; echo "build failed"; exit 1; }
exe="$build/win/setup/sylvsetup.exe"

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
wine "$exe" >"$build/logs/run-setup.log" 2>&1 &
wine_pid=$!

# A screenshot whenever the screen changes, until the setup ends or time is up.
n=0; last=""
end=$((SECONDS + seconds))
while [ $SECONDS -lt $end ]; do
  sleep 1
  shot="$shots/tmp.png"
  if import -display "$DISPLAY" -window root "$shot" 2>/dev/null; then
    sum=$(md5sum <"$shot")
    if [ "$sum" != "$last" ]; then
      n=$((n + 1)); last=$sum
      mv "$shot" "$shots/$(printf '%02d' $n).png"
    fi
  fi
  kill -0 "$wine_pid" 2>/dev/null || break
done
rm -f "$shots/tmp.png"
if kill -0 "$wine_pid" 2>/dev/null; then
  echo "run ended after ${seconds}s"
else
  echo "setup exited"
fi
echo "setup .exe:   $exe"
echo "wine prefix:  $prefix"
echo "screenshots:  $shots ($n)"

#!/usr/bin/env bash
# Installing the whole payload under Wine against a plain copy of the same
# bytes, and the setup .exe's size beyond its payload. Run on demand:
#
#   bench/run-bench.sh [runs]     (default 3; the best run of each side counts)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SYLV_BUILD_ROOT:-$root/build}
runs=${1:-3}
"$root/tools/install-deps.sh" || exit 1

mkdir -p "$build/logs"
cmake -S "$root" -B "$build/win" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
  >"$build/logs/win-configure.log" 2>&1 &&
  cmake --build "$build/win" --target sylvsetup bench_install >"$build/logs/bench-build.log" 2>&1 ||
  { tail -40 "$build/logs/bench-build.log"; echo "build failed"; exit 1; }

# The payload files as the .exe carries them (the paths in the resource script).
mapfile -t payload < <(grep -o '"/[^"]*"' "$build/win/resources/payload/payload.rc" | tr -d '"')
payload_bytes=$(stat -c %s "${payload[@]}" | paste -sd+ | bc)

prefix=$("$root/tools/wine-prefix.sh" fresh "$build/win/wine" bench) || exit 1
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree,mshtml="
cleanup() { WINEPREFIX="$prefix" wineserver -k 2>/dev/null; true; }
trap cleanup EXIT
wineserver -p 2>/dev/null
work="$prefix/drive_c/bench"
mkdir -p "$work"

ms() { echo $(( $(date +%s%N) / 1000000 )); }
best_write=""; best_cp=""; peak_ws=""; peak_private=""
for i in $(seq 1 "$runs"); do
  rm -rf "$work/setup" "$work/cp"
  out=$(wine "$build/win/bench/bench_install.exe" 'C:\bench\setup\' 2>/dev/null </dev/null) ||
    { echo "$out"; echo "bench_install failed"; exit 1; }
  write=$(echo "$out" | sed -n 's/.*writing_ms=\([0-9.]*\).*/\1/p')
  echo "run $i: $(echo "$out" | tr '\n' ' ')"
  mkdir -p "$work/cp"
  start=$(ms); cp "${payload[@]}" "$work/cp/"; end=$(ms)
  copy=$((end - start))
  echo "run $i: cp of the same files: ${copy} ms"
  if [ -z "$best_write" ] || [ "$(echo "$write < $best_write" | bc)" = 1 ]; then best_write=$write; fi
  if [ -z "$best_cp" ] || [ "$copy" -lt "$best_cp" ]; then best_cp=$copy; fi
  peak_ws=$(echo "$out" | sed -n 's/.*peak_working_set_kb=\([0-9]*\).*/\1/p')
  peak_private=$(echo "$out" | sed -n 's/.*peak_private_kb=\([0-9]*\).*/\1/p')
done
rm -rf "$work"

exe_bytes=$(stat -c %s "$build/win/setup/sylvsetup.exe")
echo
echo "payload:             ${#payload[@]} files, $payload_bytes bytes"
echo "writing (best):      ${best_write} ms under Wine, pauses excluded"
echo "cp (best):           ${best_cp} ms"
[ "$best_cp" -gt 0 ] && echo "ratio:               $(echo "scale=2; $best_write / $best_cp" | bc)"
echo "peak memory:         working set ${peak_ws} KB, private ${peak_private} KB (last run)"
echo "setup .exe:          $exe_bytes bytes, $((exe_bytes - payload_bytes)) beyond its payload"

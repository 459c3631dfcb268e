#!/usr/bin/env bash
# All the setup's figures in one run on this machine, each against its target
# (run on demand, never by the tests):
#
#   bench/run-bench.sh [runs]     (default 5; medians of the start-up runs,
#                                  the best of the writing runs)
#
# - start-up: from the start of the process until its window is on screen,
#   the setup's wizard against the smallest window program (bench_window.exe)
#   under the same Wine on the same display; the setup's designed pauses
#   before the wizard are the 9 x 128 ms after the language list's files (and
#   512 ms after asking a running program to quit, which no run here does).
#   Target: setup <= 1.2 x window + pauses.
# - writing: both lists installed with the setup's own code and payload
#   (bench_install.exe), less the 128 ms pauses and the progress window's
#   start-up, against the floor: a bare loop in the same program that writes
#   each resource straight from the mapped image with one WriteFile
#   (bench_install.exe --floor). Target: <= 1.2 x floor; a plain cp of the same
#   bytes is shown for reference.
# - peak memory of the real setup process during a whole run (no target).
# - the setup .exe's size beyond its payload, and the uninstaller's size,
#   each against its target and its ceiling (bench/size-budget.txt; the
#   tests enforce the ceilings); the 64-bit test build's sizes are shown
#   without either.
# - the start-up broken down (no target; to choose the next step from):
#   the setup's own preparation and wizard run in bench_install.exe --start,
#   the end of each step in ms from the process's start (medians): registry
#   and folders, the progress window up, each language module written (with
#   its 128 ms pause), the settings carried over and reset, the modules read,
#   the wizard created, the wizard shown.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SYLV_BUILD_ROOT:-$root/build}
runs=${1:-5}
. "$root/tools/wine-env.sh"
"$root/tools/install-deps.sh" || { echo "run-bench.sh: tools/install-deps.sh failed" >&2; exit 1; }

sylv_build_for_host "$root" "$build" measuring bench-build sylvsetup bench_install bench_window bench_launch ||
  { echo "run-bench.sh: build failed"; exit 1; }
win=$SYLV_WIN_BUILD
winpath() { local p=${1//\//\\}; echo "Z:$p"; }
setup_exe="$win/setup/sylvsetup.exe"
bench="$win/bench"

# The payload files as the .exe carries them (the paths in the resource script).
mapfile -t payload < <(grep -o '"/[^"]*"' "$win/resources/payload/payload.rc" | tr -d '"')
payload_bytes=$(stat -c %s "${payload[@]}" | paste -sd+ | bc)

xvfb_pid=""
if [ -z "${DISPLAY:-}" ]; then
  read -r DISPLAY xvfb_pid < <("$root/tools/xvfb.sh") || { echo "run-bench.sh: no virtual display" >&2; exit 1; }
  export DISPLAY
fi
prefix=$(SYLV_WINE_ARCH=$SYLV_ARCH "$root/tools/wine-prefix.sh" fresh "$win/wine" bench x11) ||
  { echo "run-bench.sh: no Wine prefix (see above)" >&2; exit 1; }
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree,mshtml="
cleanup() {
  WINEPREFIX="$prefix" wineserver -k 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  true
}
trap cleanup EXIT
wineserver -p 2>/dev/null
field() { echo "$1" | sed -n "s/.*$2=\([0-9.]*\).*/\1/p" | tail -1; }

echo "== start-up ($runs runs, on display $DISPLAY)"
out=$("$SYLV_WINE" "$bench/bench_launch.exe" startup "$(winpath "$bench/bench_window.exe")" "$(winpath "$setup_exe")" \
      "$runs" 2>/dev/null </dev/null) || { echo "$out"; echo "bench_launch startup failed"; exit 1; }
echo "$out"
window_ms=$(field "$out" window_median_ms); setup_ms=$(field "$out" setup_median_ms)

echo "== peak memory (a whole run with the defaults)"
out=$("$SYLV_WINE" "$bench/bench_launch.exe" memory "$(winpath "$bench/bench_window.exe")" "$(winpath "$setup_exe")" \
      2>/dev/null </dev/null) || { echo "$out"; echo "bench_launch memory failed"; exit 1; }
echo "$out"
setup_ws=$(field "$out" setup_peak_working_set_kb); setup_private=$(field "$out" setup_peak_private_kb)
window_ws=$(field "$out" window_peak_working_set_kb); window_private=$(field "$out" window_peak_private_kb)

echo "== writing ($runs runs)"
work="$prefix/drive_c/bench"
mkdir -p "$work"
ms() { echo $(( $(date +%s%N) / 1000000 )); }
best_write=""; best_cp=""; best_floor=""
for i in $(seq 1 "$runs"); do
  rm -rf "$work/setup" "$work/cp" "$work/floor"
  out=$("$SYLV_WINE" "$bench/bench_install.exe" 'C:\bench\setup\' 2>/dev/null </dev/null) ||
    { echo "$out"; echo "bench_install failed"; exit 1; }
  write=$(field "$out" writing_ms)
  echo "run $i: $(echo "$out" | tr '\n' ' ')"
  out=$("$SYLV_WINE" "$bench/bench_install.exe" --floor 'C:\bench\floor\' 2>/dev/null </dev/null) ||
    { echo "$out"; echo "bench_install --floor failed"; exit 1; }
  floor=$(field "$out" floor_ms)
  echo "run $i: floor (bare write from the mapped image): ${floor} ms"
  if [ -z "$best_floor" ] || [ "$(echo "$floor < $best_floor" | bc)" = 1 ]; then best_floor=$floor; fi
  mkdir -p "$work/cp"
  start=$(ms); cp "${payload[@]}" "$work/cp/"; end=$(ms)
  copy=$((end - start))
  echo "run $i: cp of the same files: ${copy} ms"
  if [ -z "$best_write" ] || [ "$(echo "$write < $best_write" | bc)" = 1 ]; then best_write=$write; fi
  if [ -z "$best_cp" ] || [ "$copy" -lt "$best_cp" ]; then best_cp=$copy; fi
done
rm -rf "$work"

echo "== start-up broken down ($runs runs of bench_install.exe --start)"
steps="main registry_and_folders progress_window_up"
for n in 1 2 3 4 5 6 7 8 9; do steps="$steps module_written_$n"; done
steps="$steps settings_done modules_read wizard_created wizard_shown"
declare -A step_samples
for i in $(seq 1 "$runs"); do
  rm -rf "$prefix/drive_c/bench-start"
  out=$("$SYLV_WINE" "$bench/bench_install.exe" --start 'C:\bench-start\Sylv\' 2>/dev/null </dev/null) ||
    { echo "$out"; echo "bench_install --start failed"; exit 1; }
  echo "run $i: $(echo "$out" | grep -v '^module_written' | tr '\n' ' ')"
  for step in $steps; do step_samples[$step]+="$(field "$out" "$step") "; done
done
rm -rf "$prefix/drive_c/bench-start"
median_of() { tr ' ' '\n' | grep . | sort -n | awk '{v[NR]=$1} END {if (NR) print v[int((NR+1)/2)]; else print 0}'; }
breakdown=""
previous=0
for step in $steps; do
  at=$(echo "${step_samples[$step]}" | median_of)
  breakdown+=$(LC_ALL=C printf '  %-22s %8.1f ms  (+%.1f)' "$step" "$at" "$(echo "$at - $previous" | bc)")$'\n'
  previous=$at
done
echo "$breakdown"

exe_bytes=$(stat -c %s "$setup_exe")
overhead=$((exe_bytes - payload_bytes))

pauses=1152
ratio() { LC_ALL=C printf '%.1f' "$(echo "scale=3; $1" | bc)"; }
verdict() { [ "$(echo "$1" | bc)" = 1 ] && echo "met" || echo "NOT met"; }
[ "$best_cp" -gt 0 ] || best_cp=1
echo
way=""
[ "$SYLV_ARCH" = win32 ] && [ "$SYLV_HOST_KIND" = qemu ] && way=" run through QEMU: compare ratios within this run only"
echo "figures (Wine $("$SYLV_WINE" --version 2>/dev/null), $SYLV_ARCH build$way, $(nproc) cores, $(date +%Y-%m-%d))"
printf '%-16s %-62s %-26s %s\n' figure measured target verdict
printf '%-16s %-62s %-26s %s\n' "start-up" \
  "wizard ${setup_ms} ms; window ${window_ms} ms; wizard less pauses $((setup_ms - pauses)) ms" \
  "<= 1.2 x window + ${pauses} ms" "$(verdict "$setup_ms <= 1.2 * $window_ms + $pauses")"
printf '%-16s %-62s %-26s %s\n' "" \
  "(limit $(echo "1.2 * $window_ms + $pauses" | bc | cut -d. -f1) ms; wizard less pauses = $(ratio "($setup_ms - $pauses) / $window_ms") x window)" "" ""
printf '%-16s %-62s %-26s %s\n' "writing" \
  "${best_write} ms; floor ${best_floor} ms; $(ratio "$best_write / $best_floor") x floor" \
  "<= 1.2 x floor" "$(verdict "$best_write <= 1.2 * $best_floor")"
printf '%-16s %-62s %-26s %s\n' "" \
  "(cp of the same files ${best_cp} ms: writing $(ratio "$best_write / $best_cp") x cp)" "" ""
printf '%-16s %-62s %-26s %s\n' "peak memory" \
  "setup: working set ${setup_ws} KB, private ${setup_private} KB" "(none)" ""
printf '%-16s %-62s %-26s %s\n' "" \
  "(smallest window program: ${window_ws} KB, ${window_private} KB)" "" ""
echo "start-up broken down (medians, ms from the process's start; + the step's own share):"
printf '%s' "$breakdown"
. "$root/tests/win/size-budget.sh"
uninstaller="$win/uninstall/uninstall.exe"
un_bytes=$(stat -c %s "$uninstaller")
if [ "$SYLV_ARCH" = win32 ]; then
  size_budget setup-own-bytes
  printf '%-16s %-62s %-26s %s\n' "setup's own" \
    "$exe_bytes bytes - $payload_bytes payload = $overhead bytes" "<= $budget_target (ceiling $budget_ceiling)" \
    "$(verdict "$overhead <= $budget_target")"
  size_budget uninstaller
  printf '%-16s %-62s %-26s %s\n' "uninstaller" \
    "$un_bytes bytes" "<= $budget_target (ceiling $budget_ceiling)" "$(verdict "$un_bytes <= $budget_target")"
else
  # The 64-bit tree is a test build (no link-time optimisation, no link script
  # of its own): the size targets are the 32-bit product's.
  printf '%-16s %-62s %-26s %s\n' "setup's own" \
    "$exe_bytes bytes - $payload_bytes payload = $overhead bytes" "(none: a test build)" ""
  printf '%-16s %-62s %-26s %s\n' "uninstaller" "$un_bytes bytes" "(none: a test build)" ""
fi

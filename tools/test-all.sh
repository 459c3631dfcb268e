#!/usr/bin/env bash
# Builds every tree and runs every test: native (sanitizers) and under Wine.
# Ends with one summary line "N passed, M failed".
#
# Windows builds: build/win (i686, the product) and, where it is needed,
# build/win64 (x86_64, a test build of the same sources). Which run under Wine
# is decided by trying (tools/wine-env.sh): where the host runs 32-bit
# programs, natively or through QEMU, the i686 build alone (SYLV_TEST_WIN64=1
# adds the x86_64 one); where it runs none, the x86_64 build under wine64 and
# the i686 build's checks that need no Wine. SYLV_WINE_ARCH=win64 forces the
# 64-bit path alone. Each phase prints its wall and CPU time.
set -uo pipefail
run_wall0=$(date +%s.%N)
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SYLV_BUILD_ROOT:-$root/build}
. "$root/tools/wine-env.sh"
"$root/tools/install-deps.sh" || { echo "tools/install-deps.sh failed"; echo "0 passed, 1 failed"; exit 1; }

log="$build/logs"; mkdir -p "$log"
step() { echo "== $*"; }

# Each phase's wall time and CPU time (user + system of every process it
# waited for; a wineserver that outlives its test is not counted), printed
# when the phase ends and again in the closing table.
cpu_file=$(mktemp)
cpu_now() {  # sets cpu: the CPU seconds of this shell's finished children so far
  times >"$cpu_file"  # a builtin in this shell: a subshell would see none of them
  cpu=$(awk 'NR == 2 { t = 0
    for (i = 1; i <= NF; i++) { split($i, a, /m/); sub(/s/, "", a[2]); t += a[1] * 60 + a[2] }
    printf "%.1f", t }' "$cpu_file")
}
phases=()
phase_begin() { phase_name=$1; phase_wall0=$(date +%s.%N); cpu_now; phase_cpu0=$cpu; }
phase_end() {
  local wall
  wall=$(echo "$(date +%s.%N) - $phase_wall0" | bc)
  cpu_now
  cpu=$(echo "$cpu - $phase_cpu0" | bc)
  phases+=("$(printf '%-28s %8.1f s wall %8.1f s CPU' "$phase_name" "$wall" "$cpu")")
  printf '== phase %s: %.1f s wall, %.1f s CPU\n' "$phase_name" "$wall" "$cpu"
}
fail_build() { echo "build failed: $1 (log: $2)"; tail -40 "$2"; echo "0 passed, 1 failed"; exit 1; }

step "native build ($build/native)"
phase_begin "build native"
cmake -S "$root" -B "$build/native" -G Ninja >"$log/native-configure.log" 2>&1 ||
  fail_build "native (configure)" "$log/native-configure.log"
cmake --build "$build/native" >"$log/native-build.log" 2>&1 || fail_build native "$log/native-build.log"
phase_end

# Which Windows trees: the product's (i686) always; the x86_64 test build only
# where the product cannot run under Wine (it checks nothing the i686 tree does
# not, where that one runs), or when SYLV_TEST_WIN64=1 asks for it.
sylv_pick_arch || { echo "0 passed, 1 failed"; exit 1; }
sylv_host_kind
forced=""
[ -n "${SYLV_WINE_ARCH:-}" ] && forced=" ($SYLV_ARCH_WHY)"
trees=("win:mingw-i686")
if [ "$SYLV_ARCH" = win32 ]; then
  run_win32=full
  if [ "${SYLV_TEST_WIN64:-0}" = 1 ]; then
    trees+=("win64:mingw-x86_64")
    under="the i686 build (32-bit Wine, 32-bit prefixes) and, as SYLV_TEST_WIN64=1 asks, the x86_64 build (wine64, 64-bit prefixes)"
  else
    under="the i686 build (32-bit Wine, 32-bit prefixes); the x86_64 test build is not built (SYLV_TEST_WIN64=1 adds it)"
  fi
else
  run_win32=static
  trees+=("win64:mingw-x86_64")
  under="the x86_64 build alone (wine64, 64-bit prefixes); the i686 build runs its checks that need no Wine"
fi

for tree in "${trees[@]}"; do
  dir=${tree%%:*}; chain=${tree#*:}
  step "windows build $dir ($build/$dir, $chain)"
  phase_begin "build $dir"
  cmake -S "$root" -B "$build/$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/$chain.cmake" \
    >"$log/$dir-configure.log" 2>&1 || fail_build "$dir (configure)" "$log/$dir-configure.log"
  cmake --build "$build/$dir" >"$log/$dir-build.log" 2>&1 || fail_build "$dir" "$log/$dir-build.log"
  phase_end
done

step "host: $SYLV_HOST_LINE"
step "under Wine: $under$forced"

# Window tests that take screenshots need a display: start our own when there is none.
xvfb_pid=""
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -f "$cpu_file"; true; }
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
  read -r DISPLAY xvfb_pid < <("$root/tools/xvfb.sh") || { echo "no display"; echo "0 passed, 1 failed"; exit 1; }
  export DISPLAY
fi

passed=0; failed=0; ran=()
run_ctest() {
  local name=$1 dir=$2; shift 2
  step "$name tests"
  phase_begin "tests $name"
  ctest --test-dir "$dir" --output-on-failure "$@" 2>&1 | tee "$log/$name-tests.log"
  local line
  phase_end
  line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$log/$name-tests.log" | tail -1)
  if [ -z "$line" ]; then echo "$name: ctest ran no test (log: $log/$name-tests.log)"; failed=$((failed + 1)); return; fi
  local f t
  f=$(echo "$line" | sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/')
  t=$(echo "$line" | sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\2/')
  passed=$((passed + t - f)); failed=$((failed + f))
  ran+=("$name: $t")
}
run_ctest native "$build/native" -j2
if [ "$run_win32" = full ]; then
  run_ctest windows-i686 "$build/win" -j2
else
  run_ctest windows-i686-static "$build/win" -L static
fi
# Tests both trees have to run once (label once) are the product tree's where it runs.
if [ "$run_win32" = full ]; then
  [ "${#trees[@]}" -gt 1 ] && run_ctest windows-x86_64 "$build/win64" -j2 -LE once
else
  run_ctest windows-x86_64 "$build/win64" -j2
fi

echo
echo "phases (wall time, and CPU time: user + system of the processes each phase waited for):"
printf '  %s\n' "${phases[@]}"
total_wall=$(echo "$(date +%s.%N) - $run_wall0" | bc); cpu_now
printf '  %-28s %8.1f s wall %8.1f s CPU\n' "all (install-deps included)" "$total_wall" "$cpu"
echo "summary (test executables; each runs many cases): ${ran[*]}"
echo "host: $SYLV_HOST_LINE"
echo "Wine: ${SYLV_ARCH}${forced}"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]

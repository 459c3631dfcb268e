#!/usr/bin/env bash
# Builds both builds and runs every test: native (sanitizers) and under Wine.
# Ends with one summary line "N passed, M failed".
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SYLV_BUILD_ROOT:-$root/build}
"$root/tools/install-deps.sh" || exit 1

log="$build/logs"; mkdir -p "$log"
step() { echo "== $*"; }
fail_build() { echo "build failed: $1 (log: $2)"; tail -40 "$2"; echo "0 passed, 1 failed"; exit 1; }

step "native build ($build/native)"
cmake -S "$root" -B "$build/native" -G Ninja >"$log/native-configure.log" 2>&1 &&
  cmake --build "$build/native" >"$log/native-build.log" 2>&1 || fail_build native "$log/native-build.log"

step "windows build ($build/win)"
cmake -S "$root" -B "$build/win" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
  >"$log/win-configure.log" 2>&1 &&
  cmake --build "$build/win" >"$log/win-build.log" 2>&1 || fail_build windows "$log/win-build.log"

# Window tests that take screenshots need a display: start our own when there is none.
xvfb_pid=""
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; true; }
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
  read -r DISPLAY xvfb_pid < <("$root/tools/xvfb.sh") || { echo "no display"; exit 1; }
  export DISPLAY
fi

passed=0; failed=0
run_ctest() {
  local name=$1 dir=$2; shift 2
  step "$name tests"
  ctest --test-dir "$dir" --output-on-failure "$@" 2>&1 | tee "$log/$name-tests.log"
  local line
  line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$log/$name-tests.log" | tail -1)
  if [ -z "$line" ]; then failed=$((failed + 1)); return; fi
  local f t
  f=$(echo "$line" | sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/')
  t=$(echo "$line" | sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\2/')
  passed=$((passed + t - f)); failed=$((failed + f))
}
run_ctest native "$build/native" -j2
run_ctest windows "$build/win" -j2

echo
echo "summary (test executables; each runs many cases): native and Windows under Wine"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]

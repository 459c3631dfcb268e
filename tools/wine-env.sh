# Which Wine runs the Windows programs: sourced by the scripts under tools/
# and bench/. Two kinds of host exist: one that runs 32-bit Linux programs
# (Wine's 32-bit loader works; the i686 build runs in 32-bit prefixes) and one
# that refuses them ("Exec format error"; only /usr/lib/wine/wine64 runs, in
# 64-bit prefixes, with the x86_64 test build). /usr/bin/wine always picks the
# 32-bit loader when wine32 is installed, so the loaders are called directly.
#
#   sylv_wine_use win32|win64   exports SYLV_WINE (the loader), WINELOADER, WINEARCH
#   sylv_pick_arch              sets SYLV_ARCH (win32|win64) and SYLV_ARCH_WHY;
#                               SYLV_WINE_ARCH=win64 (or win32) forces the choice
#   sylv_arch_build_dir ROOT    the build folder of SYLV_ARCH's Windows build
#   sylv_arch_toolchain ROOT    its toolchain file
#   sylv_run_logged LOG CMD...  runs CMD with its output in LOG; on failure prints
#                               the command, its exit code and the log's last lines

SYLV_WINE32=/usr/lib/wine/wine
SYLV_WINE64=/usr/lib/wine/wine64

# The kernel refuses 32-bit programs on some hosts; only trying tells.
sylv_host_runs_32bit() {
  [ -x "$SYLV_WINE32" ] && "$SYLV_WINE32" --version >/dev/null 2>&1
}

sylv_no_32bit_reason() {
  local why
  if [ ! -x "$SYLV_WINE32" ]; then
    echo "no 32-bit Wine loader at $SYLV_WINE32"
    return
  fi
  why=$( ("$SYLV_WINE32" --version) 2>&1 | tail -1 | sed -E "s/^.*: line [0-9]+: //")
  echo "${why:-$SYLV_WINE32 --version fails}"
}

sylv_wine_use() {
  case "$1" in
    win32) SYLV_WINE=$SYLV_WINE32 ;;
    win64) SYLV_WINE=$SYLV_WINE64 ;;
    *) echo "wine-env.sh: unknown Wine architecture '$1' (win32 or win64)" >&2; return 2 ;;
  esac
  WINELOADER=$SYLV_WINE WINEARCH=$1
  export SYLV_WINE WINELOADER WINEARCH
}

sylv_pick_arch() {
  case "${SYLV_WINE_ARCH:-}" in
    win64) SYLV_ARCH=win64; SYLV_ARCH_WHY="forced by SYLV_WINE_ARCH=win64" ;;
    win32) SYLV_ARCH=win32; SYLV_ARCH_WHY="forced by SYLV_WINE_ARCH=win32" ;;
    "")
      if sylv_host_runs_32bit; then
        SYLV_ARCH=win32; SYLV_ARCH_WHY="this host runs 32-bit programs"
      else
        SYLV_ARCH=win64
        SYLV_ARCH_WHY="this host runs no 32-bit program: $(sylv_no_32bit_reason)"
      fi ;;
    *) echo "SYLV_WINE_ARCH=$SYLV_WINE_ARCH: use win64 or win32" >&2; return 2 ;;
  esac
}

sylv_arch_build_dir() {
  if [ "$SYLV_ARCH" = win64 ]; then echo "$1/win64"; else echo "$1/win"; fi
}

sylv_arch_toolchain() {
  if [ "$SYLV_ARCH" = win64 ]; then echo "$1/cmake/mingw-x86_64.cmake"; else echo "$1/cmake/mingw-i686.cmake"; fi
}

sylv_run_logged() {
  local log=$1; shift
  "$@" >"$log" 2>&1
  local rc=$?
  if [ "$rc" -ne 0 ]; then
    {
      echo "failed (exit $rc): $*"
      echo "last lines of $log:"
      tail -20 "$log" | sed 's/^/  /'
    } >&2
  fi
  return "$rc"
}

# For the scripts that run the setup (run-setup.sh, bench/run-bench.sh): the
# 32-bit setup where this host runs 32-bit programs, else the 64-bit build of
# the same sources under wine64 (SYLV_WINE_ARCH=win64 forces it). Says which
# in one line ("VERB the 32-bit setup ..."), then configures and builds
# TARGETS in that build's folder, which it leaves in SYLV_WIN_BUILD.
#   sylv_build_for_host ROOT BUILD VERB LOGNAME TARGETS...
sylv_build_for_host() {
  local root=$1 build=$2 verb=$3 logname=$4; shift 4
  sylv_pick_arch || return 1
  sylv_wine_use "$SYLV_ARCH" || return 1
  SYLV_WIN_BUILD=$(sylv_arch_build_dir "$build")
  if [ "$SYLV_ARCH" = win32 ]; then
    echo "$verb the 32-bit setup ($SYLV_ARCH_WHY)"
  else
    echo "$verb the 64-bit build of the setup under wine64 ($SYLV_ARCH_WHY)"
  fi
  mkdir -p "$build/logs"
  sylv_run_logged "$build/logs/${SYLV_WIN_BUILD##*/}-configure.log" \
    cmake -S "$root" -B "$SYLV_WIN_BUILD" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$(sylv_arch_toolchain "$root")" &&
    sylv_run_logged "$build/logs/$logname.log" cmake --build "$SYLV_WIN_BUILD" --target "$@"
}

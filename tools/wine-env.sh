# Which Wine runs the Windows programs: sourced by the scripts under tools/
# and bench/. Three kinds of host exist:
#   - one that runs 32-bit Linux programs natively;
#   - one whose kernel refuses them ("Exec format error") but hands them to
#     QEMU's user-mode emulator through a binfmt_misc entry for i386 ELF
#     programs (tools/install-deps.sh registers one): Wine's 32-bit loader and
#     every Windows process it starts run emulated, the wineserver natively;
#   - one that runs no 32-bit program at all (no QEMU could be had).
# On the first two the i686 build runs in 32-bit prefixes; everywhere the
# x86_64 test build runs under /usr/lib/wine/wine64 in 64-bit prefixes.
# /usr/bin/wine always picks the 32-bit loader when wine32 is installed, so
# the loaders are called directly.
#
#   sylv_host_kind              sets SYLV_HOST_KIND (native|qemu|none) and
#                               SYLV_HOST_LINE, the one line that says which
#   sylv_i386_binfmt_entry      prints "NAME INTERPRETER" of the enabled
#                               binfmt_misc entry that takes i386 programs
#   sylv_wine_use win32|win64   exports SYLV_WINE (the loader), WINELOADER, WINEARCH
#   sylv_pick_arch              sets SYLV_ARCH (win32|win64) and SYLV_ARCH_WHY
#                               (the host's line, unless SYLV_WINE_ARCH=win64
#                               or win32 forces the choice)
#   sylv_arch_build_dir ROOT    the build folder of SYLV_ARCH's Windows build
#   sylv_arch_toolchain ROOT    its toolchain file
#   sylv_run_logged LOG CMD...  runs CMD with its output in LOG; on failure prints
#                               the command, its exit code and the log's last lines

SYLV_WINE32=/usr/lib/wine/wine
SYLV_WINE64=/usr/lib/wine/wine64

SYLV_BINFMT=/proc/sys/fs/binfmt_misc
# An i386 ELF program (executable or shared object) as binfmt_misc matches
# it: the ELF identification of a 32-bit little-endian file, then e_machine 3.
SYLV_I386_MAGIC='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
SYLV_I386_MASK='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'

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

# binfmt_misc lists each entry as a file: "enabled", "interpreter PATH",
# "flags: F", "offset 0", "magic HEX", "mask HEX". The kernel asks its entries
# before its own ELF loader, so an enabled one for i386 takes every 32-bit
# program, also on a host that could run them natively.
sylv_i386_binfmt_entry() {
  local e magic
  [ "$(cat "$SYLV_BINFMT/status" 2>/dev/null)" = enabled ] || return 1
  for e in "$SYLV_BINFMT"/*; do
    case ${e##*/} in register|status) continue ;; esac
    [ -f "$e" ] && [ "$(head -1 "$e" 2>/dev/null)" = enabled ] || continue
    grep -qx 'offset 0' "$e" || continue
    magic=$(sed -n 's/^magic //p' "$e")
    if [[ $magic == 7f454c4601* && ${magic:36:4} == 0300 ]]; then
      echo "${e##*/} $(sed -n 's/^interpreter //p' "$e")"
      return 0
    fi
  done
  return 1
}

sylv_host_kind() {
  local entry
  [ -n "${SYLV_HOST_KIND:-}" ] && return 0
  if sylv_host_runs_32bit; then
    if entry=$(sylv_i386_binfmt_entry); then
      local interpreter=${entry#* } version
      version=$("$interpreter" --version 2>/dev/null | head -1 | sed -E 's/^.*version ([^ ]+).*$/\1/')
      SYLV_HOST_KIND=qemu
      SYLV_HOST_LINE="this host runs 32-bit programs through QEMU ($interpreter ${version:-?}, binfmt_misc entry ${entry%% *}; emulated: compare figures within one run only)"
    else
      SYLV_HOST_KIND=native
      SYLV_HOST_LINE="this host runs 32-bit programs natively"
    fi
  else
    SYLV_HOST_KIND=none
    SYLV_HOST_LINE="this host runs no 32-bit program: $(sylv_no_32bit_reason)"
    if ! sylv_i386_binfmt_entry >/dev/null; then
      SYLV_HOST_LINE="$SYLV_HOST_LINE, and no QEMU takes them (tools/install-deps.sh says why)"
    fi
  fi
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
      sylv_host_kind
      if [ "$SYLV_HOST_KIND" = none ]; then SYLV_ARCH=win64; else SYLV_ARCH=win32; fi
      SYLV_ARCH_WHY=$SYLV_HOST_LINE ;;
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

# A set-up step of the rig that a loaded machine can make fail once (a
# prefix's first boot, a registry import, a wineserver's start): tries it up
# to SYLV_RIG_TRIES times (default 3), waiting a little longer each time, and
# says on stderr each time it tries again. The step must be safe to repeat;
# CHECK (a command, or "" for none) must also hold for a try to count.
#   sylv_retry WHAT CHECK COMMAND...
sylv_retry() {
  local what=$1 check=$2; shift 2
  local tries=${SYLV_RIG_TRIES:-3} try=1 rc
  while :; do
    "$@"; rc=$?
    if [ "$rc" -eq 0 ] && { [ -z "$check" ] || eval "$check"; }; then
      [ "$try" -gt 1 ] && echo "rig: $what succeeded on try $try of $tries" >&2
      return 0
    fi
    [ "$rc" -eq 0 ] && rc=1
    if [ "$try" -ge "$tries" ]; then
      echo "rig: $what failed $tries times (last exit $rc); giving up" >&2
      return "$rc"
    fi
    echo "rig: $what failed (exit $rc, try $try of $tries); trying again in $((try * 2)) s" >&2
    sleep $((try * 2))
    try=$((try + 1))
  done
}

# For the scripts that run the setup (run-setup.sh, bench/run-bench.sh): the
# 32-bit setup wherever this host runs 32-bit programs (natively or through
# QEMU), else the 64-bit build of the same sources under wine64
# (SYLV_WINE_ARCH=win64 forces it). Says which in one line with the host's
# kind ("VERB the 32-bit setup; this host runs ..."), then configures and
# builds TARGETS in that build's folder, which it leaves in SYLV_WIN_BUILD.
#   sylv_build_for_host ROOT BUILD VERB LOGNAME TARGETS...
sylv_build_for_host() {
  local root=$1 build=$2 verb=$3 logname=$4; shift 4
  sylv_pick_arch || return 1
  sylv_wine_use "$SYLV_ARCH" || return 1
  sylv_host_kind
  SYLV_WIN_BUILD=$(sylv_arch_build_dir "$build")
  local forced=""
  [ -n "${SYLV_WINE_ARCH:-}" ] && forced=" ($SYLV_ARCH_WHY)"
  if [ "$SYLV_ARCH" = win32 ]; then
    echo "$verb the 32-bit setup$forced; $SYLV_HOST_LINE"
  else
    echo "$verb the 64-bit build of the setup under wine64$forced; $SYLV_HOST_LINE"
  fi
  mkdir -p "$build/logs"
  sylv_run_logged "$build/logs/${SYLV_WIN_BUILD##*/}-configure.log" \
    cmake -S "$root" -B "$SYLV_WIN_BUILD" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$(sylv_arch_toolchain "$root")" &&
    sylv_run_logged "$build/logs/$logname.log" cmake --build "$SYLV_WIN_BUILD" --target "$@"
}

#!/usr/bin/env bash
# How tools/wine-env.sh tells the three kinds of host apart, on fixtures: a
# binfmt_misc folder written here and a stand-in for Wine's 32-bit loader
# that runs or fails. Exit status 0 when every case holds.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/tools/wine-env.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
expect() {  # WHAT WANTED GOT
  if [ "$2" = "$3" ]; then echo "ok    $1"; else echo "FAIL  $1: wanted \"$2\", got \"$3\""; failures=$((failures + 1)); fi
}

# An entry file as the kernel lists it: NAME STATE MAGIC [OFFSET]
entry() {
  printf '%s\ninterpreter /opt/%s\nflags: F\noffset %s\nmagic %s\nmask %s\n' \
    "$2" "$1" "${4:-0}" "$3" fffffffffffefe00fffffffffffffffffeffffff >"$SYLV_BINFMT/$1"
}
i386=7f454c4601010100000000000000000002000300
x86_64=7f454c4602010100000000000000000002003e00
arm=7f454c4601010100000000000000000002002800

# ---- which binfmt_misc entry takes i386 programs: case|status|entries...|wanted
cases=(
  "one i386 entry|enabled|qemu-i386 enabled $i386|qemu-i386 /opt/qemu-i386"
  "another name among other machines' entries|enabled|arm enabled $arm;x86 enabled $x86_64;i386-emu enabled $i386|i386-emu /opt/i386-emu"
  "the i386 entry disabled|enabled|qemu-i386 disabled $i386|"
  "binfmt_misc switched off as a whole|disabled|qemu-i386 enabled $i386|"
  "other machines only|enabled|arm enabled $arm;x86 enabled $x86_64|"
  "a magic at another offset|enabled|late enabled $i386 8|"
  "binfmt_misc not mounted||qemu-i386 enabled $i386|"
)
for c in "${cases[@]}"; do
  IFS='|' read -r what status entries wanted <<<"$c"
  SYLV_BINFMT=$work/binfmt-$RANDOM
  mkdir -p "$SYLV_BINFMT"
  if [ -n "$status" ]; then
    echo "$status" >"$SYLV_BINFMT/status"
    : >"$SYLV_BINFMT/register"
    IFS=';' read -r -a list <<<"$entries"
    for e in "${list[@]}"; do entry $e; done
  fi
  expect "binfmt entry: $what" "$wanted" "$(sylv_i386_binfmt_entry)"
done

# ---- the kind of host and its line: case|loader|i386 entry|kind|pattern of the line|SYLV_WINE_ARCH|arch
printf '#!/bin/sh\necho wine-8.0\n' >"$work/wine-runs"
printf '#!/bin/sh\necho "wine: cannot execute binary file: Exec format error" >&2\nexit 126\n' >"$work/wine-refused"
printf '#!/bin/sh\necho "qemu-i386 version 10.0.2 (Debian)"\n' >"$work/qemu-i386"
chmod +x "$work/wine-runs" "$work/wine-refused" "$work/qemu-i386"
kinds=(
  "runs natively|wine-runs|no|native|this host runs 32-bit programs natively||win32"
  "runs through QEMU|wine-runs|yes|qemu|through QEMU ($work/qemu-i386 10.0.2, binfmt_misc entry qemu-i386;||win32"
  "runs none, no QEMU|wine-refused|no|none|runs no 32-bit program: wine: cannot execute binary file: Exec format error, and no QEMU||win64"
  "runs none although an entry is there|wine-refused|yes|none|runs no 32-bit program: wine: cannot execute binary file: Exec format error||win64"
  "no 32-bit Wine installed|absent|no|none|no 32-bit Wine loader at $work/absent||win64"
  "SYLV_WINE_ARCH=win64 on a host that runs 32-bit|wine-runs|no|native|natively|win64|win64"
  "SYLV_WINE_ARCH=win64 through QEMU|wine-runs|yes|qemu|through QEMU|win64|win64"
)
for c in "${kinds[@]}"; do
  IFS='|' read -r what loader qemu kind pattern forced arch <<<"$c"
  SYLV_BINFMT=$work/binfmt-$RANDOM
  mkdir -p "$SYLV_BINFMT"
  echo enabled >"$SYLV_BINFMT/status"
  if [ "$qemu" = yes ]; then
    printf 'enabled\ninterpreter %s\nflags: F\noffset 0\nmagic %s\nmask x\n' "$work/qemu-i386" "$i386" \
      >"$SYLV_BINFMT/qemu-i386"
  fi
  SYLV_WINE32=$work/$loader SYLV_HOST_KIND="" SYLV_WINE_ARCH=$forced
  sylv_host_kind
  sylv_pick_arch
  expect "host kind: $what" "$kind $arch" "$SYLV_HOST_KIND $SYLV_ARCH"
  case $SYLV_HOST_LINE in
    *"$pattern"*) expect "host line: $what" x x ;;
    *) expect "host line: $what" "...$pattern..." "$SYLV_HOST_LINE" ;;
  esac
  if [ -n "$forced" ]; then
    expect "forced: $what" "forced by SYLV_WINE_ARCH=$forced" "$SYLV_ARCH_WHY"
  fi
done

echo "$failures check(s) failed"
[ "$failures" -eq 0 ]

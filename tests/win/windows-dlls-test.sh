#!/usr/bin/env bash
# The static checks' one list of allowed DLLs decides their verdict:
#
#   windows-dlls-test.sh OBJDUMP EXE
#
# EXE (a shipped program that binds the common controls in its manifest) is
# judged against the real windows-dlls.txt and against altered copies: a DLL
# it imports taken off the list, the common controls without their
# side-by-side mark taken as plain, the side-by-side mark for a program whose
# manifest binds nothing, and a list with an unknown mark.
set -uo pipefail
objdump=${1:?usage: windows-dlls-test.sh OBJDUMP EXE}
exe=${2:?exe}
here=$(dirname "${BASH_SOURCE[0]}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
list=$here/windows-dlls.txt

# expect ok|FAILED LIST [EXE] [WORD]: the verdict with LIST, and WORD in its line.
expect() {
  local want=$1 with=$2 program=${3:-$exe} word=${4:-} out rc
  out=$(SYLV_WINDOWS_DLLS=$with bash -c '. "$1"; import_verdict "$2" "$3"' _ "$here/windows-dlls.sh" \
        "$objdump" "$program" 2>&1)
  rc=$?
  if { [ "$want" = ok ] && [ $rc -eq 0 ]; } || { [ "$want" = FAILED ] && [ $rc -ne 0 ]; }; then
    if [ -z "$word" ] || grep -qF -- "$word" <<<"$out"; then
      echo "ok: $(basename "$with"): $out"
      return
    fi
  fi
  echo "FAILED: $(basename "$with"): expected $want${word:+ naming $word}, got (rc $rc) $out"
  failed=1
}

imports=$("$objdump" -p "$exe" | grep -E 'DLL Name:' | awk '{print tolower($3)}' | sort -u)
grep -qx comctl32.dll <<<"$imports" || { echo "FAILED: $exe does not import comctl32.dll"; exit 1; }
grep -qx kernel32.dll <<<"$imports" || { echo "FAILED: $exe does not import kernel32.dll"; exit 1; }

expect ok "$list"

grep -v '^kernel32.dll' "$list" >"$work/without-kernel32.txt"
expect FAILED "$work/without-kernel32.txt" "$exe" kernel32.dll

sed 's/^comctl32.dll side-by-side$/comctl32.dll/' "$list" >"$work/comctl32-plain.txt"
expect ok "$work/comctl32-plain.txt"

# The same program with its manifest (resource type 24) taken out: the
# side-by-side common controls are no longer allowed.
if command -v x86_64-w64-mingw32-objcopy >/dev/null; then
  copy=$work/$(basename "$exe")
  cp "$exe" "$copy"
  if wrestool -x --raw --type=24 "$copy" >/dev/null 2>&1 &&
     x86_64-w64-mingw32-objcopy --remove-section=.rsrc "$copy" 2>/dev/null &&
     [ -z "$(wrestool -x --raw --type=24 "$copy" 2>/dev/null)" ]; then
    expect FAILED "$list" "$copy" comctl32.dll
  else
    echo "skipped: a copy without its manifest could not be made"
  fi
fi

{ cat "$list"; echo "user32.dll maybe"; } >"$work/unknown-mark.txt"
expect FAILED "$work/unknown-mark.txt" "$exe" 'unknown mark'

[ "$failed" -eq 0 ] && echo "the DLL list decides the import verdicts"
exit "$failed"

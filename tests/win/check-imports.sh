#!/usr/bin/env bash
# Checks the DLL imports of every program the project ships, from Linux (no
# Wine needed, so it runs on every host):
#
#   check-imports.sh OBJDUMP i386|x86-64 EXE...
#
# A program imports statically only DLLs that Windows maps from its own copies
# whatever lies beside the program: the list in windows-dlls.txt (the common
# controls only where the manifest binds them to the side-by-side copy). Any
# other DLL (version.dll, msimg32.dll, ...) would first be looked for in the
# folder the program was started from, and is loaded at run time from the
# system folder instead. 32-bit programs must also be large-address-aware, and
# every program must carry the call that restricts the DLL search of its
# process to the system folder (RestrictDllSearch looks SetDefaultDllDirectories
# up by name): entry_dll_search_wintest sees it work in the programs that wait
# for the user, this check covers those that end at once too.
set -uo pipefail
objdump=${1:?usage: check-imports.sh OBJDUMP i386|x86-64 EXE...}
arch=${2:?arch}
shift 2
. "$(dirname "${BASH_SOURCE[0]}")/windows-dlls.sh"
failed=0
for exe in "$@"; do
  name=$(basename "$exe")
  [ -f "$exe" ] || { echo "FAILED: no file $exe"; failed=1; continue; }
  private=$("$objdump" -p "$exe") || { echo "FAILED: $objdump -p $exe"; failed=1; continue; }
  import_verdict "$objdump" "$exe" || failed=1
  if grep -qa SetDefaultDllDirectories "$exe"; then
    echo "ok: $name restricts its DLL search"
  else
    echo "FAILED: $name never restricts its DLL search (no RestrictDllSearch in its WinMain)"
    failed=1
  fi
  if [ "$arch" = i386 ]; then
    if grep -qi 'large address aware' <<<"$private"; then
      echo "ok: $name is large-address-aware"
    else
      echo "FAILED: $name is not large-address-aware"
      failed=1
    fi
  fi
done
[ "$failed" -eq 0 ] && echo "imports of $# programs checked"
exit "$failed"

#!/usr/bin/env bash
# Checks the uninstaller as built, from Linux (no Wine needed):
#
#   check-uninstall-exe.sh EXE OBJDUMP i386|x86-64
#
# - the kind of file: PE32 (i386) or PE32+ (x86-64), a Windows GUI program;
# - imports: only Windows' own DLLs, those of windows-dlls.txt;
# - the manifest: administrator rights, version 6 of the common controls;
# - no version resource (the payload catalogue has none for it);
# - its size: under 300 KB, as the setup's own code.
set -uo pipefail
exe=${1:?usage: check-uninstall-exe.sh EXE OBJDUMP i386|x86-64}
objdump=${2:?objdump}
arch=${3:?arch}
failed=0
fail() { echo "FAILED: $*"; failed=1; }
ok() { echo "ok: $*"; }

[ -f "$exe" ] || { echo "FAILED: no file $exe"; exit 1; }
case "$arch" in
  i386) want_format="pei-i386" ;;
  x86-64) want_format="pei-x86-64" ;;
  *) echo "unknown arch $arch"; exit 2 ;;
esac
"$objdump" -f "$exe" | grep -q "file format $want_format" && ok "file format $want_format" ||
  fail "file format is not $want_format"

private=$("$objdump" -p "$exe")
grep -Eq '^Subsystem[[:space:]]+0+2[[:space:]]' <<<"$private" && ok "Windows GUI subsystem" ||
  fail "subsystem: $(grep -E '^Subsystem' <<<"$private")"

. "$(dirname "${BASH_SOURCE[0]}")/windows-dlls.sh"
verdict=$(import_verdict "$objdump" "$exe") || failed=1
echo "$verdict"

manifest=$(wrestool -x --raw --type=24 "$exe" 2>/dev/null | tr -d '\0')
grep -q 'level="requireAdministrator"' <<<"$manifest" && ok "manifest asks for administrator rights" ||
  fail "manifest without requireAdministrator"
grep -q 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' <<<"$manifest" &&
  ok "manifest asks for common controls 6" || fail "manifest without common controls 6"
[ -z "$(wrestool -x --raw --type=16 "$exe" 2>/dev/null)" ] && ok "no version resource" ||
  fail "a version resource"

size=$(stat -c %s "$exe")
[ "$size" -lt $((300 * 1024)) ] && ok "size $size bytes" || fail "size $size bytes (300 KB at most)"

[ "$failed" -eq 0 ] && echo "uninstaller checks passed: $exe"
exit "$failed"

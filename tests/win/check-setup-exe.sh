#!/usr/bin/env bash
# Checks the setup .exe as built, from Linux (no Wine needed, so it runs on
# every host, also where this build's programs cannot run):
#
#   check-setup-exe.sh EXE OBJDUMP i386|x86-64
#
# - the kind of file: PE32 (i386) or PE32+ (x86-64), a Windows GUI program;
# - imports: only Windows' own DLLs, those of windows-dlls.txt (no C++ runtime
#   DLL beside the .exe);
# - the manifest: administrator rights, version 6 of the common controls;
# - the version resource: product name and version;
# - the payload: 29 resources, 9 of type LNG, 4 of type EXE, 16 of type 3BS;
# - the resources start a page of the file (Wine maps the payload only then);
# - the setup's own bytes (the file less its payload; the 32-bit product's):
#   not above their ceiling in bench/size-budget.txt, the target beside it.
set -uo pipefail
exe=${1:?usage: check-setup-exe.sh EXE OBJDUMP i386|x86-64}
objdump=${2:?objdump}
arch=${3:?arch}
failed=0
fail() { echo "FAILED: $*"; failed=1; }
ok() { echo "ok: $*"; }

[ -f "$exe" ] || { echo "FAILED: no file $exe"; exit 1; }
header=$("$objdump" -f "$exe") || { echo "FAILED: $objdump -f $exe"; exit 1; }
case "$arch" in
  i386) want_format="pei-i386" ;;
  x86-64) want_format="pei-x86-64" ;;
  *) echo "unknown arch $arch"; exit 2 ;;
esac
grep -q "file format $want_format" <<<"$header" && ok "file format $want_format" ||
  fail "file format: $(grep -o 'file format .*' <<<"$header") (expected $want_format)"

private=$("$objdump" -p "$exe")
grep -Eq '^Subsystem[[:space:]]+0+2[[:space:]]' <<<"$private" && ok "Windows GUI subsystem" ||
  fail "subsystem: $(grep -E '^Subsystem' <<<"$private")"

. "$(dirname "${BASH_SOURCE[0]}")/windows-dlls.sh"
verdict=$(import_verdict "$objdump" "$exe") || failed=1
echo "$verdict"

resources=$(wrestool -l "$exe" 2>/dev/null) || { fail "wrestool -l $exe"; resources=""; }
manifest=$(wrestool -x --raw --type=24 "$exe" 2>/dev/null | tr -d '\0')
grep -q 'level="requireAdministrator"' <<<"$manifest" && ok "manifest asks for administrator rights" ||
  fail "manifest without requireAdministrator"
grep -q 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' <<<"$manifest" &&
  ok "manifest asks for common controls 6" || fail "manifest without common controls 6"

version=$(wrestool -x --raw --type=16 "$exe" 2>/dev/null | iconv -f UTF-16LE -t UTF-8 -c 2>/dev/null | tr -d '\0')
missing=""
for want in "ProductName" "Sylv" "FileVersion" "2.6.9a.119"; do
  grep -qF "$want" <<<"$version" || missing+=" \"$want\""
done
[ -z "$missing" ] && ok "version resource names Sylv 2.6.9a.119" || fail "version resource lacks$missing"

count() { grep -c -- "--type='$1'" <<<"$resources"; }
lng=$(count LNG); exes=$(count EXE); banks=$(count 3BS)
if [ "$lng" -eq 9 ] && [ "$exes" -eq 4 ] && [ "$banks" -eq 16 ]; then
  ok "payload: $lng LNG, $exes EXE, $banks 3BS"
else
  fail "payload: $lng LNG, $exes EXE, $banks 3BS (expected 9, 4, 16)"
fi

rsrc_offset=$("$objdump" -h "$exe" | awk '$2 == ".rsrc" { print $6 }')
if [ -z "$rsrc_offset" ]; then
  fail "no .rsrc section"
elif [ $((16#$rsrc_offset % 4096)) -eq 0 ]; then
  ok "the resources start a page of the file (offset 0x$rsrc_offset)"
else
  fail "the resources start at file offset 0x$rsrc_offset, not on a page: Wine would read the payload into private memory"
fi

size=$(stat -c %s "$exe")
payload=$(grep -E -- "--type='(LNG|EXE|3BS)'" <<<"$resources" | sed -n 's/.*size=\([0-9]*\)\].*/\1/p' | paste -sd+ | bc)
own=$((size - ${payload:-0}))
. "$(dirname "${BASH_SOURCE[0]}")/size-budget.sh"
if [ "$arch" != i386 ]; then
  ok "own bytes $own (a test build: no budget)"
elif ! size_budget setup-own-bytes; then
  fail "no setup-own-bytes line in bench/size-budget.txt"
elif [ "$own" -le "$budget_ceiling" ]; then
  ok "own bytes $size - $payload payload = $own, within their ceiling of $budget_ceiling (target $budget_target)"
else
  fail "own bytes $size - $payload payload = $own: grew past their ceiling of $budget_ceiling by $((own - budget_ceiling)) (target $budget_target; bench/size-budget.txt)"
fi

[ "$failed" -eq 0 ] && echo "setup .exe checks passed: $exe"
exit "$failed"

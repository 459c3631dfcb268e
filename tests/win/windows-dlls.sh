# Sourced by the static checks: the verdict on a program's DLL imports, from
# the one list of allowed DLLs (windows-dlls.txt beside this file, or the file
# SYLV_WINDOWS_DLLS names).
#
#   import_verdict OBJDUMP EXE   prints "ok: NAME imports ..." or a "FAILED:"
#                                line; returns 1 when the imports are refused

sylv_windows_dlls=${SYLV_WINDOWS_DLLS:-$(dirname "${BASH_SOURCE[0]}")/windows-dlls.txt}

# The allowed DLLs for EXE, " a.dll b.dll ", side-by-side ones only where the
# manifest binds the common controls.
allowed_dlls() {
  local exe=$1 manifest bound=0 line name kind allowed=" "
  [ -r "$sylv_windows_dlls" ] || { echo "FAILED: cannot read the DLL list $sylv_windows_dlls" >&2; return 1; }
  manifest=$(wrestool -x --raw --type=24 "$exe" 2>/dev/null | tr -d '\0')
  grep -q 'name="Microsoft.Windows.Common-Controls"' <<<"$manifest" && bound=1
  while IFS= read -r line || [ -n "$line" ]; do
    line=${line%%#*}
    read -r name kind <<<"$line"
    [ -n "$name" ] || continue
    case "$kind" in
      "") allowed+="${name,,} " ;;
      side-by-side) [ "$bound" -eq 1 ] && allowed+="${name,,} " ;;
      *) echo "FAILED: $sylv_windows_dlls: unknown mark \"$kind\" after $name" >&2; return 1 ;;
    esac
  done <"$sylv_windows_dlls"
  echo "$allowed"
}

import_verdict() {
  local objdump=$1 exe=$2 name private allowed dlls dll bad=""
  name=$(basename "$exe")
  private=$("$objdump" -p "$exe") || { echo "FAILED: $objdump -p $exe"; return 1; }
  allowed=$(allowed_dlls "$exe") || return 1
  dlls=$(grep -E 'DLL Name:' <<<"$private" | awk '{print tolower($3)}' | sort -u)
  [ -n "$dlls" ] || { echo "FAILED: $name: no imports found"; return 1; }
  for dll in $dlls; do [[ "$allowed" == *" $dll "* ]] || bad+=" $dll"; done
  if [ -n "$bad" ]; then
    echo "FAILED: $name imports$bad, which Windows would look for beside the program first"
    return 1
  fi
  echo "ok: $name imports $(echo $dlls)"
}

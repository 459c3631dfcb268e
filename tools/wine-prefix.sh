#!/usr/bin/env bash
# Throwaway Wine prefixes for tests and runs.
#
#   wine-prefix.sh template ROOT        make ROOT/template once (locked)
#   wine-prefix.sh fresh ROOT NAME [x11] a fresh copy at ROOT/prefixes/NAME; prints its path
#
# The template is a 32-bit prefix with the mono and gecko prompts switched
# off, no window manager stalls, no crash dialog, the null graphics driver
# (windows work without X) and real folders in place of the links into $HOME.
set -euo pipefail

cmd=${1:?usage}; root=${2:?usage}
export WINEDEBUG=-all
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree,mshtml="

make_template() {
  local t="$root/template"
  mkdir -p "$root"
  exec 9>"$root/template.lock"
  flock 9
  if [ -f "$t/.ready" ]; then return 0; fi
  rm -rf "$t"
  mkdir -p "$t"
  WINEPREFIX="$t" WINEARCH=win32 wineboot -i >/dev/null 2>&1
  cat >"$root/template.reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"="N"
"Decorated"="Y"

[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000

[HKEY_CURRENT_USER\Software\Wine\Drivers]
"Graphics"="null"

[HKEY_CURRENT_USER\Software\Wine\DllOverrides]
"winemenubuilder.exe"=""
REG
  WINEPREFIX="$t" wine regedit /S "$(WINEPREFIX="$t" winepath -w "$root/template.reg" 2>/dev/null)" >/dev/null 2>&1
  WINEPREFIX="$t" wineserver -k 2>/dev/null || true
  WINEPREFIX="$t" wineserver -w 2>/dev/null || true
  # The user's shell folders are links into $HOME: make them real folders.
  local d
  for d in "$t"/drive_c/users/*/*; do
    if [ -L "$d" ]; then rm -f "$d"; mkdir -p "$d"; fi
  done
  touch "$t/.ready"
}

fresh_prefix() {
  local name=${3:?name} driver=${4:-null}
  make_template
  local p="$root/prefixes/$name"
  if [ -d "$p" ]; then
    WINEPREFIX="$p" wineserver -k 2>/dev/null || true
    WINEPREFIX="$p" wineserver -w 2>/dev/null || true
    rm -rf "$p"
  fi
  mkdir -p "$p"
  # Copy everything but the big system folders, which are hard-linked (never
  # written by the tests; the registry files are real copies).
  (cd "$root/template" && tar cf - --exclude=./drive_c/windows/system32 \
      --exclude=./drive_c/windows/winsxs --exclude=./.ready .) | (cd "$p" && tar xf -)
  cp -al "$root/template/drive_c/windows/system32" "$p/drive_c/windows/system32"
  cp -al "$root/template/drive_c/windows/winsxs" "$p/drive_c/windows/winsxs"
  # Wine's own Marlett draws the title bars' buttons; this Wine does not find
  # it in its data folder, so windows on screen would show letters there.
  local marlett=/usr/share/wine/fonts/marlett.ttf
  [ -f "$marlett" ] && cp "$marlett" "$p/drive_c/windows/Fonts/"
  if [ "$driver" = x11 ]; then
    sed -i 's/^"Graphics"="null"/"Graphics"="x11"/' "$p/user.reg"
  fi
  echo "$p"
}

case "$cmd" in
  template) make_template ;;
  fresh) fresh_prefix "$@" ;;
  *) echo "wine-prefix.sh: unknown command $cmd" >&2; exit 2 ;;
esac

#!/usr/bin/env bash
# Throwaway Wine prefixes for tests and runs.
#
#   wine-prefix.sh template ROOT        make ROOT/template-ARCH once (locked)
#   wine-prefix.sh fresh ROOT NAME [x11] a fresh copy at ROOT/prefixes/NAME; prints its path
#
# SYLV_WINE_ARCH chooses the kind: win32 (a 32-bit prefix, Wine's 32-bit
# loader) or win64 (a 64-bit prefix, wine64); unset, the host decides (see
# wine-env.sh). The template has the mono and gecko prompts switched off, no
# window manager stalls, no crash dialog, the null graphics driver (windows
# work without X) and real folders in place of the links into $HOME.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine-env.sh"

cmd=${1:?usage}; root=${2:?usage}
mkdir -p "$root" && root=$(cd "$root" && pwd)  # Wine takes absolute prefixes only
sylv_pick_arch
sylv_wine_use "$SYLV_ARCH"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree,mshtml="
template="$root/template-$SYLV_ARCH"

make_template() {
  local t=$template
  mkdir -p "$root"
  exec 9>"$t.lock"
  flock 9
  if [ -f "$t/.ready" ]; then return 0; fi
  boot() {  # a new prefix from nothing; a half-made one is thrown away first
    WINEPREFIX="$t" wineserver -k 2>/dev/null || true
    WINEPREFIX="$t" wineserver -w 2>/dev/null || true
    rm -rf "$t" && mkdir -p "$t" &&
      sylv_run_logged "$root/template-$SYLV_ARCH.log" env WINEPREFIX="$t" "$SYLV_WINE" wineboot.exe -i ||
      return
    # The server writes the registry files when it ends.
    WINEPREFIX="$t" wineserver -k 2>/dev/null || true
    WINEPREFIX="$t" wineserver -w 2>/dev/null || true
  }
  if ! sylv_retry "making the $SYLV_ARCH template prefix (wineboot -i)" "[ -f '$t/system.reg' ]" boot; then
    echo "wine-prefix.sh: could not make the $SYLV_ARCH template prefix at $t" >&2
    if [ "$SYLV_ARCH" = win32 ]; then
      sylv_host_kind
      echo "wine-prefix.sh: $SYLV_HOST_LINE; SYLV_WINE_ARCH=win64 uses 64-bit Wine" >&2
    fi
    exit 1
  fi
  cat >"$t.reg" <<'REG'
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
  # The import counts once the server has written it to user.reg.
  import() {
    local reg
    reg=$(WINEPREFIX="$t" "$SYLV_WINE" winepath.exe -w "$t.reg" 2>/dev/null) || return 1
    [ -n "$reg" ] || return 1
    sylv_run_logged "$root/template-$SYLV_ARCH.log" env WINEPREFIX="$t" "$SYLV_WINE" regedit.exe /S "$reg" || return 1
    WINEPREFIX="$t" wineserver -k 2>/dev/null || true
    WINEPREFIX="$t" wineserver -w 2>/dev/null || true
  }
  sylv_retry "setting up the template prefix's registry (regedit /S)" \
      "grep -q '^\"Graphics\"=\"null\"' '$t/user.reg' && grep -q '^\"ShowCrashDialog\"=dword:00000000' '$t/user.reg'" import ||
    { echo "wine-prefix.sh: could not set up the template prefix's registry" >&2; exit 1; }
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
  local big=(system32 syswow64 winsxs) d
  (cd "$template" && tar cf - --exclude=./drive_c/windows/system32 --exclude=./drive_c/windows/syswow64 \
      --exclude=./drive_c/windows/winsxs --exclude=./.ready .) | (cd "$p" && tar xf -)
  for d in "${big[@]}"; do
    if [ -d "$template/drive_c/windows/$d" ]; then
      cp -al "$template/drive_c/windows/$d" "$p/drive_c/windows/$d"
    fi
  done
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

#!/usr/bin/env bash
# Runs one Windows test executable under Wine in a fresh prefix of its own.
# CTest calls it as the cross build's emulator: wine-test.sh EXE [ARGS...].
#
# Environment: SYLV_WINE_ROOT (prefix root, default ./wine), SYLV_TEST_NAME
# (prefix name, default the exe's name), SYLV_WINE_DRIVER (null or x11; x11
# needs DISPLAY), SYLV_WINE_ARCH (win32 or win64: the build tree sets the one
# its programs need). LC_ALL chooses the Windows locale.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine-env.sh"
exe=${1:?usage: wine-test.sh EXE [ARGS...]}; shift
root=${SYLV_WINE_ROOT:-$PWD/wine}
name=${SYLV_TEST_NAME:-$(basename "$exe" .exe)}
driver=${SYLV_WINE_DRIVER:-null}
sylv_pick_arch || exit 2
sylv_wine_use "$SYLV_ARCH" || exit 2

prefix=$("$here/wine-prefix.sh" fresh "$root" "$name" "$driver") ||
  { echo "wine-test.sh: no $SYLV_ARCH prefix for $name under $root (see above)" >&2; exit 1; }
# Extra drives: SYLV_WINE_DRIVES="d:=/unix/folder ..." (a test's own volume).
for drive in ${SYLV_WINE_DRIVES:-}; do ln -sfn "${drive#*=}" "$prefix/dosdevices/${drive%%=*}"; done

# Non-ASCII file names need the Unix locale that LC_ALL names (Wine otherwise
# loses their top bit): make it once under the prefix root when we can.
case "${LC_ALL:-C}" in
  C|C.*|POSIX) ;;
  *.*)
    locales="$root/locales"
    mkdir -p "$locales"
    ( flock 8
      [ -d "$locales/$LC_ALL" ] ||
        localedef -i "${LC_ALL%%.*}" -f "${LC_ALL#*.}" "$locales/$LC_ALL" >/dev/null 2>&1 ||
        rm -rf "${locales:?}/$LC_ALL"
    ) 8>"$locales/.lock"
    [ -d "$locales/$LC_ALL" ] && export LOCPATH="$locales"
    ;;
esac
export WINEPREFIX="$prefix" WINEDEBUG=${SYLV_WINEDEBUG:--all}
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree,mshtml="
export SYLV_PREFIX="$prefix"
# Wine's recycle bin is the freedesktop trash under XDG_DATA_HOME: give each
# test one of its own (never the user's), made beforehand, since Wine answers
# E_FAIL for a trash folder that is not there.
export XDG_DATA_HOME="$prefix/xdg-data"
mkdir -p "$XDG_DATA_HOME/Trash/files" "$XDG_DATA_HOME/Trash/info"
# One warm server for the whole test; its helpers must not hold our pipes.
sylv_retry "starting the wineserver of $name" "" wineserver -p 2>/dev/null ||
  { echo "wine-test.sh: no wineserver for $name" >&2; exit 1; }
"$SYLV_WINE" "$exe" "$@" </dev/null
rc=$?
[ "$rc" -eq 0 ] || echo "wine-test.sh: $(basename "$exe") $* exited $rc under $SYLV_WINE ($SYLV_ARCH)" >&2
# The prefix's processes end with the test, whatever it left running; a
# server that does not go (seen once, a loaded QEMU host, after a test left a
# started program behind) is killed again rather than waited for without end.
wineserver -k 2>/dev/null
if ! timeout 60 wineserver -w 2>/dev/null; then
  echo "wine-test.sh: the wineserver of $name was still there 60 s after -k; killed again" >&2
  wineserver -k9 2>/dev/null
  timeout 30 wineserver -w 2>/dev/null
fi
exit $rc

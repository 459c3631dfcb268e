#!/usr/bin/env bash
# Repeats each set-up step of the test rig that a loaded machine can make
# fail, and counts how often it needed another try and how often it failed
# for good. Run it while something loads the machine (a build), e.g.
#
#   tools/rig-stress.sh [TIMES] [WORK_FOLDER]     (default 5, build/rig-stress)
#
# Steps: a template prefix made from nothing (wineboot -i and the registry
# import, as tools/wine-prefix.sh makes it), a fresh test prefix copied from
# it with its wineserver started (as tools/wine-test.sh does), a virtual
# display (tools/xvfb.sh). Exit status 0 when no step failed for good.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine-env.sh"
times=${1:-5}
work=${2:-$here/../build/rig-stress}
mkdir -p "$work" && work=$(cd "$work" && pwd)
sylv_pick_arch || exit 1
sylv_wine_use "$SYLV_ARCH" || exit 1
sylv_host_kind
echo "rig-stress: $times times each; $SYLV_HOST_LINE; load $(cut -d' ' -f1-3 /proc/loadavg)"
declare -A retried failed
count() {  # STEP LOGFILE RC
  grep -q '^rig: .* try' "$2" && retried[$1]=$((${retried[$1]:-0} + 1))
  [ "$3" -eq 0 ] || failed[$1]=$((${failed[$1]:-0} + 1))
  grep '^rig:' "$2" | sed "s/^/  $1: /"
}
for i in $(seq 1 "$times"); do
  root=$work/root-$i
  rm -rf "$root"
  "$here/wine-prefix.sh" template "$root" 2>"$work/template.err"; rc=$?
  { echo "== run $i"; cat "$work/template.err" "$root"/template-*.log 2>/dev/null; } >>"$work/all.log"
  count template "$work/template.err" "$rc"
  if [ "$rc" -eq 0 ]; then
    p=$("$here/wine-prefix.sh" fresh "$root" stress 2>"$work/fresh.err"); rc=$?
    if [ "$rc" -eq 0 ]; then
      (export WINEPREFIX=$p; sylv_retry "starting the wineserver of stress" "" wineserver -p 2>/dev/null; rc=$?
       wineserver -k 2>/dev/null; wineserver -w 2>/dev/null; exit $rc) 2>>"$work/fresh.err"; rc=$?
    fi
    count "prefix+server" "$work/fresh.err" "$rc"
  fi
  out=$("$here/xvfb.sh" 2>"$work/xvfb.err"); rc=$?
  [ "$rc" -eq 0 ] && kill "${out#* }" 2>/dev/null
  count display "$work/xvfb.err" "$rc"
  WINEPREFIX="$root/template-$SYLV_ARCH" wineserver -k 2>/dev/null
  rm -rf "$root"
done
bad=0
for step in template "prefix+server" display; do
  echo "rig-stress: $step: $times runs, ${retried[$step]:-0} needed another try, ${failed[$step]:-0} failed for good"
  [ "${failed[$step]:-0}" -eq 0 ] || bad=1
done
echo "rig-stress: load at the end $(cut -d' ' -f1-3 /proc/loadavg)"
exit $bad

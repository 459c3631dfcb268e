#!/usr/bin/env bash
# Starts a virtual display of our own and prints "DISPLAY PID".
# A display that does not answer within SYLV_XVFB_WAIT seconds (default 15: a
# loaded machine can be slow) is ended and the next free number tried, up to
# ten of them; each retry is said on stderr.
set -euo pipefail
wait_s=${SYLV_XVFB_WAIT:-15}
tried=0
for n in $(seq 91 140); do
  [ -e "/tmp/.X${n}-lock" ] && continue
  [ "$tried" -ge 10 ] && break
  tried=$((tried + 1))
  Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  pid=$!
  for _ in $(seq 1 $((wait_s * 10))); do
    if xdpyinfo -display ":$n" >/dev/null 2>&1; then
      [ "$tried" -gt 1 ] && echo "rig: virtual display :$n came up on try $tried" >&2
      echo ":$n $pid"; exit 0
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "rig: virtual display :$n did not come up in ${wait_s} s (try $tried); trying the next number" >&2
  kill "$pid" 2>/dev/null || true
done
echo "xvfb.sh: no virtual display could be started" >&2
exit 1

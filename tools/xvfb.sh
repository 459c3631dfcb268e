#!/usr/bin/env bash
# Starts a virtual display of our own and prints "DISPLAY PID".
set -euo pipefail
for n in $(seq 91 140); do
  [ -e "/tmp/.X${n}-lock" ] && continue
  Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  pid=$!
  for _ in $(seq 1 50); do
    if xdpyinfo -display ":$n" >/dev/null 2>&1; then echo ":$n $pid"; exit 0; fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill "$pid" 2>/dev/null || true
done
echo "xvfb.sh: no virtual display could be started" >&2
exit 1

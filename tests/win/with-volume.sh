#!/usr/bin/env bash
# Runs a Wine test with a small volume of its own as drive D: (a tmpfs of
# SYLV_VOLUME_SIZE, default 24m, mounted for the run and removed after it).
#
#   with-volume.sh wine-test.sh EXE [ARGS...]
#
# Mounting needs root (CI runs as root). Where it is impossible the test is
# skipped with a message (exit 77), not failed.
set -uo pipefail
size=${SYLV_VOLUME_SIZE:-24m}
root=${SYLV_WINE_ROOT:-$PWD/wine}
mkdir -p "$root/volumes"
mnt=$(mktemp -d "$root/volumes/${SYLV_TEST_NAME:-volume}.XXXXXX")
if ! mount -t tmpfs -o "size=$size,mode=0755" tmpfs "$mnt" 2>"$mnt.err"; then
  echo "SKIPPED: a ${size} volume could not be mounted at $mnt ($(cat "$mnt.err")); mounting needs root"
  rm -f "$mnt.err"; rmdir "$mnt"
  exit 77
fi
rm -f "$mnt.err"
cleanup() { umount "$mnt" 2>/dev/null || umount -l "$mnt"; rmdir "$mnt"; }
trap cleanup EXIT
echo "volume: tmpfs of $size at $mnt, drive D:"
SYLV_WINE_DRIVES="d:=$mnt${SYLV_WINE_DRIVES:+ $SYLV_WINE_DRIVES}" SYLV_VOLUME_DRIVE="D:" "$@"

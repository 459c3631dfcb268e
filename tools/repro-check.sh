#!/usr/bin/env bash
# Builds the setup a second time, from a copy of the sources in another
# folder into a fresh build folder, and compares every Windows program of that
# second build with the same file of the first build, byte for byte: the
# setup and every program it carries.
#
#   tools/repro-check.sh FIRST_BUILD [WORK_FOLDER]
#
# FIRST_BUILD is a configured and built Windows tree (build/win); the second
# build takes its toolchain file, build type and payload folder. WORK_FOLDER
# (default FIRST_BUILD/repro) is emptied and holds the copy and the build.
# SYLV_REPRO_JOBS sets the build's parallel jobs (default 2).
# Exit status: 0 the same bytes, 1 a difference or a failure.
set -euo pipefail
die() { echo "repro-check: $*" >&2; exit 1; }

[ $# -ge 1 ] && [ $# -le 2 ] || { echo "usage: $0 FIRST_BUILD [WORK_FOLDER]" >&2; exit 2; }
first=$(cd "$1" && pwd) || die "no build folder $1"
work=${2:-$first/repro}
cache=$first/CMakeCache.txt
[ -f "$cache" ] || die "$first is not a configured build folder"
cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$cache" | head -1; }
src=$(cache_value CMAKE_HOME_DIRECTORY)
toolchain=$(cache_value CMAKE_TOOLCHAIN_FILE)
build_type=$(cache_value CMAKE_BUILD_TYPE)
payload=$(cache_value SYLV_PAYLOAD_DIR)
[ -n "$toolchain" ] || die "$first is not a Windows build (no toolchain file)"
[ -f "$first/setup/sylvsetup.exe" ] || die "$first has no setup/sylvsetup.exe: build it first"

# The copy of the sources lies in another folder with a path of another
# length (WORK/src, built in WORK/build, as the release command lays out its
# build); the tree's own build and release folders stay behind.
rm -rf "$work"
copy=$work/src
mkdir -p "$copy"
if git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$src" && git ls-files -z --cached --others --exclude-standard |
     while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
     tar --null -T - -cf -) | tar -xf - -C "$copy"
else
  tar -C "$src" --exclude=./build --exclude=./dist --exclude=./.git -cf - . | tar -xf - -C "$copy"
fi
# The toolchain file as the copy has it, when it belongs to the sources.
case $toolchain in
  "$src"/*) toolchain=$copy/${toolchain#"$src"/} ;;
esac

second=$work/build
log=$work/build.log
echo "repro-check: second build in $second (log: $log)"
{
  cmake -S "$copy" -B "$second" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE="$build_type" -DSYLV_PAYLOAD_DIR="$payload" -DBUILD_TESTING=OFF &&
  cmake --build "$second" -j "${SYLV_REPRO_JOBS:-2}" --target sylvsetup
} >"$log" 2>&1 || { tail -30 "$log" >&2; die "the second build failed"; }

# Every program the second build made for the setup (CMake's own probes aside).
mapfile -t programs < <(cd "$second" && find . -path ./CMakeFiles -prune -o -name '*.exe' -type f -print | sort)
[ ${#programs[@]} -gt 0 ] || die "the second build made no programs"
differ=0
for p in "${programs[@]}"; do
  p=${p#./}
  if [ ! -f "$first/$p" ]; then
    echo "MISSING $p: the first build has no such file (build it there)"; differ=1; continue
  fi
  if cmp -s "$first/$p" "$second/$p"; then
    echo "same    $p"
  else
    n=$(cmp -l "$first/$p" "$second/$p" 2>/dev/null | wc -l || true)
    echo "DIFFER  $p: $n byte(s), sizes $(stat -c %s "$first/$p") and $(stat -c %s "$second/$p"); first offsets (1-based, octal bytes):"
    cmp -l "$first/$p" "$second/$p" 2>/dev/null | head -8 | sed 's/^/          /' || true
    differ=1
  fi
done
# No link time stamps, so a build on another day gives the same header too.
python3 "$(dirname "$0")/release/pe-info.py" --check-reproducible "${programs[@]/#/$second/}" >/dev/null || differ=1
[ "$differ" -eq 0 ] || die "the two builds differ"
echo "repro-check: ${#programs[@]} programs, the same bytes in both builds"

#!/usr/bin/env bash
# Re-reads the locale and font character-set data behind "!codes.lng" from
# Windows itself: builds codesgen.exe with mingw-w64, runs it under Wine in a
# throwaway prefix, and writes tools/lang/wine-locales.tsv. Then
#   python3 tools/lang/make_modules.py
# regenerates resources/lang/codes.lng from it.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work="$root/build/codesgen"
mkdir -p "$work"
# The locale data is the same for 32- and 64-bit programs: build the kind this
# host's Wine runs.
. "$root/tools/wine-env.sh"
sylv_pick_arch
sylv_wine_use "$SYLV_ARCH"
cxx=i686-w64-mingw32-g++-posix
[ "$SYLV_ARCH" = win64 ] && cxx=x86_64-w64-mingw32-g++-posix
"$cxx" -std=c++17 -O1 -Wall -Wextra -Werror -static -static-libgcc \
  -static-libstdc++ -o "$work/codesgen.exe" "$root/tools/lang/codesgen.cpp"
# A fresh prefix from the template the Windows tests use.
prefix=$(SYLV_WINE_ARCH=$SYLV_ARCH "$root/tools/wine-prefix.sh" fresh "$(sylv_arch_build_dir "$root/build")/wine" codesgen)
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree,mshtml="
# The English names do not depend on the locale; C keeps the run predictable.
LC_ALL=C "$SYLV_WINE" "$work/codesgen.exe" "$("$SYLV_WINE" winepath.exe -w "$work/wine-locales.tsv" 2>/dev/null)" \
  >"$work/wine.log" 2>&1 || { cat "$work/wine.log"; exit 1; }
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
rm -rf "$prefix"
sort -t$'\t' -k1,1 -k2,2n "$work/wine-locales.tsv" >"$root/tools/lang/wine-locales.tsv"
echo "wrote tools/lang/wine-locales.tsv ($(grep -c '^L' "$root/tools/lang/wine-locales.tsv") locales," \
  "$(grep -c '^C' "$root/tools/lang/wine-locales.tsv") character sets)"

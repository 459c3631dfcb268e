#!/usr/bin/env bash
# Installs what the builds and tests need from Debian's packages.
# Idempotent: quiet and quick when everything is already there.
set -euo pipefail

native_pkgs=(cmake ninja-build g++ make googletest clang libclang-rt-14-dev locales bc git)
win_pkgs=(g++-mingw-w64-i686 gcc-mingw-w64-i686 binutils-mingw-w64-i686 mingw-w64-i686-dev
          g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev
          wine wine32:i386 wine64 fonts-wine xvfb xauth x11-utils imagemagick icoutils python3)
# Releases: Authenticode signing and the certificates of the tests.
release_pkgs=(osslsigncode openssl ca-certificates)

need=()
for p in "${native_pkgs[@]}" "${win_pkgs[@]}" "${release_pkgs[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    need+=("$p")
  fi
done
[ ${#need[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
echo "install-deps: installing ${need[*]}" >&2
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
fi
$SUDO apt-get update -qq >/dev/null
$SUDO apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null

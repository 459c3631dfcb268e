#!/usr/bin/env bash
# Installs what the builds and tests need from Debian's packages and, where
# the kernel refuses 32-bit programs, QEMU's user-mode emulator for them.
# Idempotent: quiet and quick when everything is already there.
#
# Hosts that refuse 32-bit programs ("Exec format error") cannot start Wine's
# 32-bit loader, so the 32-bit setup could not run there. On such a host this
# script installs qemu-user (QEMU 8 or later: Debian 12's own 7.2 is about 200
# times slower and crashes under Wine; on Debian 12 it comes from
# bookworm-backports), mounts binfmt_misc when needed and registers an entry
# that hands i386 ELF programs to the static qemu-i386 (flag F: the kernel
# opens the emulator once, at registration). An existing entry for i386
# programs is left alone, and a host that runs 32-bit programs itself gets
# none of this. When QEMU cannot be had the script says why and goes on: the
# host then runs the 64-bit Wine alone (tools/wine-env.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine-env.sh"

# ccache: the release tests share one compiler cache (tests/release).
native_pkgs=(cmake ninja-build g++ make googletest clang libclang-rt-14-dev locales bc git ccache)
win_pkgs=(g++-mingw-w64-i686 gcc-mingw-w64-i686 binutils-mingw-w64-i686 mingw-w64-i686-dev
          g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev
          wine wine32:i386 wine64 fonts-wine xvfb xauth x11-utils imagemagick icoutils python3)
# Releases: Authenticode signing and the certificates of the tests.
release_pkgs=(osslsigncode openssl ca-certificates)

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
say() { echo "install-deps: $*" >&2; }

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

need=()
for p in "${native_pkgs[@]}" "${win_pkgs[@]}" "${release_pkgs[@]}"; do
  installed "$p" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  say "installing ${need[*]}"
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $SUDO dpkg --add-architecture i386
  fi
  $SUDO apt-get update -qq >/dev/null
  $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

# ---- 32-bit programs through QEMU, where the kernel refuses them

runs_32bit() {
  /lib/ld-linux.so.2 --version >/dev/null 2>&1 && sylv_host_runs_32bit
}
runs_32bit && exit 0

# Says why this host stays without 32-bit programs, and ends without failing:
# the 64-bit Wine still runs everything but the product itself.
no_qemu() {
  say "32-bit programs will not run on this host: $*"
  say "only the 64-bit Wine and the x86_64 test build will run here"
  exit 0
}

. /etc/os-release 2>/dev/null || true
codename=${VERSION_CODENAME:-}
qemu_release=()
if [ "$codename" = bookworm ]; then
  # Debian 12's own qemu-user is 7.2: only its backports have a usable one.
  qemu_release=(-t bookworm-backports)
  if ! grep -rqsE --include="*.list" --include="*.sources" "^[^#]*bookworm-backports" /etc/apt/sources.list /etc/apt/sources.list.d/; then
    say "adding Debian's bookworm-backports (for qemu-user)"
    printf '%s\n' "Types: deb" "URIs: http://deb.debian.org/debian" "Suites: bookworm-backports" \
      "Components: main" "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg" |
      $SUDO tee /etc/apt/sources.list.d/bookworm-backports.sources >/dev/null
    $SUDO apt-get update -qq >/dev/null || no_qemu "apt-get update with bookworm-backports failed"
  fi
fi

qemu_ok() { dpkg --compare-versions "$1" ge 1:8~; }
have=$(dpkg-query -W -f='${Version}' qemu-user 2>/dev/null || true)
if ! installed qemu-user || ! qemu_ok "$have"; then
  candidate=$(apt-cache "${qemu_release[@]}" policy qemu-user 2>/dev/null | sed -n 's/^ *Candidate: //p')
  case $candidate in
    ""|"(none)") no_qemu "no qemu-user package can be had${codename:+ on $codename}" ;;
  esac
  qemu_ok "$candidate" ||
    no_qemu "only qemu-user $candidate can be had, and QEMU before 8 cannot run Wine (it crashes and is about 200 times slower)"
  say "installing qemu-user $candidate"
  $SUDO apt-get install -y -qq --no-install-recommends "${qemu_release[@]}" qemu-user >/dev/null ||
    no_qemu "apt-get install qemu-user $candidate failed"
fi

# The package names its static emulator qemu-i386 or qemu-i386-static.
interpreter=""
for f in /usr/bin/qemu-i386-static /usr/bin/qemu-i386; do
  if [ -x "$f" ]; then interpreter=$f; break; fi
done
[ -n "$interpreter" ] || no_qemu "qemu-user is installed but has no /usr/bin/qemu-i386 or qemu-i386-static"

if ! [ -e "$SYLV_BINFMT/register" ]; then
  $SUDO mount -t binfmt_misc binfmt_misc "$SYLV_BINFMT" 2>/dev/null ||
    no_qemu "binfmt_misc cannot be mounted on $SYLV_BINFMT (root needed)"
fi
if entry=$(sylv_i386_binfmt_entry); then
  say "binfmt_misc already hands i386 programs to ${entry#* } (entry ${entry%% *}); left as it is"
elif [ -e "$SYLV_BINFMT/qemu-i386" ]; then
  no_qemu "binfmt_misc has an entry qemu-i386 that is disabled or takes other programs; left as it is"
else
  say "registering $interpreter for i386 programs in binfmt_misc (entry qemu-i386)"
  printf '%s' ":qemu-i386:M::$SYLV_I386_MAGIC:$SYLV_I386_MASK:$interpreter:F" |
    $SUDO tee "$SYLV_BINFMT/register" >/dev/null 2>&1 ||
    no_qemu "the binfmt_misc entry cannot be registered (root needed)"
fi

runs_32bit || no_qemu "even through $interpreter: $(sylv_no_32bit_reason)"
SYLV_HOST_KIND=""
sylv_host_kind
say "$SYLV_HOST_LINE"

#!/usr/bin/env bash
# A maintainer's release: builds the 32-bit setup from the commit checked out
# (exported with git archive into a fresh folder, built in a fresh build
# folder), optionally signs it with Authenticode, installs and removes the
# very file it is about to publish under Wine, and writes dist/:
#
#   sylvsetup.exe          the setup
#   sylvsetup.exe.sha256   its SHA-256 sum (sha256sum -c sylvsetup.exe.sha256)
#   release.txt            the commit, the compilers, the size, the signature
#   winget/                the Windows package manager's manifest (with --url)
#
# usage: tools/release.sh [--sign CERT.p12 [--password-file F] [--timestamp URL] [--sign-payload]]
#                         [--url URL [--id ID]] [--payload DIR] [--out DIR] [--toolchain FILE]
#                         [--jobs N] [--no-smoke]
#
#   --sign CERT.p12     sign the setup (SHA-256 digest) with the key and certificate of CERT.p12
#   --password-file F   the certificate file's password: the first line of F, without its
#                       line end (default: none)
#   --timestamp URL     add an RFC 3161 time stamp from that server (default: no time stamp)
#   --sign-payload      sign the carried programs too (sylv.exe, uninstall.exe, ...), before
#                       they go into the setup; programs of --payload already signed stay as
#                       they are
#   --url URL           where the setup will be published: writes winget/, the package
#                       manager's manifest of the very file published (without it, none,
#                       and release.txt says so)
#   --id ID             the manifest's package identifier (default OrvelSoftware.Sylv)
#   --payload DIR       the maintainer's payload folder (the 29 files of the install lists)
#                       instead of the built stand-ins and generated banks
#   --out DIR           where the release goes (default: dist/ in the tree); replaced whole
#   --toolchain FILE    another CMake toolchain file (default cmake/mingw-i686.cmake; a
#                       relative path names a file of the exported sources)
#   --jobs N            parallel build jobs (default 2)
#   --no-smoke          publish without the installation check (release.txt then says so)
#
# The tree must have no uncommitted changes to tracked files (it refuses
# otherwise); untracked files are named in a warning and are not part of the
# release. Nothing is left half-written in the output folder: everything is
# made in a folder beside it and moved there at the end. The build itself
# stays in build/release/ for a look afterwards.
#
# The installation check: before anything is moved into the output folder,
# the staged setup (signed, when it is) runs under Wine in a fresh prefix:
# an unattended installation into a folder with blanks, each installed file
# compared with the file the build put into the setup, the uninstall entry
# and the shortcuts read back, then an unattended removal that must leave
# nothing (the Windows test entry uninstall_release_check_wintest of the
# release build, with the setup named by SYLV_SETUP_EXE). A 32-bit setup
# needs a host that runs 32-bit programs, natively or through QEMU
# (tools/install-deps.sh). When the check fails, or cannot run, the release
# is refused; --no-smoke publishes without it and says so in release.txt.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
die() { echo "release: $*" >&2; exit 1; }
usage() { sed -n '12,34s/^# \{0,1\}//p' "$0" >&2; exit 2; }

cert="" password_file="" timestamp="" sign_payload=0 payload="" out="" toolchain="" jobs=2 smoke=1
url="" package_id=""
while [ $# -gt 0 ]; do
  case $1 in
    --sign) [ $# -ge 2 ] || usage; cert=$2; shift 2 ;;
    --password-file) [ $# -ge 2 ] || usage; password_file=$2; shift 2 ;;
    --timestamp) [ $# -ge 2 ] || usage; timestamp=$2; shift 2 ;;
    --sign-payload) sign_payload=1; shift ;;
    --url) [ $# -ge 2 ] || usage; url=$2; shift 2 ;;
    --id) [ $# -ge 2 ] || usage; package_id=$2; shift 2 ;;
    --payload) [ $# -ge 2 ] || usage; payload=$2; shift 2 ;;
    --out) [ $# -ge 2 ] || usage; out=$2; shift 2 ;;
    --toolchain) [ $# -ge 2 ] || usage; toolchain=$2; shift 2 ;;
    --jobs) [ $# -ge 2 ] || usage; jobs=$2; shift 2 ;;
    --no-smoke) smoke=0; shift ;;
    -h|--help) usage ;;
    *) echo "release: unknown argument: $1" >&2; usage ;;
  esac
done
if [ -z "$cert" ]; then
  [ -z "$password_file" ] || die "--password-file needs --sign CERT.p12"
  [ -z "$timestamp" ] || die "--timestamp needs --sign CERT.p12"
  [ "$sign_payload" -eq 0 ] || die "--sign-payload needs --sign CERT.p12"
fi
[[ $jobs =~ ^[1-9][0-9]*$ ]] || die "--jobs needs a number"
[ -n "$url" ] || [ -z "$package_id" ] || die "--id needs --url URL"

for tool in git cmake ninja python3 sha256sum tar; do
  command -v "$tool" >/dev/null || die "$tool is not installed (tools/install-deps.sh installs it)"
done
root=$(git -C "$here" rev-parse --show-toplevel 2>/dev/null) || die "$here is not in a git work tree"
out=${out:-$root/dist}
work=$root/build/release

# ---- what would stop the release, before anything is built

sign=("$here/release/sign-exe.sh" --cert "$cert")
[ -n "$password_file" ] && sign+=(--password-file "$password_file")
subject=""
if [ -n "$cert" ]; then
  subject=$("${sign[@]}" --check) || exit 1
fi
[ -n "$timestamp" ] && sign+=(--timestamp "$timestamp")
manifest=()
if [ -n "$url" ]; then
  manifest=(--url "$url")
  [ -n "$package_id" ] && manifest+=(--id "$package_id")
  python3 "$here/release/winget-manifest.py" --check "${manifest[@]}" || exit 1
fi
if [ -n "$payload" ]; then
  [ -d "$payload" ] || die "no payload folder $payload"
  payload=$(cd "$payload" && pwd)
fi

commit=$(git -C "$root" rev-parse HEAD) || die "no commit checked out"
changed=$(git -C "$root" status --porcelain --untracked-files=no)
if [ -n "$changed" ]; then
  echo "release: the work tree has uncommitted changes: commit or stash them first (a release is built from a commit)" >&2
  echo "$changed" | head -10 >&2
  exit 1
fi
untracked=$(git -C "$root" ls-files --others --exclude-standard)
if [ -n "$untracked" ]; then
  echo "release: warning: $(wc -l <<<"$untracked") untracked file(s) are not part of the release, e.g. $(head -1 <<<"$untracked")" >&2
fi
subject_line=$(git -C "$root" log -1 --format=%s HEAD)
SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct HEAD)
export SOURCE_DATE_EPOCH
commit_date=$(date -u -d "@$SOURCE_DATE_EPOCH" '+%Y-%m-%d %H:%M:%S UTC')

out_parent=$(dirname "$out")
mkdir -p "$out_parent" || die "cannot make $out_parent"
out=$(cd "$out_parent" && pwd)/$(basename "$out")
stage=$(mktemp -d "$out_parent/.release.XXXXXX") || die "cannot write in $out_parent"
trap 'rm -rf "$stage"' EXIT

# ---- the build, from the commit alone

echo "release: commit $commit ($subject_line)"
rm -rf "$work"
mkdir -p "$work/src"
git -C "$root" archive --format=tar HEAD | tar -xf - -C "$work/src"
src=$work/src
build=$work/build
case ${toolchain:=cmake/mingw-i686.cmake} in
  /*) ;;
  *) toolchain=$src/$toolchain ;;
esac
[ -f "$toolchain" ] || die "no toolchain file $toolchain"
log=$work/build.log
# The tests' part of the build only for the installation check's program;
# the setup comes out the same bytes either way.
testing=OFF
[ "$smoke" -eq 1 ] && testing=ON
configure() {
  cmake -S "$src" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DBUILD_TESTING=$testing -DSYLV_PAYLOAD_DIR="$1" >>"$log" 2>&1 || { tail -30 "$log" >&2; die "configuring failed (log: $log)"; }
}
build_target() {
  echo "release: building $1 in $build"
  cmake --build "$build" -j "$jobs" --target "$1" >>"$log" 2>&1 || { tail -30 "$log" >&2; die "the build failed (log: $log)"; }
}

configure "$payload"
if [ "$smoke" -eq 1 ]; then
  # Which Wine installs this setup: a 32-bit one runs only where the host
  # runs 32-bit programs; say so now rather than after the build.
  . "$here/wine-env.sh"
  check_arch=win64
  grep -qs '^set(CMAKE_CXX_SIZEOF_DATA_PTR "4")' "$build"/CMakeFiles/*/CMakeCXXCompiler.cmake && check_arch=win32
  sylv_host_kind
  if [ "$check_arch" = win32 ] && [ "$SYLV_HOST_KIND" = none ]; then
    die "the installation check needs 32-bit Wine, and $SYLV_HOST_LINE; nothing was built (tools/install-deps.sh sets up QEMU for it where it can; --no-smoke publishes without the check)"
  fi
  sylv_wine_use "$check_arch"
fi
payload_note="built in the tree (stand-ins, generated banks)"
[ -n "$payload" ] && payload_note="from the maintainer's folder"
if [ "$sign_payload" -eq 1 ]; then
  # The payload as the build has it, copied under the list names; its
  # programs signed there, then the setup built with that folder.
  build_target sylv_payload
  signed_payload=$work/payload
  mkdir -p "$signed_payload"
  entries=$(sed -n 's/^SYLV_PAYLOAD_ENTRIES:INTERNAL=//p' "$build/CMakeCache.txt")
  [ -n "$entries" ] || die "the build names no payload"
  IFS=';' read -r -a items <<<"$entries"
  for item in "${items[@]}"; do
    name=${item%% *}; rest=${item#* }; type=${rest%% *}; path=${rest#* }
    file=$(tr 'A-Z' 'a-z' <<<"$name.$type")
    cp "$path" "$signed_payload/$file"
  done
  for exe in "$signed_payload"/*.exe; do
    if python3 "$here/release/pe-info.py" "$exe" | grep -q ' signature=0$'; then
      "${sign[@]}" "$exe" "$exe" || die "signing the carried $(basename "$exe") failed"
    else
      echo "release: $(basename "$exe") is signed already; kept as it is"
    fi
  done
  configure "$signed_payload"
  payload_note="$payload_note, carried programs signed"
fi
build_target sylvsetup
# The program of the installation check (built from the same libraries).
[ "$smoke" -eq 1 ] && build_target uninstall_round_trip_en_wintest

setup=$build/setup/sylvsetup.exe
[ -f "$setup" ] || die "the build made no $setup"
python3 "$here/release/pe-info.py" --check-reproducible "$setup" >/dev/null ||
  die "$setup has a link time stamp: the build is not reproducible"
# The table of digests the setup carries must be that of the payload it was
# built from: every file's line "NAME TYPE <sha256>", as the setup checks it.
entries=$(sed -n 's/^SYLV_PAYLOAD_ENTRIES:INTERNAL=//p' "$build/CMakeCache.txt")
[ -n "$entries" ] || die "the build names no payload"
IFS=';' read -r -a items <<<"$entries"
for item in "${items[@]}"; do
  name=${item%% *}; rest=${item#* }; type=${rest%% *}; path=${rest#* }
  line="$name $type $(sha256sum "$path" | cut -d' ' -f1)"
  grep -aqF "$line" "$setup" ||
    die "the setup's digest of $name.$type does not match its payload file $path: the build is refused"
done
unsigned_sum=$(sha256sum "$setup" | cut -d' ' -f1)

# ---- dist

if [ -n "$cert" ]; then
  "${sign[@]}" --description "Sylv setup" "$setup" "$stage/sylvsetup.exe" || die "signing the setup failed"
  signature="Authenticode, SHA-256 digest, signer $subject; time stamp: ${timestamp:-none}"
else
  cp "$setup" "$stage/sylvsetup.exe"
  signature="none"
fi
(cd "$stage" && sha256sum sylvsetup.exe >sylvsetup.exe.sha256)
sum=$(cut -d' ' -f1 "$stage/sylvsetup.exe.sha256")
size=$(stat -c %s "$stage/sylvsetup.exe")
# A tool CMake found, with its first line of --version and its Debian package.
tool_line() {
  local path
  path=$(sed -n "s/^set($1 \"\(.*\)\")$/\1/p" "$build"/CMakeFiles/*/CMake*Compiler.cmake | head -1)
  [ -n "$path" ] || { echo "?"; return; }
  path=$(command -v "$path" || echo "$path")
  local line package
  line=$("$path" --version 2>/dev/null | head -1 || true)
  package=$(dpkg -S "$(readlink -f "$path")" 2>/dev/null | head -1 | cut -d: -f1 || true)
  if [ -n "$package" ]; then
    line="$line (Debian $package $(dpkg-query -W -f='${Version}' "$package" 2>/dev/null || true))"
  fi
  echo "$line"
}
first_line() { "$@" 2>/dev/null | head -1 || true; }
version=$(sed -n 's/.*VALUE "ProductVersion", "\(.*\)".*/\1/p' "$src/resources/setup.rc" | head -1)
{
  echo "Sylv setup $version"
  echo
  echo "commit      $commit"
  echo "            $subject_line ($commit_date)"
  echo "setup       sylvsetup.exe, $size bytes, SHA-256 $sum"
  echo "signature   $signature"
  [ -n "$cert" ] && echo "unsigned    SHA-256 $unsigned_sum (the setup before signing; osslsigncode remove-signature gives it back)"
  echo "payload     $payload_note"
  echo "compilers   $(tool_line CMAKE_CXX_COMPILER)"
  echo "            $(tool_line CMAKE_C_COMPILER)"
  echo "            $(tool_line CMAKE_RC_COMPILER)"
  echo "            $(tool_line CMAKE_LINKER)"
  echo "tools       $(first_line cmake --version), ninja $(first_line ninja --version), $(first_line python3 --version)"
  echo "build       $(basename "$toolchain"), MinSizeRel, SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH"
} >"$stage/release.txt"

# The package manager's manifest, of the file as published (signed, when it is).
if [ -n "$url" ]; then
  written=$(python3 "$src/tools/release/winget-manifest.py" --setup "$stage/sylvsetup.exe" --out "$stage/winget" \
              "${manifest[@]}") || die "the package manager's manifest cannot be written"
  echo "manifest    winget/: the Windows package manager's manifest (schema 1.10.0), $written, installer at $url" \
    >>"$stage/release.txt"
else
  echo "manifest    not written (no --url: the package manager's manifest needs the download address)" \
    >>"$stage/release.txt"
fi

# ---- the installation check, on the very file to be published

if [ "$smoke" -eq 1 ]; then
  check_log=$work/install-check.log
  way="32-bit"
  [ "$check_arch" = win64 ] && way="64-bit"
  [ "$check_arch" = win32 ] && [ "$SYLV_HOST_KIND" = qemu ] && way="32-bit through QEMU"
  wine_version=$("$SYLV_WINE" --version 2>/dev/null || echo "Wine ?")
  echo "release: installing and removing $stage/sylvsetup.exe under $wine_version, $way, in a fresh prefix"
  if SYLV_SETUP_EXE="$stage/sylvsetup.exe" ctest --test-dir "$build" --no-tests=error --output-on-failure \
       -R '^uninstall_release_check_wintest$' >"$check_log" 2>&1; then
    echo "checked     installed unattended into a folder with blanks and removed unattended, under $wine_version," \
         "$way, in a fresh prefix: the files as built, the uninstall entry and the shortcuts; nothing left" \
      >>"$stage/release.txt"
  else
    grep -E '(Failure|Expected|Which is|Value of|is not the file|error|exited)' "$check_log" | head -30 >&2 || true
    die "the installation check failed: the release is refused, nothing was published (log: $check_log)"
  fi
else
  echo "release: warning: --no-smoke: this release is published without being installed first" >&2
  echo "WARNING     not installed before publishing (--no-smoke): the installation check was skipped" >>"$stage/release.txt"
fi

# Into place: the old release goes only once the new one is complete.
chmod 755 "$stage"
old=""
if [ -e "$out" ]; then
  old=$(mktemp -d "$out_parent/.release-old.XXXXXX")
  mv "$out" "$old/"
fi
mv "$stage" "$out"
[ -n "$old" ] && rm -rf "$old"
trap - EXIT
echo "release: $out"
sed 's/^/  /' "$out/release.txt"

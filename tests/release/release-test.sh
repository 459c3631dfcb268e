#!/usr/bin/env bash
# Tests of the release tools with a throwaway certificate authority and
# publisher certificate made here with openssl.
#
#   release-test.sh signing  BUILD   sign the setup of BUILD: verification accepts it,
#                                    removing the signature gives the setup back, a copy
#                                    with one payload byte changed or checked against
#                                    another authority fails
#   release-test.sh refusals BUILD   release.sh refuses a missing certificate file, a wrong
#                                    password, a missing password file, a file that is no
#                                    certificate, a dirty tree: before building, with the
#                                    output folder as it was
#   release-test.sh release  BUILD [URL]
#                                    the whole release command, signed with signed carried
#                                    programs, built with BUILD's toolchain, installed and
#                                    removed under Wine before it is published; its setup is
#                                    left in BUILD/release-tests/signed/ for the Wine runs.
#                                    With URL (--url) the package manager's manifest is
#                                    written and held to its schema; without, release.txt
#                                    says there is none
#   release-test.sh tampered BUILD   the release command on a build whose setup has one
#                                    payload byte changed after linking (a linker launcher):
#                                    the setup refuses its own damaged payload (exit 9)
#                                    in the installation check, the output folder
#                                    stays as it was; then one whose table of digests is
#                                    one character off: refused before the installation check
#
# BUILD is the configured Windows build folder; its sources are the tree
# this script lies in. Exit status 0 when every check holds.
set -uo pipefail
mode=${1:?mode}
build=$(cd "${2:?build folder}" && pwd)
url=${3:-}
root=$(cd "$(dirname "$0")/../.." && pwd)
tools=$root/tools
pe_info=$tools/release/pe-info.py
sign_exe=$tools/release/sign-exe.sh

work=$build/release-tests/$mode
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1
failures=0
pass() { echo "ok    $*"; }
fail() { echo "FAIL  $*"; failures=$((failures + 1)); }
check() { local what=$1; shift; if "$@" >/dev/null 2>&1; then pass "$what"; else fail "$what"; fi; }
check_not() { local what=$1; shift; if "$@" >/dev/null 2>&1; then fail "$what"; else pass "$what"; fi; }

# ---- the throwaway certificates

make_authority() {  # NAME
  openssl req -x509 -newkey rsa:2048 -nodes -keyout "$1.key" -out "$1.pem" -days 2 \
    -subj "/CN=$1 test authority" -addext basicConstraints=critical,CA:TRUE \
    -addext keyUsage=critical,keyCertSign,cRLSign >/dev/null 2>&1
}
make_authority ca || { echo "openssl cannot make a certificate"; exit 1; }
make_authority other
openssl req -newkey rsa:2048 -nodes -keyout publisher.key -out publisher.csr \
  -subj "/CN=Throwaway Publisher" >/dev/null 2>&1
printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n' >publisher.ext
openssl x509 -req -in publisher.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out publisher.pem -days 2 \
  -extfile publisher.ext >/dev/null 2>&1
# A password with blanks and letters beyond ASCII; the file's line end is not part of it.
printf 'l\xc3\xa4ngeres Pass wort\n' >password
printf 'wrong\n' >wrong-password
openssl pkcs12 -export -inkey publisher.key -in publisher.pem -certfile ca.pem -out publisher.p12 \
  -passout file:password -name "Throwaway Publisher" || { echo "openssl cannot make a .p12"; exit 1; }

verify() { osslsigncode verify -CAfile "$2" -in "$1"; }

setup=$build/setup/sylvsetup.exe
[ -f "$setup" ] || { echo "no $setup: build the setup first"; exit 1; }

case $mode in
signing)
  cp "$setup" unsigned.exe
  check "the setup signs" "$sign_exe" --cert publisher.p12 --password-file password unsigned.exe signed.exe
  check "osslsigncode verify accepts the signed setup" verify signed.exe ca.pem
  check_not "it does not verify against another authority" verify signed.exe other.pem
  check_not "the unsigned setup does not verify" verify unsigned.exe ca.pem
  signature=$("$pe_info" signed.exe | sed -n 's/.* signature=\([0-9]*\)$/\1/p')
  [ "${signature:-0}" -gt 0 ] && pass "the signature is in the certificate table" || fail "no certificate table"
  osslsigncode remove-signature -in signed.exe -out stripped.exe >/dev/null 2>&1
  check "removing the signature gives the unsigned setup byte for byte" cmp unsigned.exe stripped.exe
  # One byte in the middle of the file: inside the carried sound banks.
  cp signed.exe tampered.exe
  size=$(stat -c %s tampered.exe)
  offset=$((size / 2))
  byte=$(od -An -tu1 -j "$offset" -N1 tampered.exe | tr -d ' ')
  printf "$(printf '\\%03o' $(((byte + 1) % 256)))" | dd of=tampered.exe bs=1 seek="$offset" conv=notrunc status=none
  check_not "a copy with one payload byte changed fails verification" verify tampered.exe ca.pem
  check_not "... also through sign-exe.sh" "$sign_exe" --verify-with publisher.p12 --password-file password tampered.exe
  check "sign-exe.sh verifies the intact copy" "$sign_exe" --verify-with publisher.p12 --password-file password signed.exe
  check "no time stamp when no server is named" sh -c 'osslsigncode verify -CAfile ca.pem -in signed.exe | grep -q "Timestamp is not available"'
  check_not "a named time-stamp server out of reach stops the signing" \
    "$sign_exe" --cert publisher.p12 --password-file password --timestamp http://127.0.0.1:9/ unsigned.exe stamped.exe
  check_not "... and writes nothing" test -e stamped.exe
  printf 'l\xc3\xa4ngeres Pass wort\r\n' >password-crlf
  check "a password file with CR LF line ends serves as well" \
    "$sign_exe" --cert publisher.p12 --password-file password-crlf --check
  ;;

refusals|release|tampered)
  # A clean repository holding the tree as it is now, so that the release
  # command runs on these sources whatever state the work tree is in.
  mkdir repo
  if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    (cd "$root" && git ls-files -z --cached --others --exclude-standard |
       while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
       tar --null -T - -cf -) | tar -xf - -C repo
  else
    tar -C "$root" --exclude=./build --exclude=./dist --exclude=./.git -cf - . | tar -xf - -C repo
  fi
  [ -f repo/tools/release.sh ] || { echo "cannot copy the tree"; exit 1; }
  git -C repo init -q && git -C repo add -A &&
    git -C repo -c user.name=Test -c user.email=test@invalid commit -q -m "Release test tree" ||
    { echo "cannot make the test repository"; exit 1; }
  commit=$(git -C repo rev-parse HEAD)
  release=repo/tools/release.sh
  mkdir dist && echo "an earlier release" >dist/marker
  toolchain=$(sed -n 's/^CMAKE_TOOLCHAIN_FILE:[A-Z]*=//p' "$build/CMakeCache.txt")
  ;;
esac

# Runs the release command expecting a refusal whose message matches PATTERN.
refused() {  # WHAT PATTERN ARGS...
  local what=$1 pattern=$2; shift 2
  local status=0
  "$release" --out "$work/dist" "$@" >out.log 2>err.log || status=$?
  if [ "$status" -eq 0 ]; then fail "$what: not refused"; return; fi
  if ! grep -q -- "$pattern" err.log; then fail "$what: the message does not say \"$pattern\": $(cat err.log)"; return; fi
  if [ -e repo/build/release ]; then fail "$what: a build was started"; rm -rf repo/build/release; return; fi
  if [ "$(ls -A dist)" != marker ] || ls -A | grep -q '^\.release'; then fail "$what: dist/ changed"; return; fi
  pass "$what: refused ($(head -1 err.log))"
}

case $mode in
signing) ;;
refusals)
  refused "missing certificate file" "certificate file not found: nothere.p12" --sign nothere.p12 --password-file password
  refused "wrong password" "wrong password for publisher.p12" --sign publisher.p12 --password-file wrong-password
  refused "no password for a certificate that needs one" "it needs one" --sign publisher.p12
  refused "missing password file" "password file not found: nopassword" --sign publisher.p12 --password-file nopassword
  refused "a file that is no certificate" "not a PKCS#12 certificate file" --sign password --password-file password
  refused "a password file without a certificate" "needs --sign" --password-file password
  refused "carried programs to sign without a certificate" "needs --sign" --sign-payload
  refused "a package identifier without a download address" "needs --url" --id Orvel.Sylv
  refused "a download address that is none" "not an http or https address" --url ftp://x.example/sylvsetup.exe
  echo "changed" >>repo/README.md
  refused "uncommitted changes" "uncommitted changes" --sign publisher.p12 --password-file password
  git -C repo checkout -q README.md
  ;;

release)
  log=$work/release.log
  manifest=()
  [ -n "$url" ] && manifest=(--url "$url")
  if "$release" --sign publisher.p12 --password-file password --sign-payload --toolchain "$toolchain" \
       "${manifest[@]}" --out "$work/dist" >"$log" 2>&1; then
    pass "the release command ran"
  else
    tail -30 "$log"; fail "the release command failed (log: $log)"; echo "$failures check(s) failed"; exit 1
  fi
  if [ -n "$url" ]; then
    check "dist/ holds the setup, its sum, the note and the manifest, and nothing else" \
      test "$(ls -A dist | tr '\n' ' ')" = "release.txt sylvsetup.exe sylvsetup.exe.sha256 winget "
    if python3 "$root/tests/release/winget-manifest-test.py" check dist/winget dist/sylvsetup.exe "$url"; then
      pass "the manifest holds to the schema and names the signed setup's SHA-256"
    else
      fail "the manifest does not hold"
    fi
    check "the note names the manifest" grep -q "^manifest    winget/: .*installer at $url\$" dist/release.txt
  else
    check "dist/ holds the setup, its sum and the note, and nothing else" \
      test "$(ls -A dist | tr '\n' ' ')" = "release.txt sylvsetup.exe sylvsetup.exe.sha256 "
    check "the note says no manifest was written" grep -q "^manifest    not written (no --url" dist/release.txt
  fi
  check_not "no staging folder is left beside dist/" sh -c 'ls -A | grep -q "^\.release"'
  check "the sum file checks" sh -c 'cd dist && sha256sum -c sylvsetup.exe.sha256'
  check "the note names the commit" grep -q "^commit      $commit\$" dist/release.txt
  check "the note gives the size" grep -q "sylvsetup.exe, $(stat -c %s dist/sylvsetup.exe) bytes" dist/release.txt
  check "the note names the compilers" grep -q "^compilers   .*g++" dist/release.txt
  check "the note says the release was installed and removed under Wine" \
    grep -q "^checked     installed unattended .* under wine-" dist/release.txt
  check "osslsigncode verify accepts the released setup" verify dist/sylvsetup.exe ca.pem
  osslsigncode remove-signature -in dist/sylvsetup.exe -out stripped.exe >/dev/null 2>&1
  check "the note's unsigned sum is the setup without its signature" \
    grep -q "unsigned    SHA-256 $(sha256sum stripped.exe | cut -d' ' -f1)" dist/release.txt
  for program in sylv uninstall soundon sysrvc; do
    "$pe_info" --resource dist/sylvsetup.exe EXE "$program" "carried-$program.exe"
    check "the carried $program.exe is signed and verifies" verify "carried-$program.exe" ca.pem
  done
  # Signing adds a certificate table and leaves the resources alone: the
  # version the setup reads from the carried sylv.exe is the stand-in's.
  "$pe_info" --resource carried-sylv.exe 16 1 carried.version
  "$pe_info" --resource "$build/resources/standins/sylv.exe" 16 1 built.version
  check "the signed sylv.exe carries the version resource unchanged" cmp carried.version built.version
  check "... with its FileVersion" sh -c "iconv -f UTF-16LE -t UTF-8 carried.version | tr -d '\\000' | grep -q 'FileVersion.*2\\.6\\.9\\.1'"
  mkdir -p "$build/release-tests/signed"
  cp dist/sylvsetup.exe "$build/release-tests/signed/sylvsetup.exe"
  ;;

tampered)
  printf 'include("%s")\nset(CMAKE_CXX_LINKER_LAUNCHER "%s")\n' "$toolchain" "$root/tests/release/tamper-link.py" \
    >tamper-toolchain.cmake
  log=$work/release.log
  status=0
  "$release" --toolchain "$work/tamper-toolchain.cmake" --out "$work/dist" >"$log" 2>&1 || status=$?
  if [ "$status" -eq 0 ]; then
    fail "the release with a changed payload byte was published"
  else
    pass "the release with a changed payload byte was refused (exit $status)"
  fi
  check "the setup was changed after linking" grep -q "tamper-link.py: changed the byte" repo/build/release/build.log
  check "the refusal names the installation check" grep -q "the installation check failed: the release is refused" "$log"
  # The setup checks what it carries against its digests before it writes
  # anything: the changed byte stops it with its own exit code.
  check "the setup refused its damaged payload (exit 9)" grep -q "the setup exited 9 (damaged setup file)" "$log"
  check "the output folder is as it was" test "$(ls -A dist)" = marker
  check_not "no staging folder is left beside it" sh -c 'ls -A | grep -q "^\.release"'
  # A setup whose table of digests is not its payload's is refused before
  # it is installed or published.
  log=$work/release-digest.log
  status=0
  SYLV_TAMPER=digest "$release" --toolchain "$work/tamper-toolchain.cmake" --out "$work/dist" >"$log" 2>&1 ||
    status=$?
  if [ "$status" -eq 0 ]; then
    fail "the release with a changed digest was published"
  else
    pass "the release with a changed digest was refused (exit $status)"
  fi
  check "the refusal names the digest that does not match" \
    grep -q "the setup's digest of SYAC.3BS does not match its payload file" "$log"
  check_not "... before the installation check" grep -q "installing and removing" "$log"
  check "the output folder is as it was" test "$(ls -A dist)" = marker
  ;;
*)
  echo "unknown mode $mode"; exit 2 ;;
esac

echo "$failures check(s) failed"
[ "$failures" -eq 0 ]

#!/usr/bin/env bash
# Authenticode signing of Windows programs with osslsigncode: SHA-256 digest,
# an RFC 3161 time stamp only when a server is named, and a verification of
# every signature made.
#
#   sign-exe.sh --cert CERT.p12 [--password-file F] --check
#       open the certificate file with its password and say whose it is
#   sign-exe.sh --cert CERT.p12 [--password-file F] [--timestamp URL] [--description TEXT] IN OUT
#       sign IN into OUT (OUT is written only when signing and verifying
#       succeeded); TEXT is the program's name in the signature
#   sign-exe.sh --verify-with CERT.p12 [--password-file F] FILE
#       verify FILE against the certificates of CERT.p12 and the system's
#
# The password is the first line of the password file, without its line end
# (LF or CR LF; no file: an empty password); it is handed to openssl and
# osslsigncode on their standard input, never on a command line.
# Exit status: 0 done, 1 refused or failed, 2 bad usage.
set -euo pipefail
die() { echo "sign-exe: $*" >&2; exit 1; }
usage() { sed -n '5,12s/^# \{0,1\}//p' "$0" >&2; exit 2; }

cert="" password_file="" timestamp="" description="" mode=sign
args=()
while [ $# -gt 0 ]; do
  case $1 in
    --cert) [ $# -ge 2 ] || usage; cert=$2; shift 2 ;;
    --verify-with) [ $# -ge 2 ] || usage; cert=$2; mode=verify; shift 2 ;;
    --password-file) [ $# -ge 2 ] || usage; password_file=$2; shift 2 ;;
    --timestamp) [ $# -ge 2 ] || usage; timestamp=$2; shift 2 ;;
    --description) [ $# -ge 2 ] || usage; description=$2; shift 2 ;;
    --check) mode=check; shift ;;
    --) shift; args+=("$@"); break ;;
    -*) usage ;;
    *) args+=("$1"); shift ;;
  esac
done
[ -n "$cert" ] || usage
case $mode in
  check) [ ${#args[@]} -eq 0 ] || usage ;;
  sign) [ ${#args[@]} -eq 2 ] || usage ;;
  verify) [ ${#args[@]} -eq 1 ] || usage ;;
esac
for tool in openssl osslsigncode; do
  command -v "$tool" >/dev/null || die "$tool is not installed (tools/install-deps.sh installs it)"
done

# ---- the certificate file and its password

[ -e "$cert" ] || die "certificate file not found: $cert"
[ -f "$cert" ] && [ -r "$cert" ] || die "certificate file cannot be read: $cert"
password=""
if [ -n "$password_file" ]; then
  [ -e "$password_file" ] || die "password file not found: $password_file"
  [ -f "$password_file" ] && [ -r "$password_file" ] || die "password file cannot be read: $password_file"
  IFS= read -r password <"$password_file" || true  # the first line, also without a line end
  password=${password%$'\r'}
fi

# Runs openssl pkcs12 on the certificate file with the password on stdin;
# files made with older tools need the legacy algorithms of OpenSSL 3.
pkcs12() {
  local out
  if out=$(printf '%s\n' "$password" | openssl pkcs12 -in "$cert" -passin stdin "$@" 2>&1); then
    printf '%s\n' "$out"; return 0
  fi
  if out2=$(printf '%s\n' "$password" | openssl pkcs12 -legacy -in "$cert" -passin stdin "$@" 2>&1); then
    printf '%s\n' "$out2"; return 0
  fi
  printf '%s\n' "$out" >&2
  return 1
}

if ! err=$(pkcs12 -noout 2>&1); then
  if grep -qi "invalid password\|mac verify failure" <<<"$err"; then
    if [ -n "$password_file" ]; then
      die "wrong password for $cert (the first line of $password_file)"
    fi
    die "wrong password for $cert: it needs one (--password-file F)"
  fi
  die "$cert is not a PKCS#12 certificate file (.p12, .pfx) that openssl can read"
fi
certs=$(pkcs12 -nokeys 2>/dev/null) || die "cannot read the certificates of $cert"
grep -q "BEGIN CERTIFICATE" <<<"$certs" || die "$cert holds no certificate"
keys=$(pkcs12 -nocerts -nodes 2>/dev/null) || keys=""
grep -q "PRIVATE KEY" <<<"$keys" || die "$cert holds no private key"
unset keys
subject=$(pkcs12 -nokeys -clcerts 2>/dev/null | openssl x509 -noout -subject -nameopt oneline 2>/dev/null |
          sed 's/^subject= *//') || subject="?"
[ -n "$subject" ] || subject="?"

if [ "$mode" = check ]; then
  echo "$subject"
  exit 0
fi

# The certificates to verify against: the system's and those of the file,
# so that a certificate of the maintainer's own authority verifies too.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cafile=$tmp/ca.pem
{ [ -f /etc/ssl/certs/ca-certificates.crt ] && cat /etc/ssl/certs/ca-certificates.crt; printf '%s\n' "$certs"; } >"$cafile"

verify() {
  local file=$1 log=$tmp/verify.log
  local tsa=()
  [ -f /etc/ssl/certs/ca-certificates.crt ] && tsa=(-TSA-CAfile /etc/ssl/certs/ca-certificates.crt)
  if ! osslsigncode verify -CAfile "$cafile" "${tsa[@]}" -in "$file" >"$log" 2>&1; then
    grep -i -E "mismatch|fail|error|no signature" "$log" | head -5 >&2 || true
    return 1
  fi
}

if [ "$mode" = verify ]; then
  verify "${args[0]}" || die "${args[0]}: the signature does not verify"
  echo "${args[0]}: signature verified ($subject)"
  exit 0
fi

in=${args[0]} out=${args[1]}
[ -f "$in" ] || die "no such file: $in"
ts=()
[ -n "$timestamp" ] && ts=(-ts "$timestamp")
[ -n "$description" ] && ts+=(-n "$description")
signed=$tmp/signed.exe
if ! printf '%s' "$password" | osslsigncode sign -pkcs12 "$cert" -readpass - -h sha256 "${ts[@]}" \
       -in "$in" -out "$signed" >"$tmp/sign.log" 2>&1; then
  cat "$tmp/sign.log" >&2
  if [ -n "$timestamp" ]; then
    die "signing $in failed (is the time-stamp server $timestamp reachable?)"
  fi
  die "signing $in failed"
fi
verify "$signed" || die "$in: the signature just made does not verify (does $cert hold the whole certificate chain?)"
mv -f "$signed" "$out"
echo "signed $out ($subject${timestamp:+, time stamp from $timestamp})"

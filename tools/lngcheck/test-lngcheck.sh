#!/usr/bin/env bash
# Runs the built lngcheck on small fixture modules and checks what it prints
# and how it exits.  Usage: test-lngcheck.sh LNGCHECK WORKDIR
set -u
lngcheck=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$2
rm -rf "$work"; mkdir -p "$work"; cd "$work" || exit 1
failures=0

# run NAME EXPECTED_STATUS ARGS...: runs lngcheck, keeps stdout in NAME.out
# and stderr in NAME.err.
run() {
  local name=$1 want=$2; shift 2
  "$lngcheck" "$@" >"$name.out" 2>"$name.err"
  local got=$?
  if [ "$got" != "$want" ]; then
    echo "FAIL $name: exit $got, expected $want"; cat "$name.out" "$name.err"
    failures=$((failures + 1))
  fi
}
# has NAME STREAM TEXT: the stream (out or err) holds the line TEXT.
has() {
  if ! grep -qxF -- "$3" "$1.$2"; then
    echo "FAIL $1: no line '$3' in std$2:"; cat "$1.$2"
    failures=$((failures + 1))
  fi
}
# same NAME BYTES: stdout is exactly BYTES.
same() {
  if [ "$(od -An -c "$1.out")" != "$(printf '%s' "$2" | od -An -c)" ]; then
    echo "FAIL $1: stdout differs:"; od -c "$1.out"
    failures=$((failures + 1))
  fi
}

# A module with every key the setup reads; $1 = version, $2 = codes (CR LF
# separated), $3 = more entries.
module() {
  printf 'Test module\r\n\r\n[LangVer]\r\n%s\r\n\r\n[LangCode]\r\n%s\r\n\r\n' "$1" "$2"
  for key in ProgName ProgDescr0 PostLicence InstallOptions SylvFolder PathDemand BadFolder \
             DesktopShortcut RunAfterInstall Cancel Next SoundQuest OlderFileVer FilesInstall \
             Uninstall InstallDone; do
    printf 'What %s is for:\r\n[%s]\r\n%s text\r\n\r\n' "$key" "$key" "$key"
  done
  printf '[PreLicence]\r\nPreparation for %%1 setup\r\nAgreement:\r\n\r\n'
  printf '[LicenceText]\r\nline 1\r\n  line 2  \r\n \t \r\nnot in it\r\n\r\n'
  printf '%s' "${3:-}"
}

module 2700 $'1033\r\n2057' '[Extra]'$'\r\n''%2 and %1'$'\r\n' >english.lng   # 21 entries
module 2700 $'1031\r\n2055' >german.lng
module 2700 $'1049\r\n1087\r\n1092\r\n2073' >russian.lng
module 2601 1040 >italian.lng

# ---- check
run good 0 check english.lng
has good out "english.lng: 21 entries, ok"
run count 0 check --entries 21 english.lng
run count-wrong 1 check english.lng --entries 20
has count-wrong err "english.lng: error: 21 entries, expected 20"
has count-wrong out "english.lng: 21 entries, FAULTY"
run keys 0 check --setup-keys english.lng german.lng
has keys out "german.lng: 20 entries, ok"

printf 'x\r\n[LangVer]\r\n2700 \r\n\r\n[LangCode]\r\n1033\r\n1O33\r\n' >numbers.lng
run numbers 1 check english.lng numbers.lng
has numbers out "english.lng: 21 entries, ok"
has numbers err 'numbers.lng:3: error: [LangVer] line "2700 " is not a valid number'
has numbers err 'numbers.lng:7: error: [LangCode] line "1O33" is not a valid number'
has numbers out "numbers.lng: 2 entries, FAULTY"

printf '[LangVer]\r\n$A8C\r\n[LangCode]\r\n  0x407\r\n-1\r\n' >hex.lng
run hex 0 check hex.lng

printf '[LangVer]\r\n\r\n[langcode]\r\n' >empty.lng
run empty 1 check empty.lng
has empty err "empty.lng:2: error: [LangVer] has an empty first value line"
has empty err "empty.lng:4: error: [LangCode] has an empty first value line"
printf 'Just text\r\n' >none.lng
run none 1 check none.lng
has none err "none.lng: error: no [LangVer] entry"
has none out "none.lng: 0 entries, FAULTY"

{ module 2700 1033; printf '[Cancel]\r\nagain\r\n\x1a[Later]\r\nx\r\n'; } >twice.lng
run twice 0 check twice.lng
has twice err "twice.lng:83: warning: [cancel] again (first at line 46); the setup reads only the first"
has twice err "twice.lng:85: warning: Ctrl-Z ends the module here; 12 bytes after it are never read"
has twice out "twice.lng: 21 entries, ok"

module 2700 1033 | sed 's/^Cancel text\r$/\r/' >nocancel.lng
run setup-keys 1 check --setup-keys nocancel.lng
has setup-keys err "nocancel.lng:47: error: setup key [cancel] has an empty first value line"
run missing 0 missing nocancel.lng
same missing $'cancel\n'
run missing-all 0 missing none.lng
[ "$(wc -l <missing-all.out)" = 20 ] || { echo "FAIL missing-all: not 20 keys"; failures=$((failures + 1)); }

# ---- text and lines
run text 0 text english.lng prelicence 'Sylv 2.6'
same text $'Preparation for Sylv 2.6 setup\n'
run text-brackets 0 text english.lng '[PRELICENCE]'
same text-brackets $'Preparation for %1 setup\n'
run lines 0 lines english.lng licencetext
same lines $'line 1\r\n  line 2  \n'
run lines-skip 0 lines english.lng prelicence --skip-first
same lines-skip $'Agreement:\n'
run chain 0 text english.lng extra x y
same chain $'y and x\n'
run chain-one 0 text english.lng extra x
same chain-one $'%2 and x\n'
run absent 3 text english.lng nowhere
has absent err "english.lng: [nowhere] is not in this module; the setup would take it from the fallback module"
run blank 3 lines empty.lng langver
has blank err "empty.lng: [langver] has an empty first value line; the setup would take it from the fallback module"

# ---- select
mkdir -p folder
cp english.lng german.lng italian.lng folder/
cp russian.lng folder/Russian.LNG
printf 'Russian 1049 RUS\r\n[LangVer]\r\nnot a number\r\n' >'folder/!codes.lng'
for c in "1031 german.lng" "0x407 german.lng" "1087 Russian.LNG" "2073 Russian.LNG" \
         "1036 english.lng" "1045 english.lng" "1040 italian.lng"; do
  set -- $c
  run "select-$1" 0 select folder "$1"
  has "select-$1" out "$2"
done
has select-1031 out "language id 1031, chosen by its [LangCode] list"
has select-1036 out "language id 1033, no module lists 1036: the fallback module"
run select-forced 0 select folder 1036 --russian-ui
has select-forced out "Russian.LNG"

mkdir -p noru
cp english.lng german.lng noru/
run select-noru 1 select noru 1049
has select-noru err "lngcheck: the setup shows: Работа без файла russian.lng невозможна!"
run select-noru-en 0 select noru 1033
has select-noru-en out "english.lng"

cp numbers.lng folder/
run select-faulty 1 select folder 1031
has select-faulty err "lngcheck: the setup shows: numbers.lng file contains errors."

# ---- usage and unreadable files
run usage-none 2
run usage-command 2 frobnicate
run usage-nofile 2 check --setup-keys
run usage-entries 2 check --entries many english.lng
run usage-option 2 check --bogus english.lng
run usage-select 2 select folder
run usage-lcid 2 select folder 10x31
run usage-text 2 text english.lng
run unreadable 1 check nosuch.lng english.lng
has unreadable out "english.lng: 21 entries, ok"
run unreadable-folder 1 select nosuchfolder 1033
run help 0 --help

if [ "$failures" -ne 0 ]; then echo "$failures failures"; exit 1; fi
echo "all lngcheck cases passed"

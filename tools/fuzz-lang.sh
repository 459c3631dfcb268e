#!/usr/bin/env bash
# Fuzzes the language module reader, loader and lookups with libFuzzer for a
# bounded time. Builds the target with clang (libFuzzer, AddressSanitizer,
# UBSan) into OUTDIR when its sources changed, then runs it on the committed
# seeds plus the corpus it gathered before.
#   tools/fuzz-lang.sh [OUTDIR [SECONDS]]     (defaults: build/fuzz, 20)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build/fuzz}
seconds=${2:-20}
fuzz="$root/lang/fuzz"
sources=("$fuzz/ModuleTextFuzz.cpp" "$root/lang/ModuleText.cpp" "$root/lang/Language.cpp"
         "$root/state/SetupState.cpp" "$root/state/RunLog.cpp" "$root/state/BuiltinTexts.cpp" "$root/platform/Text.cpp" "$root/platform/Trace.cpp")
bin="$out/module_text_fuzz"
mkdir -p "$out/corpus"

rebuild=no
[ -x "$bin" ] || rebuild=yes
for f in "${sources[@]}" "$root"/lang/*.h "$root"/state/*.h "$root"/platform/*.h; do
  [ "$f" -nt "$bin" ] && rebuild=yes
done
if [ "$rebuild" = yes ]; then
  echo "fuzz-lang: building $bin"
  # clang has no -fexec-charset=CP1251; the built-in Russian texts then stay
  # UTF-8, which does not matter to what is fuzzed.
  clang++ -std=c++17 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
    -Wall -Wextra -Werror -I"$root" "${sources[@]}" -o "$bin.tmp"
  mv "$bin.tmp" "$bin"
fi

echo "fuzz-lang: running for $seconds s"
"$bin" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=1024 \
  -dict="$fuzz/module.dict" -artifact_prefix="$out/" -print_final_stats=1 \
  "$out/corpus" "$fuzz/seeds" 2>"$out/fuzz.log" || { tail -60 "$out/fuzz.log"; exit 1; }
grep -E '^(Done|stat::number_of_executed_units)' "$out/fuzz.log" || true
echo "fuzz-lang: no failure"

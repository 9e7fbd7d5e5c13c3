#!/usr/bin/env bash
# Fuzzes the code that reads outside bytes. Usage: scripts/fuzz.sh [SECONDS] [TARGET...]; 60 seconds for each of
# json office web_page event_stream image update_signature by default. What a target finds lands in
# build-fuzz/findings/TARGET; the corpus grows in build-fuzz/corpus/TARGET and is kept between runs.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

seconds=${1:-60}
shift || true
(($#)) || set -- json office web_page event_stream image update_signature

install_packages app fuzz
CXX=clang++-19 configure build-fuzz -DTALLYDESK_FUZZ=ON -DCMAKE_BUILD_TYPE=Sanitize \
  -DTALLYDESK_SANITIZERS=fuzzer-no-link,address,undefined
cmake --build build-fuzz --target "${@/#/fuzz-}"

# seed TARGET [PREFIX FILE...]: the first inputs, from the tests' fixtures; PREFIX is a byte put before each.
seed() {
  local target=$1 prefix=$2 file
  shift 2
  mkdir -p "build-fuzz/corpus/$target"
  for file in "$@"; do
    { printf "$prefix"; cat "$file"; } >"build-fuzz/corpus/$target/$prefix-$(basename "$file")"
  done
}
seed json '' tests/exports/fixtures/quotation.json src/store/texts/sample_data.json
seed office '\x00' tests/office/fixtures/*.docx
seed office '\x01' tests/office/fixtures/*.xlsx
seed office '\x02' tests/office/fixtures/*.xls fuzz/seeds/office/*.xls
seed web_page '' fuzz/seeds/web_page/*
seed event_stream '\x07' fuzz/seeds/event_stream/*
seed image '' tests/office/fixtures/picture.*
seed update_signature '' fuzz/seeds/update_signature/*

# The leaks that are not ours lie below libraries built without frame pointers, so their stacks are unwound the
# slow way, or the suppressions would not recognise them. The path is relative, as the sanitizers take a blank
# for the end of an option.
export LSAN_OPTIONS=suppressions=fuzz/leaks.supp:fast_unwind_on_malloc=0
export ASAN_SYMBOLIZER_PATH=/usr/bin/llvm-symbolizer-19
status=0
for target in "$@"; do
  mkdir -p "build-fuzz/findings/$target"
  echo "Fuzzing $target for $seconds s"
  build-fuzz/fuzz-"$target" -max_total_time="$seconds" -max_len=262144 -rss_limit_mb=2048 -timeout=10 \
    -print_final_stats=1 -artifact_prefix="build-fuzz/findings/$target/" "build-fuzz/corpus/$target" \
    >"build-fuzz/$target.log" 2>&1 || { status=1; tail -n 30 "build-fuzz/$target.log"; }
  grep -E '^stat::number_of_executed_units|^#[0-9]+ +DONE' "build-fuzz/$target.log" | tail -n 2
done
exit $status

#!/usr/bin/env bash
# Looks for what the tests alone would miss. Usage: scripts/analyse.sh [tidy] [address] [thread]; all by default.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

tidy() {
  configure build
  run-clang-tidy-19 -p build -quiet -j "$(nproc)" "^$PWD/src/" >build/clang-tidy.log 2>&1 || {
    grep -v 'warnings\? generated' build/clang-tidy.log
    return 1
  }
  echo "clang-tidy found nothing"
}

# sanitized_tests FOLDER SANITIZERS: builds and runs the C++ tests, and the driver behind them, instrumented.
sanitized_tests() {
  configure "$1" -DTALLYDESK_TESTS=ON -DCMAKE_BUILD_TYPE=Sanitize -DTALLYDESK_SANITIZERS="$2"
  cmake --build "$1" --target cpp-tests
  # The runtimes of g++ 12 cannot cope with the address randomisation of newer kernels.
  setarch --addr-no-randomize ctest --test-dir "$1" --label-regex cpp --parallel "$(nproc)" --output-on-failure
}

address() { sanitized_tests build-address address,undefined,float-cast-overflow; }
thread() { TSAN_OPTIONS=halt_on_error=1 sanitized_tests build-thread thread; }

install_packages app test analyse
(($#)) || set -- tidy address thread
for step in "$@"; do
  case $step in
    tidy | address | thread) "$step" ;;
    *) echo "unknown step: $step" >&2 && exit 2 ;;
  esac
done

#!/usr/bin/env bash
# Installs what is missing, builds everything, checks the style and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh

install_packages app test
install_node_modules

configure build -DTALLYDESK_TESTS=ON
cmake --build build

cpp_sources | xargs clang-format-19 --dry-run --Werror
npm run --silent lint

ctest --test-dir build --parallel "$(nproc)" --output-on-failure

#!/usr/bin/env bash
# Prints every measured figure beside its target and its floor, and fails when one misses. Run it on a quiet
# machine.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh

install_packages app test
install_node_modules
configure build -DTALLYDESK_TESTS=ON
cmake --build build --target benchmark >/dev/null

status=0
build/tallydesk-bench || status=1
node bench/history.js || status=1
node bench/board.js || status=1
node bench/knowledge-map.js || status=1
node bench/customers.js || status=1
node bench/startup.js || status=1
exit $status

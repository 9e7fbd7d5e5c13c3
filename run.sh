#!/usr/bin/env bash
# Installs what is missing, builds the program and opens its window.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh

install_packages app
[[ -f build/build.ninja ]] || configure build
cmake --build build --target tallydesk
exec build/tallydesk "$@"

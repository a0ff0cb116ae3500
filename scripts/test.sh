#!/usr/bin/env bash
# Sets up (the test tools included), builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --tests
# The tests run on a build with debug information, so a failure can be looked into where it happened.
TOLVANE_BUILD_TYPE=RelWithDebInfo bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure --no-tests=error -j "$(nproc)"

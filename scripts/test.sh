#!/usr/bin/env bash
# Sets up (the test tools included), builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --tests
# The tests run on a build with debug information, so a failure can be looked into where it happened.
# Each folder of the program compiles as one unit, so two files that define the same file-local name
# fail here, whichever files a folder's smaller units would have put together.
TOLVANE_BUILD_TYPE=RelWithDebInfo TOLVANE_UNITY_BATCH=0 bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure --no-tests=error -j "$(nproc)"

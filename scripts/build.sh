#!/usr/bin/env bash
# Sets up the machine and builds everything into build/ (the program folder is build/tolvane/).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"

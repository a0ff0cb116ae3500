#!/usr/bin/env bash
# Sets up the machine and builds into build/ (the program folder is build/tolvane/): everything, or
# only the targets named, e.g. "program" (the program, its plug-ins and the files it ships).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
if [ "$#" -gt 0 ]; then
    cmake --build build -j "$(nproc)" --target "$@"
else
    cmake --build build -j "$(nproc)"
fi

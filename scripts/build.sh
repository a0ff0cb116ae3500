#!/usr/bin/env bash
# Builds into build/ (the program folder is build/tolvane/) on every CPU: everything, or only the
# targets named, e.g. "program" (the program, its plug-ins and the files it ships). The packages come
# from scripts/setup.sh, which scripts/run.sh and scripts/test.sh call first.
set -euo pipefail
cd "$(dirname "$0")/.."
# A new build folder is a Release build unless TOLVANE_BUILD_TYPE names another: without debug
# information the first build takes about a quarter less time. A folder configured before keeps its
# build type.
# Ninja starts a library's files without waiting for the libraries it links, which make does not.
new=()
if [ ! -f build/CMakeCache.txt ]; then
    new=(-DCMAKE_BUILD_TYPE="${TOLVANE_BUILD_TYPE:-Release}")
    command -v ninja >/dev/null && new+=(-G Ninja)
fi
cmake -S . -B build "${new[@]}" >/dev/null
if [ "$#" -gt 0 ]; then
    cmake --build build -j "$(nproc)" --target "$@"
else
    cmake --build build -j "$(nproc)"
fi

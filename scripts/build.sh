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
configure=()
if [ ! -f build/CMakeCache.txt ]; then
    configure=(-DCMAKE_BUILD_TYPE="${TOLVANE_BUILD_TYPE:-Release}")
    command -v ninja >/dev/null && configure+=(-G Ninja)
fi
# TOLVANE_UNITY_BATCH sets how many files of a folder compile together (CMake's default is 8; 0
# puts each folder in one unit), on every configure.
if [ -n "${TOLVANE_UNITY_BATCH:-}" ]; then
    configure+=(-DCMAKE_UNITY_BUILD_BATCH_SIZE="$TOLVANE_UNITY_BATCH")
fi
cmake -S . -B build "${configure[@]}" >/dev/null
if [ "$#" -gt 0 ]; then
    cmake --build build -j "$(nproc)" --target "$@"
else
    cmake --build build -j "$(nproc)"
fi

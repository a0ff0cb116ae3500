#!/usr/bin/env bash
# Sets up, builds and starts the program. Only the program, its plug-ins and what they ship are
# built; scripts/test.sh builds the tests and benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh program
# With no screen to show the window on, the program still starts and speaks.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No display found: starting without a window (keys need a display)." >&2
    export QT_QPA_PLATFORM=offscreen
fi
exec build/tolvane/tolvane "$@"

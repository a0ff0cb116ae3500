#!/usr/bin/env bash
# Sets up, builds and starts the program, saying what it does in a few lines, each with how long it
# usually takes. Only the program, its plug-ins and what they ship are built; scripts/test.sh builds
# the tests and benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
echo "Tolvane: building the program on $(nproc) CPUs (the first time usually 3 to 12 minutes, seconds after that)."
mkdir -p build
if ! bash scripts/build.sh program >build/build.log 2>&1; then
    echo "--- the end of the build's output (build/build.log) ---" >&2
    tail -n 20 build/build.log >&2
    command -v espeak-ng >/dev/null && (espeak-ng -v ja "ビルドに しっぱいしました。" >/dev/null 2>&1 &)
    echo "Tolvane: the build failed. Run bash scripts/setup.sh to check the packages, then this again;" \
        "if it fails again, report it with build/build.log." >&2
    exit 1
fi
# With no screen to show the window on, the program still starts and speaks.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No display found: starting without a window (keys need a display)." >&2
    export QT_QPA_PLATFORM=offscreen
fi
echo "Tolvane: starting the program; it speaks within a second."
exec build/tolvane/tolvane "$@"

#!/usr/bin/env bash
# Sets up, builds and starts the program, saying what it does in a few lines, each with how long it
# usually takes. Only the program, its plug-ins and what they ship are built; scripts/test.sh builds
# the tests and benchmarks. The build starts as soon as the compiler and the libraries are in, while
# what the program needs only at run time (the voices, dictionaries and fonts) is installed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --build
echo "Tolvane: building the program on $(nproc) CPUs (the first time usually 1 to 2 minutes, seconds after that)."
mkdir -p build
# The build runs as a process group of its own, so that a failed set-up or an interrupted command
# ends all of it (the compilers included), not only the script that started them.
setsid bash scripts/build.sh program >build/build.log 2>&1 &
build_pid=$!
trap 'kill -- -"$build_pid" 2>/dev/null || true' EXIT
# A failed set-up has said why in its last line; the build is of no use then.
bash scripts/setup.sh || exit 1
kill -0 "$build_pid" 2>/dev/null && echo "Tolvane: the packages are in; the build goes on."
if ! wait "$build_pid"; then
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

#!/usr/bin/env bash
# Runs the tests that play on an audio device (espeak-ng and Open JTalk on a private PulseAudio null
# sink, the start sound, the sound server killed and moved, the listening tests, Open JTalk's voice
# and its processes) many times under
# AddressSanitizer with UndefinedBehaviorSanitizer, and under ThreadSanitizer, several at once and
# with the CPUs busy, and says how many runs crashed, failed or drew a sanitizer report. A crash on
# this path shows here the day it comes back.
#
#   bash scripts/sanitize.sh [--asan] [--tsan] [--plain] [--program] [--runs N] [--jobs N] [--load N]
#                            [--filter PATTERN]
#
# --asan, --tsan   the variants to run (both when none is given); each builds in a folder of its own,
#                  build-asan/ or build-tsan/, configured on first use
# --plain          the same runs on the ordinary build in build/, without sanitizers
# --program        also the whole program's listening scenarios (it builds the program and every
#                  plug-in in that folder, which takes far longer)
# --runs N         rounds of the tests (default 25); each round runs every test once
# --jobs N         test processes at once (default 4)
# --load N         busy loops at the lowest priority beside the runs, to keep the CPUs busy (default 4)
# --filter P       a GoogleTest filter of test_speech in place of its audio-device and listening tests
#
# Qt and PulseAudio are not instrumented: scripts/tsan-suppressions.txt leaves out the races inside
# PulseAudio alone, and the races ThreadSanitizer reports besides are counted apart and kept in the
# logs, since data handed over by a queued call is ordered by Qt's locks, which it cannot see.
# Logs are kept in sanitize-logs/ of the build folder. Exits non-zero when any run crashed, hung or
# drew an AddressSanitizer or UndefinedBehaviorSanitizer report; runs that failed an assertion are
# counted apart too, since a sanitizer slows the program several times over and the listening tests
# measure how soon a text is heard.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)

variants=()
runs=25
jobs=4
load=4
filter='EspeakOnAnAudioDevice.*:StartSoundOnAnAudioDevice.*:*VoiceOnAnAudioDevice.*:ASoundServer.*:NothingUnheard.*:OpenJTalkEngineTest.*:OpenJTalkVoice.*:OpenJTalkSynthTest.*'
program=0
while [ "$#" -gt 0 ]; do
    case "$1" in
    --asan) variants+=(asan) ;;
    --tsan) variants+=(tsan) ;;
    --plain) variants+=(plain) ;;
    --program) program=1 ;;
    --runs) runs=$2; shift ;;
    --jobs) jobs=$2; shift ;;
    --load) load=$2; shift ;;
    --filter) filter=$2; shift ;;
    *) sed -n '2,/^set -e/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2; exit 2 ;;
    esac
    shift
done
[ ${#variants[@]} -gt 0 ] || variants=(asan tsan)

flags_of() {
    case "$1" in
    asan) echo "-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer" ;;
    tsan) echo "-fsanitize=thread -fno-omit-frame-pointer" ;;
    esac
}

dir_of() {
    if [ "$1" = plain ]; then echo build; else echo "build-$1"; fi
}

build_variant() {
    local variant=$1 dir flags
    dir=$(dir_of "$variant")
    flags=$(flags_of "$variant")
    if [ "$variant" != plain ] && [ ! -f "$dir/CMakeCache.txt" ]; then
        local launcher=()
        command -v ccache >/dev/null &&
            launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
        cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVANE_UNITY_BUILD=OFF "${launcher[@]}" \
            -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags" \
            -DCMAKE_MODULE_LINKER_FLAGS="$flags" >/dev/null
    fi
    [ "$variant" = plain ] && [ ! -f "$dir/CMakeCache.txt" ] && bash scripts/build.sh test_speech
    if [ "$program" -eq 1 ]; then
        cmake --build "$dir" -j "$jobs" --target test_speech test_scenarios program
    else
        cmake --build "$dir" -j "$jobs" --target test_speech
    fi
}

# The tests `filter` picks in executable `exe`, one "<exe> <test>" a line.
tests_of() {
    local exe=$1 filter=$2
    "$exe" --gtest_list_tests --gtest_filter="$filter" | awk -v exe="$exe" '
        /^[^ ]/ { suite = $1; next }
        { print exe " " suite $1 }'
}

busy=()
stop_load() {
    local pid
    for pid in "${busy[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    busy=()
}
trap stop_load EXIT

start_load() {
    local i
    for ((i = 0; i < load; i++)); do
        nice -n 19 bash -c 'while :; do :; done' &
        busy+=($!)
    done
}

# One run of one test, in a folder of its own where a crash leaves its core; its log (with the stack
# of every thread when it crashed), and a line "<outcome> <test>" on standard output.
run_one() {
    local exe=$1 test=$2 log=$3 rc=0 dir=${3%.log}
    mkdir -p "$dir"
    # Each sanitizer report goes to a file of its own in the run's folder, so that one drawn by a
    # program the test starts (the whole program in the scenarios) is seen even when the test passed.
    (cd "$dir" && ulimit -c unlimited &&
        ASAN_OPTIONS="$ASAN_OPTIONS:log_path=$dir/report" UBSAN_OPTIONS="$UBSAN_OPTIONS:log_path=$dir/report" \
            TSAN_OPTIONS="$TSAN_OPTIONS:log_path=$dir/report" QT_QPA_PLATFORM=offscreen \
            timeout -k 10 300 "$exe" --gtest_filter="$test") >"$log" 2>&1 || rc=$?
    local report
    for report in "$dir"/report.*; do
        [ -f "$report" ] || continue
        cat "$report" >>"$log"
        rm -f "$report"
    done
    local core
    for core in "$dir"/core*; do
        [ -f "$core" ] || continue
        command -v gdb >/dev/null &&
            gdb -batch -q -ex 'thread apply all bt' "$exe" "$core" >>"$log" 2>&1 </dev/null || true
        rm -f "$core"
    done
    rmdir "$dir" 2>/dev/null || true
    if [ "$rc" -eq 124 ] || [ "$rc" -eq 137 ]; then
        echo "hung $test"
    elif grep -qE '^(==[0-9]+==ERROR|SUMMARY: (Address|Undefined)Sanitizer)|runtime error:' "$log"; then
        echo "sanitizer $test"
    elif [ "$rc" -gt 128 ]; then
        echo "crashed(signal $((rc - 128))) $test"
    elif grep -q 'WARNING: ThreadSanitizer' "$log"; then
        echo "races($(grep -c 'WARNING: ThreadSanitizer' "$log")) $test"
    elif [ "$rc" -ne 0 ]; then
        echo "failed $test"
    else
        echo "passed $test"
    fi
}

# Every test `runs` times, `jobs` at a time; a subshell, so the busy loops are not among its jobs.
run_all() {
    local logs=$1 round entry test
    for ((round = 1; round <= runs; round++)); do
        for entry in "${tests[@]}"; do
            test=${entry#* }
            while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
                wait -n || true
            done
            run_one "${entry%% *}" "$test" "$logs/$round-${test//[^A-Za-z0-9]/_}.log" &
        done
    done
    wait
}

total_bad=0
for variant in "${variants[@]}"; do
    build_variant "$variant"
    tests_dir=$repo/$(dir_of "$variant")/tests
    logs=$repo/$(dir_of "$variant")/sanitize-logs
    rm -rf "$logs"
    mkdir -p "$logs"
    mapfile -t tests < <(tests_of "$tests_dir/test_speech" "$filter")
    # The sound server's outages too, but the minute-long one.
    [ "$program" -eq 1 ] && mapfile -t -O ${#tests[@]} tests < <(tests_of "$tests_dir/test_scenarios" \
        'Heard*:*ServerKilled*For5*:SoundServerStates.*:ServerLate.*')
    [ ${#tests[@]} -gt 0 ] || { echo "sanitize: no test matches $filter" >&2; exit 2; }
    export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:halt_on_error=1"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    # A run goes on past a race, so a crash after it still shows; it ends with exit code 66 then. The
    # tests start programs (the sound server, the recorder) from a process that has threads.
    export TSAN_OPTIONS="halt_on_error=0:die_after_fork=0:second_deadlock_stack=1:suppressions=$repo/scripts/tsan-suppressions.txt"
    start_load
    (run_all "$logs") >"$logs/results.txt"
    stop_load
    count=$(wc -l <"$logs/results.txt")
    failed=$(grep -c '^failed ' "$logs/results.txt" || true)
    raced=$(grep -c '^races' "$logs/results.txt" || true)
    bad=$(grep -Evc '^(passed|failed|races)' "$logs/results.txt" || true)
    echo "sanitize ($variant): $count runs of ${#tests[@]} tests: $bad crashed, hung or drew a report;" \
        "$raced reported races; $failed failed an assertion"
    grep -v '^passed ' "$logs/results.txt" | sort | uniq -c || true
    echo "sanitize ($variant): logs in $logs"
    total_bad=$((total_bad + bad))
done
[ "$total_bad" -eq 0 ]

#!/usr/bin/env bash
# Times the first run as a new user meets it: a fresh Debian 12 made with debootstrap in a temporary
# folder, a clean clone of this repository's committed HEAD, and `bash scripts/run.sh` typed there as
# root, with the recording engine writing a transcript. Prints the seconds from the command to each
# line the set-up shows, to the end of each stage and to the first spoken text. Run as root:
#
#   bash scripts/time-first-run.sh [--keep] [--timeout SECONDS]
#
# --keep leaves the temporary system in place (its path is printed). The package downloads come from
# Debian's archive, as they would on the user's machine; making the system itself is not timed.
set -euo pipefail

keep=0
timeout=3600
while [ "$#" -gt 0 ]; do
    case "$1" in
    --keep) keep=1 ;;
    --timeout) timeout=$2; shift ;;
    *) echo "usage: $0 [--keep] [--timeout SECONDS]" >&2; exit 2 ;;
    esac
    shift
done

[ "$(id -u)" -eq 0 ] || { echo "time-first-run: run as root (debootstrap and chroot need it)" >&2; exit 2; }
repo=$(cd "$(dirname "$0")/.." && pwd)
commit=$(git -C "$repo" rev-parse HEAD)
mirror=http://deb.debian.org/debian
suite=bookworm

if ! command -v debootstrap >/dev/null; then
    echo "Installing debootstrap"
    apt-get install -y -q --no-install-recommends -o DPkg::Lock::Timeout=600 debootstrap >/dev/null
fi

work=$(mktemp -d /var/tmp/tolvane-first-run.XXXXXX)
root=$work/root
mounts=()
run_pid=

# Processes left inside the system (the program, a daemon a package started) hold its mounts.
kill_inside() {
    local link pid
    for link in /proc/[0-9]*/root; do
        pid=${link#/proc/}
        pid=${pid%/root}
        [ "$(readlink "$link" 2>/dev/null)" = "$root" ] && kill -KILL "$pid" 2>/dev/null || true
    done
}

cleanup() {
    local i busy=0
    [ -n "$run_pid" ] && kill -KILL -- "-$run_pid" 2>/dev/null || true
    kill_inside
    for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
        umount -l "${mounts[i]}" 2>/dev/null || true
    done
    for i in "${mounts[@]}"; do
        mountpoint -q "$i" && busy=1
    done
    if [ "$keep" -eq 1 ]; then
        echo "The system is kept in $root"
    elif [ "$busy" -eq 1 ]; then
        # Never delete through a mount of the host's /dev or /proc.
        echo "time-first-run: $root still has mounts; remove it by hand once they are gone" >&2
    else
        rm -rf --one-file-system "$work"
    fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

bind() {
    mkdir -p "$root$2"
    mount "${@:3}" "$1" "$root$2"
    mounts+=("$root$2")
}

echo "Making a fresh Debian 12 (debootstrap --variant=minbase $suite) in $root (not timed)"
made=$SECONDS
if ! debootstrap --variant=minbase "$suite" "$root" "$mirror" >"$work/debootstrap.log" 2>&1; then
    tail -n 5 "$work/debootstrap.log" >&2
    echo "time-first-run: debootstrap failed" >&2
    exit 1
fi
echo "debootstrap took $((SECONDS - made)) s"

cp /etc/resolv.conf "$root/etc/resolv.conf"
# A package's start script must not leave a daemon running inside the temporary system.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod +x "$root/usr/sbin/policy-rc.d"
bind proc /proc -t proc
bind sysfs /sys -t sysfs
bind /dev /dev --bind
bind /dev/pts /dev/pts --bind

git clone -q "$repo" "$root/root/tolvane"
git -C "$root/root/tolvane" checkout -q "$commit"
echo "Cloned $commit"

transcript=/root/first-run-transcript.txt
log=$work/run.log
echo "Load before the run: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) CPUs"
echo "--- bash scripts/run.sh (seconds since the command, then the line) ---"

start_us=${EPOCHREALTIME/./}
# The environment of a root login on a fresh machine: no display, no session, no locale.
setsid chroot "$root" /usr/bin/env -i HOME=/root TERM="${TERM:-dumb}" \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    TOLVANE_SPEECH=recording TOLVANE_SPEECH_TRANSCRIPT="$transcript" TOLVANE_SPEECH_TRANSCRIPT_TIMES=1 \
    /bin/bash -c 'cd /root/tolvane && exec bash scripts/run.sh' \
    > >(while IFS= read -r line; do
        now_us=${EPOCHREALTIME/./}
        printf '%6.1f  %s\n' "$(((now_us - start_us) / 100000))e-1" "$line"
    done | tee "$log") 2>&1 < /dev/null &
run_pid=$!

first_us=
deadline=$((SECONDS + timeout))
while [ $SECONDS -lt $deadline ]; do
    if [ -s "$root$transcript" ]; then
        first_us=$(head -n 1 "$root$transcript" | cut -f1)
        break
    fi
    kill -0 "$run_pid" 2>/dev/null || break
    sleep 0.2
done
kill -TERM -- "-$run_pid" 2>/dev/null || true
wait "$run_pid" 2>/dev/null || true
run_pid=
sleep 0.5

echo "--- summary ---"
echo "Load after the run: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) CPUs"
# The set-up's stage lines start with "Tolvane:"; a stage ends where the next begins, the last one at
# the first text. The build runs beside the later packages, so it ends where the program starts.
mapfile -t stages < <(grep -E '^ *[0-9.]+  Tolvane: ' "$log" || true)
started=$(grep -E '^ *[0-9.]+  Tolvane: starting' "$log" | awk '{print $1}' | head -n 1)
for ((i = 0; i < ${#stages[@]}; i++)); do
    read -r at text <<<"${stages[i]}"
    if [[ $text == "Tolvane: building"* ]] && [ -n "$started" ]; then
        end=$started
    elif [ $((i + 1)) -lt ${#stages[@]} ]; then
        read -r end _ <<<"${stages[i + 1]}"
    elif [ -n "$first_us" ]; then
        end=$(printf '%.1f' "$(((first_us - start_us) / 100000))e-1")
    else
        end="?"
    fi
    printf '%6s -> %6s s  %s\n' "$at" "$end" "${text#Tolvane: }"
done
if [ -z "$first_us" ]; then
    echo "No text was spoken within $timeout s; the last lines:" >&2
    tail -n 15 "$log" >&2
    exit 1
fi
printf 'First text after %.1f s: %s\n' "$(((first_us - start_us) / 100000))e-1" \
    "$(head -n 1 "$root$transcript" | cut -f2- | tr '\t' ' ')"

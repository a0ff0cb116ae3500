#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need.
# Does nothing when they are all present; works as root on a fresh Debian 12.
set -euo pipefail

packages=(
    cmake g++ make pkg-config
    qt6-base-dev qt6-multimedia-dev qt6-5compat-dev
    libicu-dev
    fonts-ipafont-gothic
    ca-certificates
    libmigemo-dev cmigemo-common
    libespeak-ng-dev espeak-ng-data
    libspeechd-dev
    # Private daemons for the speech tests: speech-dispatcher, and PulseAudio as a null audio device.
    speech-dispatcher speech-dispatcher-espeak-ng pulseaudio
    libmecab-dev mecab-ipadic-utf8
    # espeak-ng's command line shows what the Japanese reading sounds like (espeak-ng -v ja -x);
    # unicode-data's Unihan readings are the source of data/reading-kanji.txt.
    espeak-ng unicode-data
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    # The reference the article-build benchmark is timed against.
    w3m
    # The whole-program scenario on a real X server, with real key events.
    xvfb xdotool
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update
"${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"

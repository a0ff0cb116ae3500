#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need, and Open JTalk's voice.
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
    # parec records the null sink's monitor, so the tests listen to what was played.
    pulseaudio-utils
    libmecab-dev mecab-ipadic-utf8
    # espeak-ng's command line shows what the Japanese reading sounds like (espeak-ng -v ja -x);
    # unicode-data's Unihan readings are the source of data/reading-kanji.txt.
    espeak-ng unicode-data
    # scripts/make_tankan.py makes data/tankan95.txt from unicode-data; a test runs it again.
    python3
    # Pictures of the private X server's screen (import), looked at by eye and checked for the colours.
    imagemagick
    # The default Japanese voice (its voice file comes from Debian's contrib section, below).
    open-jtalk open-jtalk-mecab-naist-jdic
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    # The reference the article-build benchmark is timed against.
    w3m
    # The whole-program scenario on a real X server, with real key events.
    xvfb xdotool
    # Screen-reader mode hands every text to the clipboard; the scenario reads the X clipboard.
    xclip
    # setxkbmap: the number pad of the private X server types digits whatever Num Lock says.
    x11-xkb-utils
    # nm and readelf: the tests check what the native libraries export.
    binutils

    # A real Japanese input method for the talking edit box's test, on a private session bus.
    fcitx5 fcitx5-mozc fcitx5-frontend-qt6 dbus
    # Test-only: a small window manager on the private X server, so fcitx5 sees a focused window
    # (the live input-method and desktop-opener tests); xprop tells when it has come up.
    openbox x11-utils
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update
    "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

# Open JTalk's voice is in Debian's contrib section. It is fetched through a sources list of its own,
# so the machine's apt sources stay as they are. Without it, Japanese is spoken by espeak-ng.
voice_package=hts-voice-nitech-jp-atr503-m001
fetch_voice() {
    local codename log
    # shellcheck disable=SC1091
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    [ -n "$codename" ] || { echo "no VERSION_CODENAME in /etc/os-release"; return 1; }
    local dir
    dir=$(mktemp -d)
    mkdir -p "$dir/lists/partial" "$dir/cache/archives/partial"
    echo "deb http://deb.debian.org/debian $codename contrib" > "$dir/sources.list"
    local apt=(apt-get -q -o Dir::Etc::SourceList="$dir/sources.list" -o Dir::Etc::SourceParts=/dev/null
               -o Dir::State::Lists="$dir/lists" -o Dir::Cache="$dir/cache")
    log="$dir/log"
    local ok=0
    if "${sudo[@]}" "${apt[@]}" update > "$log" 2>&1 &&
        (cd "$dir" && "${sudo[@]}" "${apt[@]}" download "$voice_package") >> "$log" 2>&1 &&
        "${sudo[@]}" apt-get install -y --no-install-recommends "$dir"/"$voice_package"_*.deb >> "$log" 2>&1; then
        ok=1
    else
        grep -E '^(E|W):' "$log" | tail -n 1 || true
    fi
    "${sudo[@]}" rm -rf "$dir"
    [ "$ok" -eq 1 ]
}
if ! dpkg-query -W -f='${Status}' "$voice_package" 2>/dev/null | grep -q 'install ok installed'; then
    echo "Installing $voice_package from Debian's contrib section"
    if ! reason=$(fetch_voice); then
        echo "setup: Open JTalk's voice could not be installed (${reason:-no reason given});" \
            "Japanese will be spoken by espeak-ng"
    fi
fi

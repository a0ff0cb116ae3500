#!/usr/bin/env bash
# Installs the Debian packages the project needs, and Open JTalk's voice, on Debian 12 (as root, or
# through sudo). What it installs is named by purpose:
#
#   bash scripts/setup.sh --build    building the program only (scripts/run.sh builds while the rest
#                                    goes in)
#   bash scripts/setup.sh            building and running the program
#   bash scripts/setup.sh --tests    that, and what the tests, benchmarks and scenarios use
#
# Packages already there are skipped, so a second run installs nothing. It says what it does in a
# few lines starting with "Tolvane:"; apt's own output goes to a log that is shown when something
# fails, under a last line that says what to do.
set -euo pipefail

# espeak-ng's command line, installed before anything else, says aloud that the set-up is under way;
# the program needs its voices anyway, and a test runs it.
speak_packages=(espeak-ng)

# Building the program and its plug-ins.
build_packages=(
    cmake ninja-build g++ make pkg-config
    qt6-base-dev
    # The voices play through the sound server directly (PulseAudio, or PipeWire's pulse server).
    libpulse-dev
    libicu-dev libmigemo-dev libespeak-ng-dev libspeechd-dev libmecab-dev
    # Rule files' patterns run on PCRE2 directly, so that a long search can be watched and stopped.
    libpcre2-dev
    # Downloads go through libcurl (kept connections, HTTP/2, proxies); zlib undoes gzip and deflate.
    libcurl4-openssl-dev zlib1g-dev
    # OpenSSL, libcurl's own: which protocol a secure handshake chose, why a certificate was refused.
    libssl-dev
)

# What the program reads at run time beyond the libraries the build brings in.
run_packages=(
    fonts-ipafont-gothic
    ca-certificates
    # Migemo's dictionaries, for finding Japanese by romaji.
    cmigemo-common
    # espeak-ng's voices, and the dictionary MeCab reads espeak-ng's Japanese with.
    espeak-ng-data mecab-ipadic-utf8
    # The default Japanese voice (its voice file comes from Debian's contrib section, below).
    open-jtalk open-jtalk-mecab-naist-jdic
    # xdg-open, the desktop's opener, hands a page to the user's browser (started holding none of
    # the program's descriptors).
    xdg-utils
)

# Only the tests, benchmarks and scenarios.
test_packages=(
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    # The loopback web server's HTTP/2 side (nghttp2, the library libcurl speaks it with).
    libnghttp2-dev
    # Private daemons for the speech tests: speech-dispatcher, and PulseAudio as a null audio device.
    speech-dispatcher speech-dispatcher-espeak-ng pulseaudio
    # parec records the null sink's monitor, so the tests listen to what was played.
    pulseaudio-utils
    # unicode-data's Unihan readings are the source of data/reading-kanji.txt;
    # scripts/make_tankan.py makes data/tankan95.txt from it, and a test runs it again.
    unicode-data python3
    # CLDR's Japanese annotations are the source of data/character-names.txt
    # (scripts/make_character_names.py), and a test runs the script again.
    unicode-cldr-core
    # Pictures of the private X server's screen (import), looked at by eye and checked for the colours.
    imagemagick
    # The reference the article-build benchmark is timed against.
    w3m
    # A dictionary's 390,000 words in EUC-JP: real Japanese text that the reading of list files
    # must not take for damaged UTF-8 (bench_damaged_lines).
    mecab-ipadic
    # The whole-program scenario on a real X server, with real key events.
    xvfb xdotool
    # Screen-reader mode hands every text to the clipboard; the scenario reads the X clipboard.
    xclip
    # setxkbmap: the number pad of the private X server types digits whatever Num Lock says.
    x11-xkb-utils
    # nm and readelf: the tests check what the native libraries export.
    binutils
    # scripts/sanitize.sh prints the stack of every thread of a run that crashed.
    gdb
    # A real Japanese input method for the talking edit box's test, on a private session bus.
    fcitx5 fcitx5-mozc fcitx5-frontend-qt6 dbus
    # Test-only: a small window manager on the private X server, so fcitx5 sees a focused window
    # (the live input-method and desktop-opener tests); xprop tells when it has come up.
    openbox x11-utils
)

purpose=run
case "${1:-}" in
"") ;;
--build) purpose=build ;;
--tests) purpose=tests ;;
*) echo "usage: $0 [--build|--tests]" >&2; exit 2 ;;
esac

say() { echo "Tolvane: $1"; }

# Spoken as well as shown once espeak-ng is there; espeak-ng reads kana, not kanji. Without an audio
# device it says nothing, and the set-up goes on.
speak() {
    if command -v espeak-ng >/dev/null; then
        (espeak-ng -v ja "$1" >/dev/null 2>&1 &)
    fi
}

log=
fail() {
    echo "Tolvane: the set-up failed: $1" >&2
    speak "セットアップに しっぱいしました。がめんの さいごの ぎょうを よんでください。"
    exit 1
}

# The packages named that are not installed, in one query.
missing_of() {
    local -A installed=()
    local p
    while read -r p; do
        installed[$p]=1
    done < <(dpkg-query -W -f='${Package} ${db:Status-Abbrev}\n' "$@" 2>/dev/null | awk '$2 == "ii" {print $1}')
    for p in "$@"; do
        [ -n "${installed[$p]:-}" ] || echo "$p"
    done
}

command -v apt-get >/dev/null && command -v dpkg-query >/dev/null ||
    fail "apt-get is not here; this set-up is written for Debian 12."

wanted=("${speak_packages[@]}" "${build_packages[@]}")
[ "$purpose" != build ] && wanted+=("${run_packages[@]}")
[ "$purpose" = tests ] && wanted+=("${test_packages[@]}")
mapfile -t missing < <(missing_of "${wanted[@]}")
voice_package=hts-voice-nitech-jp-atr503-m001
voice_missing=0
if [ "$purpose" != build ]; then
    dpkg-query -W -f='${Status}' "$voice_package" 2>/dev/null | grep -q 'install ok installed' || voice_missing=1
fi
[ ${#missing[@]} -eq 0 ] && [ "$voice_missing" -eq 0 ] && exit 0

sudo=()
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null ||
        fail "installing packages needs root, and sudo is not installed: run the same command as root (su -)."
    sudo=(sudo)
    "${sudo[@]}" -v ||
        fail "installing packages needs root, and sudo refused: run the same command as root (su -), or have an administrator add you to the sudo group."
fi

log=$(mktemp /tmp/tolvane-setup.XXXXXX.log)
export DEBIAN_FRONTEND=noninteractive
# Another package manager at work (an automatic update on a fresh machine) is waited for.
apt=("${sudo[@]}" apt-get -q -o DPkg::Lock::Timeout=600)

# The reason apt gave, and what to do about it.
apt_failed() {
    local what=$1
    echo "--- the end of apt's output ($log) ---" >&2
    tail -n 12 "$log" >&2
    if grep -qE 'Temporary failure resolving|Could not resolve|Failed to fetch|Unable to connect|Network is unreachable|Connection timed out|Could not connect' "$log"; then
        fail "$what: Debian's package archive could not be reached. Check the network connection (and the proxy), then run the command again."
    fi
    local gone
    gone=$(sed -nE "s/^E: Unable to locate package (.+)$/\1/p; s/^E: Package '([^']+)' has no installation candidate$/\1/p" \
        "$log" | sort -u | xargs)
    if [ -n "$gone" ]; then
        fail "$what: apt does not know $gone. Is this Debian 12 (bookworm) with its main section in /etc/apt/sources.list? Fix that, run apt-get update, then run the command again."
    fi
    fail "$what: $(grep -E '^E: ' "$log" | tail -n 1 || echo 'apt-get failed'). Fix that, then run the command again; the log is $log."
}

install() {
    "${apt[@]}" install -y --no-install-recommends "$@" >>"$log" 2>&1 || apt_failed "installing the packages"
}

if [ ${#missing[@]} -gt 0 ]; then
    # What scripts/time-first-run.sh measured on a fresh Debian 12 with 8 CPUs; the tools of the
    # tests are measured the same way.
    mapfile -t compiler < <(missing_of "${build_packages[@]}")
    if [ "$purpose" = tests ]; then
        usual="3 to 5 minutes"
    elif [ ${#compiler[@]} -gt 0 ]; then
        usual="1 to 2 minutes"
    else
        usual="about a minute"
    fi
    say "installing ${#missing[@]} Debian packages and what they need (usually $usual on a fresh machine)."
    "${apt[@]}" update >>"$log" 2>&1 || apt_failed "apt-get update"
    # apt-get update reports an unreachable archive as a warning only.
    grep -qE '^(W|E): (Failed to fetch|Some index files failed)' "$log" && apt_failed "apt-get update"
    mapfile -t early < <(missing_of "${speak_packages[@]}")
    if [ ${#early[@]} -gt 0 ]; then
        install "${early[@]}"
        mapfile -t missing < <(missing_of "${missing[@]}")
    fi
    # The long wait is the compiler and Qt; what run.sh installs while it builds is not announced again.
    [ ${#compiler[@]} -gt 0 ] && speak "セットアップちゅうです。すうふん おまちください。"
    [ ${#missing[@]} -gt 0 ] && install "${missing[@]}"
fi

# Open JTalk's voice is in Debian's contrib section. It is fetched through a sources list of its own,
# so the machine's apt sources stay as they are. Without it, Japanese is spoken by espeak-ng.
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
if [ "$voice_missing" -eq 1 ]; then
    say "installing $voice_package, Open JTalk's voice, from Debian's contrib section (usually a few seconds)."
    if ! reason=$(fetch_voice); then
        echo "setup: Open JTalk's voice could not be installed (${reason:-no reason given});" \
            "Japanese will be spoken by espeak-ng"
    fi
fi
rm -f "$log"

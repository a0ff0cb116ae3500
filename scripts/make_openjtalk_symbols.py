#!/usr/bin/env python3
"""Writes data/openjtalk-symbols.txt, the symbols Open JTalk reads by itself.

  scripts/make_openjtalk_symbols.py > data/openjtalk-symbols.txt

Source: open_jtalk itself (package open-jtalk, with open-jtalk-mecab-naist-jdic and the voice
hts-voice-nitech-jp-atr503-m001), asked what it makes of each symbol of the Basic Multilingual Plane
(Unicode's categories So, Sm, Sc and Sk, and the punctuation Po, among which are the reference marks
the voices name) placed between two words, as in "東京★大阪". Its own analysis of the text (the trace of "-ot") says what each word is
read as; a symbol it reads has a reading there, one it passes over has a pause ("、"). Only symbols that
keep their form under NFKC are asked: the program gives Open JTalk no other.

One line a symbol it reads, in code point order: the code point in hexadecimal, a tab, and the
reading open_jtalk gives it in katakana (what it says, its accent marks left out). Python 3 standard
library only; open_jtalk runs a few at a time.
"""

import os
import subprocess
import sys
import tempfile
import unicodedata
from concurrent.futures import ThreadPoolExecutor

PROGRAM = "open_jtalk"
DICTIONARY = "/var/lib/mecab/dic/open-jtalk/naist-jdic"
VOICE = "/usr/share/hts-voice/nitech-jp-atr503-m001/nitech_jp_atr503_m001.htsvoice"
BEFORE, BEFORE_READ = "東京", "トーキョー"
AFTER, AFTER_READ = "大阪", "オーサカ"
# Ends each symbol's words as a sentence would.
SEPARATOR = "．"
# A line of open_jtalk holds at most about 1 KB; symbols asked on one line.
PER_LINE = 24

HEADER = """\
# Symbols Open JTalk reads by itself between two words, with the reading it gives them: the voices
# leave these as they are, and name every other symbol. Written by scripts/make_openjtalk_symbols.py
# from open_jtalk's own analysis; do not edit by hand. Each line: the code point in hexadecimal, a
# tab, the reading in katakana.
"""


def candidates():
    for code in range(0x20, 0x10000):
        c = chr(code)
        # A full stop is what open_jtalk makes of the separator: it cannot be asked between them.
        if unicodedata.category(c) in ("So", "Sm", "Sc", "Sk", "Po") and c != ".":
            if unicodedata.normalize("NFKC", c) == c:
                yield c


def is_reading(said):
    """Whether open_jtalk's pronunciation is something said: katakana, not a pause or an intonation mark
    ("？" for a question)."""
    return bool(said) and all("\u30a1" <= c <= "\u30fc" for c in said)


def analysis(line):
    """The words open_jtalk reads `line` as: (written, said) for each, in order."""
    with tempfile.TemporaryDirectory() as folder:
        text = os.path.join(folder, "text")
        trace = os.path.join(folder, "trace")
        with open(text, "w", encoding="utf-8") as f:
            f.write(line + "\n")
        # The sound, which nobody hears, is made fast and coarse.
        fast = ["-r", "16", "-s", "8000", "-p", "40"]
        subprocess.run([PROGRAM, *fast, "-x", DICTIONARY, "-m", VOICE, "-ot", trace, "-ow", os.devnull, text],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        words = []
        if not os.path.exists(trace):
            return words
        inside = False
        with open(trace, encoding="utf-8") as f:
            for row in f:
                row = row.rstrip("\n")
                if row.startswith("[Text analysis result]"):
                    inside = True
                elif inside and not row:
                    break
                elif inside:
                    fields = row.split(",")
                    if len(fields) >= 10:
                        words.append((fields[0], fields[9].replace("’", "")))
        return words


def readings(symbols):
    """What open_jtalk says for each symbol between the two words, or None when it says nothing there."""
    words = analysis("".join(BEFORE + s + AFTER + SEPARATOR for s in symbols))
    sentences = [[]]
    for written, said in words:
        if written == SEPARATOR:
            sentences.append([])
        else:
            sentences[-1].append(said)
    out = []
    for i, _ in enumerate(symbols):
        said = "".join(w for w in sentences[i] if w != "、") if i < len(sentences) else ""
        middle = said[len(BEFORE_READ):len(said) - len(AFTER_READ)]
        keeps = said.startswith(BEFORE_READ) and said.endswith(AFTER_READ)
        out.append(middle if keeps and is_reading(middle) else None)
    return out


def main():
    if not all(os.path.exists(path) for path in (DICTIONARY, VOICE)):
        sys.exit("open_jtalk's dictionary or voice is missing: install open-jtalk-mecab-naist-jdic and the voice")
    symbols = list(candidates())
    lines = [symbols[i:i + PER_LINE] for i in range(0, len(symbols), PER_LINE)]
    with ThreadPoolExecutor(max(1, min(8, os.cpu_count() or 1))) as pool:
        answers = list(pool.map(readings, lines))
    out = [HEADER]
    for line, said in zip(lines, answers):
        for symbol, reading in zip(line, said):
            if reading:
                out.append(f"{ord(symbol):X}\t{reading}\n")
    sys.stdout.buffer.write("".join(out).encode("utf-8"))


if __name__ == "__main__":
    main()

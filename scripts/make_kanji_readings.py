#!/usr/bin/env python3
"""Writes the kanji readings part of data/reading-kanji.txt from the Unihan data Debian ships.

  scripts/make_kanji_readings.py > /tmp/readings.txt

Source: /usr/share/unicode/Unihan_Readings.txt.bz2 (package unicode-data). Each kanji with a Japanese
reading gets its first on-reading (names with a rare kanji mostly use it), else its first kun-reading,
turned from Unihan's romaji into katakana. The speech reading step uses these only for a kanji that
MeCab's dictionary cannot read. Python 3 standard library only.
"""

import bz2
import re
import sys

SOURCE = "/usr/share/unicode/Unihan_Readings.txt.bz2"

VOWELS = "AIUEO"
ROWS = {
    "": "アイウエオ", "K": "カキクケコ", "S": "サシスセソ", "T": "タチツテト", "N": "ナニヌネノ",
    "H": "ハヒフヘホ", "M": "マミムメモ", "Y": "ヤ?ユ?ヨ", "R": "ラリルレロ", "W": "ワ???ヲ",
    "G": "ガギグゲゴ", "Z": "ザジズゼゾ", "D": "ダヂヅデド", "B": "バビブベボ", "P": "パピプペポ",
}
SPECIAL = {"SHI": "シ", "CHI": "チ", "TSU": "ツ", "FU": "フ", "JI": "ジ"}
Y_SOUNDS = {"A": "ャ", "U": "ュ", "O": "ョ"}
Y_STEMS = {"KY": "キ", "SHY": "シ", "SH": "シ", "CHY": "チ", "CH": "チ", "NY": "ニ", "HY": "ヒ", "MY": "ミ",
           "RY": "リ", "GY": "ギ", "JY": "ジ", "J": "ジ", "BY": "ビ", "PY": "ピ"}


def to_katakana(romaji):
    """Katakana for one Unihan romaji reading, or None when it holds a spelling we do not know."""
    out = []
    i = 0
    while i < len(romaji):
        rest = romaji[i:]
        for syllable, kana in SPECIAL.items():
            if rest.startswith(syllable):
                out.append(kana)
                i += len(syllable)
                break
        else:
            for stem in sorted(Y_STEMS, key=len, reverse=True):
                if rest.startswith(stem) and len(rest) > len(stem) and rest[len(stem)] in Y_SOUNDS:
                    out.append(Y_STEMS[stem] + Y_SOUNDS[rest[len(stem)]])
                    i += len(stem) + 1
                    break
            else:
                if rest[0] == "N" and (len(rest) == 1 or rest[1] not in VOWELS + "Y"):
                    out.append("ン")
                    i += 1
                elif rest[0] in VOWELS:
                    out.append(ROWS[""][VOWELS.index(rest[0])])
                    i += 1
                elif len(rest) > 1 and rest[0] in ROWS and rest[1] in VOWELS:
                    kana = ROWS[rest[0]][VOWELS.index(rest[1])]
                    if kana == "?":
                        return None
                    out.append(kana)
                    i += 2
                elif len(rest) > 1 and rest[0] == rest[1] and rest[0] in "KSTP":
                    out.append("ッ")
                    i += 1
                else:
                    return None
    return "".join(out)


def main():
    readings = {}
    with bz2.open(SOURCE, "rt", encoding="utf-8") as f:
        for line in f:
            if line.startswith("#"):
                continue
            parts = line.rstrip("\n").split("\t")
            if len(parts) != 3 or parts[1] not in ("kJapaneseOn", "kJapaneseKun"):
                continue
            code = int(parts[0][2:], 16)
            entry = readings.setdefault(code, {})
            entry[parts[1]] = parts[2].split()
    for code in sorted(readings):
        entry = readings[code]
        for field in ("kJapaneseOn", "kJapaneseKun"):
            kana = next((k for k in map(to_katakana, entry.get(field, [])) if k), None)
            if kana:
                print(f"{chr(code)} {kana}")
                break


if __name__ == "__main__":
    main()

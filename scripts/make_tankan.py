#!/usr/bin/env python3
"""Writes data/tankan95.txt, the kanji readings of the character-reading dictionaries.

  scripts/make_tankan.py > data/tankan95.txt

Source: Unihan_OtherMappings.txt.bz2 (kJis0: the 6,355 kanji of JIS X 0208, rows 16 to 84) and
Unihan_Readings.txt.bz2 (kJapaneseKun, kJapaneseOn) in /usr/share/unicode (package unicode-data),
under the Unicode licence beside the data file (data/tankan95.txt.LICENSE).

One line a kanji, in JIS order, four fields joined by single spaces: the kanji, its JIS row and
cell, the detailed reading (the first kun reading, "ノ", the first on reading: ヤマノサン for 山) and
the plain reading (the first on reading, else the first kun reading), all in katakana. Python 3
standard library only.
"""

import bz2
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_kanji_readings import to_katakana  # noqa: E402

UNICODE = "/usr/share/unicode"

# Unihan gives these two kanji no Japanese reading: detailed and plain readings of our own.
EXTRA = {
    0x5ECF: ("ウマヤノキュウ", "キュウ"),  # 廏, a form of 厩
    0x6FDB: ("モウモウノモウ", "モウ"),  # 濛, as in 濛々
}


def fields(name, wanted):
    out = {}
    with bz2.open(os.path.join(UNICODE, name), "rt", encoding="utf-8") as f:
        for line in f:
            if line.startswith("#"):
                continue
            parts = line.rstrip("\n").split("\t")
            if len(parts) == 3 and parts[1] in wanted:
                out.setdefault(int(parts[0][2:], 16), {})[parts[1]] = parts[2]
    return out


def first(readings):
    """The first reading that turns into katakana, without the hyphen Unihan marks a suffix with."""
    for romaji in (readings or "").split():
        kana = to_katakana(romaji.replace("-", ""))
        if kana:
            return kana
    return ""


def main():
    jis = {code: f["kJis0"] for code, f in fields("Unihan_OtherMappings.txt.bz2", {"kJis0"}).items()
           if int(f["kJis0"][:2]) >= 16}
    readings = fields("Unihan_Readings.txt.bz2", {"kJapaneseKun", "kJapaneseOn"})
    out = sys.stdout.buffer
    for code in sorted(jis, key=lambda c: jis[c]):
        if code in EXTRA:
            detail, plain = EXTRA[code]
        else:
            kun = first(readings.get(code, {}).get("kJapaneseKun"))
            on = first(readings.get(code, {}).get("kJapaneseOn"))
            detail = kun + "ノ" + on if kun and on else kun or on
            plain = on or kun
        if not detail:
            sys.exit(f"no reading for U+{code:04X}")
        out.write(f"{chr(code)} {jis[code]} {detail} {plain}\n".encode("utf-8"))


if __name__ == "__main__":
    main()

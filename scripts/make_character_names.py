#!/usr/bin/env python3
"""Writes data/character-names.txt, the Japanese names the voices give emoji and symbols.

  scripts/make_character_names.py > data/character-names.txt

Source: the text-to-speech names ("tts") of CLDR's Japanese annotations, common/annotations/ja.xml
(emoji and symbols) and common/annotationsDerived/ja.xml (skin tones, flags, keycaps, families and
other sequences), in /usr/share/unicode/cldr (package unicode-cldr-core), under the Unicode licence
beside the data file (data/character-names.txt.LICENSE).

One line a character or sequence, in code point order: its code points in hexadecimal joined by
spaces, a tab, and its name. CLDR writes sequences without the emoji presentation selector (U+FE0F),
and so does this table. The ": " that parts a derived name from its details ("旗: 日本") becomes a
space, a pause where a colon would be read out. The words of CLDR's names that Open JTalk, the
default voice, reads wrongly (found by setting its reading of every name beside MeCab's) are written
so that it reads them right: "右向矢印" as "右向き矢印", not "みぎこうやじるし". Python 3 standard
library only.
"""

import os
import re
import sys
import xml.etree.ElementTree as ET

CLDR = "/usr/share/unicode/cldr/common"
FILES = ("annotations/ja.xml", "annotationsDerived/ja.xml")

# What Open JTalk misreads in CLDR's names, each word of a name (the parts between spaces) looked at
# alone, and how it is written so that it is read right. A kanji alone at the head of a name is read as
# in a compound (口 コー, 山 サン, 上 ジョー), so such words are written in kana; a few words it
# does not know, or reads as another, are written as it says them.
FIXES = [
    (r"([上下左右])向(?!き)", r"\1向き"),
    (r"^口(?!紅)", "クチ"),
    (r"^上(?=[にをカボ半指矢])", "ウエ"),
    (r"^下(?=[にカボ付半指矢])", "シタ"),
    (r"^手を", "テヲ"),
    (r"^山(?=$|[をか])", "ヤマ"),
    (r"^人(?=[のを])", "ヒト"),
    (r"^家$", "イエ"),
    (r"^城$", "シロ"),
    (r"^歯$", "ハ"),
    (r"^波$", "ナミ"),
    (r"^羽(?=$|が)", "ハネ"),
    (r"^船$", "フネ"),
    (r"^薬$", "クスリ"),
    (r"^鏡$", "カガミ"),
    (r"^馬(?=$|の)", "ウマ"),
    (r"^魚$", "サカナ"),
    (r"^骨$", "ホネ"),
    (r"^釣り", "ツリ"),
    (r"^雨(?=時々)", "アメ"),
    (r"晴れ", "ハレ"),
    (r"^開き", "ヒラキ"),
    (r"^顔(?=のある)", "カオ"),
    (r"黄色(?=の)", "キイロ"),
    (r"^勝ち(?=誇った)", "かち"),
    (r"^次の(?=曲)", "ツギの"),
    (r"^高(?=輝度|電圧)", "コウ"),
    (r"^黒旗$", "クロハタ"),
    (r"^米印$", "コメジルシ"),
    (r"^はし$", "ハシ"),
    (r"^営", "エイ"),
    (r"妊夫", "妊娠した男性"),
    (r"紙パック", "カミパック"),
    (r"包丁", "ホウチョウ"),
    (r"側転", "ソクテン"),
    (r"^節記号", "セツ記号"),
    (r"八分音符", "ハチブ音符"),
    (r"^赤面", "セキメン"),
    (r"(?<=性)会社員", "カイシャイン"),
    # The reading rules say nothing for "#" and "*" among words (a hashtag): in a keycap's name they
    # are the keys' names.
    (r"^#$", "ハッシュマーク"),
    (r"^\*$", "アスタリスク"),
]

HEADER = """\
# Japanese names of emoji and symbols, said by the voices where they stand.
# Written by scripts/make_character_names.py from CLDR's Japanese annotations (text-to-speech names);
# do not edit by hand. Each line: the code points in hexadecimal, a tab, the name.
"""


def names():
    found = {}
    for name in FILES:
        path = os.path.join(CLDR, name)
        for annotation in ET.parse(path).iter("annotation"):
            if annotation.get("type") != "tts" or not annotation.text:
                continue
            key = annotation.get("cp").replace("\ufe0f", "")
            found[key] = readable(" ".join(annotation.text.replace(": ", " ").split()))
    return found


def readable(name):
    """A name as Open JTalk reads it right, each of its words that it misreads rewritten."""
    for part_pattern, replacement in FIXES:
        name = " ".join(re.sub(part_pattern, replacement, part) for part in name.split(" "))
    return name


def main():
    if not all(os.path.exists(os.path.join(CLDR, name)) for name in FILES):
        sys.exit(f"{CLDR} has no Japanese annotations: install unicode-cldr-core")
    table = names()
    out = [HEADER]
    for key in sorted(table, key=lambda k: [ord(c) for c in k]):
        out.append(" ".join(f"{ord(c):X}" for c in key) + "\t" + table[key] + "\n")
    sys.stdout.buffer.write("".join(out).encode("utf-8"))


if __name__ == "__main__":
    main()

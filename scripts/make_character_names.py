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
space, a pause where a colon would be read out. Python 3 standard library only.
"""

import os
import sys
import xml.etree.ElementTree as ET

CLDR = "/usr/share/unicode/cldr/common"
FILES = ("annotations/ja.xml", "annotationsDerived/ja.xml")

HEADER = """\
# Japanese names of emoji and symbols, said by the voices for a text with nothing else to say.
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
            found[key] = " ".join(annotation.text.replace(": ", " ").split())
    return found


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

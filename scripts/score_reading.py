#!/usr/bin/env python3
"""Scores how well the Japanese voices read: the share of reference words said right.

  scripts/score_reading.py                       every path over tests/fixtures/reading-corpus.tsv
  scripts/score_reading.py --path espeak --show  one path, with every sentence that has a wrong word
  scripts/score_reading.py --corpus tests/fixtures/reading-headlines.tsv   the headlines' forms

The espeak-ng path is the text our reading step hands to espeak-ng, printed line by line by
build/benchmarks/reading_dump, which gives each sentence the way the program gives a line it speaks
(the shipped reading rules, data/readconv.txt, first). The Open JTalk paths are the pronunciation
field of open_jtalk's text analysis: "Open JTalk alone" given the sentence as it is written, one run,
"Open JTalk as fed" given what the program's Open JTalk voice hands it (reading_dump --open-jtalk),
one run for each chunk, as the voice runs it.

How a sentence is scored:
- Both sides become a sequence of symbols: one a kana, one a run of Latin letters (a word), one any
  other letter or digit; spaces, punctuation and symbols are dropped.
- Kana are compared after folding spellings that sound the same: hiragana as katakana, ヲ/オ, ヅ/ズ,
  ヂ/ジ, a long-vowel mark as the vowel before it, ウ after an o-sound as オ and イ after an e-sound as
  エ (コウ = コー, ケイ = ケー). A reference word ワ or エ (the particles は and へ) also accepts ハ or ヘ.
- Newsreaders lengthen the one-mora digits in numbers (ニーテンゴ for 2.5): a path's ニー and ゴー written
  with the long-vowel mark also match a plain ニ or ゴ.
- A path's pauses are breaks: a chunk open_jtalk is given alone, a pause in its analysis ("、"), a
  comma or full stop in the text given to espeak-ng. A break costs nothing between words, but a word
  with one inside it counts wrong: a number cut in two is two numbers, however its kana join up.
- The two sequences are aligned with the fewest edits. A reference word counts right when all its
  symbols are matched and nothing was inserted inside it or just before it
  (or, for the last word, after it).
- Latin that remains in a path is scored as it is heard: espeak-ng's Japanese voice (1.51) spells every
  Latin word letter by letter with English letter names ("iPhone" becomes "ai pii eitch ou en ii"), so
  the script turns each remaining Latin letter into that letter's name in katakana (エー, ビー, ...,
  エイチ, ...) before scoring. An acronym left in Latin letters thus counts right when the reference
  spells it, and an English word counts wrong unless the path gave its katakana reading.
- A kanji (CJK ideograph) in the espeak-ng path is an error of its own: espeak-ng says "Chinese
  letter". The sentences that have one are counted and listed.
Python 3 standard library only.
"""

import argparse
import itertools
import os
import re
import subprocess
import sys
import tempfile
import unicodedata

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OPEN_JTALK_DIC = "/var/lib/mecab/dic/open-jtalk/naist-jdic"
OPEN_JTALK_VOICE = "/usr/share/hts-voice/nitech-jp-atr503-m001/nitech_jp_atr503_m001.htsvoice"

VOWELS = {}
for vowel, row in (
    ("a", "アカサタナハマヤラワガザダバパァャヮ"),
    ("i", "イキシチニヒミリギジヂビピィ"),
    ("u", "ウクスツヌフムユルグズヅブプゥュヴ"),
    ("e", "エケセテネヘメレゲゼデベペェ"),
    ("o", "オコソトノホモヨロヲゴゾドボポォョ"),
):
    for ch in row:
        VOWELS[ch] = vowel
LETTER_NAMES = dict(zip("abcdefghijklmnopqrstuvwxyz", (
    "エー ビー シー ディー イー エフ ジー エイチ アイ ジェー ケー エル エム エヌ オー ピー キュー アール エス"
    " ティー ユー ブイ ダブリュー エックス ワイ ゼット").split()))
VOWEL_KANA = {"a": "ア", "i": "イ", "u": "ウ", "e": "エ", "o": "オ"}
SAME_SOUND = str.maketrans({"ヲ": "オ", "ヅ": "ズ", "ヂ": "ジ"})


def is_kana(ch):
    return "\u30a1" <= ch <= "\u30fa" or ch == "ー"


def is_kanji(ch):
    code = ord(ch)
    return (0x3400 <= code <= 0x4DBF or 0x4E00 <= code <= 0x9FFF or 0xF900 <= code <= 0xFAFF
            or 0x20000 <= code <= 0x3FFFF or ch in "々〆")


def to_katakana(text):
    return "".join(chr(ord(c) + 0x60) if "\u3041" <= c <= "\u3096" else c for c in text)


def fold_kana(text, hypothesis=False, before=""):
    """The symbols of a kana text: folds kana spellings that sound the same (see the module comment). In a path's text the mark
    after ニ or ゴ becomes an optional vowel ("~" and the vowel), free to match or to leave out."""
    out = []
    for ch in to_katakana(text).translate(SAME_SOUND):
        last = out[-1] if out else before
        prev = VOWELS.get(last[-1]) if last else None
        if ch == "ー" and hypothesis and last in ("ニ", "ゴ"):
            ch = "~" + VOWEL_KANA[prev]
        elif ch == "ー" and prev:
            ch = VOWEL_KANA[prev]
        elif ch == "ウ" and prev == "o":
            ch = "オ"
        elif ch == "イ" and prev == "e":
            ch = "エ"
        out.append(ch)
    return out


BREAK = "|"
BREAKS = "\t、。,."


def symbols(text, hypothesis=False, before=""):
    """The symbols of a text: kana one by one (folded), other letters and digits; Latin words of a path
    as their letter names, of the reference as one lowercased symbol a word; a path's pauses as BREAK."""
    if hypothesis:
        text = text.replace("\t", BREAK)
    text = unicodedata.normalize("NFKC", text)
    result = []
    kana = []

    def flush():
        if kana:
            last = [s for s in result if s != BREAK]
            result.extend(fold_kana("".join(kana), hypothesis, last[-1] if last else before))
            kana.clear()

    for match in re.finditer(r"[A-Za-z]+|.", text, re.S):
        token = match.group(0)
        if is_kana(to_katakana(token[0])) and len(token) == 1:
            kana.append(token)
            continue
        flush()
        if hypothesis and (token == BREAK or token in BREAKS):
            if result and result[-1] != BREAK:
                result.append(BREAK)
        elif token[0].isascii() and token[0].isalpha():
            if hypothesis:
                result.extend(fold_kana("".join(LETTER_NAMES[c] for c in token.lower())))
            else:
                result.append(token.lower())
        elif token.isalnum():
            result.append(token)
    flush()
    return result


def align(ref, particles, hyp):
    """Edit-distance alignment; returns, per reference symbol, whether it matched, the reference
    positions before which something was inserted, and those before which a path paused."""
    n, m = len(ref), len(hyp)

    def same(i, j):
        if ref[i] == hyp[j] or hyp[j] == "~" + ref[i]:
            return True
        return i in particles and (ref[i], hyp[j]) in (("ワ", "ハ"), ("エ", "ヘ"))

    def insert_cost(j):
        return 0 if hyp[j].startswith("~") or hyp[j] == BREAK else 1

    cost = [[0] * (m + 1) for _ in range(n + 1)]
    for i in range(1, n + 1):
        cost[i][0] = i
    for j in range(1, m + 1):
        cost[0][j] = cost[0][j - 1] + insert_cost(j - 1)
    for i in range(1, n + 1):
        for j in range(1, m + 1):
            cost[i][j] = min(cost[i - 1][j - 1] + (0 if same(i - 1, j - 1) else 1),
                             cost[i - 1][j] + 1, cost[i][j - 1] + insert_cost(j - 1))
    matched = [False] * n
    inserted_before = set()
    breaks_before = set()
    i, j = n, m
    while i > 0 or j > 0:
        if i > 0 and j > 0 and cost[i][j] == cost[i - 1][j - 1] + (0 if same(i - 1, j - 1) else 1):
            matched[i - 1] = same(i - 1, j - 1)
            i, j = i - 1, j - 1
        elif i > 0 and cost[i][j] == cost[i - 1][j] + 1:
            i -= 1
        else:
            if insert_cost(j - 1):
                inserted_before.add(i)
            if hyp[j - 1] == BREAK:
                breaks_before.add(i)
            j -= 1
    return matched, inserted_before, breaks_before, cost[n][m]


def score_words(words, hyp_text):
    """Words right for one reading of the reference (a list of words without alternatives)."""
    ref = []
    spans = []
    particles = set()
    for word in words:
        start = len(ref)
        # Folded as one text with the words before it, as the path's text is.
        ref.extend(symbols(word, before=ref[-1] if ref else ""))
        spans.append((start, len(ref)))
        if word in ("ワ", "エ"):
            particles.update(range(start, len(ref)))
    matched, inserted_before, breaks_before, distance = align(ref, particles, symbols(hyp_text, hypothesis=True))
    right = []
    for index, (start, end) in enumerate(spans):
        # Something inserted between two words spoils the word after it; at the end, the last word.
        last = end + 1 if index == len(spans) - 1 else end
        ok = all(matched[start:end]) and not any(k in inserted_before for k in range(start, last))
        ok = ok and not any(k in breaks_before for k in range(start + 1, end))
        right.append(ok)
    return right, distance


def score_sentence(reference, hyp_text):
    """The best word score over the reference's alternatives: (right flags, words)."""
    choices = [word.split("|") for word in reference.split()]
    best = None
    for words in itertools.product(*choices):
        right, distance = score_words(list(words), hyp_text)
        key = (sum(right), -distance)
        if best is None or key > best[0]:
            best = (key, right, list(words))
    return best[1], best[2]


def read_corpus(path):
    pairs = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            sentence, reading = line.split("\t")
            pairs.append((sentence, reading))
    return pairs


def dump(sentences, tool, *options):
    if not os.path.exists(tool):
        sys.exit(f"{tool} is missing: build it with cmake --build build --target reading_dump")
    done = subprocess.run([tool, *options], input="\n".join(sentences) + "\n", capture_output=True, text=True,
                          check=True)
    lines = done.stdout.split("\n")
    if len(lines) < len(sentences):
        sys.exit("reading_dump gave fewer lines than it was given")
    return lines[:len(sentences)]


def open_jtalk_words(text, tmp):
    """open_jtalk's pronunciation of one line, its words apart by spaces."""
    text_file = os.path.join(tmp, "input.txt")
    trace_file = os.path.join(tmp, "trace.txt")
    with open(text_file, "w", encoding="utf-8") as f:
        f.write(text + "\n")
    subprocess.run(["open_jtalk", "-x", OPEN_JTALK_DIC, "-m", OPEN_JTALK_VOICE, "-ot", trace_file,
                    "-ow", os.devnull, text_file], check=True, capture_output=True)
    words = []
    with open(trace_file, encoding="utf-8") as f:
        inside = False
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("["):
                inside = line == "[Text analysis result]"
                continue
            fields = line.split(",")
            if inside and len(fields) > 9:
                words.append(fields[9].replace("’", ""))
    return " ".join(words)


def open_jtalk_path(sentences):
    """What open_jtalk says for each sentence, one run for each of its chunks (apart by tabs), the
    chunks' readings apart by tabs."""
    with tempfile.TemporaryDirectory() as tmp:
        return ["\t".join(open_jtalk_words(chunk, tmp) for chunk in sentence.split("\t")) for sentence in sentences]


def report(name, pairs, outputs, show, check_kanji):
    total = right_count = 0
    kanji_sentences = []
    for (sentence, reference), output in zip(pairs, outputs):
        right, words = score_sentence(reference, output)
        total += len(right)
        right_count += sum(right)
        if check_kanji and any(is_kanji(c) for c in output):
            kanji_sentences.append(sentence)
        if show and not all(right):
            wrong = " ".join(w for w, ok in zip(words, right) if not ok)
            print(f"  {sentence}\n    said: {output}\n    want: {' '.join(words)}\n    wrong: {wrong}")
    print(f"{name}: {right_count}/{total} words right ({100.0 * right_count / max(total, 1):.1f} %)")
    if check_kanji:
        print(f"{name}: {len(kanji_sentences)} sentence(s) gave kanji to the synthesizer")
        for sentence in kanji_sentences:
            print(f"  kanji left in: {sentence}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--corpus", default=os.path.join(ROOT, "tests/fixtures/reading-corpus.tsv"))
    parser.add_argument("--tool", default=os.path.join(ROOT, "build/benchmarks/reading_dump"),
                        help="the program that prints what the voices are given")
    parser.add_argument("--path", choices=("espeak", "openjtalk", "openjtalk-fed", "all"), default="all")
    parser.add_argument("--show", action="store_true", help="list the sentences with wrong words")
    args = parser.parse_args()
    pairs = read_corpus(args.corpus)
    sentences = [s for s, _ in pairs]
    if args.path in ("espeak", "all"):
        report("espeak-ng path", pairs, dump(sentences, args.tool), args.show, True)
    if args.path in ("openjtalk", "all"):
        report("Open JTalk alone", pairs, open_jtalk_path(sentences), args.show, False)
    if args.path in ("openjtalk-fed", "all"):
        fed = dump(sentences, args.tool, "--open-jtalk")
        report("Open JTalk as fed", pairs, open_jtalk_path(fed), args.show, False)


if __name__ == "__main__":
    main()

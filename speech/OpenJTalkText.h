#pragma once

#include <QString>
#include <QStringList>

// Text as Open JTalk is given it. open_jtalk reads one line of at most about 1 KB, so a text is made
// plain (no control characters, no broken UTF-16) and cut into chunks of one line each, at sentence
// ends where it can be, and spoken chunk by chunk.
class OpenJTalkText
{
public:
    // Longest chunk in UTF-8 bytes, well inside open_jtalk's line buffer.
    static constexpr int kMaxChunkBytes = 240;

    // NFKC; NUL, control and format characters, what is drawn as nothing, private-use and unassigned
    // code points and lone surrogates gone; every run of white space, line breaks included, one space;
    // trimmed.
    static QString clean(const QString &text);
    // What open_jtalk is given for a text: cleaned, then with what Open JTalk reads worse than our
    // reading tables rewritten (ReadingRewriter): symbols, ranges, the words table, acronyms, Latin
    // words in katakana (EnglishKana), times and units.
    static QString spoken(const QString &text);
    // The chunks of a cleaned text, in order, which joined give the text back. The first sentence
    // comes in chunks of its own, a leading item number and its first phrase or clause alone, so its
    // sound is ready sooner; later
    // sentences are kept whole and run together up to `maxBytes`. A sentence longer than that is cut
    // at a comma or a space, else anywhere between characters. No chunk ends inside a number (at the
    // comma of 12,500, the point of 3.14, the colon of 12:30), unless the number alone is too long.
    static QStringList chunks(const QString &cleanText, int maxBytes = kMaxChunkBytes);
    // Whether a text holds anything to say: a letter (not a long-vowel or iteration mark) or a digit,
    // by ICU's tables; a kanji neither voice can read is none.
    static bool hasSpeech(QStringView chunk);
};

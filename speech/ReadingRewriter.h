#pragma once

#include <QString>
#include <QStringView>

#include <functional>

class ReadingTables;

// The part of the Japanese reading that plain dictionary look-up cannot do, done on the text before
// MeCab sees it: numbers with their counters, dates and times (3月14日 サンガツジュウヨッカ, 3:30),
// ranges (10〜20度), signs, acronyms (NHK エヌエイチケー) and words in Latin letters (in katakana from
// their English sound when a word reading is given, EnglishKana), symbols, and variant kanji (髙 as
// 高). What it writes is katakana, Latin words it has no reading for set apart by spaces so that they
// never run into kana, and the text it does not know, unchanged.
//
// For Open JTalk, which reads kanji, numbers and most counters well itself, only what it reads worse
// is rewritten: words of the words table (Tolvane, OpenAI), acronyms as letter names, other Latin
// words as a katakana word (never spelled), addresses and versions with dots group by group, range marks between words
// as から, times (21:30 as 21時30分), a minus sign (also ▲ and △ before a number), units in Latin letters or signs
// after a number (3m, 5°C), fractions and batting averages, symbols said as words (+ プラス, 〇 マル) and variant
// kanji. The rest is left as it is, numbers in digits, for its own dictionary.
class ReadingRewriter
{
public:
    enum class Voice { Espeak, OpenJTalk };
    // The katakana of a Latin word no table knows, or an empty string to leave it as it is.
    using WordReading = std::function<QString(QStringView word)>;

    explicit ReadingRewriter(const ReadingTables &tables, Voice voice = Voice::Espeak, WordReading word = {});

    QString rewrite(QStringView text) const;

    // Whether the character at `i` is a sign read as minus: a hyphen or minus sign, or the ▲ and △ of
    // Japanese accounts, right before a digit and not after a number or a Latin word (3-4, A-1).
    static bool isMinusSign(QStringView text, qsizetype i);
    // Whether the character at `i` is a dash between two numbers with the same counter or unit, a
    // range (12時-15時, 2024年-2025年): said as から, never as minus.
    static bool isRangeDash(QStringView text, qsizetype i);

    // The text without what no synthesizer should get: NUL and other control characters become
    // spaces; lone surrogates, non-characters and what is drawn as nothing (selectors, joiners) are
    // dropped.
    static QString clean(QStringView text);

private:
    struct Number {
        QString reading;
        QString whole; // the digits of a plain integer, for the counters' whole-number readings
        bool isDecimal = false;
        qsizetype end = 0;
    };

    Number readNumber(QStringView text, qsizetype pos) const;
    // A number at pos with what follows it (a time, a counter); returns where it ends.
    qsizetype number(QStringView text, qsizetype pos, bool afterWari, QString *out, bool *endsWithWari) const;
    // Numbers joined by hyphens (a telephone number, an address) at pos, or -1.
    qsizetype joinedNumbers(QStringView text, qsizetype pos, QString *out) const;
    // Numbers joined by dots, three groups or more (an address, a version) at pos, or -1.
    qsizetype dottedNumbers(QStringView text, qsizetype pos, QString *out) const;
    // H:MM or H:MM:SS at pos, or -1.
    qsizetype time(QStringView text, qsizetype pos, QString *out) const;
    qsizetype latin(QStringView text, qsizetype pos, QString *out) const;
    QString withNamedCounter(const QString &counter, const Number &n) const;
    // The Open JTalk form of a number at pos: the digits, with only what follows them rewritten.
    qsizetype openJTalkNumber(QStringView text, qsizetype pos, bool afterWari, QString *out, bool *endsWithWari) const;
    void symbol(QStringView text, qsizetype i, char32_t code, qsizetype width, QString *out) const;

    const ReadingTables &m_tables;
    Voice m_voice = Voice::Espeak;
    WordReading m_word;
};

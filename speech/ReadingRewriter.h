#pragma once

#include <QString>
#include <QStringView>

class ReadingTables;

// The part of the Japanese reading that plain dictionary look-up cannot do, done on the text before
// MeCab sees it: numbers with their counters, dates and times (3月14日 サンガツジュウヨッカ, 3:30),
// ranges (10〜20度), signs, acronyms (NHK エヌエイチケー) and words in Latin letters, symbols, and
// variant kanji (髙 as 高). What it writes is katakana, Latin words set apart by spaces so that they
// never run into kana, and the text it does not know, unchanged.
class ReadingRewriter
{
public:
    explicit ReadingRewriter(const ReadingTables &tables);

    QString rewrite(QStringView text) const;

    // The text without what no synthesizer should get: NUL and other control characters become
    // spaces, lone surrogates and non-characters are dropped.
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
    // H:MM or H:MM:SS at pos, or -1.
    qsizetype time(QStringView text, qsizetype pos, QString *out) const;
    qsizetype latin(QStringView text, qsizetype pos, QString *out) const;
    QString withNamedCounter(const QString &counter, const Number &n) const;

    const ReadingTables &m_tables;
};

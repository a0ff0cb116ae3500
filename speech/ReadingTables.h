#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

// The tables behind the Japanese reading of the fallback voice: counters and number units
// (reading-counters.txt), letter names, words and symbols (reading-words.txt), kanji variants and
// readings (reading-kanji.txt). The copies built into the program are read first; the same files
// in the current directory (the user's data folder, seeded from the shipped ones) are read over
// them, so a line added there adds to the tables or replaces an entry. Beside them, the symbols Open
// JTalk reads by itself (openjtalk-symbols.txt, made from open_jtalk's own analysis), built in only:
// they are a fact of Open JTalk, not a choice of the user's.
class ReadingTables
{
public:
    struct Counter {
        QString reading;
        QHash<QString, QString> wholeNumbers;   // "14" -> ジュウヨッカ
        QList<QPair<QString, QString>> endings; // longest ending first: イチ -> イッポン
        bool needsDigitAfter = false;
    };

    // The tables read once for the whole program; safe to use from any thread afterwards.
    static const ReadingTables &shared();
    // Tables read from the given folder only (for tests); missing files give empty tables.
    static ReadingTables fromFolder(const QString &folder);

    // The longest counter written at pos, or nullptr; *length gets its length.
    const Counter *counterAt(QStringView text, qsizetype pos, qsizetype *length) const;
    const Counter *unit(QChar c) const;
    // The number's reading with the counter after it.
    static QString withCounter(const Counter &counter, const QString &numberReading, const QString &wholeNumber);

    QString letterName(QChar c) const { return m_letters.value(c); }
    // The longest word of the words table written at pos, or an empty string; *length gets its length.
    QString wordAt(QStringView text, qsizetype pos, qsizetype *length) const;
    bool hasSymbol(char32_t c) const { return m_symbols.contains(c); }
    QString symbol(char32_t c) const { return m_symbols.value(c); }
    char32_t variant(char32_t c) const { return m_variants.value(c, c); }
    QString kanjiReading(char32_t c) const { return m_kanji.value(c); }
    // What Open JTalk says for a symbol it reads by itself (〒 ユービンバンゴー); empty for one it passes
    // over with a pause.
    QString openJTalkReading(char32_t c) const { return m_openJTalk.value(c); }

private:
    void load(const QString &folder);
    void readCounters(const QString &path);
    void readWords(const QString &path);
    void readKanji(const QString &path);
    void readOpenJTalk(const QString &path);

    QHash<QString, Counter> m_counters;
    qsizetype m_longestCounter = 0;
    QHash<QChar, Counter> m_units;
    QHash<QChar, QString> m_letters;
    QHash<QString, QString> m_words;
    qsizetype m_longestWord = 0;
    QHash<char32_t, QString> m_symbols;
    QHash<char32_t, char32_t> m_variants;
    QHash<char32_t, QString> m_kanji;
    QHash<char32_t, QString> m_openJTalk;
};

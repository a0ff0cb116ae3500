#pragma once

#include <QString>

struct mecab_model_t;
struct mecab_t;
struct mecab_lattice_t;

// Turns Japanese text into the kana the speech synthesizer can read. Numbers, counters, dates, times,
// acronyms and symbols are read first (ReadingRewriter), then MeCab gives each word its pronunciation
// (今日は becomes キョーワ), else its reading; katakana as written. A kanji MeCab cannot read gets one
// from our kanji table, else a short pause: no kanji ever reaches the synthesizer, nor a mark espeak-ng
// would spell the words around (a dash, a long-vowel mark that lengthens nothing, another script's
// punctuation), and Latin words the reading leaves stay apart from kana.
// Not thread-safe: each synthesis thread keeps its own reader.
class KanaReader
{
public:
    KanaReader();
    ~KanaReader();
    KanaReader(const KanaReader &) = delete;
    KanaReader &operator=(const KanaReader &) = delete;

    // False when no UTF-8 MeCab dictionary could be opened; toReading then hands the text back unchanged.
    bool isValid() const { return m_lattice != nullptr; }
    QString errorString() const { return m_error; }

    QString toReading(const QString &text);

private:
    QString readWithMecab(const QString &text);
    // Readings of the kanji in a word MeCab did not know; previous carries the last kanji's reading
    // from word to word, for an iteration mark.
    QString kanjiReading(const QString &word, QString *previous);
    // MeCab's pronunciation of a lone kanji, or an empty string.
    QString mecabReading(const QString &kanji);

    mecab_model_t *m_model = nullptr;
    mecab_t *m_tagger = nullptr;
    mecab_lattice_t *m_lattice = nullptr;
    QString m_error;
};

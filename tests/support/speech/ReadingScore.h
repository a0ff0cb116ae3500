#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Whether what a voice said reads as a reference reading. The reference is katakana, its words apart
// by spaces, the readings a newsreader may give one word apart by "|". What was said comes in pieces
// with a break between each (a chunk the synthesizer was given alone, a clause, a pause), each piece
// kana, a "、" inside one a pause too. It reads right when its kana are the reference's, spellings that
// sound the same folded (hiragana as katakana, ヲ as オ, ヅ as ズ, ヂ as ジ, a long-vowel mark as the
// vowel before it, ウ after an o-sound as オ, イ after an e-sound as エ; a long mark after the
// one-mora digits ニ and ゴ may be left out), and no break falls inside a word: a number cut in two
// is two numbers, however its kana join up.
namespace ReadingScore {

// Empty when `said` reads as `reference`; else the two as compared, folded, with "|" at each break of
// what was said.
QString differs(const QString &reference, const QStringList &said);

// A text and how a newsreader reads it.
struct Row {
    QString text;
    QString reading;
};
// The rows of a table of readings (tests/fixtures/reading-*.tsv): a text, a tab, its reading; lines
// starting with "#" left out. Empty when the file cannot be read.
QList<Row> rows(const QString &path);

} // namespace ReadingScore

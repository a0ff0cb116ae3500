#pragma once

#include <QString>

// NFKC for text the voices read, in time that grows with the text's length whatever it holds.
// Qt's normalization sorts a run of combining marks in time that grows with the square of its length,
// so a headline of one letter and thousands of accents would hold the keys for seconds. Natural text
// stacks a few marks on a letter at most: past kKeptMarks in a row the rest say nothing and go.
namespace KcText {

constexpr int kKeptMarks = 6;

// `text` with every run of combining marks cut to kKeptMarks, then in NFKC.
QString normalized(const QString &text);

} // namespace KcText

#pragma once

#include <QString>

// NFKC for text the voices read, in time that grows with the text's length whatever it holds.
// Qt's normalization sorts a run of combining marks in time that grows with the square of its length,
// so a headline of one letter and thousands of accents would hold the keys for seconds. Natural text
// stacks a few marks on a letter at most: past kKeptMarks in a row the rest say nothing and go.
namespace KcText {

constexpr int kKeptMarks = 6;

// `text` with every run of combining marks cut to kKeptMarks, then in NFKC where that keeps what is
// read: full-width and half-width forms, ligatures, squared words and the like become their plain
// letters, but no number changes or runs into another. A circled, parenthesized or Roman number is
// its value in digits, kept apart from a digit beside it ("①②" is "1 2"), a fraction is read as
// Japanese writes it ("½" is "2分の1", "1½" "1と2分の1"), a superscript after a number is its power
// ("10²" is "10の2乗"), the minus sign is the hyphen-minus "-" (03−1234−5678), and the number forms whose meaning their
// digits lose (dates and fractions with slashes, ordinals, billions, era letters) are written as Japanese writes them
// (NumberForms).
QString normalized(const QString &text);

// `text` made plain as normalized() makes it, with its number forms left as written: for a text a
// reading step has rewritten already, whose names in katakana would hide what stood before a number
// (the numbers after "Windows " are no date).
QString normalizedAsWritten(const QString &text);

// `text` with every run of combining marks cut to kKeptMarks, then in NFKC: for a voice of another
// language, which reads the compatibility forms its own way.
QString folded(const QString &text);

} // namespace KcText

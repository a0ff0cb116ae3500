#pragma once

#include <QStringView>

// The grapheme clusters of a text one after another: what the eye sees as one character (a letter
// with its marks, a flag, a keycap, an emoji with its skin tone, a joined family). The text must
// outlive it.
class Graphemes
{
public:
    explicit Graphemes(QStringView text);
    ~Graphemes();
    Graphemes(const Graphemes &) = delete;
    Graphemes &operator=(const Graphemes &) = delete;

    // The next cluster, empty past the last.
    QStringView next();
    // The cluster that begins at `from` (a place the caller knows to be the start of one); the next
    // cluster follows it.
    QStringView at(qsizetype from);

private:
    QStringView m_text;
    void *m_iterator = nullptr; // ICU's UBreakIterator
    qsizetype m_from = 0;
};

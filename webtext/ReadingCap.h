#pragma once

#include "platform/ScanPace.h"

#include <QString>
#include <QStringView>

// What of a page an article can read. Its lines past 65,535 bytes of the system code page (the title
// line aside) are never made, and every character shown takes at least one byte, so once a text
// certainly shows more characters than that the rest of it can never be read: the work on it stops
// there. Stopping at twice the cap, the line that crosses the cap is still whole where it could be
// read, so a page that does not fit is cut as it always was, and one that fits is never cut at all.
namespace ReadingCap {

// The bytes of the article's lines after the title.
constexpr qsizetype kBytes = 65535;

// The characters a body may certainly show before the rest of it is of no use, for an article
// titled `header` (whose title line a body may begin with, and lose).
qsizetype limitFor(const QString &header);

// Counts, piece after piece, the characters of a text that its article lines certainly show: not
// blanks, nor the marks of lines, headlines, the title's end or attachments, in any letter case (a
// mark split between two pieces included); in a marked text (Kind::Marked) nor the brackets of
// link, mail and anchor marks, and of what they hold only the text a link or mail mark shows in
// any line ("〈target〉" its target, "〈text〈target〉" the shorter of the two).
// A plain text's blanks after its first shown character take room in its lines too (a line break
// that ends a line, a space inside one), all but those of runs of blank lines, which an English text
// folds into one: past kBlankShare times the limit of them nothing more is of use either, so a page
// of millions of line breaks is never made into millions of lines. The blanks before the first
// shown character, which the article trims, count for nothing.
class Shown
{
public:
    enum class Kind { Plain, Marked };

    Shown(Kind kind, qsizetype limit);

    // How much of `piece`, added after the pieces before it, can be of use: all of it, or up to the
    // character that took the count past the limit (full() from then on). The count keeps to the
    // page's budget (ScanPace): once that ends, nothing more is of use either (ended()).
    qsizetype add(QStringView piece);
    bool full() const { return m_count > m_limit || m_blanks > kBlankShare * m_limit; }
    bool ended() const { return m_pace.ended(); }
    qsizetype count() const { return m_count; }

    static constexpr qsizetype kBlankShare = 8;

private:
    // Counts `text` as far as a mark could still be decided in it; the rest is held for the next
    // piece. Answers how much of `text` was looked at.
    qsizetype scan(QStringView text, bool last);
    void count(char16_t c);

    const Kind m_kind;
    const qsizetype m_limit;
    ScanPace m_pace;
    qsizetype m_count = 0;
    qsizetype m_blanks = 0;
    // The start of a mark that the piece before ended in, held until it is told.
    QString m_held;
    // Inside a bracket mark: its opener, how many openers it has had, and what each part shows.
    char16_t m_opener = 0;
    int m_openers = 0;
    qsizetype m_first = 0;
    qsizetype m_second = 0;
    bool m_broken = false;
};

// `text` up to where a Shown of `kind` passes `limit` (all of it when it never does), or where the
// page's budget ended the count; `cut` tells whether anything was left out. A plain text loses the
// blanks it begins with, which its lines would lose.
QString cut(QString text, Shown::Kind kind, qsizetype limit, bool &cut);

// An HTML body shows what stands before its first tag, reference or escape ("<", "&", "%") as the
// text of a plain one: `html` up to where that text passes `limit`, when it does before any of them,
// without the blanks it begins with, which HTML never shows.
QString cutBeforeMarkup(QString html, qsizetype limit, bool &cut);

} // namespace ReadingCap

#pragma once

#include "platform/RegExp.h"
#include "webtext/TagArgParser.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

class ScanPace;

// Finds every element of one tag name in an HTML or XML text: the attributes of each start tag, the
// text it holds, the tags inside that text, where it lies and whether it has an end tag. A lenient
// scanner, not a parser: an element without its end tag owns the text up to the next tag, and
// nothing is validated. Element numbers are 1-based; a number out of range answers "", 0 or false.
//
// Raw pages reach the scanner before any size cap, so a scan costs about linear time in the length of
// the text, however broken the markup. Every scan keeps to the budget of the page it reads
// (WorkStop::budget(), through ScanPace): it hears the keys, ends with the elements found so far
// when the user stops or the page's time is spent, and counts its tables against the page's room,
// ending when they would not fit. A pass over a whole page goes through forEach() or replaceEach(),
// which hold the elements of a window of the text at a time, not a table of all of them.
class CHtmlTag2
{
public:
    CHtmlTag2();
    ~CHtmlTag2();
    CHtmlTag2(const CHtmlTag2 &) = delete;
    CHtmlTag2 &operator=(const CHtmlTag2 &) = delete;

    // The program's two shared scanners: one for the elements of a whole text, one for the elements
    // inside one element's text.
    static CHtmlTag2 &forWholeText();
    static CHtmlTag2 &forElementText();

    // Scans `text` for elements named `tag_name` (a pattern fragment, so "dc:date" works as written)
    // and returns how many there are. A blank name returns 0 and keeps the previous result. With
    // `most`, only the first `most` elements whose start tags lie at or after `from` are scanned; with
    // `before` (when not negative), the text is scanned as if it ended there. A reader after the
    // first element of a feed of a million, or after one in an item of it, need not scan the rest.
    qint32 Initialize(const QString &tag_name, const QString &text, qint32 most = -1, qint32 from = 0,
                      qint32 before = -1);
    // The scanned text with element i replaced by replace_text[i - 1]; unchanged unless there is
    // exactly one replacement per element.
    QString Replace_Tags(const QStringList &replace_text);

    // Every element named `tag_name` in `text`, in order, the scanner holding a window of a few
    // thousand of them at a time: `between(piece)` is given the text before each element and, last,
    // the text after the last one (what Replace_Tags keeps around them), and `each(i)` each element,
    // numbered within the window the scanner holds, so Get_Arg(i) and the rest answer for it. Either
    // answers false to stop. Returns whether the whole text was given: false when stopped, or when
    // the page's budget ended the scan (the text up to where the scan came is then given, last, and
    // the rest is not).
    using Between = std::function<bool(QStringView piece)>;
    using Each = std::function<bool(qint32 i)>;
    bool forEach(const QString &tag_name, const QString &text, const Between &between, const Each &each);
    // `text` with each element replaced by what `replacement(i)` gives for it, as Replace_Tags does
    // with a list of them; `complete`, when given, tells whether the whole text was gone through
    // (what the scan did not come to is left out when the page's budget ended it).
    QString replaceEach(const QString &tag_name, const QString &text,
                        const std::function<QString(qint32 i)> &replacement, bool *complete = nullptr);
    // area[0] is the text before element 1 and area[i] the text after element i up to element i + 1.
    // Returns the count; with no elements `area` is left alone.
    qint32 Get_NoTagArea(QStringList &area) const;
    // area[i] of Get_NoTagArea alone, i from 0 to Get_Num(); empty out of range.
    QStringView noTagAreaAt(qint32 i) const;
    qint32 Get_Num() const;
    // The value of the first attribute of element `idx` named `arg_name` (any letter case).
    QString Get_Arg(qint32 idx, const QString &arg_name);
    // The element's text without leading and trailing blanks (ideographic space included), at most
    // its first `most` characters.
    QString Get_Text(qint32 idx, qsizetype most = std::numeric_limits<qsizetype>::max());
    // pos[1] start tag, pos[2] after it, pos[3] end tag, pos[4] after it (1-based); pos[0] is 0.
    bool Get_Position(qint32 idx, std::array<qint32, 5> &pos) const;
    // The tags inside an element are found when first asked for: an element that holds a whole
    // page (a feed's channel, a script of megabytes) is scanned for them only when someone asks.
    bool IsTagInline(qint32 idx);
    bool IsNoClose(qint32 idx) const;
    qint32 Get_InlineTagNum(qint32 idx);
    QString Get_InlineTagAll(qint32 idx, qint32 itag_idx);
    QString Get_InlineTagName(qint32 idx, qint32 itag_idx);
    // Forgets the scanned text and its elements: a shared scanner would otherwise hold a large page,
    // and its tables, long after the work on it is done. Refused while a scan or replacement runs.
    void release();
    // release() of both shared scanners.
    static void releaseShared();
    // `text` with every CDATA section unwrapped and its "<" and ">" escaped; independent of the scan.
    QString Convert_CDATA(const QString &text);

private:
    struct InlineTag {
        qint32 nameStart = 0; // 0-based, in m_text
        qint32 nameLength = 0;
        qint32 start = 0;
        qint32 length = 0;
    };
    // One per element, and a page may hold a million: its text and inline tags are told by
    // positions, in the text and in m_inline.
    struct TagElement {
        qint32 args = -1; // handle of the start tag's attributes; -1 when it has none
        std::array<qint32, 5> positions{};
        qint32 inlineFirst = -1; // its first tag in m_inline; -1 until they are asked for
        qint32 inlineCount = 0;
        bool no_close = false;
        // The text runs from after the start tag to the end tag, or without one to the next tag.
        qint32 textStart() const { return positions[2] - 1; }
        qint32 textLength() const { return (no_close ? positions[4] : positions[3]) - positions[2]; }
    };

    // Where one match of a pattern lies in the scanned text (0-based).
    struct Span {
        qint32 first = 0;
        qint32 length = 0;
    };
    // Matches of one pattern over the whole scanned text (made only when needed; see firstMatch),
    // with the first one at or after a position.
    struct MatchList {
        std::vector<Span> spans;
        bool made = false;
        qint64 looked = 0; // characters looked through by searches from a point, before the list was made
        const Span *firstFrom(qint32 from) const;
    };
    // The patterns of a scan: a start tag of the name, its end tag, a start tag of the name that
    // closes with ">", and any tag.
    enum class Pattern { Start, End, SameStart, AnyTag };

    const TagElement *element(qint32 idx) const;
    RegExp &regex();
    // Takes `text` and the name for a scan; false when no scan can be made of them.
    bool begin(const QString &tag_name, const QString &text);
    // Scans the elements whose start tags lie at or after `from` (0-based) and before `before` (when
    // not negative), at most `most` of them (all when negative), and ends the table with a marker at
    // the next start tag or the text's end. Returns where the next window's start tags begin, or -1
    // when the text is done.
    qint32 scanWindow(qint32 from, qint64 most, qint32 before = -1);
    // Lets go of the window's table, giving its room back.
    void dropWindow();
    // Forgets the text and everything found in it.
    void forget();
    // The first match that starts at or after `from` and before `before`.
    std::optional<Span> firstMatch(MatchList &list, Pattern pattern, qint32 from,
                                   qint32 before = std::numeric_limits<qint32>::max());
    void scanElement(const Span &start);
    void collectInlineTags(TagElement &el);
    // Element idx with its inline tags found; null out of range.
    const TagElement *withInlineTags(qint32 idx);
    const InlineTag *inlineTag(qint32 idx, qint32 itag_idx);

    // CHtmlTag2Scan.cpp: every match of a pattern from `from` on (at most `most`, all when negative),
    // found by hand for names made of plain letters, digits, ":", "_" and "-", and through RegExp for
    // any other name, from `from` and before `until` (the text's end when negative); `reached` is
    // told how far the search came (the text's length unless the page's work ended it).
    std::vector<Span> findAll(Pattern pattern, qint32 from = 0, qint64 most = -1, qint32 *reached = nullptr,
                              qint32 until = -1);
    QString patternText(Pattern pattern) const;
    qint32 matchLengthAt(Pattern pattern, qint32 at);
    qint32 nameEndAt(qint32 at) const;
    qint32 blanksEnd(qint32 at) const;
    qint32 nextCloseAt(qint32 from);
    // The first "<" at or after `from`, or -1. Where every "<" of the text is, is listed once and
    // kept while the same text is scanned again (the feed reader scans one item for several names in
    // turn); a text of more of them than kMostListedOpens is searched instead, the last answer
    // remembered, as most questions come in text order.
    qint32 nextOpenAt(qint32 from);
    static constexpr qsizetype kMostListedOpens = 1 << 20;
    // Calls `visit(at)` for every "<" at or after `from`, in order, while it answers true.
    template <typename Visit> void eachOpen(qint32 from, Visit visit);
    static bool isPlainName(const QString &name);
    // The marks "<![CDATA[" (opening) or "]]>" (closing), blanks allowed between their parts and
    // the word in any letter case.
    static std::vector<Span> cdataMarks(QStringView text, bool opening);

    QString m_text;
    QString m_name;
    bool m_plainName = false;
    qint32 m_count = 0;
    // Elements in text order, then the end marker whose position 1 is the text's length plus 1.
    QList<TagElement> m_tags;
    std::vector<InlineTag> m_inline;
    std::unique_ptr<RegExp> m_regex;
    TagArgParser m_args;
    MatchList m_endTags;
    MatchList m_sameStarts;
    MatchList m_anyTags;
    enum class Opens { Unknown, Listed, Searched };
    Opens m_opensKnown = Opens::Unknown;
    std::vector<qint32> m_opens;
    size_t m_openIndex = 0; // where the last answer stands in m_opens
    // The last search for "<": from where, and where it was found (-1: nowhere).
    qint32 m_openFrom = -1;
    qint32 m_openAt = -1;
    // The last search for ">": from where, and where it was found (the text's length when nowhere).
    // Matches are mostly asked for in text order, so one search serves many.
    qint32 m_closeFrom = 1;
    qint32 m_closeAt = 0;
    // Scans and replacements yield to the event loop; a scan started meanwhile would pull the
    // elements from under them.
    int m_busy = 0;
    // The pace of the scan under way (null between scans), and what its window's table holds of the
    // page's room.
    ScanPace *m_pace = nullptr;
    qsizetype m_windowUnits = 0;
    // How far the last window's scan came before the page's work ended it: every start tag before
    // it was found and scanned (the text's length when it was not ended).
    qint32 m_reached = 0;
    // Where the text scanned ends for the window's elements, as if the text were cut there: their
    // end tags and the tags after them are looked for only before it.
    qint32 m_before = std::numeric_limits<qint32>::max();
};

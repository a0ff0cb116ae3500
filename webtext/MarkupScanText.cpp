#include "webtext/MarkupScan.h"
#include "webtext/MarkupScanDetail.h"

#include "webtext/MessageMarkup.h"

#include <algorithm>

using namespace MarkupScanDetail;

namespace MarkupScan {

QString normalizeLineBreaks(const QString &text)
{
    const QStringView all(text);
    const qsizetype n = all.size();
    // Most texts already use "\r\n" throughout: nothing is copied until a break needs changing.
    QString out;
    qsizetype copied = 0;
    ScanPace pace;
    for (qsizetype i = 0; i < n && pace.step(); ++i) {
        const QChar c = all[i];
        if (c != u'\r' && c != u'\n')
            continue;
        if (c == u'\r' && i + 1 < n && all[i + 1] == u'\n') {
            ++i;
            continue;
        }
        if (out.isNull())
            out.reserve(n + n / 8);
        if (!pace.copy(out, all.mid(copied, i - copied)))
            break;
        out += MessageMarkup::crlf;
        copied = i + 1;
    }
    if (out.isNull())
        return text;
    pace.copy(out, all.mid(copied));
    return out;
}

QString withoutMarkBrackets(QString text)
{
    // The six brackets lie among the twelve characters from "〈" to "】".
    const auto isMarkBracket = [](char16_t c) {
        return char16_t(c - u'〈') <= u'〕' - u'〈' && (isMarkOpener(c) || isMarkCloser(c));
    };
    const auto lookAlike = [](char16_t c) -> char16_t {
        switch (c) {
        case u'〈':
            return u'＜';
        case u'〉':
            return u'＞';
        case u'《':
            return u'≪';
        case u'》':
            return u'≫';
        case u'〔':
            return u'［';
        default:
            return u'］';
        }
    };
    ScanPace pace;
    const qsizetype n = text.size();
    qsizetype first = n;
    for (qsizetype at = 0; at < n && first == n; at += ScanPace::kUnits) {
        if (!pace.step(ScanPace::kUnits))
            return text;
        const char16_t *t = reinterpret_cast<const char16_t *>(text.constData());
        first = std::find_if(t + at, t + std::min(n, at + ScanPace::kUnits), isMarkBracket) - t;
    }
    if (first == n)
        return text;
    // A text held elsewhere too is copied a block at a time, not at once.
    if (!text.isDetached()) {
        QString own;
        own.reserve(n);
        pace.copy(own, text);
        text = std::move(own);
    }
    char16_t *t = reinterpret_cast<char16_t *>(text.data());
    for (qsizetype at = first; at < text.size(); at += ScanPace::kUnits) {
        // What was not come to is left out: its brackets would make marks of the page's own.
        if (!pace.step(ScanPace::kUnits)) {
            text.truncate(at);
            break;
        }
        std::transform(t + at, t + std::min(text.size(), at + ScanPace::kUnits), t + at,
                       [&](char16_t c) { return isMarkBracket(c) ? lookAlike(c) : c; });
    }
    return text;
}

QString removeMarks(const QString &text)
{
    const QStringView all(text);
    return dropWhere(text, [&](qsizetype i) -> qsizetype {
        const QChar c = all[i];
        if (c == u'&')
            return splitOrHeadlineAt(all, i);
        return isMarkOpener(c) || isMarkCloser(c) ? 1 : 0;
    });
}

QString englishTestRest(const QString &text)
{
    const QStringView all(text);
    const qsizetype n = all.size();
    const QStringView feed(MessageMarkup::feedText);
    return dropWhere(text, [&](qsizetype i) -> qsizetype {
        const QChar c = all[i];
        if (isMarkOpener(c)) {
            qsizetype j = i + 1;
            while (j < n && !isMarkOpener(all[j]) && !isMarkCloser(all[j]))
                ++j;
            if (j > i + 1 && j < n && isMarkCloser(all[j]))
                return j + 1 - i;
            return c == u'〔' ? 0 : 1;
        }
        if (c == u'〉' || c == u'《' || c == u'》' || isTagBlank(c))
            return 1;
        if (c == u'&')
            return splitOrHeadlineAt(all, i);
        if (c == feed.front() && all.mid(i).startsWith(feed))
            return feed.size();
        return 0;
    });
}

bool hasSpacedWordsOrNumbers(const QString &text)
{
    // Ignoring case, the Kelvin sign and the long s count as the letters k and s.
    const auto isLatin = [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || u == 0x212A || u == 0x017F;
    };
    const auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    const auto isSpace = [](QChar c) { return c == u' ' || c == u'\u3000'; };
    const QStringView all(text);
    const qsizetype n = all.size();
    for (qsizetype i = 0; i + 2 < n; ++i) {
        const QChar c = all[i];
        const bool latin = isLatin(c);
        if ((!latin && !isDigit(c)) || !isSpace(all[i + 1]))
            continue;
        qsizetype j = i + 1;
        while (j < n && isSpace(all[j]))
            ++j;
        if (j < n && (latin ? isLatin(all[j]) : isDigit(all[j])))
            return true;
        i = j - 1;
    }
    return false;
}

QString collapseBlankLines(const QString &text)
{
    const QStringView all(text);
    const qsizetype n = all.size();
    const auto isPad = [](QChar c) { return c == u' ' || c == u'\u3000' || c == u'\t'; };
    const QString blankLine = MessageMarkup::crlf + MessageMarkup::crlf;
    QString out;
    qsizetype copied = 0;
    ScanPace pace;
    for (qsizetype i = all.indexOf(u'\r'); i >= 0 && i < n && pace.reach(i);) {
        qsizetype end = i;
        int breaks = 0;
        while (end + 1 < n && all[end] == u'\r' && all[end + 1] == u'\n') {
            end += 2;
            ++breaks;
            while (end < n && isPad(all[end]))
                ++end;
        }
        if (breaks < 2) {
            i = all.indexOf(u'\r', i + 1);
            continue;
        }
        if (copied == 0)
            out.reserve(n);
        if (!pace.copy(out, all.mid(copied, i - copied)))
            break;
        out += blankLine;
        copied = end;
        i = all.indexOf(u'\r', end);
    }
    if (copied == 0)
        return text;
    pace.copy(out, all.mid(copied));
    return out;
}

namespace {

// The run of pattern `([blank]*[mark][blank]*){min,}` begun at i, where the blank test and the
// mark's length at a position are given; its end, or -1 when fewer than min marks follow.
template <typename IsBlank, typename MarkAt>
qsizetype runOfMarks(QStringView all, qsizetype i, int min, IsBlank isBlank, MarkAt markAt)
{
    const qsizetype n = all.size();
    qsizetype end = i;
    int marks = 0;
    for (;;) {
        qsizetype k = end;
        while (k < n && isBlank(all[k]))
            ++k;
        const qsizetype len = markAt(k);
        if (len == 0)
            break;
        k += len;
        while (k < n && isBlank(all[k]))
            ++k;
        end = k;
        ++marks;
    }
    return marks >= min ? end : -1;
}

// Every run that runOfMarks finds, begun where no blank stands before it, replaced by `by`; `first`
// is the first character of the mark.
template <typename IsBlank, typename MarkAt>
QString replaceRuns(const QString &text, int min, IsBlank isBlank, QChar first, MarkAt markAt, const QString &by)
{
    const QStringView all(text);
    const qsizetype n = all.size();
    QString out;
    qsizetype copied = 0;
    ScanPace pace;
    for (qsizetype i = 0; i < n && pace.reach(i);) {
        // A run begins with a blank or with the mark's first character, and not after a blank.
        const QChar c = all[i];
        if ((c != first && !isBlank(c)) || (i > 0 && isBlank(all[i - 1]))) {
            ++i;
            continue;
        }
        const qsizetype end = runOfMarks(all, i, min, isBlank, markAt);
        if (end < 0) {
            ++i;
            continue;
        }
        if (copied == 0)
            out.reserve(n + n / 2);
        if (!pace.copy(out, all.mid(copied, i - copied)))
            break;
        out += by;
        copied = end;
        i = end > i ? end : i + 1;
    }
    if (copied == 0)
        return text;
    pace.copy(out, all.mid(copied));
    return out;
}

} // namespace

QString markBlankLines(const QString &text)
{
    if (!text.contains(u'\r'))
        return text;
    const QStringView all(text);
    const qsizetype n = all.size();
    const auto isPad = [](QChar c) { return c == u' ' || c == u'\u3000' || c == u'\t'; };
    const auto breakAt = [&](qsizetype k) -> qsizetype {
        return k + 1 < n && all[k] == u'\r' && all[k + 1] == u'\n' ? 2 : 0;
    };
    return replaceRuns(text, 2, isPad, u'\r', breakAt,
                       MessageMarkup::crlf + MessageMarkup::crlf + MessageMarkup::lineSplit);
}

QString gatherHeadlines(const QString &text)
{
    const QStringView all(text);
    const auto headlineAt = [&](qsizetype k) -> qsizetype {
        return markAt(all, k, u'h', u'l') && markAt(all, k + 5, u'r', u'r') ? 10 : 0;
    };
    return replaceRuns(
        text, 1, [](QChar c) { return isTagBlank(c) || c == u'\u3000'; }, u'&', headlineAt,
        MessageMarkup::crlf + MessageMarkup::crlf + MessageMarkup::headline + MessageMarkup::lineSplit);
}

// Found from each "〔〔": the run of marks before it is the longest one back to where the search
// stands (the pattern's greedy run takes it whole, and fewer of its marks never meet the "〔〔"), and
// the match begins at its start, or, where a blank stands before that, after its first mark.
QString gatherAnchors(const QString &text)
{
    const QStringView all(text);
    const qsizetype n = all.size();
    const auto isBlank = [](QChar c) { return isTagBlank(c) || c == u'\u3000'; };
    const QStringView anchor(u"〔〔");
    QString out;
    qsizetype copied = 0; // where the search stands: the end of the last match
    ScanPace pace;
    // The first "〕" after a position, remembered so a text of anchors never closed stays linear.
    qsizetype nextClose = -2;
    for (qsizetype a = all.indexOf(anchor); a >= 0 && pace.reach(a); a = all.indexOf(anchor, a + 1)) {
        qsizetype start = a;
        qsizetype firstMarkEnd = -1;
        int marks = 0;
        while (start - 5 >= copied && markAt(all, start - 5, u'r', u'r')) {
            firstMarkEnd = start;
            start -= 5;
            ++marks;
            while (start > copied && isBlank(all[start - 1]))
                --start;
        }
        if (marks == 0)
            continue;
        qsizetype begin = start;
        if (begin > 0 && isBlank(all[begin - 1])) {
            if (marks < 2)
                continue;
            begin = firstMarkEnd;
        }
        if (nextClose != -1 && nextClose < a + 2)
            nextClose = all.indexOf(u'〕', a + 2);
        const qsizetype close = nextClose;
        if (close <= a + 2)
            continue;
        qsizetype end = close + 1;
        int trailing = 0;
        while (markAt(all, end, u'r', u'r')) {
            end += 5;
            while (end < n && isBlank(all[end]))
                ++end;
            ++trailing;
        }
        if (trailing == 0)
            continue;
        if (!pace.copy(out, all.mid(copied, begin - copied)))
            break;
        out += MessageMarkup::crlf + MessageMarkup::lineSplit;
        out += all.mid(a, close + 1 - a);
        out += MessageMarkup::lineSplit;
        copied = end;
        a = end - 1;
    }
    if (copied == 0 && out.isEmpty())
        return text;
    pace.copy(out, all.mid(copied));
    return out;
}

namespace {

// `text` with a line split after each run that `runAt(i, next)` finds at i: it answers where the run
// ends, or -1 when none begins there, with `next` (i + 1 unless it says) where to look again.
template <typename RunAt> QString splitAfterRuns(const QString &text, RunAt runAt)
{
    const QStringView all(text);
    const qsizetype n = all.size();
    QString out;
    qsizetype copied = 0;
    ScanPace pace;
    for (qsizetype i = 0; i < n && pace.step();) {
        qsizetype next = i + 1;
        const qsizetype end = runAt(i, next);
        if (end < 0) {
            i = next;
            continue;
        }
        if (copied == 0)
            out.reserve(n + n / 4);
        if (!pace.copy(out, all.mid(copied, end - copied)))
            break;
        out += MessageMarkup::lineSplit;
        copied = end;
        i = end;
    }
    if (copied == 0)
        return text;
    pace.copy(out, all.mid(copied));
    return out;
}

} // namespace

QString splitEnglishSentences(const QString &text, bool commas)
{
    const auto isStop = [commas](QChar c) { return c == u'.' || c == u'!' || c == u'?' || (commas && c == u','); };
    const auto follows = [](QChar c) { return isTagBlank(c) || (c >= u'A' && c <= u'Z'); };
    const QStringView all(text);
    const qsizetype n = all.size();
    return splitAfterRuns(text, [&](qsizetype i, qsizetype &next) -> qsizetype {
        if (!isStop(all[i]))
            return -1;
        qsizetype end = i;
        while (end < n && isStop(all[end]))
            ++end;
        next = end;
        return end < n && follows(all[end]) ? end : -1;
    });
}

QString splitJapaneseSentences(const QString &text, bool commas)
{
    const auto isDigit = [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'０' && c <= u'９'); };
    const auto isStop = [commas](QChar c) { return c == u'．' || (commas && (c == u',' || c == u'，')); };
    const auto isEnd = [commas](QChar c) { return c == u'。' || c == u'！' || c == u'？' || (commas && c == u'、'); };
    const QStringView all(text);
    const qsizetype n = all.size();
    return splitAfterRuns(text, [&](qsizetype i, qsizetype &next) -> qsizetype {
        const QChar c = all[i];
        // A surrogate pair is one character to the pattern.
        const qsizetype width = c.isHighSurrogate() && i + 1 < n && all[i + 1].isLowSurrogate() ? 2 : 1;
        next = i + width;
        qsizetype end = -1;
        if (!isDigit(c) && i + width < n && isStop(all[i + width])) {
            end = i + width;
            while (end < n && isStop(all[end]))
                ++end;
        } else if (isEnd(c)) {
            end = i + 1;
            while (end < n && isEnd(all[end]))
                ++end;
        }
        return end;
    });
}

QList<std::pair<qsizetype, qsizetype>> markSpans(const QString &text)
{
    QList<std::pair<qsizetype, qsizetype>> spans;
    const QStringView all(text);
    const qsizetype n = all.size();
    const auto isBracket = [](QChar c) { return isMarkOpener(c) || isMarkCloser(c); };
    // The end of the run of non-brackets from `from`.
    const auto runEnd = [&](qsizetype from) {
        while (from < n && !isBracket(all[from]))
            ++from;
        return from;
    };
    ScanPace pace;
    for (qsizetype i = 0; i < n && pace.reach(i); ++i) {
        if (!isMarkOpener(all[i]))
            continue;
        const qsizetype first = runEnd(i + 1);
        if (first == i + 1 || first >= n)
            continue;
        qsizetype end = -1;
        if (isMarkCloser(all[first])) {
            end = first + 1;
        } else {
            const qsizetype second = runEnd(first + 1);
            if (second > first + 1 && second < n && isMarkCloser(all[second]))
                end = second + 1;
        }
        if (end < 0)
            continue;
        spans.append({i, end - i});
        i = end - 1;
    }
    return spans;
}

QString rewriteMarks(const QString &text, QChar open, QChar close, bool targets)
{
    const QStringView all(text);
    const qsizetype n = all.size();
    QString out;
    qsizetype copied = 0;
    // The first close after a position, remembered so a text of opens without closes stays linear.
    qsizetype nextClose = -2;
    ScanPace pace;
    for (qsizetype i = all.indexOf(open); i >= 0 && i < n && pace.reach(i);) {
        if (nextClose != -1 && nextClose < i + 1)
            nextClose = all.indexOf(close, i + 1);
        // With the text part: open, a run of neither bracket, open, a run without close, close.
        // The run holds no close, so the close that ends the mark is the first after i either way.
        qsizetype textEnd = i + 1;
        while (textEnd < n && all[textEnd] != open && all[textEnd] != close)
            ++textEnd;
        const qsizetype closeAt = nextClose;
        qsizetype targetStart = -1;
        if (closeAt >= 0) {
            if (textEnd > i + 1 && all[textEnd] == open && closeAt > textEnd + 1)
                targetStart = textEnd + 1;
            else if (closeAt > i + 1)
                targetStart = i + 1; // without it: open, a run without close, close
        }
        if (targetStart < 0) {
            i = all.indexOf(open, i + 1);
            continue;
        }
        if (!pace.copy(out, all.mid(copied, i - copied)))
            break;
        if (targets) {
            out += all.mid(targetStart, closeAt - targetStart);
        } else {
            out += open;
            out += all.mid(i + 1, targetStart == i + 1 ? 0 : textEnd - i - 1);
            out += close;
        }
        copied = closeAt + 1;
        i = all.indexOf(open, copied);
    }
    if (copied == 0)
        return text;
    pace.copy(out, all.mid(copied));
    return out;
}

QList<AdjacentMarks> adjacentMarks(const QString &text)
{
    QList<AdjacentMarks> found;
    const QStringView all(text);
    const qsizetype n = all.size();
    const auto isBlank = [](QChar c) { return isTagBlank(c) || c == u'\u3000'; };
    ScanPace pace;
    for (qsizetype i = 0; i < n && pace.reach(i); ++i) {
        if (!isMarkCloser(all[i]) || !markAt(all, i + 1, u'r', u'r'))
            continue;
        const qsizetype firstEnd = i + 6;
        qsizetype k = firstEnd;
        while (k < n && isBlank(all[k]))
            ++k;
        if (!markAt(all, k, u'r', u'r'))
            continue;
        const qsizetype mark = k + 5;
        qsizetype end = -1;
        if (mark < n && (all[mark] == u'〈' || all[mark] == u'《')) {
            end = mark + 1;
            while (end < n && all[end] != u'〈' && all[end] != u'〉' && all[end] != u'《' && all[end] != u'》')
                ++end;
            if (end == mark + 1)
                end = -1;
        }
        if (end < 0 && mark + 1 < n && all[mark] == u'〔' && all[mark + 1] == u'〔')
            end = mark + 2;
        if (end < 0)
            continue;
        found.append({firstEnd, k, end - mark});
        i = end - 1;
    }
    return found;
}

} // namespace MarkupScan

#include "webtext/MarkupScan.h"

#include "webtext/MessageMarkup.h"

#include <QStringView>

namespace
{

bool isTagBlank(QChar c)
{
    return c == u' ' || c == u'\r' || c == u'\n' || c == u'\t';
}

// ASCII letters compared ignoring case; `lower` is the small letter.
bool isLetter(QChar c, char16_t lower)
{
    return c.unicode() == lower || c.unicode() == lower - (u'a' - u'A');
}

// Whether text holds, at i, the five-character mark "&_xy;" in either letter case.
bool markAt(QStringView text, qsizetype i, char16_t x, char16_t y)
{
    return i + 5 <= text.size() && text[i] == u'&' && text[i + 1] == u'_' && isLetter(text[i + 2], x) &&
           isLetter(text[i + 3], y) && text[i + 4] == u';';
}

// The length of the line split or headline mark at i, or 0.
qsizetype splitOrHeadlineAt(QStringView text, qsizetype i)
{
    return markAt(text, i, u'r', u'r') || markAt(text, i, u'h', u'l') ? 5 : 0;
}

bool isMarkOpener(QChar c)
{
    return c == u'〈' || c == u'《' || c == u'〔';
}

bool isMarkCloser(QChar c)
{
    return c == u'〉' || c == u'》' || c == u'〕';
}

// Copies text into out while dropping the ranges `skip` names: skip(i) gives how many characters at
// i go (0 to keep the character). The text is returned shared when nothing goes.
template <typename Skip> QString dropWhere(const QString &text, Skip skip)
{
    const QStringView all(text);
    const qsizetype n = all.size();
    QString out;
    qsizetype copied = 0;
    bool changed = false;
    for (qsizetype i = 0; i < n;) {
        const qsizetype len = skip(i);
        if (len == 0) {
            ++i;
            continue;
        }
        if (!changed) {
            out.reserve(n);
            changed = true;
        }
        out += all.mid(copied, i - copied);
        i += len;
        copied = i;
    }
    if (!changed)
        return text;
    out += all.mid(copied);
    return out;
}

} // namespace

namespace MarkupScan
{

QString normalizeLineBreaks(const QString &text)
{
    const QStringView all(text);
    const qsizetype n = all.size();
    qsizetype i = 0;
    // Most texts already use "\r\n" throughout: find the first break that needs changing.
    for (; i < n; ++i) {
        const QChar c = all[i];
        if (c == u'\n')
            break;
        if (c == u'\r') {
            if (i + 1 < n && all[i + 1] == u'\n') {
                ++i;
                continue;
            }
            break;
        }
    }
    if (i == n)
        return text;
    QString out;
    out.reserve(n + n / 8);
    out += all.left(i);
    for (; i < n; ++i) {
        const QChar c = all[i];
        if (c == u'\r') {
            out += MessageMarkup::crlf;
            if (i + 1 < n && all[i + 1] == u'\n')
                ++i;
        } else if (c == u'\n') {
            out += MessageMarkup::crlf;
        } else {
            out += c;
        }
    }
    return out;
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

QString lineBreakTags(const QString &text)
{
    if (!text.contains(u'<'))
        return text;
    // "<dd>" and "<dt>" first: a break tag's "[^>]*" then runs over the blank line written for them.
    const QString blankLine = MessageMarkup::crlf + MessageMarkup::crlf;
    QString lists;
    {
        const QStringView all(text);
        const qsizetype n = all.size();
        qsizetype copied = 0;
        for (qsizetype i = all.indexOf(u'<'); i >= 0; i = all.indexOf(u'<', i + 1)) {
            if (i + 4 <= n && isLetter(all[i + 1], u'd') && (isLetter(all[i + 2], u'd') || isLetter(all[i + 2], u't')) &&
                all[i + 3] == u'>') {
                lists += all.mid(copied, i - copied);
                lists += blankLine;
                copied = i + 4;
                i += 3;
            }
        }
        if (copied == 0)
            lists = text;
        else
            lists += all.mid(copied);
    }

    const QStringView all(lists);
    const qsizetype n = all.size();
    // The first ">" at or after a position, remembered so a page of unclosed tags stays linear.
    qsizetype nextGt = -2; // -2: not looked for yet; -1: there is none
    const auto closeFrom = [&](qsizetype from) -> qsizetype {
        if (nextGt == -1 || nextGt >= from)
            return nextGt;
        nextGt = all.indexOf(u'>', from);
        return nextGt;
    };
    // The end (past ">") of a tag whose name ended at k: ">" at once, or a blank and the next ">".
    const auto endAfterName = [&](qsizetype k) -> qsizetype {
        if (k >= n)
            return -1;
        if (all[k] == u'>')
            return k + 1;
        if (isTagBlank(all[k])) {
            const qsizetype gt = closeFrom(k + 1);
            return gt < 0 ? -1 : gt + 1;
        }
        return -1;
    };
    QString out;
    qsizetype copied = 0;
    for (qsizetype i = all.indexOf(u'<'); i >= 0 && i < n;) {
        qsizetype k = i + 1;
        while (k < n && isTagBlank(all[k]))
            ++k;
        qsizetype end = -1;
        if (k + 1 < n && isLetter(all[k], u'b') && isLetter(all[k + 1], u'r')) {
            if (k + 2 < n && all[k + 2] == u'/')
                end = k + 3 < n && all[k + 3] == u'>' ? k + 4 : -1;
            else
                end = endAfterName(k + 2);
        } else if (k < n && all[k] == u'/') {
            qsizetype p = k + 1;
            while (p < n && isTagBlank(all[p]))
                ++p;
            if (p < n && isLetter(all[p], u'p'))
                end = endAfterName(p + 1);
        } else if (k + 1 < n && isLetter(all[k], u't') && isLetter(all[k + 1], u'r')) {
            end = endAfterName(k + 2);
        }
        if (end < 0) {
            i = all.indexOf(u'<', i + 1);
            continue;
        }
        out += all.mid(copied, i - copied);
        out += MessageMarkup::crlf;
        copied = end;
        i = all.indexOf(u'<', end);
    }
    if (copied == 0)
        return lists;
    out += all.mid(copied);
    return out;
}

QString dropTagsAndTabs(const QString &text)
{
    const QStringView all(text);
    const qsizetype n = all.size();
    qsizetype nextGt = -2;
    return dropWhere(text, [&](qsizetype i) -> qsizetype {
        const QChar c = all[i];
        if (c == u'\t')
            return 1;
        if (c != u'<' || i + 1 >= n || all[i + 1] == u'>')
            return 0;
        if (nextGt != -1 && nextGt < i + 1)
            nextGt = all.indexOf(u'>', i + 1);
        return nextGt < 0 ? 0 : nextGt + 1 - i;
    });
}

QString dropTabsAndBreaks(const QString &text)
{
    const QStringView all(text);
    return dropWhere(text, [&](qsizetype i) -> qsizetype {
        const QChar c = all[i];
        return c == u'\t' || c == u'\r' || c == u'\n' ? 1 : 0;
    });
}

} // namespace MarkupScan

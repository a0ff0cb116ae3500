/*
 * Rewrites HTML-ish text by scanning for "<" and copying the untouched stretches between matches,
 * so each pass stays linear on long pages. lineBreakTags and headingEnds build a new string and
 * give the input back unchanged when nothing matched. The drop functions hand dropWhere a callback
 * that says how many characters to drop at a position (0 keeps the character). Several callbacks
 * remember the next ">" between calls, because dropWhere asks positions in rising order. ScanPace
 * decides when a scan stops early; whatever is left after that point is copied through unchanged.
 */
#include "webtext/MarkupScan.h"
#include "webtext/MarkupScanDetail.h"

#include "webtext/MessageMarkup.h"

using namespace MarkupScanDetail;

namespace MarkupScan {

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
        ScanPace pace;
        for (qsizetype i = all.indexOf(u'<'); i >= 0 && pace.reach(i); i = all.indexOf(u'<', i + 1)) {
            // Only the exact four characters "<dd>" or "<dt>" count here: no blanks or attributes
            // are allowed inside.
            if (i + 4 <= n && isLetter(all[i + 1], u'd') &&
                (isLetter(all[i + 2], u'd') || isLetter(all[i + 2], u't')) && all[i + 3] == u'>') {
                if (!pace.copy(lists, all.mid(copied, i - copied)))
                    break;
                lists += blankLine;
                copied = i + 4;
                i += 3;
            }
        }
        // When nothing was replaced, the input is shared as it is rather than copied.
        if (copied == 0)
            lists = text;
        else
            pace.copy(lists, all.mid(copied));
    }

    const QStringView all(lists);
    const qsizetype n = all.size();
    // The first ">" at or after a position, remembered so a page of unclosed tags stays linear.
    qsizetype nextGt = -2; // -2: not looked for yet; -1: there is none
    // The cache is valid while it lies at or after `from`; -1 stays final, since there is no ">"
    // later either.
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
    ScanPace pace;
    for (qsizetype i = all.indexOf(u'<'); i >= 0 && i < n && pace.step();) {
        qsizetype k = i + 1;
        while (k < n && isTagBlank(all[k]))
            ++k;
        qsizetype end = -1;
        // "<br/>" needs its ">" right after the slash, so "<br/ >" stays as it is; "<br>" or "<br
        // class=x>" end at their ">".
        if (k + 1 < n && isLetter(all[k], u'b') && isLetter(all[k + 1], u'r')) {
            if (k + 2 < n && all[k + 2] == u'/')
                end = k + 3 < n && all[k + 3] == u'>' ? k + 4 : -1;
            else
                end = endAfterName(k + 2);
        } else if (k < n && all[k] == u'/') {
            // An end tag: "</p>" or "</ p >" matches, but "</pre>" does not, because endAfterName
            // needs ">" or a blank right after the "p".
            qsizetype p = k + 1;
            while (p < n && isTagBlank(all[p]))
                ++p;
            if (p < n && isLetter(all[p], u'p'))
                end = endAfterName(p + 1);
        } else if (k + 1 < n && isLetter(all[k], u't') && isLetter(all[k + 1], u'r')) {
            end = endAfterName(k + 2);
        }
        // Not a break tag: search again from the next "<", even if it lies inside this tag.
        if (end < 0) {
            i = all.indexOf(u'<', i + 1);
            continue;
        }
        if (!pace.copy(out, all.mid(copied, i - copied)))
            break;
        // Each break tag, attributes included, becomes one line break.
        out += MessageMarkup::crlf;
        copied = end;
        i = all.indexOf(u'<', end);
    }
    if (copied == 0)
        return lists;
    pace.copy(out, all.mid(copied));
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
        // The cached ">" is searched again only once it lies before this "<", so a page of many
        // "<" and one late ">" needs a single search.
        if (nextGt != -1 && nextGt < i + 1)
            nextGt = all.indexOf(u'>', i + 1);
        // A tag is dropped through its ">"; a "<" with no ">" after it, and "<>" itself, stay as
        // text.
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

QString dropTagsBreaksAndMarks(const QString &text)
{
    const QStringView all(text);
    const qsizetype n = all.size();
    qsizetype nextGt = -2;
    return dropWhere(text, [&](qsizetype i) -> qsizetype {
        const QChar c = all[i];
        if (c == u'\t' || c == u'\r' || c == u'\n')
            return 1;
        // splitOrHeadlineAt decides how much of an "&" sequence goes.
        if (c == u'&')
            return splitOrHeadlineAt(all, i);
        if (c != u'<' || i + 1 >= n || all[i + 1] == u'>')
            return 0;
        if (nextGt != -1 && nextGt < i + 1)
            nextGt = all.indexOf(u'>', i + 1);
        return nextGt < 0 ? 0 : nextGt + 1 - i;
    });
}

qsizetype headingEndAt(QStringView all, qsizetype i)
{
    const qsizetype n = all.size();
    const auto skipBlanks = [&](qsizetype k) {
        while (k < n && isTagBlank(all[k]))
            ++k;
        return k;
    };
    const auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    // Example: "</ h2 >" at i = 0 skips to "/" at 1, then to "h2" at 3, ends its name at 5, skips
    // the blank and returns 7, just past ">".
    if (i >= n || all[i] != u'<')
        return -1;
    qsizetype k = skipBlanks(i + 1);
    if (k >= n || all[k] != u'/')
        return -1;
    k = skipBlanks(k + 1);
    // "</h" takes one or more digits, so "</h10>" matches too; "</th>" is the table header end.
    if (k + 1 < n && isLetter(all[k], u'h') && isDigit(all[k + 1])) {
        k += 2;
        while (k < n && isDigit(all[k]))
            ++k;
    } else if (k + 1 < n && isLetter(all[k], u't') && isLetter(all[k + 1], u'h')) {
        k += 2;
    } else {
        return -1;
    }
    k = skipBlanks(k);
    return k < n && all[k] == u'>' ? k + 1 : -1;
}

QString headingEnds(const QString &text)
{
    const QStringView all(text);
    const qsizetype n = all.size();
    QString out;
    qsizetype copied = 0;
    ScanPace pace;
    for (qsizetype i = all.indexOf(u'<'); i >= 0 && i < n && pace.reach(i); i = all.indexOf(u'<', i + 1)) {
        const qsizetype end = headingEndAt(all, i);
        if (end < 0)
            continue;
        // The first match reserves room for the input plus an eighth, since each tag grows into
        // two line breaks.
        if (copied == 0)
            out.reserve(n + n / 8);
        if (!pace.copy(out, all.mid(copied, i - copied)))
            break;
        out += MessageMarkup::crlf + MessageMarkup::crlf;
        copied = end;
        // The loop's search restarts at `end`, just past the tag it replaced.
        i = end - 1;
    }
    if (copied == 0)
        return text;
    pace.copy(out, all.mid(copied));
    return out;
}

QString dropOptions(const QString &text)
{
    const QStringView all(text);
    const qsizetype n = all.size();
    const QStringView name(u"option");
    qsizetype nextGt = -2;
    return dropWhere(text, [&](qsizetype i) -> qsizetype {
        // At least eight characters are needed, "<option" and one more, so all[from] below is
        // always inside the text.
        if (all[i] != u'<' || i + 8 > n)
            return 0;
        for (qsizetype k = 0; k < name.size(); ++k)
            if (!isLetter(all[i + 1 + k], name[k].unicode()))
                return 0;
        const qsizetype from = i + 1 + name.size();
        // A bare "<option>" is kept; only an option tag with something after its name is dropped.
        if (all[from] == u'>')
            return 0;
        if (nextGt != -1 && nextGt < from + 1)
            nextGt = all.indexOf(u'>', from + 1);
        if (nextGt < 0)
            return 0;
        // The drop runs past the tag's ">" up to the next "<" or the end, so the option's text
        // goes with its tag.
        qsizetype end = nextGt + 1;
        while (end < n && all[end] != u'<')
            ++end;
        return end - i;
    });
}

} // namespace MarkupScan

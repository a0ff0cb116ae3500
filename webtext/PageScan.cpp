#include "webtext/PageScan.h"
#include "webtext/CCharRef.h"
#include "webtext/CHtmlTag2.h"
#include "webtext/HttpTarget.h"
#include "webtext/MarkupScanDetail.h"

using namespace MarkupScanDetail;

namespace {

// The first position at or after `from` whose character is not a blank.
qsizetype skipBlanks(QStringView text, qsizetype from)
{
    while (from < text.size() && isTagBlank(text[from]))
        ++from;
    return from;
}

// The first `c` at or after a position; the last answer is remembered, as the questions come in
// text order and many ask from before the same answer.
class NextOf
{
public:
    NextOf(QStringView text, QChar c) : m_text(text), m_c(c) {}
    qsizetype from(qsizetype at)
    {
        if (m_at == -2 || at < m_from || (m_at >= 0 && at > m_at)) {
            m_from = at;
            m_at = m_text.indexOf(m_c, at);
        }
        return m_at;
    }

private:
    QStringView m_text;
    QChar m_c;
    qsizetype m_from = 0;
    qsizetype m_at = -2;
};

// The end (past ">") of the tag <[blank]*name[^>]*> or, with `end`, <[blank]*/[blank]*name[^>]*> at
// `at`; -1 when none is there.
qsizetype tagEnd(QStringView text, qsizetype at, QStringView name, bool end, NextOf &gt)
{
    qsizetype k = skipBlanks(text, at + 1);
    if (end) {
        if (k >= text.size() || text[k] != u'/')
            return -1;
        k = skipBlanks(text, k + 1);
    }
    if (!nameAt(text, k, name))
        return -1;
    const qsizetype close = gt.from(k + name.size());
    return close < 0 ? -1 : close + 1;
}

} // namespace

namespace PageScan {

QString title(const QString &text)
{
    const QStringView all(text);
    const QStringView name(u"title");
    NextOf gt(all, u'>');
    NextOf lt(all, u'<');
    NextOf endGt(all, u'>');
    qsizetype checkedAt = -1;
    bool checkedEnd = false;
    ScanPace pace;
    for (qsizetype at = all.indexOf(u'<'); at >= 0 && pace.step(); at = all.indexOf(u'<', at + 1)) {
        const qsizetype start = tagEnd(all, at, name, false, gt);
        if (start < 0)
            continue;
        const qsizetype close = lt.from(start);
        if (close <= start)
            continue;
        // Many start tags share the one text and end tag after them: each end tag is read once.
        if (close != checkedAt) {
            checkedAt = close;
            checkedEnd = tagEnd(all, close, name, true, endGt) >= 0;
        }
        if (checkedEnd)
            return text.mid(start, close - start);
    }
    return QString();
}

QString body(const QString &text)
{
    const QStringView all(text);
    const QStringView name(u"body");
    ScanPace pace;
    NextOf gt(all, u'>');
    qsizetype start = -1;
    for (qsizetype at = all.indexOf(u'<'); at >= 0 && start < 0 && pace.step(); at = all.indexOf(u'<', at + 1))
        start = tagEnd(all, at, name, false, gt);
    NextOf endGt(all, u'>');
    qsizetype lastEnd = -1;
    for (qsizetype at = all.indexOf(u'<'); at >= 0 && pace.step(); at = all.indexOf(u'<', at + 1)) {
        // Matches do not overlap: the search goes on after each one.
        if (const qsizetype endTag = tagEnd(all, at, name, true, endGt); endTag >= 0) {
            lastEnd = at;
            at = endTag - 1;
        }
    }
    if (start < 0 || lastEnd < 0)
        return text;
    return start < lastEnd ? text.mid(start, lastEnd - start) : text;
}

bool isHtml(const QString &text)
{
    const QStringView all(text);
    const qsizetype n = all.size();
    NextOf gt(all, u'>');
    const qsizetype first = skipBlanks(all, 0);
    if (first < n && all[first] == u'<') {
        if (first + 1 < n && all[first + 1] == u'!') {
            const qsizetype close = gt.from(first + 2);
            if (close > first + 2)
                return true;
        }
        if (tagEnd(all, first, u"html", false, gt) >= 0 || tagEnd(all, first, u"script", false, gt) >= 0)
            return true;
    }
    qsizetype last = n;
    while (last > 0 && isTagBlank(all[last - 1]))
        --last;
    if (last == 0 || all[last - 1] != u'>')
        return false;
    // An html end tag and blanks at the end: "html" after the ">" before the last one, with "/" and
    // blanks only before it.
    const qsizetype before = all.left(last - 1).lastIndexOf(u'>');
    ScanPace pace;
    for (qsizetype q = before + 1; q + 4 <= last - 1 && pace.step(); ++q) {
        if (!nameAt(all, q, u"html"))
            continue;
        qsizetype k = q;
        while (k > 0 && isTagBlank(all[k - 1]))
            --k;
        if (k > 0 && all[k - 1] == u'/')
            return true;
    }
    return first < n && all[first] == u'<';
}

} // namespace PageScan

QString PageScan::linkBase(const QString &text, const QString &location)
{
    CHtmlTag2 &tags = CHtmlTag2::forWholeText();
    QString href;
    tags.forEach(
        QStringLiteral("base"), text, [](QStringView) { return true; },
        [&](qint32 i) {
            href = tags.Get_Arg(i, QStringLiteral("href")).trimmed();
            return href.isEmpty();
        });
    if (href.isEmpty())
        return location;
    const QString base = HttpTarget::resolve(CCharRef::global().decode(href), location);
    // A script, a data address or a file named by a page from the web is no place to join links to.
    if (HttpTarget::parse(base) || (HttpTarget::isFileAddress(base) && HttpTarget::isFileAddress(location)))
        return base;
    return location;
}

#include "webtext/LinkFinder.h"

#include "platform/ScanPace.h"
#include "webtext/CCharRef.h"
#include "webtext/MarkupScan.h"
#include "webtext/ReadingCap.h"

namespace {

const QChar linkOpen(u'\u3008');  // 〈
const QChar linkClose(u'\u3009'); // 〉

// Whether the text built so far ends inside an open web-link mark: a "〈" followed by at least one
// character and no "〉". Kept up to date piece by piece, because testing the whole growing text at
// every address would take quadratic time on a long page.
class OpenLinkTracker
{
public:
    void append(QStringView piece)
    {
        const qsizetype close = piece.lastIndexOf(linkClose);
        if (close >= 0) {
            const qsizetype open = piece.indexOf(linkOpen, close + 1);
            m_firstOpen = open >= 0 ? m_length + open : -1;
        } else if (m_firstOpen < 0) {
            const qsizetype open = piece.indexOf(linkOpen);
            m_firstOpen = open >= 0 ? m_length + open : -1;
        }
        m_length += piece.size();
    }
    bool isOpen() const { return m_firstOpen >= 0 && m_firstOpen < m_length - 1; }

private:
    qsizetype m_length = 0;
    qsizetype m_firstOpen = -1; // the first "〈" after the last "〉"
};

} // namespace

QString LinkFinder::replaceAll(const QString &text, const QString &pattern, const QString &replacement)
{
    m_regex.Pattern = pattern;
    m_regex.Global = true;
    m_regex.IgnoreCase = true;
    return m_regex.Replace(text, replacement);
}

QString LinkFinder::FindReplace_Link(const QString &str, bool is_html, ReadingCap::Shown *shown)
{
    QString text = str;
    if (is_html) {
        // "<dd>" and "<dt>" give a blank line; a br tag (also "<br/>" and "<br ...>"), a p end tag and a
        // tr start tag each end a line; the other tags and tabs go.
        text = MarkupScan::dropTagsAndTabs(MarkupScan::lineBreakTags(text));
        text = MarkupScan::withoutMarkBrackets(CCharRef::global().decode(text));
    }
    if (shown) {
        const qsizetype useful = shown->add(text);
        if (useful < text.size())
            text.truncate(useful);
    }
    // Every web or file address holds "://".
    if (text.contains(QLatin1String("://"))) {
        const QString mark = QStringLiteral("&_rr;\u3008$1\u3009&_rr;");
        text = replaceAll(text, QStringLiteral("((s?https?|ftp):/{2,}[-_.!~*'a-zA-Z0-9;/?:@&=+$,%#]+)"), mark);
        text = replaceAll(text, QStringLiteral("(file:/{2,}[^,;*?\"<>| \\r\\n\\t]+)"), mark);
    }
    return markMail(text, is_html);
}

// Each address is marked as it is found, so a page of millions of them holds no list of them.
QString LinkFinder::markMail(const QString &text, bool is_html)
{
    if (!text.contains(u'@'))
        return text;
    m_regex.Pattern =
        QStringLiteral("([-_.!~*'a-zA-Z0-9?&=+$%#]+@[-_!~*'a-zA-Z0-9?&=+$%#]+\\.[-_.!~*'a-zA-Z0-9?&=+$%#]+)");
    m_regex.Global = true;
    m_regex.IgnoreCase = true;
    QString out;
    OpenLinkTracker link;
    const auto add = [&](QStringView piece) {
        out += piece;
        link.append(piece);
    };
    ScanPace pace;
    bool marked = false;
    const qsizetype rest = m_regex.forEach(text, [&](QStringView before, QStringView address) {
        marked = true;
        add(before);
        if (link.isOpen()) {
            // Part of a link's target, as in a query that holds an at sign.
            add(address);
        } else {
            const QString shown =
                is_html ? CCharRef::global().Decode_URLEncoding(address.toString()) : address.toString();
            add(QStringLiteral("&_rr;\u300A") + shown + QStringLiteral("\u300B&_rr;"));
        }
        return pace.step(before.size() + address.size());
    });
    if (!marked)
        return text;
    add(QStringView(text).mid(rest));
    return out;
}

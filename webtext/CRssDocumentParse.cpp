#include "webtext/CRssDocument.h"

#include "platform/MatchBudget.h"
#include "platform/ScanPace.h"
#include "platform/WorkStop.h"
#include "webtext/CHtmlTag2.h"

QString CRssDocument::firstText(const QString &name, const QString &text, qint32 from, qint32 to)
{
    // Only the first is scanned, within the item or the channel as if it were cut out of the feed: a
    // channel of a million items is not looked through for every title in it, nor copied. The
    // scanner keeps where the "<" of the text it saw last are, so asking one item for several names
    // in turn costs little more than one look at its tags.
    CHtmlTag2 &inner = tagInner();
    return inner.Initialize(name, text, 1, from, to) > 0 ? inner.Get_Text(1) : QString();
}

std::pair<qint32, qint32> CRssDocument::textRange(CHtmlTag2 &scanner, qint32 idx)
{
    std::array<qint32, 5> pos{};
    if (!scanner.Get_Position(idx, pos))
        return {0, 0};
    return {pos[2] - 1, (scanner.IsNoClose(idx) ? pos[4] : pos[3]) - 1};
}

std::pair<qint32, qint32> CRssDocument::outerRange(const QString &text)
{
    // A feed cut off (a broken download) has no end tag for its channel or feed element, which then
    // reaches to the end of what came: its complete items are read, the cut one has no end tag and
    // no title and is left out.
    CHtmlTag2 &doc = tag();
    const auto [from, to] = textRange(doc, 1);
    return {from, doc.IsNoClose(1) ? qint32(text.size()) : to};
}

QString CRssDocument::alternateLink(const QString &text, qint32 from, qint32 to)
{
    CHtmlTag2 &inner = tagInner();
    ScanPace pace;
    for (qint32 at = from; pace.step() && inner.Initialize(QStringLiteral("link"), text, 1, at, to) > 0;) {
        std::array<qint32, 5> pos{};
        inner.Get_Position(1, pos);
        if (inner.Get_Arg(1, QStringLiteral("rel")).toLower() == QLatin1String("alternate"))
            return inner.Get_Arg(1, QStringLiteral("href"));
        at = pos[1];
    }
    return QString();
}

bool CRssDocument::Parse_Rss(const QString &text)
{
    CHtmlTag2 &doc = tag();
    if (doc.Initialize(QStringLiteral("rdf:rdf"), text, 1) > 0) {
        // The RSS 1.0 namespace, compared without its final slash.
        const QString ns = doc.Get_Arg(1, QStringLiteral("xmlns")).toLower();
        m_version =
            ns.contains(QLatin1String("http://purl.org/rss/1.0")) ? QStringLiteral("1.0") : QStringLiteral("rdf");
    } else {
        if (doc.Initialize(QStringLiteral("rss"), text, 1) == 0)
            return false;
        m_version = doc.Get_Arg(1, QStringLiteral("version"));
        if (m_version.isEmpty())
            m_version = QStringLiteral("rss");
    }

    if (doc.Initialize(QStringLiteral("channel"), text, 1) == 0)
        return false;
    const auto [from, to] = outerRange(text);
    CHtmlTag2 &inner = tagInner();
    if (inner.Initialize(QStringLiteral("title"), text, 1, from, to) == 0)
        return false;
    m_channel_title = channelTitle(inner.Get_Text(1));
    m_channel_link = firstText(QStringLiteral("link"), text, from, to);

    const bool rdf = m_version == QLatin1String("1.0") || m_version == QLatin1String("rdf");
    const bool rss2 = m_version == QLatin1String("2.0") || m_version == QLatin1String("rss");
    // Items are read a window of them at a time; once the page's work ends (its time, its room, a
    // stop), those read so far are kept.
    doc.forEach(
        QStringLiteral("item"), text, [](QStringView) { return true; },
        [&](qint32 i) {
            // Each item is read where it lies, not copied out of the feed.
            const auto [from, to] = textRange(doc, i);
            const auto in = [&, from = from, to = to](const char *name) {
                return firstText(QLatin1String(name), text, from, to);
            };
            ArticleParts parts;
            parts.headline = withoutTags(decoded(in("title")));
            parts.link = decoded(in("link"));
            parts.content = in("content:encoded");
            if (parts.content.isEmpty())
                parts.description = in("description");
            if (rdf) {
                parts.date = Normalize_Date(in("dc:date"));
                parts.author = in("dc:creator");
            } else if (rss2) {
                parts.date = Normalize_Date(in("pubDate"));
                parts.author = in("author");
            }
            return appendArticle(std::move(parts));
        });
    return true;
}

bool CRssDocument::Parse_Atom(const QString &text)
{
    CHtmlTag2 &doc = tag();
    if (doc.Initialize(QStringLiteral("feed"), text, 1) == 0)
        return false;
    // Only Atom 0.3 carries a version; later Atom is not read.
    m_version = doc.Get_Arg(1, QStringLiteral("version"));
    if (!isVersionNumber(m_version))
        return false;
    const auto [from, to] = outerRange(text);
    CHtmlTag2 &inner = tagInner();
    if (inner.Initialize(QStringLiteral("title"), text, 1, from, to) == 0)
        return false;
    m_channel_title = channelTitle(inner.Get_Text(1));
    m_channel_link = alternateLink(text, from, to);

    doc.forEach(
        QStringLiteral("entry"), text, [](QStringView) { return true; },
        [&](qint32 i) {
            const auto [from, to] = textRange(doc, i);
            const auto in = [&, from = from, to = to](const char *name) {
                return firstText(QLatin1String(name), text, from, to);
            };
            ArticleParts parts;
            parts.headline = withoutTags(decoded(in("title")));
            parts.link = alternateLink(text, from, to);
            parts.content = in("content");
            if (parts.content.isEmpty())
                parts.description = in("summary");
            parts.date = Normalize_Date(in("modified"));
            const QString author = in("author");
            if (!author.isEmpty())
                parts.author = firstText(QStringLiteral("name"), author);
            return appendArticle(std::move(parts));
        });
    return true;
}

#include "webtext/CRssDocument.h"

#include "platform/WorkStop.h"
#include "webtext/CHtmlTag2.h"

QString CRssDocument::firstText(const QString &name, const QString &text)
{
    // The scanner keeps the tag positions of the text it saw last, so asking one item for several
    // names in turn costs little more than one look at its tags.
    CHtmlTag2 &inner = tagInner();
    return inner.Initialize(name, text) > 0 ? inner.Get_Text(1) : QString();
}

QString CRssDocument::outerText(const QString &text)
{
    // A feed cut off (a broken download) has no end tag for its channel or feed element, which then
    // reaches to the end of what came: its complete items are read, the cut one has no end tag and
    // no title and is left out.
    CHtmlTag2 &doc = tag();
    std::array<qint32, 5> pos{};
    if (doc.IsNoClose(1) && doc.Get_Position(1, pos))
        return text.mid(pos[2] - 1);
    return doc.Get_Text(1);
}

QString CRssDocument::alternateLink(const QString &text)
{
    CHtmlTag2 &inner = tagInner();
    const qint32 links = inner.Initialize(QStringLiteral("link"), text);
    for (qint32 i = 1; i <= links; ++i) {
        if (inner.Get_Arg(i, QStringLiteral("rel")).toLower() == QLatin1String("alternate"))
            return inner.Get_Arg(i, QStringLiteral("href"));
    }
    return QString();
}

bool CRssDocument::Parse_Rss(const QString &text)
{
    CHtmlTag2 &doc = tag();
    if (doc.Initialize(QStringLiteral("rdf:rdf"), text) > 0) {
        // The RSS 1.0 namespace, compared without its final slash.
        const QString ns = doc.Get_Arg(1, QStringLiteral("xmlns")).toLower();
        m_version =
            ns.contains(QLatin1String("http://purl.org/rss/1.0")) ? QStringLiteral("1.0") : QStringLiteral("rdf");
    } else {
        if (doc.Initialize(QStringLiteral("rss"), text) == 0)
            return false;
        m_version = doc.Get_Arg(1, QStringLiteral("version"));
        if (m_version.isEmpty())
            m_version = QStringLiteral("rss");
    }

    if (doc.Initialize(QStringLiteral("channel"), text) == 0)
        return false;
    const QString channel = outerText(text);
    CHtmlTag2 &inner = tagInner();
    if (inner.Initialize(QStringLiteral("title"), channel) == 0)
        return false;
    m_channel_title = channelTitle(inner.Get_Text(1));
    m_channel_link = firstText(QStringLiteral("link"), channel);

    const bool rdf = m_version == QLatin1String("1.0") || m_version == QLatin1String("rdf");
    const bool rss2 = m_version == QLatin1String("2.0") || m_version == QLatin1String("rss");
    const qint32 items = doc.Initialize(QStringLiteral("item"), text);
    for (qint32 i = 1; i <= items && !WorkStop::heard(); ++i) {
        const QString item = doc.Get_Text(i);
        ArticleParts parts;
        parts.headline = withoutTags(decoded(firstText(QStringLiteral("title"), item)));
        parts.link = decoded(firstText(QStringLiteral("link"), item));
        parts.content = firstText(QStringLiteral("content:encoded"), item);
        if (parts.content.isEmpty())
            parts.description = firstText(QStringLiteral("description"), item);
        if (rdf) {
            parts.date = Normalize_Date(firstText(QStringLiteral("dc:date"), item));
            parts.author = firstText(QStringLiteral("dc:creator"), item);
        } else if (rss2) {
            parts.date = Normalize_Date(firstText(QStringLiteral("pubDate"), item));
            parts.author = firstText(QStringLiteral("author"), item);
        }
        appendArticle(std::move(parts));
    }
    return true;
}

bool CRssDocument::Parse_Atom(const QString &text)
{
    CHtmlTag2 &doc = tag();
    if (doc.Initialize(QStringLiteral("feed"), text) == 0)
        return false;
    // Only Atom 0.3 carries a version; later Atom is not read.
    m_version = doc.Get_Arg(1, QStringLiteral("version"));
    if (!isVersionNumber(m_version))
        return false;
    const QString feed = outerText(text);
    CHtmlTag2 &inner = tagInner();
    if (inner.Initialize(QStringLiteral("title"), feed) == 0)
        return false;
    m_channel_title = channelTitle(inner.Get_Text(1));
    m_channel_link = alternateLink(feed);

    const qint32 entries = doc.Initialize(QStringLiteral("entry"), text);
    for (qint32 i = 1; i <= entries && !WorkStop::heard(); ++i) {
        const QString entry = doc.Get_Text(i);
        ArticleParts parts;
        parts.headline = withoutTags(decoded(firstText(QStringLiteral("title"), entry)));
        parts.link = alternateLink(entry);
        parts.content = firstText(QStringLiteral("content"), entry);
        if (parts.content.isEmpty())
            parts.description = firstText(QStringLiteral("summary"), entry);
        parts.date = Normalize_Date(firstText(QStringLiteral("modified"), entry));
        const QString author = firstText(QStringLiteral("author"), entry);
        if (!author.isEmpty())
            parts.author = firstText(QStringLiteral("name"), author);
        appendArticle(std::move(parts));
    }
    return true;
}

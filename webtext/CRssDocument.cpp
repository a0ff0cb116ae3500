#include "webtext/CRssDocument.h"

#include "platform/AwaitedWork.h"
#include "platform/DownloadCancel.h"
#include "platform/EventYield.h"
#include "platform/WorkStop.h"

#include "webtext/CHtmlTag2.h"
#include "webtext/CHttp.h"
#include "webtext/ControlChars.h"
#include "webtext/HttpTarget.h"

#include <QRegularExpression>

#include <tuple>

namespace {

struct BusyFlag {
    explicit BusyFlag(bool &flag) : m_flag(flag) { m_flag = true; }
    ~BusyFlag() { m_flag = false; }
    bool &m_flag;
};

bool isLocalFileUrl(const QString &url)
{
    return url.trimmed().startsWith(QLatin1String("file:"), Qt::CaseInsensitive);
}

bool isWebUrl(const QString &url)
{
    const QString text = url.trimmed();
    return text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// A feed named by the feed scheme is on the web: "feed://host/path" stands for http, and
// "feed:http://..." or "feed:https://..." for the address that follows.
QString webAddressOf(const QString &url)
{
    const QString text = url.trimmed();
    if (!text.startsWith(QLatin1String("feed:"), Qt::CaseInsensitive))
        return url;
    const QString rest = text.mid(5);
    if (rest.startsWith(QLatin1String("//")))
        return QStringLiteral("http:") + rest;
    return isWebUrl(rest) ? rest : url;
}

} // namespace

CRssDocument::CRssDocument() = default;

bool CRssDocument::isVersionNumber(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^[0-9]+(\\.[0-9]+)?$"));
    return number.match(text).hasMatch();
}

CRssDocument::~CRssDocument() = default;

CHtmlTag2 &CRssDocument::tag()
{
    if (!m_tag)
        m_tag = std::make_unique<CHtmlTag2>();
    return *m_tag;
}

CHtmlTag2 &CRssDocument::tagInner()
{
    if (!m_tag_inner)
        m_tag_inner = std::make_unique<CHtmlTag2>();
    return *m_tag_inner;
}

const FeedArticle *CRssDocument::article(qint32 idx) const
{
    if (idx < 1 || idx > m_count || idx > m_articles.size())
        return nullptr;
    return &m_articles.at(idx - 1);
}

bool CRssDocument::Initialize(const QString &url)
{
    // The download and the scans let keys run; a second reading started meanwhile is refused.
    if (!m_http || m_busy)
        return false;
    BusyFlag busy(m_busy);

    QString location;
    QString nkfOption;
    const QString address = webAddressOf(url);
    const QString text = m_http->Get2(address, address, location, nkfOption);
    // A feed that could not be had says nothing of its articles: those of the last reading stay.
    if (text.isEmpty())
        return false;
    // Nor does one stopped while it is read: it is a stopped download, and the last reading stays.
    const auto last =
        std::make_tuple(m_articles, m_count, m_version, m_channel_title, m_channel_link, m_is_atom, m_local_feed);
    m_articles.clear();
    m_count = 0;
    m_version.clear();
    m_channel_title.clear();
    m_channel_link.clear();
    m_is_atom = false;
    m_local_feed = isLocalFileUrl(url);
    // The feed's links are joined to where it was read from, after any redirect.
    m_feed_location = location.isEmpty() ? address : location;
    YieldBatch batch;
    // Esc while the feed is read fails it as a stopped download.
    const WorkStop stop;
    const QString document = tag().Convert_CDATA(text);
    if (Parse_Atom(document) && !stop.stopped()) {
        m_is_atom = true;
        finishChannelLink();
        return true;
    }
    m_version.clear();
    m_channel_title.clear();
    m_channel_link.clear();
    if (!stop.stopped() && Parse_Rss(document) && !stop.stopped()) {
        finishChannelLink();
        return true;
    }
    if (stop.stopped()) {
        std::tie(m_articles, m_count, m_version, m_channel_title, m_channel_link, m_is_atom, m_local_feed) = last;
        return false;
    }
    m_version.clear();
    m_channel_title.clear();
    m_channel_link.clear();
    m_articles.clear();
    m_count = 0;
    return false;
}

QString CRssDocument::Get_ChannelTitle() const
{
    if (m_version.isEmpty())
        return QString();
    return m_channel_title + (m_is_atom ? QStringLiteral("(Atom") : QStringLiteral("(RSS")) +
           (isVersionNumber(m_version) ? m_version : QString()) + u')';
}

QStringList CRssDocument::Get_Headlines() const
{
    QStringList out;
    out.reserve(m_articles.size());
    for (const FeedArticle &a : m_articles)
        out.append(a.headline);
    return out;
}

QString CRssDocument::Get_Headline(qint32 idx) const
{
    const FeedArticle *a = article(idx);
    return a ? a->headline : QString();
}

QString CRssDocument::Get_URL(qint32 idx) const
{
    const FeedArticle *a = article(idx);
    return a ? a->link : QString();
}

bool CRssDocument::Has_Content(qint32 idx) const
{
    const FeedArticle *a = article(idx);
    return a && !a->content.isEmpty();
}

QString CRssDocument::Get_Contents(qint32 idx)
{
    m_page_failed = false;
    const FeedArticle *a = article(idx);
    if (!a)
        return QString();
    const FeedArticle art = *a;
    // Only a page on the web is fetched, or a file named by a feed that is a file itself: a link
    // of another scheme would send a request to whatever port it names.
    const bool followable = isWebUrl(art.link) || (m_local_feed && isLocalFileUrl(art.link));
    if (followable && (m_web_page || (art.content.isEmpty() && art.description.isEmpty()))) {
        if (!m_http || m_busy)
            return QString();
        BusyFlag busy(m_busy);
        QString location;
        QString nkfOption;
        const quint64 generation = DownloadCancel::generation();
        const QString fetched = m_http->Get2(art.link, art.link, location, nkfOption);
        // A page of tens of megabytes takes a while to clean: the keys are heard meanwhile, and a
        // stop fails the page as one during its download does. A small one is cleaned here.
        constexpr qsizetype kCleanedHere = 1 << 20;
        const QString page =
            fetched.size() <= kCleanedHere
                ? ControlChars::withoutControls(fetched)
                : AwaitedWork::run<QString>([fetched] { return ControlChars::withoutControls(fetched); }, generation)
                      .value_or(QString());
        m_page_failed = page.isEmpty();
        return page;
    }
    if (!art.content.isEmpty())
        return art.content;
    if (!art.link.isEmpty())
        return art.description + QStringLiteral("\r\n\r\n<a href=\"") + art.link +
               QStringLiteral("\">全文はこちら</a>");
    return art.description;
}

QString CRssDocument::withoutTags(const QString &text)
{
    // Each "<" with at least one character before the next ">" starts a tag that goes.
    const QStringView all(text);
    qsizetype at = all.indexOf(u'<');
    if (at < 0)
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype copied = 0;
    while (at >= 0) {
        const qsizetype close = at + 1 < all.size() && all.at(at + 1) != u'>' ? all.indexOf(u'>', at + 2) : -1;
        if (close < 0) {
            // Without a ">" after it no later "<" can start a tag either.
            if (at + 1 < all.size() && all.at(at + 1) != u'>')
                break;
            at = all.indexOf(u'<', at + 1);
            continue;
        }
        out += all.mid(copied, at - copied);
        copied = close + 1;
        at = all.indexOf(u'<', copied);
    }
    out += all.mid(copied);
    return out;
}

QString CRssDocument::decoded(const QString &text)
{
    return text.contains(u'&') ? m_charref.decode(text) : text;
}

QString CRssDocument::channelTitle(const QString &title)
{
    QString out = ControlChars::oneLine(withoutTags(decoded(title)));
    for (QChar &c : out) {
        switch (c.unicode()) {
        case u'\\':
        case u'/':
        case u':':
        case u'*':
        case u'?':
        case u'"':
        case u'<':
        case u'>':
        case u'|':
        case u',':
            c = u'_';
            break;
        default:
            break;
        }
    }
    return out;
}

QString CRssDocument::linkOf(const QString &written) const
{
    const QString link = ControlChars::oneLine(written);
    return link.isEmpty() ? link : HttpTarget::resolve(link, m_feed_location);
}

void CRssDocument::finishChannelLink()
{
    m_channel_link = linkOf(m_channel_link);
    // Articles without a link of their own are found at the channel's address: from a feed on the
    // web that must not be a file on this computer either.
    if (!m_local_feed && isLocalFileUrl(m_channel_link))
        m_channel_link.clear();
}

void CRssDocument::appendArticle(ArticleParts parts)
{
    parts.headline = ControlChars::oneLine(parts.headline);
    parts.link = linkOf(parts.link);
    if (parts.headline.isEmpty() || (parts.link.isEmpty() && parts.content.isEmpty() && parts.description.isEmpty()))
        return;
    // A feed from the web must not point the reader at files on this computer; the article stays,
    // without its link.
    if (!m_local_feed && isLocalFileUrl(parts.link))
        parts.link.clear();
    QString headline = parts.headline;
    if (!parts.author.isEmpty())
        headline += QStringLiteral("■名前:") + parts.author;
    if (!parts.date.isEmpty())
        headline += u'■' + parts.date;
    m_articles.append(FeedArticle{ControlChars::oneLine(decoded(headline)), parts.link,
                                  ControlChars::withoutControls(decoded(parts.description)),
                                  ControlChars::withoutControls(decoded(parts.content))});
    m_count = qint32(m_articles.size());
}

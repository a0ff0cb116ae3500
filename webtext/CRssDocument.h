#pragma once

#include "platform/RegExp.h"
#include "webtext/CCharRef.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class CHtmlTag2;
class CHttp;

// One article of a feed. The headline carries the author ("■名前:") and the publication time in
// Japan time ("■10月15日16時52分") when the feed gives them.
struct FeedArticle {
    QString headline;
    QString link;
    QString description;
    QString content;
};

// Downloads one news feed (RSS 0.9x, 1.0 and 2.0, or Atom 0.3) and turns it into a channel title, a
// channel link and its articles. Article numbers are 1-based; a number out of range answers "" or
// false. Call InitInstance once, Set_WebPage when wanted, then Initialize for every reading.
class CRssDocument
{
public:
    CRssDocument();
    ~CRssDocument();
    CRssDocument(const CRssDocument &) = delete;
    CRssDocument &operator=(const CRssDocument &) = delete;

    // Keeps `http`, which stays the caller's and must outlive the reader.
    void InitInstance(CHttp &http);
    // True when the feed was downloaded and read as RSS or Atom. A download that fails leaves the
    // articles of the last reading; a download that is no feed leaves none.
    bool Initialize(const QString &url);
    qint32 Get_ArticleNum() const { return m_count; }
    // The title followed by "(RSS2.0)", "(RSS1.0)", "(RSS)", "(Atom0.3)" and so on.
    QString Get_ChannelTitle() const;
    QString Get_ChannelLink() const { return m_channel_link; }
    QStringList Get_Headlines() const;
    QString Get_Headline(qint32 idx) const;
    QString Get_URL(qint32 idx) const;
    // The article's text for reading, as HTML: the linked page when asked for or when the feed holds no
    // text, else the content, else the description with a link to the whole article.
    QString Get_Contents(qint32 idx);
    // Whether the last Get_Contents went for the linked page and got none: the article could not be had.
    bool pageFailed() const { return m_page_failed; }
    bool Has_Content(qint32 idx) const;
    // From now on Get_Contents downloads the linked page whenever the article has a link.
    void Set_WebPage() { m_web_page = true; }
    bool IsAtom() const { return m_is_atom; }

private:
    struct ArticleParts {
        QString headline, link, content, description, date, author;
    };

    // Version attributes such as "2.0", "0.91" or "0.3".
    static bool isVersionNumber(const QString &text);
    const FeedArticle *article(qint32 idx) const;
    bool Parse_Rss(const QString &text);
    bool Parse_Atom(const QString &text);
    QString Normalize_Date(const QString &date);
    // The text of the first element `name` in `text`, "" when there is none.
    QString firstText(const QString &name, const QString &text);
    // The text of the first element the tag scanner found in `text`, to the end of `text` when it has
    // no end tag.
    QString outerText(const QString &text);
    // The href of the first link element whose rel is "alternate", as written.
    QString alternateLink(const QString &text);
    // The zone's offset from UTC in hours; false when the zone gives none.
    bool zoneOffset(const QString &zone, double &hours);
    QString channelTitle(const QString &title);
    QString withoutTags(const QString &text);
    // CCharRef.decode, skipped for the many texts without a reference.
    QString decoded(const QString &text);
    // A link the feed names, as one line, joined to the feed's address as browsers join it.
    QString linkOf(const QString &written) const;
    // The channel link as a one-line text, dropped when a feed from the web names a local file.
    void finishChannelLink();
    // Adds the article unless it has no headline or nothing to read.
    void appendArticle(ArticleParts parts);
    CHtmlTag2 &tag();
    CHtmlTag2 &tagInner();

    QStringList m_zone_names;
    QList<double> m_zone_hours;
    QString m_version;
    QString m_channel_link;
    bool m_is_atom = false;
    bool m_web_page = false;
    QString m_channel_title;
    QList<FeedArticle> m_articles;
    qint32 m_count = 0;
    CHttp *m_http = nullptr;
    // The date patterns keep their own compiled form: a feed asks for them once per item.
    RegExp m_dateIso;
    RegExp m_dateMail;
    RegExp m_dateBasic;
    RegExp m_zoneNumeric;
    RegExp m_dateShown;
    std::unique_ptr<CHtmlTag2> m_tag;
    std::unique_ptr<CHtmlTag2> m_tag_inner;
    CCharRef m_charref;
    // Local files may be followed only from a feed that is itself a local file.
    bool m_local_feed = false;
    // Where the feed was read from (after redirects), which its relative links lead from.
    QString m_feed_location;
    bool m_busy = false;
    bool m_page_failed = false;
};

#include "plugins/ns_tarn2/ns_tarn2.h"

#include "plugins/kit/BodyCut.h"
#include "plugins/kit/PluginText.h"
#include "plugins/kit/SortType.h"
#include "plugins/kit/TemplateFill.h"
#include "plugins/rulefile/CategoryDiscovery.h"
#include "plugins/rulefile/SiteLinks.h"
#include "webtext/CHttp.h"
#include "webtext/CUrl.h"

#include <QPair>
#include <QSet>

ns_tarn2::ns_tarn2() = default;

ns_tarn2::~ns_tarn2()
{
    ExitInstance();
}

bool ns_tarn2::InitInstance(const QString &useragent, const QString &proxy, qint32 con_tout, qint32 recv_tout,
                            qint32 send_tout, const QString &fparam)
{
    ExitInstance();
    m_http = std::make_unique<CHttp>();
    m_regex = std::make_unique<RegExp>();
    m_url = std::make_unique<CUrl>();
    m_http->InitInstance(useragent, proxy, con_tout, recv_tout, send_tout);
    m_regex->Global = true;
    m_regex->IgnoreCase = true;
    m_url->InitInstance();
    m_charRef.InitInstance();
    m_categories.clear();
    return m_param.InitInstance(fparam);
}

void ns_tarn2::ExitInstance()
{
    m_http.reset();
    m_regex.reset();
    m_url.reset();
}

QString ns_tarn2::Get_SourceName()
{
    return m_param.Get_SourceName();
}

qint16 ns_tarn2::Get_CategoryNum()
{
    if (m_categories.isEmpty())
        Make_CategoryList();
    return qint16(m_categories.size());
}

bool ns_tarn2::Make_CategoryList()
{
    m_categories.clear();
    if (!m_http || !m_url)
        return false;
    const std::optional<QList<CategoryDiscovery::Found>> found =
        CategoryDiscovery::run(m_param, *m_http, *m_url, CategoryDiscovery::Referer::Folder);
    if (!found)
        return false;
    for (const CategoryDiscovery::Found &f : *found) {
        SiteCategory c;
        c.url = f.url;
        c.name = f.name;
        c.listIndex = f.listIndex;
        m_categories.append(std::move(c));
    }
    return true;
}

QString ns_tarn2::Get_CategoryName(qint16 number)
{
    const SiteCategory *c = category(number);
    return c ? c->name : QString();
}

QStringList ns_tarn2::Get_CategoryNames()
{
    QStringList names;
    const qint16 count = Get_CategoryNum();
    for (qint16 i = 1; i <= count; ++i)
        names.append(Get_CategoryName(i));
    return names;
}

bool ns_tarn2::Make_NewsList(qint16 number, bool reload)
{
    SiteCategory *c = category(number);
    if (!c || !m_http)
        return false;
    if (!reload && c->made.isFresh())
        return true;
    // Stamped before the download: a failed one counts as a made list too.
    c->made.stamp();
    c->items.clear();
    const QString referer = SiteLinks::withoutQuery(m_param.Get_CategoryListURL(c->listIndex));
    const QString pageUrl = c->url;
    QString location;
    QString nkfOption;
    const QString text = m_http->Get2(pageUrl, referer, location, nkfOption);
    // The category table stays as found while the object lives, so the pointer still holds.
    if (text.isEmpty())
        return false;
    if (!location.isEmpty())
        c->url = location;
    c->items = readHeadlines(text, c->url);
    SortType::apply(c->items, m_param.Get_SortType(), [](const NewsItem &i) { return i.title; });
    return true;
}

QList<ns_tarn2::NewsItem> ns_tarn2::readHeadlines(const QString &text, const QString &pageUrl)
{
    QList<NewsItem> items;
    const QString pattern = m_param.Get_NewsRegExp();
    if (!m_regex || !m_url)
        return items;
    m_regex->Pattern = pattern;
    const QList<RegExpMatch> matches = m_regex->Execute(text, CategoryDiscovery::kMatchLimit);
    const QString urlTemplate = m_param.Get_NewsURL();
    const bool linkFromHref = RuleFileReader::trimmed(urlTemplate).isEmpty();
    const QString titleTemplate = m_param.Get_NewsTitle();
    const QString dateTemplate = m_param.Get_NewsDate();
    QSet<QPair<QString, QString>> listed;
    listed.reserve(matches.size());
    for (const RegExpMatch &m : matches) {
        const QString link = linkFromHref ? SiteLinks::hrefOf(m.Value) : TemplateFill::fill(urlTemplate, m.SubMatches);
        // A headline without a link of its own would be read from the category page: none.
        if (link.isEmpty())
            continue;
        NewsItem i;
        i.url = SiteLinks::absolute(*m_url, link, pageUrl);
        i.title = m_charRef.decode(TemplateFill::fill(titleTemplate, m.SubMatches));
        const QPair<QString, QString> key{i.url, i.title};
        if (listed.contains(key))
            continue;
        listed.insert(key);
        i.date = TemplateFill::fill(dateTemplate, m.SubMatches);
        items.append(std::move(i));
    }
    return items;
}

qint32 ns_tarn2::Get_NewsNum(qint16 number)
{
    const SiteCategory *c = category(number);
    return c ? qint32(c->items.size()) : 0;
}

QStringList ns_tarn2::Get_NewsList(qint16 number)
{
    QStringList texts;
    if (const SiteCategory *c = category(number)) {
        texts.reserve(c->items.size());
        for (const NewsItem &i : c->items)
            texts.append(i.date.isEmpty() ? i.title : i.title + QLatin1Char('(') + i.date + QLatin1Char(')'));
    }
    return texts;
}

QString ns_tarn2::Get_Contents(qint16 number, qint32 idx)
{
    const SiteCategory *c = category(number);
    const NewsItem *found = item(number, idx);
    if (!c || !found || !m_http)
        return QString();
    const QString url = found->url;
    const QString referer = SiteLinks::folderOf(c->url);

    QString body;
    QString location;
    if (SiteLinks::isFollowable(url, c->url)) {
        QString nkfOption;
        const QString text = m_http->Get2(url, referer, location, nkfOption);
        if (text.isEmpty())
            return QString();
        body = cutBody(text);
        if (body.isEmpty()) {
            // The same bytes read as the system code page: a page whose encoding was guessed wrong.
            QString unused;
            body = cutBody(m_http->Get2(url, referer, unused, nkfOption));
        }
    }
    if (body.isEmpty())
        body = PluginText::fallback(PluginText::Fallback::Long, url);
    body = applyReplaceRules(body);
    if (NewsItem *read = item(number, idx); read && !location.isEmpty())
        read->url = location;
    return m_charRef.decode(body);
}

QString ns_tarn2::cutBody(const QString &text) const
{
    QList<BodyCut::Pair> pairs;
    const qint32 count = m_param.Get_BodyNum();
    for (qint32 i = 1; i <= count; ++i)
        pairs.append({m_param.Get_BodyStart(i), m_param.Get_BodyEnd(i)});
    return BodyCut::cut(text, pairs, BodyCut::NoPairs::LineEndFirst);
}

QString ns_tarn2::applyReplaceRules(QString text)
{
    if (!m_regex)
        return text;
    const qint32 rules = m_param.Get_ReplaceNum();
    for (qint32 r = 1; r <= rules; ++r) {
        m_regex->Pattern = m_param.Get_ReplaceFrom(r);
        text = m_regex->Replace(text, m_param.Get_ReplaceTo(r));
    }
    return text;
}

QString ns_tarn2::Get_URL(qint16 number, qint32 idx)
{
    const NewsItem *i = item(number, idx);
    return i ? i->url : QString();
}

QString ns_tarn2::Get_Title(qint16 number, qint32 idx)
{
    const NewsItem *i = item(number, idx);
    return i ? i->title : QString();
}

QString ns_tarn2::Get_Date(qint16 number, qint32 idx)
{
    const NewsItem *i = item(number, idx);
    return i ? i->date : QString();
}

QStringList ns_tarn2::Get_Option()
{
    return {QString(), QStringLiteral("0"), QStringLiteral("0")};
}

ns_tarn2::SiteCategory *ns_tarn2::category(qint16 number)
{
    if (number < 1 || number > Get_CategoryNum())
        return nullptr;
    return &m_categories[number - 1];
}

ns_tarn2::NewsItem *ns_tarn2::item(qint16 number, qint32 idx)
{
    SiteCategory *c = category(number);
    if (!c || idx < 1 || idx > c->items.size())
        return nullptr;
    return &c->items[idx - 1];
}

#include "plugins/ns_tarn3/ns_tarn3.h"

#include "plugins/kit/PluginText.h"
#include "plugins/kit/SortType.h"
#include "plugins/ns_tarn3/InlineArticles.h"
#include "plugins/rulefile/CategoryDiscovery.h"
#include "plugins/rulefile/SiteLinks.h"
#include "webtext/CHttp.h"
#include "webtext/CUrl.h"

ns_tarn3::ns_tarn3() = default;

ns_tarn3::~ns_tarn3()
{
    ExitInstance();
}

bool ns_tarn3::InitInstance(const QString &useragent, const QString &proxy, qint32 con_tout, qint32 recv_tout,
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

void ns_tarn3::ExitInstance()
{
    m_http.reset();
    m_regex.reset();
    m_url.reset();
}

QString ns_tarn3::Get_SourceName()
{
    return m_param.Get_SourceName();
}

qint16 ns_tarn3::Get_CategoryNum()
{
    if (m_categories.isEmpty())
        Make_CategoryList();
    return qint16(m_categories.size());
}

bool ns_tarn3::Make_CategoryList()
{
    m_categories.clear();
    if (!m_http || !m_url)
        return false;
    const std::optional<QList<CategoryDiscovery::Found>> found =
        CategoryDiscovery::run(m_param, *m_http, *m_url, CategoryDiscovery::Referer::SiteRoot);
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

QString ns_tarn3::Get_CategoryName(qint16 number)
{
    const SiteCategory *c = category(number);
    return c ? c->name : QString();
}

QStringList ns_tarn3::Get_CategoryNames()
{
    QStringList names;
    const qint16 count = Get_CategoryNum();
    for (qint16 i = 1; i <= count; ++i)
        names.append(Get_CategoryName(i));
    return names;
}

bool ns_tarn3::Make_NewsList(qint16 number, bool reload)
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
    if (text.isEmpty())
        return false;
    if (!location.isEmpty())
        c->url = location;
    // Built aside and put in place whole.
    QList<NewsItem> items = readArticles(text, c->url);
    if (items.isEmpty()) {
        // The same bytes read as the system code page: a page whose encoding was guessed wrong.
        QString unused;
        items = readArticles(m_http->Get2(pageUrl, referer, unused, nkfOption), c->url);
    }
    SortType::apply(items, m_param.Get_SortType(), [](const NewsItem &i) { return i.title; });
    c->items = std::move(items);
    return true;
}

QList<ns_tarn3::NewsItem> ns_tarn3::readArticles(const QString &text, const QString &pageUrl)
{
    QList<NewsItem> items;
    if (!m_regex || text.isEmpty())
        return items;
    InlineArticles::Rules rules;
    const qint16 parts = m_param.Get_NewsPartNum();
    for (qint16 k = 1; k <= parts; ++k)
        rules.parts.append({m_param.Get_NewsPartStart(k), m_param.Get_NewsPartEnd(k)});
    rules.delimiter = m_param.Get_NewsPageDelimiter();
    rules.titleTemplate = m_param.Get_NewsTitle();
    rules.bodyTemplate = m_param.Get_NewsBody();
    m_regex->Pattern = m_param.Get_NewsRegExp();
    const QList<InlineArticles::Article> articles = InlineArticles::cut(text, rules, *m_regex, m_charRef);
    items.reserve(articles.size());
    for (const InlineArticles::Article &a : articles)
        items.append({pageUrl, a.title, a.body});
    return items;
}

qint32 ns_tarn3::Get_NewsNum(qint16 number)
{
    const SiteCategory *c = category(number);
    return c ? qint32(c->items.size()) : 0;
}

QStringList ns_tarn3::Get_NewsList(qint16 number)
{
    QStringList titles;
    if (const SiteCategory *c = category(number)) {
        titles.reserve(c->items.size());
        for (const NewsItem &i : c->items)
            titles.append(i.title);
    }
    return titles;
}

QString ns_tarn3::Get_Contents(qint16 number, qint32 idx)
{
    const NewsItem *found = item(number, idx);
    if (!found)
        return QString();
    const QString text =
        found->body.isEmpty() ? PluginText::fallback(PluginText::Fallback::Short, found->url) : found->body;
    return m_charRef.decode(applyReplaceRules(text));
}

QString ns_tarn3::applyReplaceRules(QString text)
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

QString ns_tarn3::Get_URL(qint16 number, qint32 idx)
{
    const NewsItem *i = item(number, idx);
    return i ? i->url : QString();
}

QString ns_tarn3::Get_Title(qint16 number, qint32 idx)
{
    const NewsItem *i = item(number, idx);
    return i ? i->title : QString();
}

QString ns_tarn3::Get_Date(qint16, qint32)
{
    return QString();
}

QStringList ns_tarn3::Get_Option()
{
    return {QString(), QStringLiteral("0"), QStringLiteral("0")};
}

ns_tarn3::SiteCategory *ns_tarn3::category(qint16 number)
{
    if (number < 1 || number > Get_CategoryNum())
        return nullptr;
    return &m_categories[number - 1];
}

ns_tarn3::NewsItem *ns_tarn3::item(qint16 number, qint32 idx)
{
    SiteCategory *c = category(number);
    if (!c || idx < 1 || idx > c->items.size())
        return nullptr;
    return &c->items[idx - 1];
}

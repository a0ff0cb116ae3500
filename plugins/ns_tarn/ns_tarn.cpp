#include "plugins/ns_tarn/ns_tarn.h"

#include "platform/DownloadCancel.h"
#include "platform/WorkStop.h"
#include "plugins/kit/PluginText.h"
#include "plugins/kit/ReplaceRules.h"
#include "plugins/kit/SortType.h"
#include "plugins/kit/TemplateFill.h"
#include "webtext/CHttp.h"
#include "webtext/HttpTarget.h"

#include <QPair>
#include <QSet>

namespace {

const QString kStoredAbsolute = QStringLiteral("^(https?|file):///?");
// Matches taken from one list page at most: twice the headlines a category can hold.
constexpr qsizetype kMatchLimit = 2 * 32767;

bool isWebUrl(const QString &url)
{
    return url.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

bool isFileUrl(const QString &url)
{
    return url.startsWith(QLatin1String("file:"), Qt::CaseInsensitive);
}

} // namespace

ns_tarn::ns_tarn() = default;

ns_tarn::~ns_tarn()
{
    ExitInstance();
}

bool ns_tarn::InitInstance(const QString &useragent, const QString &proxy, qint32 con_tout, qint32 recv_tout,
                           qint32 send_tout, const QString &fparam)
{
    ExitInstance();
    m_http = std::make_unique<CHttp>();
    m_regex = std::make_unique<RegExp>();
    m_charRef.InitInstance();
    m_http->InitInstance(useragent, proxy, con_tout, recv_tout, send_tout);
    m_regex->Global = true;
    m_regex->IgnoreCase = true;

    const bool usable = m_param.InitInstance(fparam);
    m_lists.clear();
    m_lists.resize(size_t(qMax<qint16>(m_param.Get_CategoryNum(), 0)));
    m_listStarted = false;
    return usable;
}

void ns_tarn::ExitInstance()
{
    m_http.reset();
    m_regex.reset();
}

QString ns_tarn::Get_SourceName()
{
    return m_param.Get_SourceName();
}

qint16 ns_tarn::Get_CategoryNum()
{
    return m_param.Get_CategoryNum();
}

QString ns_tarn::Get_CategoryName(qint16 category)
{
    return m_param.Get_CategoryName(category);
}

QStringList ns_tarn::Get_CategoryNames()
{
    QStringList names;
    for (int i = 1; i <= m_param.Get_CategoryNum(); ++i)
        names.append(m_param.Get_CategoryName(i));
    return names;
}

bool ns_tarn::Make_NewsList(qint16 category, bool reload)
{
    // The host asks only for categories it was given; any other number is a failed call.
    CategoryNews *list = news(category);
    if (!list || !m_http)
        return false;
    if (!reload && list->made.isFresh())
        return true;
    // Stamped only once the list is made: a stopped or failed one is asked for again next time.
    const QDateTime began = ReuseWindow::begin();
    m_listStarted = false;
    // A stop the user asked for during one page holds for the pages after it, and the list fails
    // as a whole: a part of it would pass for the whole list. So does a list no page of which
    // could be had; one page missing of several leaves the others.
    const quint64 generation = DownloadCancel::generation();
    // A list that fails as a whole leaves the one it was to replace.
    QList<NewsItem> earlier = list->items;
    const qsizetype earlierUnits = list->units;
    const qint16 pages = m_param.Get_CategoryURLNum(category);
    bool anyRead = pages == 0;
    for (int page = 1; page <= pages; ++page) {
        if (DownloadCancel::stoppedSince(generation))
            break;
        anyRead = Read_NewsPage(category, page) >= 0 || anyRead;
    }
    list = news(category);
    if (!list)
        return false;
    if (!anyRead || DownloadCancel::stoppedSince(generation)) {
        list->items = std::move(earlier);
        list->units = earlierUnits;
        return false;
    }
    SortType::apply(list->items, m_param.Get_SortType(), [](const NewsItem &i) { return i.title; });
    list->made.stamp(began);
    return true;
}

qint32 ns_tarn::Read_NewsPage(qint16 category, qint16 page)
{
    const QString url = m_param.Get_CategoryURL(category, page);
    CategoryNews *list = news(category);
    if (!list || !m_http || !m_regex)
        return 0;
    if (!m_listStarted) {
        list->items.clear();
        list->units = 0;
        m_listStarted = true;
    }
    QString location;
    QString nkfOption;
    const QString text = m_http->Get2(url, m_param.Get_BaseURL(), location, nkfOption);
    list = news(category);
    // A page that could not be had adds nothing, even for a pattern that matches an empty text; and
    // a category without an item pattern has no headlines (an empty pattern would match at every
    // position of the page and list one empty headline).
    const QString pattern = m_param.Get_RegExp(category);
    if (text.isEmpty())
        return -1;
    if (!list || !m_regex || pattern.isEmpty())
        return list ? qint32(list->items.size()) : 0;

    m_regex->Pattern = pattern;
    // Room for a full list even when every other match repeats a headline; a pattern that matches
    // nearly everywhere on a huge page stops there instead of holding millions of matches.
    // One budget for the page: its pattern, its other passes and the headlines made from what it found.
    PageBudget budget({m_regex.get()});
    const WorkStop work(budget);
    // Every list of the source shares one room: what the pages before this one listed, for this
    // category and every other, is kept already, so opening many categories, or a category of many
    // pages, keeps no more than one page may.
    budget.capFrom(text.size());
    budget.keep(listedUnits());
    const QList<RegExpMatch> matches = m_regex->Execute(text, kMatchLimit);
    const QString urlPart = m_param.Get_URLPart(category);
    const QString titlePart = m_param.Get_TitlePart(category);
    const QString datePart = m_param.Get_DatePart(category);
    const QString pageText = QString::number(page);
    // The same headline on two pages, or twice on one, is listed once.
    QSet<QPair<QString, QString>> listed;
    listed.reserve(list->items.size() + matches.size());
    for (const NewsItem &i : list->items)
        listed.insert({i.url, i.title});
    for (const RegExpMatch &m : matches) {
        // A stop ends the list (Make_NewsList fails); time run out keeps what is made, and so does
        // the page's room for what it keeps, spent: a headline made only in part is not listed.
        if (budget.stopHeard())
            break;
        NewsItem i;
        i.url = TemplateFill::fill(urlPart, m.SubMatches, budget);
        i.title = m_charRef.decode(TemplateFill::fill(titlePart, m.SubMatches, budget));
        i.date = TemplateFill::fill(datePart, m.SubMatches, budget);
        if (budget.full())
            break;
        const QPair<QString, QString> key{i.url, i.title};
        if (listed.contains(key))
            continue;
        listed.insert(key);
        i.page = pageText;
        list->units += i.url.size() + i.title.size() + i.date.size() + i.page.size() + 4 * MatchBudget::kStringUnits;
        list->items.append(std::move(i));
    }
    return qint32(list->items.size());
}

qsizetype ns_tarn::listedUnits() const
{
    qsizetype units = 0;
    for (const CategoryNews &list : m_lists)
        units += list.units;
    return units;
}

qint32 ns_tarn::Get_NewsNum(qint16 category)
{
    const CategoryNews *list = news(category);
    return list ? qint32(list->items.size()) : 0;
}

QStringList ns_tarn::Get_NewsList(qint16 category)
{
    QStringList texts;
    if (const CategoryNews *list = news(category)) {
        texts.reserve(list->items.size());
        for (const NewsItem &i : list->items)
            texts.append(i.date.isEmpty() ? i.title : i.title + QStringLiteral(" (") + i.date + QLatin1Char(')'));
    }
    return texts;
}

QString ns_tarn::Get_Contents(qint16 category, qint32 idx)
{
    const NewsItem *found = item(category, idx);
    if (!found || !m_http)
        return QString();
    const qint16 page = found->page.toShort();
    QString referer = m_param.Get_CategoryURL(category, page);
    const qsizetype query = referer.indexOf(u'?');
    if (query >= 0)
        referer.truncate(query);
    const QString url = Get_URL(category, idx);

    QString body;
    QString location;
    // One budget for all the work on the article's page: its cut keys, its replace rules and its
    // character references.
    MatchBudget budget;
    const WorkStop work(budget);
    const auto keepGoing = [&budget] { return budget.keepGoing(); };
    if (isFollowable(url, category, page)) {
        QString nkfOption;
        const QString text = m_http->Get2(url, referer, location, nkfOption);
        if (text.isEmpty())
            return QString();
        const QList<BodyCut::Pair> pairs = keyPairs(category);
        body = BodyCut::cut(text, pairs, BodyCut::NoPairs::TextAlone, keepGoing);
        if (body.isEmpty() && !budget.stopped()) {
            // The same bytes read as the system code page: a page whose encoding was guessed wrong.
            QString unused;
            body = BodyCut::cut(m_http->Get2(url, referer, unused, nkfOption), pairs, BodyCut::NoPairs::TextAlone,
                                keepGoing);
        }
    }
    if (body.isEmpty())
        body = PluginText::fallback(PluginText::Fallback::Long, url);
    body = applyReplaceRules(body, category, budget);
    // A stop during the work is a stopped download: no article.
    if (budget.stopped())
        return QString();
    // Later reads go straight to where the article was found; its title, the read mark's key, stays.
    if (NewsItem *read = item(category, idx); read && !location.isEmpty())
        read->url = location;
    return m_charRef.decode(body);
}

QList<BodyCut::Pair> ns_tarn::keyPairs(qint16 category) const
{
    QList<BodyCut::Pair> pairs;
    const qint16 count = m_param.Get_ContentsKeyNum(category);
    for (int i = 1; i <= count; ++i)
        pairs.append({m_param.Get_ContentsStartKey(category, i), m_param.Get_ContentsEndKey(category, i)});
    return pairs;
}

QString ns_tarn::applyReplaceRules(QString body, qint16 category, MatchBudget &budget)
{
    if (!m_regex)
        return body;
    return ::applyReplaceRules(
        std::move(body), *m_regex, budget, m_param.Get_ReplaceNum(category),
        [&](qint32 r) { return m_param.Get_ReplaceFromKey(category, qint16(r)); },
        [&](qint32 r) { return m_param.Get_ReplaceToKey(category, qint16(r)); });
}

bool ns_tarn::isFollowable(const QString &url, qint16 category, qint16 page) const
{
    return isWebUrl(url) || (isFileUrl(url) && isFileUrl(m_param.Get_CategoryURL(category, page)));
}

QString ns_tarn::Get_URL(qint16 category, qint32 idx)
{
    const NewsItem *i = item(category, idx);
    if (!i || !m_regex)
        return QString();
    m_regex->Pattern = kStoredAbsolute;
    // The rule file's base goes in front of a relative address as its text; what comes of it is read
    // as a browser reads an address a page names, without a user name or password.
    return HttpTarget::resolve(m_regex->Test(i->url) ? i->url : m_param.Get_BaseURL() + i->url, QString());
}

QString ns_tarn::Get_Title(qint16 category, qint32 idx)
{
    const NewsItem *i = item(category, idx);
    return i ? i->title : QString();
}

QString ns_tarn::Get_Date(qint16 category, qint32 idx)
{
    const NewsItem *i = item(category, idx);
    return i ? i->date : QString();
}

QStringList ns_tarn::Get_Option()
{
    return {QString(), QStringLiteral("0"), QStringLiteral("0")};
}

ns_tarn::CategoryNews *ns_tarn::news(qint16 category)
{
    if (category < 1 || category > m_param.Get_CategoryNum() || size_t(category) > m_lists.size())
        return nullptr;
    return &m_lists[size_t(category - 1)];
}

ns_tarn::NewsItem *ns_tarn::item(qint16 category, qint32 idx)
{
    CategoryNews *list = news(category);
    if (!list || idx < 1 || idx > list->items.size())
        return nullptr;
    return &list->items[idx - 1];
}

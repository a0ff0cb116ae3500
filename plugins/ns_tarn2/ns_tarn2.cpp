#include "plugins/ns_tarn2/ns_tarn2.h"

#include "platform/WorkStop.h"
#include "plugins/kit/BodyCut.h"
#include "plugins/kit/PluginText.h"
#include "plugins/kit/TemplateFill.h"
#include "plugins/rulefile/CategoryDiscovery.h"
#include "plugins/rulefile/SiteLinks.h"
#include "webtext/CHttp.h"
#include "webtext/CUrl.h"
#include "webtext/PageScan.h"

#include <QPair>
#include <QSet>

ns_tarn2::ns_tarn2() : CategorySite(CategoryDiscovery::Referer::Folder, EmptyPage::Keep) {}

ns_tarn2::~ns_tarn2()
{
    ExitInstance();
}

QList<ns_tarn2::NewsItem> ns_tarn2::readPage(const QString &text, const QString &pageUrl)
{
    QList<NewsItem> items;
    const QString pattern = m_param.Get_NewsRegExp();
    if (!m_regex || !m_url)
        return items;
    m_regex->Pattern = pattern;
    // One budget for the page: its pattern, its other passes and the headlines made from what it
    // found, in the room the other categories' lists leave.
    PageBudget budget({m_regex.get()});
    const WorkStop work(budget);
    budget.capFrom(text.size());
    budget.keep(keptByOtherCategories());
    const QList<RegExpMatch> matches = m_regex->Execute(text, CategoryDiscovery::kMatchLimit);
    const QString linkBase = PageScan::linkBase(text, pageUrl);
    const QString urlTemplate = m_param.Get_NewsURL();
    const bool linkFromHref = RuleFileReader::trimmed(urlTemplate).isEmpty();
    const QString titleTemplate = m_param.Get_NewsTitle();
    const QString dateTemplate = m_param.Get_NewsDate();
    QSet<QPair<QString, QString>> listed;
    listed.reserve(matches.size());
    for (const RegExpMatch &m : matches) {
        if (budget.stopHeard() || budget.full())
            break;
        const QString link =
            linkFromHref ? SiteLinks::hrefOf(m.Value) : TemplateFill::fill(urlTemplate, m.SubMatches, budget);
        // A headline without a link of its own would be read from the category page: none.
        if (link.isEmpty())
            continue;
        NewsItem i;
        i.url = SiteLinks::absolute(*m_url, link, linkBase);
        i.title = m_charRef.decode(TemplateFill::fill(titleTemplate, m.SubMatches, budget));
        i.date = TemplateFill::fill(dateTemplate, m.SubMatches, budget);
        // A headline made only in part, the page's room for what it keeps spent, is not listed.
        if (!budget.keep(i.url.size() + MatchBudget::kStringUnits))
            break;
        const QPair<QString, QString> key{i.url, i.title};
        if (listed.contains(key))
            continue;
        listed.insert(key);
        items.append(std::move(i));
    }
    return items;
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
    // One budget for all the work on the article's page: its cut keys, its replace rules and its
    // character references.
    MatchBudget budget;
    const WorkStop work(budget);
    if (SiteLinks::isFollowable(url, c->url)) {
        QString nkfOption;
        const QString text = m_http->Get2(url, referer, location, nkfOption);
        if (text.isEmpty())
            return QString();
        body = cutBody(text, budget);
        if (body.isEmpty() && !budget.stopped()) {
            // The same bytes read as the system code page: a page whose encoding was guessed wrong.
            QString unused;
            body = cutBody(m_http->Get2(url, referer, unused, nkfOption), budget);
        }
    }
    if (body.isEmpty())
        body = PluginText::fallback(PluginText::Fallback::Long, url);
    body = applyReplaceRules(body, budget);
    // A stop during the work is a stopped download: no article.
    if (budget.stopped())
        return QString();
    if (NewsItem *read = item(number, idx); read && !location.isEmpty())
        read->url = location;
    return m_charRef.decode(body);
}

QString ns_tarn2::cutBody(const QString &text, MatchBudget &budget) const
{
    QList<BodyCut::Pair> pairs;
    const qint32 count = m_param.Get_BodyNum();
    for (qint32 i = 1; i <= count; ++i)
        pairs.append({m_param.Get_BodyStart(i), m_param.Get_BodyEnd(i)});
    return BodyCut::cut(text, pairs, BodyCut::NoPairs::LineEndFirst, [&budget] { return budget.keepGoing(); });
}

QString ns_tarn2::Get_Date(qint16 number, qint32 idx)
{
    const NewsItem *i = item(number, idx);
    return i ? i->date : QString();
}

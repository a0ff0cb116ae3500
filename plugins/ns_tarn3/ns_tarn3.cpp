/*
 * Cuts each category page into articles once, when its list is read, and answers headlines and
 * article text from the stored items. readPage builds the cut rules from m_param and runs
 * InlineArticles::cut under one page budget. Get_Contents downloads nothing: it only applies the
 * replace rules and decodes character references.
 */
#include "plugins/ns_tarn3/ns_tarn3.h"

#include "platform/WorkStop.h"
#include "plugins/kit/PluginText.h"
#include "plugins/ns_tarn3/InlineArticles.h"
#include "plugins/rulefile/CategoryDiscovery.h"
#include "plugins/rulefile/SiteLinks.h"
#include "webtext/CHttp.h"
#include "webtext/CUrl.h"

ns_tarn3::ns_tarn3() : CategorySite(CategoryDiscovery::Referer::SiteRoot, EmptyPage::ReadAgain) {}

ns_tarn3::~ns_tarn3()
{
    ExitInstance();
}

QList<ns_tarn3::NewsItem> ns_tarn3::readPage(const QString &text, const QString &pageUrl)
{
    QList<NewsItem> items;
    if (!m_regex || text.isEmpty())
        return items;
    InlineArticles::Rules rules;
    const qint16 parts = m_param.Get_NewsPartNum();
    // Parts are numbered from 1 in the rule file, so k runs from 1 to the count.
    for (int k = 1; k <= parts; ++k)
        rules.parts.append({m_param.Get_NewsPartStart(k), m_param.Get_NewsPartEnd(k)});
    rules.delimiter = m_param.Get_NewsPageDelimiter();
    rules.titleTemplate = m_param.Get_NewsTitle();
    rules.bodyTemplate = m_param.Get_NewsBody();
    // The shared expression takes this file's news pattern before each cut.
    m_regex->Pattern = m_param.Get_NewsRegExp();
    // One budget for the whole page, however many articles it is cut into, in the room the other
    // categories' lists leave.
    PageBudget budget({m_regex.get()});
    const WorkStop work(budget);
    budget.capFrom(text.size());
    budget.keep(keptByOtherCategories());
    const QList<InlineArticles::Article> articles = InlineArticles::cut(text, rules, *m_regex, budget, m_charRef);
    items.reserve(articles.size());
    for (const InlineArticles::Article &a : articles)
        items.append({pageUrl, a.title, a.body});
    return items;
}

QStringList ns_tarn3::Get_NewsList(qint16 number)
{
    QStringList titles;
    // When no category has that number, the answer is an empty list.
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
    MatchBudget budget;
    const WorkStop work(budget);
    const QString replaced = applyReplaceRules(text, budget);
    // A stop during the rules is a stopped download: no article.
    if (budget.stopped())
        return QString();
    // Decoding comes after the replace rules, so the rules see the body with its character
    // references still in.
    return m_charRef.decode(replaced);
}

QString ns_tarn3::Get_Date(qint16, qint32)
{
    // This source keeps no dates, so every article answers "".
    return QString();
}

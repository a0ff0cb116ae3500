#pragma once

#include "platform/MatchBudget.h"
#include "plugins/ns_tarn3/CModuleParam.h"
#include "plugins/rulefile/CategorySite.h"

#include <QList>
#include <QStringList>

namespace InlineArticle {

struct NewsItem {
    // The final URL of the category page it was cut from.
    QString url;
    // Character references decoded: the title keys the article's read mark.
    QString title;
    // CR LF and the filled body template, character references still in.
    QString body;
    qsizetype units() const { return url.size() + title.size() + body.size() + 3 * MatchBudget::kStringUnits; }
};

} // namespace InlineArticle

// A news site whose category pages carry whole articles, by the rules of one inline-article rule
// file. The categories are found on the list pages when first asked for (all or nothing, tried
// again while none is known); one download of a category page gives its headlines together with
// every article's text, so opening an article downloads nothing. Every article of a list answers
// the category page's final URL as its own: that page is where the article stands. A headline
// list is reused for five minutes unless a reload is asked for.
class ns_tarn3 : public CategorySite<InlineArticle::NewsItem, InlineArticle::CModuleParam>
{
    Q_OBJECT
public:
    using NewsItem = InlineArticle::NewsItem;

    ns_tarn3();
    ~ns_tarn3() override;

    QStringList Get_NewsList(qint16 category) override;
    QString Get_Contents(qint16 category, qint32 idx) override;
    QString Get_Date(qint16 category, qint32 idx) override;

private:
    // The articles cut out of a category page's text, each answering `pageUrl`.
    QList<NewsItem> readPage(const QString &text, const QString &pageUrl) override;
};

#pragma once

#include "platform/MatchBudget.h"
#include "plugins/ns_tarn2/CModuleParam.h"
#include "plugins/rulefile/CategorySite.h"

#include <QList>
#include <QStringList>

namespace CategoryList {

struct NewsItem {
    // Absolute; the final URL once the article was read.
    QString url;
    // Character references decoded: the title keys the article's read mark.
    QString title;
    QString date;
    qsizetype units() const { return url.size() + title.size() + date.size() + 3 * MatchBudget::kStringUnits; }
};

} // namespace CategoryList

// A news site whose categories are linked from list pages, by the rules of one category-list rule
// file. The categories are found on the list pages when first asked for (all or nothing, tried
// again while none is known); a category's headlines come from its page, and an article's text is
// cut out of its own page by the start and end keys and cleaned by the replace rules. A headline
// list is reused for five minutes unless a reload is asked for.
class ns_tarn2 : public CategorySite<CategoryList::NewsItem, CategoryList::CModuleParam>
{
    Q_OBJECT
public:
    using NewsItem = CategoryList::NewsItem;

    ns_tarn2();
    ~ns_tarn2() override;

    QStringList Get_NewsList(qint16 category) override;
    QString Get_Contents(qint16 category, qint32 idx) override;
    QString Get_Date(qint16 category, qint32 idx) override;

private:
    // The headlines of a downloaded category page, each (URL, title) once, in page order.
    QList<NewsItem> readPage(const QString &text, const QString &pageUrl) override;
    QString cutBody(const QString &text, MatchBudget &budget) const;
};

#pragma once

#include "plugins/ns_tarn2/CModuleParam.h"
#include "plugins/rulefile/CategorySite.h"

#include <QList>
#include <QObject>
#include <QStringList>

namespace CategoryList {

struct NewsItem {
    // Absolute; the final URL once the article was read.
    QString url;
    // Character references decoded: the title keys the article's read mark.
    QString title;
    QString date;
};

} // namespace CategoryList

// A news site whose categories are linked from list pages, by the rules of one category-list rule
// file. The categories are found on the list pages when first asked for (all or nothing, tried
// again while none is known); a category's headlines come from its page, and an article's text is
// cut out of its own page by the start and end keys and cleaned by the replace rules. A headline
// list is reused for five minutes unless a reload is asked for.
class ns_tarn2 : public QObject, public CategorySite<CategoryList::NewsItem, CategoryList::CModuleParam>
{
    Q_OBJECT
public:
    using NewsItem = CategoryList::NewsItem;

    ns_tarn2();
    ~ns_tarn2() override;

    Q_INVOKABLE bool InitInstance(const QString &useragent, const QString &proxy, qint32 con_tout, qint32 recv_tout,
                                  qint32 send_tout, const QString &fparam)
    {
        return initSite(useragent, proxy, con_tout, recv_tout, send_tout, fparam);
    }
    Q_INVOKABLE void ExitInstance() { exitSite(); }
    Q_INVOKABLE QString Get_SourceName() { return m_param.Get_SourceName(); }
    Q_INVOKABLE qint16 Get_CategoryNum() { return categoryCount(); }
    Q_INVOKABLE QString Get_CategoryName(qint16 category) { return categoryName(category); }
    Q_INVOKABLE QStringList Get_CategoryNames() { return categoryNames(); }
    Q_INVOKABLE bool Make_NewsList(qint16 category, bool reload = false) { return makeNewsList(category, reload); }
    Q_INVOKABLE qint32 Get_NewsNum(qint16 category) { return newsCount(category); }
    Q_INVOKABLE QStringList Get_NewsList(qint16 category);
    Q_INVOKABLE QString Get_Contents(qint16 category, qint32 idx);
    Q_INVOKABLE QString Get_URL(qint16 category, qint32 idx) { return urlOf(category, idx); }
    Q_INVOKABLE QString Get_Title(qint16 category, qint32 idx) { return titleOf(category, idx); }
    Q_INVOKABLE QString Get_Date(qint16 category, qint32 idx);
    Q_INVOKABLE QStringList Get_Option();

private:
    // The headlines of a downloaded category page, each (URL, title) once, in page order.
    QList<NewsItem> readPage(const QString &text, const QString &pageUrl) override;
    QString cutBody(const QString &text) const;
};

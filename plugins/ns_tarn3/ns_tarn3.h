#pragma once

#include "plugins/ns_tarn3/CModuleParam.h"
#include "plugins/rulefile/CategorySite.h"

#include <QList>
#include <QObject>
#include <QStringList>

namespace InlineArticle {

struct NewsItem {
    // The final URL of the category page it was cut from.
    QString url;
    // Character references decoded: the title keys the article's read mark.
    QString title;
    // CR LF and the filled body template, character references still in.
    QString body;
};

} // namespace InlineArticle

// A news site whose category pages carry whole articles, by the rules of one inline-article rule
// file. The categories are found on the list pages when first asked for (all or nothing, tried
// again while none is known); one download of a category page gives its headlines together with
// every article's text, so opening an article downloads nothing. Every article of a list answers
// the category page's final URL as its own: that page is where the article stands. A headline
// list is reused for five minutes unless a reload is asked for.
class ns_tarn3 : public QObject, public CategorySite<InlineArticle::NewsItem, InlineArticle::CModuleParam>
{
    Q_OBJECT
public:
    using NewsItem = InlineArticle::NewsItem;

    ns_tarn3();
    ~ns_tarn3() override;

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
    // The articles cut out of a category page's text, each answering `pageUrl`.
    QList<NewsItem> readPage(const QString &text, const QString &pageUrl) override;
};

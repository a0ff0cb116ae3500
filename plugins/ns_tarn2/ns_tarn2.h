#pragma once

#include "platform/RegExp.h"
#include "plugins/kit/ReuseWindow.h"
#include "plugins/ns_tarn2/CModuleParam.h"
#include "webtext/CCharRef.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <memory>

class CHttp;
class CUrl;

// A news site whose categories are linked from list pages, by the rules of one category-list rule
// file. The categories are found on the list pages when first asked for (all or nothing, tried
// again while none is known); a category's headlines come from its page, and an article's text is
// cut out of its own page by the start and end keys and cleaned by the replace rules. A headline
// list is reused for five minutes unless a reload is asked for.
class ns_tarn2 : public QObject
{
    Q_OBJECT
public:
    struct NewsItem {
        // Absolute; the final URL once the article was read.
        QString url;
        // Character references decoded: the title keys the article's read mark.
        QString title;
        QString date;
    };
    struct SiteCategory {
        QList<NewsItem> items;
        // The category page; its final URL after a download that gave text.
        QString url;
        QString name;
        ReuseWindow made{ReuseWindow::Unit::Minute, 5};
        // The 1-based number of the list page it was found on.
        int listIndex = 0;
    };

    ns_tarn2();
    ~ns_tarn2() override;

    Q_INVOKABLE bool InitInstance(const QString &useragent, const QString &proxy, qint32 con_tout, qint32 recv_tout,
                                  qint32 send_tout, const QString &fparam);
    Q_INVOKABLE void ExitInstance();
    Q_INVOKABLE QString Get_SourceName();
    Q_INVOKABLE qint16 Get_CategoryNum();
    Q_INVOKABLE QString Get_CategoryName(qint16 category);
    Q_INVOKABLE QStringList Get_CategoryNames();
    Q_INVOKABLE bool Make_NewsList(qint16 category, bool reload = false);
    Q_INVOKABLE qint32 Get_NewsNum(qint16 category);
    Q_INVOKABLE QStringList Get_NewsList(qint16 category);
    Q_INVOKABLE QString Get_Contents(qint16 category, qint32 idx);
    Q_INVOKABLE QString Get_URL(qint16 category, qint32 idx);
    Q_INVOKABLE QString Get_Title(qint16 category, qint32 idx);
    Q_INVOKABLE QString Get_Date(qint16 category, qint32 idx);
    Q_INVOKABLE QStringList Get_Option();

    const CategoryList::CModuleParam &rules() const { return m_param; }

private:
    // Finds the categories on the list pages; false (and still none) when a page failed.
    bool Make_CategoryList();
    // The headlines of a downloaded category page, each (URL, title) once, in page order.
    QList<NewsItem> readHeadlines(const QString &text, const QString &pageUrl);
    QString cutBody(const QString &text) const;
    QString applyReplaceRules(QString text);
    // The category, running discovery while none is known; null out of range.
    SiteCategory *category(qint16 number);
    NewsItem *item(qint16 category, qint32 idx);

    QList<SiteCategory> m_categories;
    std::unique_ptr<CHttp> m_http;
    std::unique_ptr<RegExp> m_regex;
    std::unique_ptr<CUrl> m_url;
    CategoryList::CModuleParam m_param;
    CCharRef m_charRef;
};

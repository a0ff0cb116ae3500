#pragma once

#include "plugins/kit/PlainSource.h"
#include "plugins/kit/ReuseWindow.h"

#include <QList>
#include <QStringList>

#include <array>
#include <memory>

class CHttp;

// The announcements source "ソフト更新情報": five notice files on the maker's web site, one per
// category, each holding items that start with "●". A category's list is downloaded at most once an
// hour unless a reload is asked for. Without a configured site nothing is fetched and every list
// stays empty.
class ns_wick : public PlainSource
{
    Q_OBJECT
public:
    struct NewsItem {
        QString url; // the final address of the notice file, the same for the whole category
        QString title;
        QString body;
    };
    struct CategoryNews {
        QList<NewsItem> items;
        ReuseWindow made{ReuseWindow::Unit::Hour, 1};
    };

    static constexpr qint16 kCategoryNum = 5;

    ns_wick();
    ~ns_wick() override;

    bool InitInstance(const QString &useragent, const QString &proxy, qint32 con_tout, qint32 recv_tout,
                      qint32 send_tout) override;
    TOLVANE_SOURCE_OVERRIDES

    // The items of a notice file's text, each with `url`. Text that is too long or holds binary data
    // is no notice file and gives none.
    static QList<NewsItem> parseNotices(const QString &text, const QString &url);
    // The path of a category's notice file below the site's base address; "" out of range.
    static QString noticePath(qint16 category);

private:
    CategoryNews *news(qint16 category);
    const NewsItem *item(qint16 category, qint32 idx);
    // The category's new item count, or -1 when the notice file could not be had.
    qint32 Read_NoticeFile(qint16 category, const QString &url, bool clear);

    std::unique_ptr<CHttp> m_http;
    // Kept across InitInstance: a second set-up of the same object keeps what was read.
    std::array<CategoryNews, kCategoryNum> m_news;
};

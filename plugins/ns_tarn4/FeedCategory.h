#pragma once

#include "plugins/kit/ReuseWindow.h"
#include "webtext/CModuleParam4.h"
#include "webtext/CRssDocument.h"

#include <QList>
#include <QString>

#include <memory>

// One headline of a feed category.
struct NewsItem {
    QString link;
    QString headline;
    QString date;
    // The article's 1-based position in the downloaded feed, as text: the list may be sorted, the
    // article text is still asked for by this number.
    QString feedIndex;
};

// One registered feed: its parameter file, its reader and the headlines of its last download.
struct FeedCategory {
    std::unique_ptr<CModuleParam4> param;
    std::unique_ptr<CRssDocument> feed;
    QList<NewsItem> items;
    QString feedUrl;
    QString name;
    ReuseWindow made{ReuseWindow::Unit::Minute, 5};
    QString path;
};

#pragma once

#include "platform/RegExp.h"
#include "plugins/kit/BodyCut.h"
#include "plugins/kit/ReuseWindow.h"
#include "plugins/kit/RuleFileSource.h"
#include "plugins/ns_tarn/CModuleParam.h"
#include "webtext/CCharRef.h"

#include <QList>
#include <QStringList>

#include <memory>
#include <vector>

class CHttp;

// A news site as a news source, by the rules of one rule file: a category's headline list is made
// from its list pages with the category's item pattern and templates, and an article's text is cut
// out of its page by the category's start and end keys and cleaned by its replace rules. A list is
// reused for five minutes unless a reload is asked for.
class ns_tarn : public RuleFileSource
{
    Q_OBJECT
public:
    struct NewsItem {
        // As the URL template built it, relative or absolute; the final URL once the article was read.
        QString url;
        // Character references decoded: the title keys the article's read mark.
        QString title;
        QString date;
        // The 1-based number of the category's list page it was found on, as text.
        QString page;
    };
    struct CategoryNews {
        QList<NewsItem> items;
        ReuseWindow made{ReuseWindow::Unit::Minute, 5};
        // What its items hold, in the units MatchBudget::keep counts.
        qsizetype units = 0;
    };

    ns_tarn();
    ~ns_tarn() override;

    bool InitInstance(const QString &useragent, const QString &proxy, qint32 con_tout, qint32 recv_tout,
                      qint32 send_tout, const QString &fparam) override;
    TOLVANE_SOURCE_OVERRIDES

    const CModuleParam &rules() const { return m_param; }

private:
    // Reads list page `page` of a category into its list; the category's item count, or -1 when the
    // page could not be had.
    qint32 Read_NewsPage(qint16 category, qint16 page);
    CategoryNews *news(qint16 category);
    NewsItem *item(qint16 category, qint32 idx);
    QList<BodyCut::Pair> keyPairs(qint16 category) const;
    QString applyReplaceRules(QString body, qint16 category, MatchBudget &budget);
    // What the lists of every category hold: one room for the whole source, however many of its
    // categories are opened.
    qsizetype listedUnits() const;
    // A link found on a page from the web is followed only to the web; only a list page that is a
    // file of this computer (the rule file's own choice) may lead to other files.
    bool isFollowable(const QString &url, qint16 category, qint16 page) const;

    std::vector<CategoryNews> m_lists;
    std::unique_ptr<CHttp> m_http;
    std::unique_ptr<RegExp> m_regex;
    CModuleParam m_param;
    bool m_listStarted = false;
    CCharRef m_charRef;
};

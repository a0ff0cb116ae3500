#pragma once

#include "platform/RegExp.h"
#include "plugins/kit/BodyCut.h"
#include "plugins/kit/PlainSource.h"
#include "plugins/ns_tarn4/FeedCategory.h"
#include "plugins/ns_tarn4/FeedFiles.h"

#include <QStringList>

#include <memory>
#include <vector>

class CHttp;
class CUrl;

// The feed source: one category per usable feed parameter file in param/ of the data folder (the
// current directory). A category's headline list is the feed as last downloaded whole, made again on
// request or after five minutes; an article's text comes from the feed or from the linked page,
// cut by the file's body markers and cleaned by its replace rules.
class ns_tarn4 : public PlainSource
{
    Q_OBJECT
public:
    ns_tarn4();
    ~ns_tarn4() override;

    bool InitInstance(const QString &useragent, const QString &proxy, qint32 con_tout, qint32 recv_tout,
                      qint32 send_tout) override;
    TOLVANE_SOURCE_OVERRIDES
    Q_INVOKABLE QString Get_CategoryPath(qint16 category);
    Q_INVOKABLE bool Go_Trash(qint16 idx);

    // Where the feed files are read from: param/ of the current directory unless set.
    void setParamFolder(const QString &folder) { m_paramFolder = folder; }
    // How a feed file's time is read for the order of the categories; its creation time (else its
    // last write time) unless set.
    void setTimeOf(FeedFiles::TimeOf timeOf) { m_timeOf = std::move(timeOf); }

private:
    FeedCategory *category(qint16 number);
    const NewsItem *item(qint16 number, qint32 idx);
    QString paramFolder() const;
    void addCategory(const QString &path);
    // A feed reader for the category, set up as its feed file says.
    std::unique_ptr<CRssDocument> newReader(const FeedCategory &c) const;
    QString applyReplaceRules(QString text, const CModuleParam4 &param, MatchBudget &budget);
    static QList<BodyCut::Pair> markerPairs(const CModuleParam4 &param);

    std::unique_ptr<CHttp> m_http;
    std::unique_ptr<RegExp> m_regex;
    std::unique_ptr<CUrl> m_url;
    // Each reader points at m_http, so the categories go first.
    std::vector<std::unique_ptr<FeedCategory>> m_categories;
    qint16 m_categoryNum = 0;
    QString m_paramFolder;
    FeedFiles::TimeOf m_timeOf;
};

#include "plugins/ns_tarn4/ns_tarn4.h"

#include "platform/FileStamps.h"
#include "platform/TextFile.h"
#include "platform/WorkStop.h"
#include "plugins/kit/BodyCut.h"
#include "plugins/kit/PluginMessages.h"
#include "plugins/kit/PluginText.h"
#include "plugins/kit/ReplaceRules.h"
#include "plugins/kit/SortType.h"
#include "webtext/CHttp.h"
#include "webtext/CUrl.h"
#include "webtext/WebTextHooks.h"

#include <QDir>
#include <QFileInfo>

#include <limits>

ns_tarn4::ns_tarn4() = default;

ns_tarn4::~ns_tarn4()
{
    ExitInstance();
}

bool ns_tarn4::InitInstance(const QString &useragent, const QString &proxy, qint32 con_tout, qint32 recv_tout,
                            qint32 send_tout)
{
    ExitInstance();
    // A feed file's message (a replace rule that does not compile) goes to the host, never a window.
    WebTextHooks::setMessageShower([](const QString &text) { PluginMessages::show(text); });

    m_http = std::make_unique<CHttp>();
    m_regex = std::make_unique<RegExp>();
    m_url = std::make_unique<CUrl>();
    m_http->InitInstance(useragent, proxy, con_tout, recv_tout, send_tout);
    m_regex->Global = true;
    m_regex->IgnoreCase = true;
    m_url->InitInstance();

    const FeedFiles::TimeOf timeOf = m_timeOf ? m_timeOf : FeedFiles::TimeOf(&FeedFiles::fileTime);
    for (const QString &path : FeedFiles::list(paramFolder(), timeOf)) {
        if (m_categories.size() >= size_t(std::numeric_limits<qint16>::max()))
            break;
        addCategory(path);
    }
    m_categoryNum = qint16(m_categories.size());
    return true;
}

void ns_tarn4::addCategory(const QString &path)
{
    auto param = std::make_unique<CModuleParam4>();
    if (!param->InitInstance(path)) {
        // There but not to be read as a feed (a FIFO, a file an editor's save left empty or cut short,
        // an address the plug-in cannot take): the host says so, and keeps the feed's read marks.
        if (!TextFile::isMissing(path))
            PluginMessages::tellUnreadable(path);
        return;
    }
    auto c = std::make_unique<FeedCategory>();
    c->path = path;
    c->name = param->Get_SourceName();
    c->feedUrl = param->Get_RSS();
    c->param = std::move(param);
    c->feed = newReader(*c);
    m_categories.push_back(std::move(c));
}

std::unique_ptr<CRssDocument> ns_tarn4::newReader(const FeedCategory &c) const
{
    auto feed = std::make_unique<CRssDocument>();
    feed->InitInstance(*m_http);
    if (c.param->Get_WebPageOption() == QLatin1String("1"))
        feed->Set_WebPage();
    return feed;
}

void ns_tarn4::ExitInstance()
{
    m_categories.clear();
    m_categoryNum = 0;
    m_http.reset();
    m_regex.reset();
    m_url.reset();
}

QString ns_tarn4::Get_SourceName()
{
    return QStringLiteral("RSS");
}

qint16 ns_tarn4::Get_CategoryNum()
{
    return m_categoryNum;
}

QString ns_tarn4::Get_CategoryName(qint16 number)
{
    const FeedCategory *c = category(number);
    return c ? c->name : QString();
}

QStringList ns_tarn4::Get_CategoryNames()
{
    QStringList names;
    for (const auto &c : m_categories)
        names.append(c->name);
    return names;
}

bool ns_tarn4::Make_NewsList(qint16 number, bool reload)
{
    FeedCategory *c = category(number);
    if (!c)
        return true;
    if (!reload && c->made.isFresh())
        return true;
    const QDateTime began = ReuseWindow::begin();
    // Read by a reader of its own and put in place only whole: a feed that was stopped, could not be
    // had or came as no feed leaves the list and the articles of the last whole download, and the
    // next request downloads again.
    std::unique_ptr<CRssDocument> feed = newReader(*c);
    if (!feed->Initialize(c->feedUrl))
        return false;
    c->feed = std::move(feed);
    c->made.stamp(began);
    c->items.clear();
    const qint32 count = c->feed->Get_ArticleNum();
    for (qint32 i = 1; i <= count; ++i)
        c->items.append(NewsItem{c->feed->Get_URL(i), c->feed->Get_Headline(i), QString(), QString::number(i)});
    SortType::apply(c->items, c->param->Get_SortType(), [](const NewsItem &item) { return item.headline; });
    return true;
}

qint32 ns_tarn4::Get_NewsNum(qint16 number)
{
    const FeedCategory *c = category(number);
    return c ? qint32(c->items.size()) : 0;
}

QStringList ns_tarn4::Get_NewsList(qint16 number)
{
    QStringList titles;
    if (const FeedCategory *c = category(number)) {
        for (const NewsItem &i : c->items)
            titles.append(i.headline);
    }
    return titles;
}

QString ns_tarn4::Get_Contents(qint16 number, qint32 idx)
{
    const NewsItem *i = item(number, idx);
    if (!i)
        return QString();
    FeedCategory *c = category(number);
    // Asked before the download, which lets events run.
    const QString url = Get_URL(number, idx);
    const QString text = c->feed->Get_Contents(i->feedIndex.toInt());
    // A linked page that could not be had (an error page, a stopped download) is no article: the
    // host hears nothing and says so, instead of reading a notice that the site has changed.
    if (c->feed->pageFailed())
        return QString();
    // One budget for all the work on the article: its cut keys and its replace rules.
    MatchBudget budget;
    const WorkStop work(budget);
    QString result = text.isEmpty() ? QString()
                                    : BodyCut::cut(text, markerPairs(*c->param), BodyCut::NoPairs::LineEndFirst,
                                                   [&budget] { return budget.keepGoing(); });
    if (result.isEmpty())
        result = PluginText::fallback(PluginText::Fallback::Short, url);
    result = applyReplaceRules(result, *c->param, budget);
    // A stop during the work is a stopped download: no article.
    return budget.stopped() ? QString() : result;
}

QList<BodyCut::Pair> ns_tarn4::markerPairs(const CModuleParam4 &param)
{
    QList<BodyCut::Pair> pairs;
    const qint16 count = param.Get_BodyNum();
    for (int i = 1; i <= count; ++i)
        pairs.append({param.Get_BodyStart(i), param.Get_BodyEnd(i)});
    return pairs;
}

QString ns_tarn4::applyReplaceRules(QString text, const CModuleParam4 &param, MatchBudget &budget)
{
    return ::applyReplaceRules(
        std::move(text), *m_regex, budget, param.Get_ReplaceNum(),
        [&param](qint32 r) { return param.Get_ReplaceFrom(r); }, [&param](qint32 r) { return param.Get_ReplaceTo(r); });
}

QString ns_tarn4::Get_URL(qint16 number, qint32 idx)
{
    const NewsItem *i = item(number, idx);
    if (!i)
        return QString();
    if (!i->link.isEmpty())
        return i->link;
    QString protocol, host, object, anchor;
    m_url->Get_Parts(category(number)->feed->Get_ChannelLink(), protocol, host, object, anchor);
    if (!object.isEmpty())
        return protocol + QStringLiteral("://") + host + object + anchor;
    return protocol + QStringLiteral("://") + host + QLatin1Char('/');
}

QString ns_tarn4::Get_Title(qint16 number, qint32 idx)
{
    const NewsItem *i = item(number, idx);
    return i ? i->headline : QString();
}

QString ns_tarn4::Get_Date(qint16 number, qint32 idx)
{
    Q_UNUSED(number);
    Q_UNUSED(idx);
    return QString();
}

QStringList ns_tarn4::Get_Option()
{
    return {QString(), QStringLiteral("0"), QStringLiteral("0")};
}

QString ns_tarn4::Get_CategoryPath(qint16 number)
{
    const FeedCategory *c = category(number);
    return c ? c->path : QString();
}

bool ns_tarn4::Go_Trash(qint16 idx)
{
    const FeedCategory *c = category(idx);
    if (!c)
        return false;
    const QString trash = QDir(paramFolder()).absoluteFilePath(QStringLiteral("trash"));
    QDir().mkpath(trash);
    // An older copy of that name in the trash is kept there under a numbered name; a failed move
    // loses neither file, and the answer says whether the feed left the list of feeds.
    return FileStamps::moveKeeping(c->path, trash, trash);
}

FeedCategory *ns_tarn4::category(qint16 number)
{
    if (number < 1 || number > m_categoryNum || size_t(number) > m_categories.size())
        return nullptr;
    return m_categories[size_t(number - 1)].get();
}

const NewsItem *ns_tarn4::item(qint16 number, qint32 idx)
{
    const FeedCategory *c = category(number);
    if (!c || idx < 1 || idx > c->items.size())
        return nullptr;
    return &c->items[idx - 1];
}

QString ns_tarn4::paramFolder() const
{
    return m_paramFolder.isEmpty() ? QDir::current().absoluteFilePath(QStringLiteral("param")) : m_paramFolder;
}

#include "plugins/ns_wick/ns_wick.h"

#include "platform/RegExp.h"
#include "platform/WorkStop.h"
#include "plugins/kit/MakerSite.h"
#include "webtext/CHttp.h"

namespace {

// The names split from one text at its commas; element 0 is empty, so category n is element n.
const QStringList kCategoryNames =
    QStringLiteral(",アップデート情報,バグレポート,Ｑ＆Ａ,その他のソフト紹介,作者のメッセージ").split(QLatin1Char(','));
const QStringList kNoticePaths = {QString(),
                                  QStringLiteral("tolvane/update.txt"),
                                  QStringLiteral("tolvane/bug.txt"),
                                  QStringLiteral("tolvane/qa.txt"),
                                  QStringLiteral("tolvane/other.txt"),
                                  QStringLiteral("tolvane/message.txt")};
// A notice file is a few pages of text; anything far larger is not one, and matching over it would
// only hold the user up.
constexpr qsizetype kMaxNoticeChars = 1024 * 1024;
const QString kItemPattern = QStringLiteral("●([^\\r\\n]+)[\\r\\n]{2,}([^●]+)");

} // namespace

ns_wick::ns_wick() = default;

ns_wick::~ns_wick()
{
    ExitInstance();
}

bool ns_wick::InitInstance(const QString &useragent, const QString &proxy, qint32 con_tout, qint32 recv_tout,
                           qint32 send_tout)
{
    ExitInstance();
    m_http = std::make_unique<CHttp>(CHttp::BuildOptions::announcements());
    m_http->InitInstance(useragent, proxy, con_tout, recv_tout, send_tout);
    return true;
}

void ns_wick::ExitInstance()
{
    m_http.reset();
}

QString ns_wick::Get_SourceName()
{
    return QStringLiteral("ソフト更新情報");
}

qint16 ns_wick::Get_CategoryNum()
{
    return kCategoryNum;
}

QString ns_wick::Get_CategoryName(qint16 category)
{
    return category >= 1 && category <= kCategoryNum ? kCategoryNames.at(category) : QString();
}

QStringList ns_wick::Get_CategoryNames()
{
    // The host reads the names from element 1 on; the empty element 0 stays behind, or the menu
    // would offer it as a nameless first category.
    return kCategoryNames.mid(1);
}

QString ns_wick::noticePath(qint16 category)
{
    return category >= 1 && category <= kCategoryNum ? kNoticePaths.at(category) : QString();
}

ns_wick::CategoryNews *ns_wick::news(qint16 category)
{
    return category >= 1 && category <= kCategoryNum ? &m_news[size_t(category - 1)] : nullptr;
}

const ns_wick::NewsItem *ns_wick::item(qint16 category, qint32 idx)
{
    const CategoryNews *list = news(category);
    return list && idx >= 1 && idx <= list->items.size() ? &list->items.at(idx - 1) : nullptr;
}

bool ns_wick::Make_NewsList(qint16 category, bool reload)
{
    // The host asks only for its five categories; any other number is a failed call.
    CategoryNews *list = news(category);
    if (!list)
        return false;
    if (!reload && list->made.isFresh())
        return true;
    // Stamped before the download: a failed one counts as made, so the hour keeps it from hammering
    // the site; a reload tries again. A failed download (an error page, a stop) is said as one.
    list->made.stamp();
    return Read_NoticeFile(category, MakerSite::address(noticePath(category)), true) >= 0;
}

qint32 ns_wick::Read_NoticeFile(qint16 category, const QString &url, bool clear)
{
    CategoryNews *list = news(category);
    if (!list)
        return 0;
    // Without the maker's site there is nothing to ask, and no connection is opened.
    if (url.isEmpty() || !m_http) {
        if (clear)
            list->items.clear();
        return qint32(list->items.size());
    }
    QString location;
    QString nkfOption;
    const QString text = m_http->Get2(url, url, location, nkfOption);
    list = news(category);
    if (!list)
        return 0;
    // A notice file that could not be had leaves the notices of the last reading.
    if (text.isEmpty())
        return -1;
    if (clear)
        list->items.clear();
    list->items.append(parseNotices(text, location.isEmpty() ? url : location));
    return qint32(list->items.size());
}

QList<ns_wick::NewsItem> ns_wick::parseNotices(const QString &text, const QString &url)
{
    QList<NewsItem> items;
    if (text.isEmpty() || text.size() > kMaxNoticeChars || text.contains(QChar(0)))
        return items;
    // The notices are downloaded text: their pattern runs under the page's budget.
    const WorkStop work;
    RegExp regex;
    regex.Pattern = kItemPattern;
    regex.Global = true;
    regex.IgnoreCase = true;
    for (const RegExpMatch &m : regex.Execute(text))
        items.append({url, m.SubMatches.value(0), m.SubMatches.value(1)});
    return items;
}

qint32 ns_wick::Get_NewsNum(qint16 category)
{
    const CategoryNews *list = news(category);
    return list ? qint32(list->items.size()) : 0;
}

QStringList ns_wick::Get_NewsList(qint16 category)
{
    QStringList titles;
    if (const CategoryNews *list = news(category)) {
        for (const NewsItem &i : list->items)
            titles.append(i.title);
    }
    return titles;
}

QString ns_wick::Get_Contents(qint16 category, qint32 idx)
{
    const NewsItem *i = item(category, idx);
    return i ? QStringLiteral("\r\n") + i->body : QString();
}

QString ns_wick::Get_URL(qint16 category, qint32 idx)
{
    const NewsItem *i = item(category, idx);
    return i ? i->url : QString();
}

QString ns_wick::Get_Title(qint16 category, qint32 idx)
{
    const NewsItem *i = item(category, idx);
    return i ? i->title : QString();
}

QString ns_wick::Get_Date(qint16, qint32)
{
    return QString();
}

QStringList ns_wick::Get_Option()
{
    return {QString(), QStringLiteral("0"), QStringLiteral("0")};
}

#include "webtext/CookieStore.h"

#include "platform/AppWide.h"

#include <QHash>

#include <algorithm>

namespace {

constexpr const char *kStore = "tolvaneCookieStore";
// Cookies offered by the answers since the store was last looked at.
constexpr const char *kOffered = "tolvaneCookiesOffered";
// libcurl takes up to 50 from one answer: the store is looked at every few such answers.
constexpr qsizetype kLookAfter = 180;

// The domain a line of libcurl's store is for ("#HttpOnly_.example.com\t..." is example.com's).
QByteArray domainOf(const QByteArray &line)
{
    QByteArray domain = line.left(line.indexOf('\t'));
    if (domain.startsWith("#HttpOnly_"))
        domain.remove(0, 10);
    if (domain.startsWith('.'))
        domain.remove(0, 1);
    return domain.toLower();
}

} // namespace

CURLSH *CookieStore::shared()
{
    if (const quint64 kept = AppWide::number(kStore))
        return reinterpret_cast<CURLSH *>(quintptr(kept));
    CURLSH *store = curl_share_init();
    if (store) {
        curl_share_setopt(store, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
        AppWide::setNumber(kStore, quintptr(store));
    }
    return store;
}

QList<qsizetype> CookieStore::kept(const QList<QByteArray> &lines)
{
    QHash<QByteArray, QList<qsizetype>> byDomain;
    for (qsizetype i = 0; i < lines.size(); ++i)
        byDomain[domainOf(lines[i])].append(i);
    // The most each domain keeps: kPerDomain, or less so that all of them fit in kInAll.
    const auto keptWith = [&](qsizetype most) {
        qsizetype all = 0;
        for (const QList<qsizetype> &cookies : std::as_const(byDomain))
            all += std::min(cookies.size(), most);
        return all;
    };
    qsizetype most = kPerDomain;
    if (keptWith(most) > kInAll) {
        qsizetype low = 0;
        while (low < most) {
            const qsizetype middle = (low + most + 1) / 2;
            if (keptWith(middle) <= kInAll)
                low = middle;
            else
                most = middle - 1;
        }
    }
    QList<qsizetype> out;
    for (const QList<qsizetype> &cookies : std::as_const(byDomain))
        out += cookies.mid(std::max<qsizetype>(0, cookies.size() - most));
    std::sort(out.begin(), out.end());
    return out;
}

void CookieStore::keepBounded(qsizetype offered)
{
    const quint64 since = AppWide::number(kOffered) + quint64(std::max<qsizetype>(offered, 0));
    if (since < quint64(kLookAfter)) {
        AppWide::setNumber(kOffered, since);
        return;
    }
    AppWide::setNumber(kOffered, 0);
    // A handle of its own: the one of a transfer that took libcurl's most cookies from an answer takes
    // no more, not even these.
    CURLSH *store = shared();
    CURL *easy = store ? curl_easy_init() : nullptr;
    if (!easy)
        return;
    curl_easy_setopt(easy, CURLOPT_SHARE, store);
    curl_slist *list = nullptr;
    if (curl_easy_getinfo(easy, CURLINFO_COOKIELIST, &list) == CURLE_OK) {
        QList<QByteArray> lines;
        for (const curl_slist *item = list; item; item = item->next)
            lines.append(QByteArray(item->data));
        curl_slist_free_all(list);
        const QList<qsizetype> keep = kept(lines);
        if (keep.size() < lines.size()) {
            // libcurl deletes no single cookie: the store is emptied and what is kept set again, each
            // domain's in the order they came, with the expiry and flags they had.
            curl_easy_setopt(easy, CURLOPT_COOKIELIST, "ALL");
            for (const qsizetype i : keep)
                curl_easy_setopt(easy, CURLOPT_COOKIELIST, lines[i].constData());
        }
    }
    curl_easy_cleanup(easy);
}

#pragma once

#include "platform/DownloadCancel.h"
#include "platform/RegExp.h"
#include "plugins/kit/ReplaceRules.h"
#include "plugins/kit/ReuseWindow.h"
#include "plugins/kit/RuleFileSource.h"
#include "plugins/kit/SortType.h"
#include "plugins/rulefile/CategoryDiscovery.h"
#include "plugins/rulefile/SiteLinks.h"
#include "webtext/CCharRef.h"
#include "webtext/CHttp.h"
#include "webtext/CUrl.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// What a rule-file source with categories on list pages does the same way whatever its pages
// hold: reading its rule file, finding the categories when first asked for (all or nothing, tried
// again while none is known), the category getters, downloading a category page into a headline
// list reused for five minutes unless a reload is asked for, and the replace rules. `Item` has at
// least `url`, `title` and `units()` (what it holds, as MatchBudget::keep counts); `Rules` is a
// CategoryRuleFile. The headline lists of all categories share one room: a page read into a list
// finds what the others keep already counted. The plug-in reads its own pages in
// readPage() and answers the host members that depend on what an item holds.
template <typename Item, typename Rules> class CategorySite : public RuleFileSource
{
public:
    struct SiteCategory {
        QList<Item> items;
        // The category page; its final URL after a download that gave text.
        QString url;
        QString name;
        ReuseWindow made{ReuseWindow::Unit::Minute, 5};
        // The 1-based number of the list page it was found on.
        int listIndex = 0;
        // What its items hold, in the units MatchBudget::keep counts.
        qsizetype units = 0;
    };
    // Whether a category page whose text gives no item is read once more as the system code page.
    enum class EmptyPage { Keep, ReadAgain };

    bool InitInstance(const QString &useragent, const QString &proxy, qint32 con_tout, qint32 recv_tout,
                      qint32 send_tout, const QString &fparam) override
    {
        return initSite(useragent, proxy, con_tout, recv_tout, send_tout, fparam);
    }
    void ExitInstance() override { exitSite(); }
    QString Get_SourceName() override { return m_param.Get_SourceName(); }
    qint16 Get_CategoryNum() override { return categoryCount(); }
    QString Get_CategoryName(qint16 category) override { return categoryName(category); }
    QStringList Get_CategoryNames() override { return categoryNames(); }
    bool Make_NewsList(qint16 category, bool reload = false) override { return makeNewsList(category, reload); }
    qint32 Get_NewsNum(qint16 category) override { return newsCount(category); }
    QString Get_URL(qint16 category, qint32 idx) override { return urlOf(category, idx); }
    QString Get_Title(qint16 category, qint32 idx) override { return titleOf(category, idx); }
    // Read marks kept, as for every other kind of source.
    QStringList Get_Option() override { return {QString(), QStringLiteral("0"), QStringLiteral("0")}; }

    const Rules &rules() const { return m_param; }

protected:
    CategorySite(CategoryDiscovery::Referer referer, EmptyPage emptyPage) : m_referer(referer), m_emptyPage(emptyPage)
    {}

    // The items a downloaded category page gives, each answering `pageUrl` as the page's URL.
    virtual QList<Item> readPage(const QString &text, const QString &pageUrl) = 0;

    bool initSite(const QString &useragent, const QString &proxy, qint32 con_tout, qint32 recv_tout, qint32 send_tout,
                  const QString &fparam)
    {
        exitSite();
        m_http = std::make_unique<CHttp>();
        m_regex = std::make_unique<RegExp>();
        m_url = std::make_unique<CUrl>();
        m_http->InitInstance(useragent, proxy, con_tout, recv_tout, send_tout);
        m_regex->Global = true;
        m_regex->IgnoreCase = true;
        m_url->InitInstance();
        m_charRef.InitInstance();
        m_categories.clear();
        return m_param.InitInstance(fparam);
    }

    void exitSite()
    {
        m_http.reset();
        m_regex.reset();
        m_url.reset();
    }

    qint16 categoryCount()
    {
        if (m_categories.isEmpty())
            findCategories();
        return qint16(m_categories.size());
    }

    QString categoryName(qint16 number)
    {
        const SiteCategory *c = category(number);
        return c ? c->name : QString();
    }

    QStringList categoryNames()
    {
        QStringList names;
        const qint16 count = categoryCount();
        for (int i = 1; i <= count; ++i)
            names.append(categoryName(i));
        return names;
    }

    bool makeNewsList(qint16 number, bool reload)
    {
        SiteCategory *c = category(number);
        if (!c || !m_http)
            return false;
        if (!reload && c->made.isFresh())
            return true;
        // Stamped before the download: a failed one counts as a made list too, and leaves the list
        // of the last download.
        c->made.stamp();
        const QString referer = SiteLinks::withoutQuery(m_param.Get_CategoryListURL(c->listIndex));
        const QString pageUrl = c->url;
        QString location;
        QString nkfOption;
        const quint64 generation = DownloadCancel::generation();
        const QString text = m_http->Get2(pageUrl, referer, location, nkfOption);
        // The category table stays as found while the object lives, so the pointer still holds.
        if (text.isEmpty())
            return false;
        if (!location.isEmpty())
            c->url = location;
        // Built aside and put in place whole.
        m_making = c;
        QList<Item> items = readPage(text, c->url);
        if (items.isEmpty() && m_emptyPage == EmptyPage::ReadAgain) {
            // The same bytes read as the system code page: a page whose encoding was guessed wrong.
            QString unused;
            items = readPage(m_http->Get2(pageUrl, referer, unused, nkfOption), c->url);
        }
        // A stop while the page was read is a stopped download: the list fails, as its download would.
        if (DownloadCancel::stoppedSince(generation))
            return false;
        SortType::apply(items, m_param.Get_SortType(), [](const Item &i) { return i.title; });
        c->units = 0;
        for (const Item &i : items)
            c->units += i.units();
        c->items = std::move(items);
        return true;
    }

    // What the lists of the categories other than the one being read hold.
    qsizetype keptByOtherCategories() const
    {
        qsizetype units = 0;
        for (const SiteCategory &c : m_categories) {
            if (&c != m_making)
                units += c.units;
        }
        return units;
    }

    qint32 newsCount(qint16 number)
    {
        const SiteCategory *c = category(number);
        return c ? qint32(c->items.size()) : 0;
    }

    QString urlOf(qint16 number, qint32 idx)
    {
        const Item *i = item(number, idx);
        return i ? i->url : QString();
    }

    QString titleOf(qint16 number, qint32 idx)
    {
        const Item *i = item(number, idx);
        return i ? i->title : QString();
    }

    // The rule file's replace rules over an article's text, under the budget of its page.
    QString applyReplaceRules(QString text, MatchBudget &budget)
    {
        if (!m_regex)
            return text;
        return ::applyReplaceRules(
            std::move(text), *m_regex, budget, m_param.Get_ReplaceNum(),
            [this](qint32 r) { return m_param.Get_ReplaceFrom(r); },
            [this](qint32 r) { return m_param.Get_ReplaceTo(r); });
    }

    // The category, running discovery while none is known; null out of range.
    SiteCategory *category(qint16 number)
    {
        if (number < 1 || number > categoryCount())
            return nullptr;
        return &m_categories[number - 1];
    }

    Item *item(qint16 number, qint32 idx)
    {
        SiteCategory *c = category(number);
        if (!c || idx < 1 || idx > c->items.size())
            return nullptr;
        return &c->items[idx - 1];
    }

    std::unique_ptr<CHttp> m_http;
    std::unique_ptr<RegExp> m_regex;
    std::unique_ptr<CUrl> m_url;
    Rules m_param;
    CCharRef m_charRef;

private:
    // Finds the categories on the list pages; false (and still none) when a page failed.
    bool findCategories()
    {
        m_categories.clear();
        if (!m_http || !m_url)
            return false;
        const std::optional<QList<CategoryDiscovery::Found>> found =
            CategoryDiscovery::run(m_param, *m_http, *m_url, m_referer);
        if (!found)
            return false;
        for (const CategoryDiscovery::Found &f : *found) {
            SiteCategory c;
            c.url = f.url;
            c.name = f.name;
            c.listIndex = f.listIndex;
            m_categories.append(std::move(c));
        }
        return true;
    }

    QList<SiteCategory> m_categories;
    // The category whose page is being read into its list.
    const SiteCategory *m_making = nullptr;
    const CategoryDiscovery::Referer m_referer;
    const EmptyPage m_emptyPage;
};

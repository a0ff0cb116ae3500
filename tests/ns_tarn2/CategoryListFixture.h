#pragma once

#include "plugins/ns_tarn2/ns_tarn2.h"
#include "support/PluginSourceFixture.h"

#include <QStringList>

// The category-list source over a fresh data folder (html.txt lands there), with a loopback server
// for list, category and article pages, a fixed clock and the rule file's messages recorded.
class CategoryListTest : public PluginSourceTest<ns_tarn2>
{
protected:
    // Categories are <a class="c" href="...">name</a> on the list pages, headlines
    // <a class="n" href="...">title</a> with an optional <i>date</i> on a category page.
    struct Rules {
        QStringList lists{QStringLiteral("top/lists.html")}; // relative to the server's root unless whole URLs
        QString categoryPattern = QStringLiteral("<a class=\"c\" href=\"([^\"]*)\">([^<]*)</a>");
        QString categoryUrl = QStringLiteral("$1");
        QString categoryName = QStringLiteral("$2");
        QString newsPattern = QStringLiteral("<a class=\"n\" href=\"([^\"]*)\">([^<]*)</a>(?:<i>([^<]*)</i>)?");
        QString newsUrl = QStringLiteral("$1");
        QString newsTitle = QStringLiteral("$2");
        QString newsDate = QStringLiteral("$3");
        QString sortType;
        QString more; // further lines, each section with its header
    };

    QString ruleText(const Rules &r) const
    {
        return QStringLiteral("[NewsSource]\r\nSourceName=Site\r\nSortType=") + r.sortType +
               QStringLiteral("\r\n[Category]\r\nListURL=") + listUrls(r.lists) + QStringLiteral("\r\nRegExp=") +
               r.categoryPattern + QStringLiteral("\r\nURL=") + r.categoryUrl + QStringLiteral("\r\nName=") +
               r.categoryName + QStringLiteral("\r\n[News]\r\nRegExp=") + r.newsPattern + QStringLiteral("\r\nURL=") +
               r.newsUrl + QStringLiteral("\r\nTitle=") + r.newsTitle + QStringLiteral("\r\nDate=") + r.newsDate +
               QStringLiteral("\r\n") + r.more;
    }
    bool init() { return init(Rules()); }
    bool init(const Rules &r) { return initFile(QStringLiteral("ns_site.param2"), ruleText(r)); }
    static QByteArray category(const QByteArray &href, const QByteArray &name)
    {
        return "<a class=\"c\" href=\"" + href + "\">" + name + "</a>\n";
    }
    static QByteArray headline(const QByteArray &href, const QByteArray &title, const QByteArray &date = QByteArray())
    {
        return "<a class=\"n\" href=\"" + href + "\">" + title + "</a>" +
               (date.isEmpty() ? QByteArray() : "<i>" + date + "</i>") + "\n";
    }
    void serve(const QByteArray &target, const QByteArray &body)
    {
        server.on(target, HttpScript().body("<html><body>" + body + "</body></html>"));
    }
    // One list page with one category "Top" at /top/c1.html holding these headlines, read.
    void categoryOf(const QByteArray &headlines) { categoryOf(headlines, Rules()); }
    void categoryOf(const QByteArray &headlines, const Rules &r)
    {
        serve("/top/lists.html", category("c1.html", "Top"));
        serve("/top/c1.html", headlines);
        ASSERT_TRUE(init(r));
        ASSERT_EQ(source.Get_CategoryNum(), 1);
        ASSERT_TRUE(source.Make_NewsList(1, true));
    }
};

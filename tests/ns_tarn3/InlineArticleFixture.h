#pragma once

#include "plugins/ns_tarn3/ns_tarn3.h"
#include "support/PluginSourceFixture.h"

#include <QStringList>

// The inline-article source over a fresh data folder, with a loopback server for list and category
// pages, a fixed clock and the rule file's messages recorded.
class InlineArticleTest : public PluginSourceTest<ns_tarn3>
{
protected:
    // Categories are <a class="c" href="...">name</a> on the list page; a category page holds its
    // articles between <main> and </main>, cut at <hr>, each <h2>title</h2><p>body</p>.
    struct Rules {
        QStringList lists{QStringLiteral("site/lists.html")}; // relative to the server's root unless whole URLs
        QString categoryPattern = QStringLiteral("<a class=\"c\" href=\"([^\"]*)\">([^<]*)</a>");
        QString parts = QStringLiteral("StartEnd=<main>,</main>\r\n");
        QString delimiter = QStringLiteral("<hr>");
        QString newsPattern = QStringLiteral("<h2>([^<]*)</h2>\\s*<p>([^<]*)</p>");
        QString title = QStringLiteral("$1");
        QString body = QStringLiteral("$2");
        QString sortType;
        QString more; // further lines, each section with its header
    };

    QString ruleText(const Rules &r) const
    {
        return QStringLiteral("[NewsSource]\r\nSourceName=Inline\r\nSortType=") + r.sortType +
               QStringLiteral("\r\n[Category]\r\nListURL=") + listUrls(r.lists) + QStringLiteral("\r\nRegExp=") +
               r.categoryPattern + QStringLiteral("\r\nURL=$1\r\nName=$2\r\n[NewsPart]\r\n") + r.parts +
               QStringLiteral("Delimiter=") + r.delimiter + QStringLiteral("\r\n[News]\r\nRegExp=") + r.newsPattern +
               QStringLiteral("\r\nTitle=") + r.title + QStringLiteral("\r\nBody=") + r.body + QStringLiteral("\r\n") +
               r.more;
    }
    bool init() { return init(Rules()); }
    bool init(const Rules &r) { return initFile(QStringLiteral("ns_inline.param3"), ruleText(r)); }
    static QByteArray category(const QByteArray &href, const QByteArray &name)
    {
        return "<a class=\"c\" href=\"" + href + "\">" + name + "</a>\n";
    }
    static QByteArray article(const QByteArray &title, const QByteArray &body)
    {
        return "<h2>" + title + "</h2>\n<p>" + body + "</p>\n";
    }
    static QByteArray page(const QList<QByteArray> &articles)
    {
        QByteArray text = "<html><body><nav>menu</nav><main>";
        for (qsizetype i = 0; i < articles.size(); ++i)
            text += (i > 0 ? "<hr>" : "") + articles.at(i);
        return text + "</main><footer>(c)</footer></body></html>";
    }
    // One list page with one category "Top" at /site/c1.html holding this page, read.
    void categoryOf(const QByteArray &body) { categoryOf(body, Rules()); }
    void categoryOf(const QByteArray &body, const Rules &r)
    {
        server.on("/site/lists.html", HttpScript().body(category("c1.html", "Top")));
        server.on("/site/c1.html", HttpScript().body(body));
        ASSERT_TRUE(init(r));
        ASSERT_EQ(source.Get_CategoryNum(), 1);
        ASSERT_TRUE(source.Make_NewsList(1, true));
    }
};

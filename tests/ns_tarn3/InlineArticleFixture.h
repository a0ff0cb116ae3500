#pragma once

#include "plugins/kit/PluginClock.h"
#include "plugins/kit/PluginMessages.h"
#include "plugins/ns_tarn3/ns_tarn3.h"
#include "support/LoopbackHttpServer.h"
#include "support/TempDataFolder.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QStringList>

// The inline-article source over a fresh data folder, with a loopback server for list and category
// pages, a fixed clock and the rule file's messages recorded.
class InlineArticleTest : public ::testing::Test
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

    InlineArticleTest()
    {
        PluginClock::set(QDateTime(QDate(2024, 5, 1), QTime(10, 0, 59)));
        PluginMessages::setHandler([this](const QString &, const QString &text) { messages << text; });
    }
    ~InlineArticleTest() override
    {
        PluginClock::reset();
        PluginMessages::setHandler({});
    }

    QString base() const { return server.url(QStringLiteral("/")); }
    QString ruleText(const Rules &r) const
    {
        QStringList lists;
        for (const QString &l : r.lists)
            lists << (l.contains(QLatin1String("://")) ? l : base() + l);
        return QStringLiteral("[NewsSource]\r\nSourceName=Inline\r\nSortType=") + r.sortType +
               QStringLiteral("\r\n[Category]\r\nListURL=") + lists.join(u',') + QStringLiteral("\r\nRegExp=") +
               r.categoryPattern + QStringLiteral("\r\nURL=$1\r\nName=$2\r\n[NewsPart]\r\n") + r.parts +
               QStringLiteral("Delimiter=") + r.delimiter + QStringLiteral("\r\n[News]\r\nRegExp=") + r.newsPattern +
               QStringLiteral("\r\nTitle=") + r.title + QStringLiteral("\r\nBody=") + r.body + QStringLiteral("\r\n") +
               r.more;
    }
    bool init() { return init(Rules()); }
    bool init(const Rules &r)
    {
        data.writeFile(QStringLiteral("param/ns_inline.param3"), ruleText(r).toUtf8());
        return source.InitInstance(QStringLiteral("UA"), QString(), 2000, 2000, 2000,
                                   data.filePath(QStringLiteral("param/ns_inline.param3")));
    }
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
    QStringList titles()
    {
        QStringList list;
        for (qint32 i = 1; i <= source.Get_NewsNum(1); ++i)
            list << source.Get_Title(1, i);
        return list;
    }
    int requestsFor(const QByteArray &target) const
    {
        int count = 0;
        for (const RecordedRequest &r : server.requests())
            count += r.target == target ? 1 : 0;
        return count;
    }
    RecordedRequest lastRequestFor(const QByteArray &target) const
    {
        RecordedRequest found;
        for (const RecordedRequest &r : server.requests()) {
            if (r.target == target)
                found = r;
        }
        return found;
    }

    TempDataFolder data;
    LoopbackHttpServer server;
    ns_tarn3 source;
    QStringList messages;
};

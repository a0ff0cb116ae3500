#include "platform/DownloadCancel.h"
#include "sources/CNewsSource.h"
#include "sources/HostHooks.h"
#include "support/LoopbackHttpServer.h"
#include "support/TempDataFolder.h"
#include "support/TestProgramFolder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

// Every news-source plug-in as built, loaded by the host: a headline list is made only from a
// download that ended whole. A download that fails or is stopped leaves the list as it was (none at
// first), is answered as a failure, is never made again behind the user's back as an empty list, and
// the next request downloads again.

namespace {

using Titles = QStringList;

// One plug-in: its library, the files and pages it needs beside its list, and the list's page.
struct PluginUnderTest {
    const char *name;
    const char *library;
    // Writes its rule or feed file below `data` for the site at `base`, and serves what it needs
    // besides the list page.
    std::function<void(TempDataFolder &data, LoopbackHttpServer &server, const QString &base)> setUp;
    QByteArray listTarget;
    // The list page with these headlines.
    std::function<QByteArray(const Titles &)> listPage;
};

void PrintTo(const PluginUnderTest &p, std::ostream *out)
{
    *out << p.name;
}

QByteArray joined(const Titles &titles, const std::function<QByteArray(const QByteArray &)> &one)
{
    QByteArray text;
    for (const QString &t : titles)
        text += one(t.toUtf8());
    return text;
}

const PluginUnderTest kSources[] = {
    {"feed", TOLVANE_NS_TARN4,
     [](TempDataFolder &data, LoopbackHttpServer &, const QString &base) {
         data.writeFile(QStringLiteral("param/ns_feed.param4"),
                        ("[NewsSource]\r\nSourceName=feed\r\nRSS=" + base + "feed.xml\r\n").toUtf8());
     },
     "/feed.xml",
     [](const Titles &titles) {
         return "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>N</title><link>http://n.example/</link>" +
                joined(titles,
                       [](const QByteArray &t) {
                           return "<item><title>" + t + "</title><description>d</description></item>";
                       }) +
                "</channel></rss>";
     }},
    {"site", TOLVANE_NS_TARN,
     [](TempDataFolder &data, LoopbackHttpServer &, const QString &base) {
         data.writeFile(QStringLiteral("param/ns_site.param"),
                        ("[NewsSource]\r\nSourceName=Site\r\nBaseURL=" + base + "\r\n[Category]\r\nCategory1=Top," +
                         base + "list.html\r\n[NewsURL_RegExp]\r\nCategory1=<a href=\"([^\"]*)\">([^<]*)</a>\r\n" +
                         "[NewsURL]\r\nCategory1=$1\r\n[NewsTitle]\r\nCategory1=$2\r\n")
                            .toUtf8());
     },
     "/list.html",
     [](const Titles &titles) {
         return joined(titles, [](const QByteArray &t) { return "<a href=\"s/" + t + "\">" + t + "</a>\n"; });
     }},
    {"category_list", TOLVANE_NS_TARN2,
     [](TempDataFolder &data, LoopbackHttpServer &server, const QString &base) {
         data.writeFile(QStringLiteral("param/ns_site.param2"),
                        ("[NewsSource]\r\nSourceName=Site\r\n[Category]\r\nListURL=" + base +
                         "top/lists.html\r\nRegExp=<a class=\"c\" href=\"([^\"]*)\">([^<]*)</a>\r\nURL=$1\r\n"
                         "Name=$2\r\n[News]\r\nRegExp=<a class=\"n\" href=\"([^\"]*)\">([^<]*)</a>\r\nURL=$1\r\n"
                         "Title=$2\r\n")
                            .toUtf8());
         server.on("/top/lists.html", HttpScript().body("<a class=\"c\" href=\"c1.html\">Top</a>\n"));
     },
     "/top/c1.html",
     [](const Titles &titles) {
         return joined(titles,
                       [](const QByteArray &t) { return "<a class=\"n\" href=\"s/" + t + "\">" + t + "</a>\n"; });
     }},
    {"inline_article", TOLVANE_NS_TARN3,
     [](TempDataFolder &data, LoopbackHttpServer &server, const QString &base) {
         data.writeFile(QStringLiteral("param/ns_inline.param3"),
                        ("[NewsSource]\r\nSourceName=Inline\r\n[Category]\r\nListURL=" + base +
                         "site/lists.html\r\nRegExp=<a class=\"c\" href=\"([^\"]*)\">([^<]*)</a>\r\nURL=$1\r\n"
                         "Name=$2\r\n[NewsPart]\r\nStartEnd=<main>,</main>\r\nDelimiter=<hr>\r\n[News]\r\n"
                         "RegExp=<h2>([^<]*)</h2>\\s*<p>([^<]*)</p>\r\nTitle=$1\r\nBody=$2\r\n")
                            .toUtf8());
         server.on("/site/lists.html", HttpScript().body("<a class=\"c\" href=\"c1.html\">Top</a>\n"));
     },
     "/site/c1.html",
     [](const Titles &titles) {
         return "<main>" + joined(titles, [](const QByteArray &t) { return "<h2>" + t + "</h2><p>b</p><hr>"; }) +
                "</main>";
     }},
    {"announcements", TOLVANE_NS_WICK,
     [](TempDataFolder &, LoopbackHttpServer &, const QString &base) {
         // The plug-in carries its own copy of the maker's site: a run under test points it here.
         qputenv("TOLVANE_UNDER_TEST", "1");
         qputenv("TOLVANE_MAKER_SITE_UNDER_TEST", base.toUtf8());
     },
     "/tolvane/update.txt",
     [](const Titles &titles) {
         return joined(titles, [](const QByteArray &t) { return "●" + t + "\r\n\r\nbody\r\n"; });
     }},
};

class ListDownload : public ::testing::TestWithParam<PluginUnderTest>
{
protected:
    ListDownload()
    {
        HostHooks::setFatalMessage([](const QString &text) { ADD_FAILURE() << text.toStdString(); });
        HostHooks::setPause([](int) {});
        const PluginUnderTest &s = GetParam();
        const QString file = QString::fromLatin1(s.library).section(QLatin1Char('/'), -1);
        EXPECT_TRUE(QFile::copy(QString::fromLatin1(s.library), program.filePath(file)));
        s.setUp(data, server, server.url(QStringLiteral("/")));
        host.setProgramFolder(program.path());
        // Time-outs far beyond the stops: a download must end by the stop, not by them.
        EXPECT_TRUE(host.InitInstance(QStringLiteral("UA"), QString(), 30000, 30000, 30000));
        EXPECT_EQ(host.Get_Num(), 1);
    }
    ~ListDownload() override
    {
        HostHooks::reset();
        qunsetenv("TOLVANE_UNDER_TEST");
        qunsetenv("TOLVANE_MAKER_SITE_UNDER_TEST");
    }

    void serveList(const Titles &titles)
    {
        server.on(GetParam().listTarget, HttpScript().body(GetParam().listPage(titles)));
    }
    void failList() { server.on(GetParam().listTarget, HttpScript(500)); }
    // The list page starts and then says nothing more, until the user's stop.
    void stallList() { server.on(GetParam().listTarget, HttpScript().contentLength(100000).piece("<html>").stall()); }
    int listRequests() const
    {
        int count = 0;
        for (const RecordedRequest &r : server.requests())
            count += r.target == GetParam().listTarget ? 1 : 0;
        return count;
    }
    // The list asked for, stopped as soon as its page is asked for.
    std::optional<bool> makeStopped(bool reload)
    {
        const int before = listRequests();
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (listRequests() > before) {
                poll.stop();
                DownloadCancel::request();
            }
        });
        poll.start(5);
        QElapsedTimer clock;
        clock.start();
        const std::optional<bool> made = host.Make_NewsList(1, 1, reload);
        EXPECT_LT(clock.elapsed(), 10000);
        EXPECT_FALSE(poll.isActive()) << "the list page was never asked for";
        return made;
    }
    // The headlines as the host lists them, and whether it said the list failed; nothing is downloaded.
    Titles listed(bool *failed = nullptr)
    {
        const int before = listRequests();
        Titles titles;
        for (QString t : host.Get_NewsList(1, 1, failed))
            titles << t.remove(ReadMarks::UnreadPrefix);
        EXPECT_EQ(listRequests(), before) << "the list was made again behind the user's back";
        return titles;
    }

    TempDataFolder data;
    LoopbackHttpServer server;
    TestProgramFolder program;
    CNewsSource host;
};

TEST_P(ListDownload, AFailedDownloadMakesNoListAndTheNextRequestDownloadsAgain)
{
    failList();
    EXPECT_EQ(host.Make_NewsList(1, 1), std::optional<bool>(false));
    bool failed = true;
    EXPECT_EQ(listed(&failed), Titles());
    EXPECT_FALSE(failed);
    EXPECT_EQ(host.Make_NewsList(1, 1), std::optional<bool>(false));
    EXPECT_EQ(listRequests(), 2);

    serveList({"one", "two"});
    EXPECT_EQ(host.Make_NewsList(1, 1), std::optional<bool>(true));
    EXPECT_EQ(listRequests(), 3);
    EXPECT_EQ(listed(), (Titles{"one", "two"}));

    // A failed reload leaves the list the last whole download made.
    failList();
    EXPECT_EQ(host.Make_NewsList(1, 1, true), std::optional<bool>(false));
    EXPECT_EQ(listed(), (Titles{"one", "two"}));
}

TEST_P(ListDownload, AStoppedDownloadMakesNoListAndTheNextRequestDownloadsAgain)
{
    stallList();
    EXPECT_EQ(makeStopped(false), std::optional<bool>(false));
    EXPECT_EQ(listed(), Titles());
    // Stopped a second time: a failure again, never an empty list.
    EXPECT_EQ(makeStopped(false), std::optional<bool>(false));
    EXPECT_EQ(listed(), Titles());
    EXPECT_EQ(listRequests(), 2);

    serveList({"one"});
    EXPECT_EQ(host.Make_NewsList(1, 1), std::optional<bool>(true));
    EXPECT_EQ(listed(), Titles{"one"});

    // A reload stopped part way leaves the list as it was.
    stallList();
    EXPECT_EQ(makeStopped(true), std::optional<bool>(false));
    EXPECT_EQ(listed(), Titles{"one"});
}

// A list never asked for (the sources loaded again under an open list) is made when it is listed;
// stopped, it is said as a failure, not heard as a list without news.
TEST_P(ListDownload, AListMadeWhenListedSaysItsStop)
{
    stallList();
    const int before = listRequests();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (listRequests() > before) {
            poll.stop();
            DownloadCancel::request();
        }
    });
    poll.start(5);
    bool failed = false;
    EXPECT_EQ(host.Get_NewsList(1, 1, &failed), QStringList());
    EXPECT_TRUE(failed);
}

INSTANTIATE_TEST_SUITE_P(EverySource, ListDownload, ::testing::ValuesIn(kSources),
                         [](const ::testing::TestParamInfo<PluginUnderTest> &info) {
                             return std::string(info.param.name);
                         });

} // namespace

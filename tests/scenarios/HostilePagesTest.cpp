#include "support/LoopbackHttpServer.h"
#include "support/ProgramRun.h"
#include "support/ScenarioScript.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

namespace {

constexpr int kTimeoutMs = 20000;

// Rule files whose pages take the program's time: a headline-list site whose list pattern
// backtracks at every place of every run of its page, and a category-list site naming 100,000
// categories. Whatever the page costs, Esc and Ctrl+Shift+Q are heard while it is read.
class HostilePages : public ::testing::Test
{
protected:
    HostilePages() : run(ProgramRun::Screen::Offscreen) {}

    void SetUp() override
    {
        QByteArray runs;
        for (int i = 0; i < 5000; ++i)
            runs += QByteArray(20, 'a') + 'c';
        server.on("/list.html", HttpScript().body("<html><body><a href=\"s/1.html\">手前の見出し</a>\n" + runs +
                                                  "<a href=\"s/2.html\">奥の見出し</a></body></html>"));
        QByteArray categories;
        for (int i = 1; i <= 100000; ++i)
            categories +=
                "<a class=\"c\" href=\"c" + QByteArray::number(i) + ".html\">分類" + QByteArray::number(i) + "</a>\n";
        server.on("/categories.html", HttpScript().body(categories));
        server.on("/longlink.html", HttpScript().body("<html><body><a href=\"s/1.html\">手前の見出し</a>\n"
                                                      "<a href=\"s/2.html\">" +
                                                      QByteArray(6 * 1000 * 1000, 'x') +
                                                      "</a>\n<a href=\"s/3.html\">奥の見出し</a></body></html>"));
    }

    void install(const QString &name, const QByteArray &ruleFile)
    {
        ASSERT_TRUE(run.writeHomeFile(QStringLiteral("param/") + name, ruleFile));
    }
    void installBacktracking()
    {
        install(QStringLiteral("ns_wild.param"),
                "[NewsSource]\r\nSourceName=荒れ野新聞\r\nBaseURL=" + server.url().toUtf8() +
                    "\r\n[Category]\r\nCategory1=総合,list.html\r\n[NewsURL_RegExp]\r\n"
                    "Category1=<a href=\"([^\"]*)\">([^<]*)</a>|(a+)+b\r\n[NewsURL]\r\nCategory1=$1\r\n"
                    "[NewsTitle]\r\nCategory1=$2\r\n");
    }
    // Every download leaves its text in html.txt: the page is in and being matched.
    bool pageIsIn()
    {
        const QString file = QDir(run.homePath()).filePath(QStringLiteral("html.txt"));
        return QTest::qWaitFor([&] { return QFile::exists(file); }, kTimeoutMs);
    }
    void endsAtOnce()
    {
        ASSERT_TRUE(run.waitForExit(kTimeoutMs)) << run.report().toStdString();
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run.exitCode(), 0) << run.report().toStdString();
    }

    LoopbackHttpServer server;
    ProgramRun run;
};

TEST_F(HostilePages, EscStopsABacktrackingListPatternAndTheListFails)
{
    ASSERT_NO_FATAL_FAILURE(installBacktracking());
    ASSERT_TRUE(run.start()) << run.report().toStdString();
    ScenarioScript script(run);
    ASSERT_TRUE(script.play(QStringLiteral("hostile_list_enter"))) << script.failure().toStdString();
    ASSERT_TRUE(pageIsIn()) << run.report().toStdString();
    ASSERT_TRUE(script.play(QStringLiteral("hostile_list_esc"))) << script.failure().toStdString();
    ASSERT_NO_FATAL_FAILURE(endsAtOnce());
}

TEST_F(HostilePages, CtrlShiftQEndsTheProgramWhileAPatternBacktracks)
{
    ASSERT_NO_FATAL_FAILURE(installBacktracking());
    ASSERT_TRUE(run.start()) << run.report().toStdString();
    ScenarioScript script(run);
    ASSERT_TRUE(script.play(QStringLiteral("hostile_list_enter"))) << script.failure().toStdString();
    ASSERT_TRUE(pageIsIn()) << run.report().toStdString();
    ASSERT_TRUE(run.pressKey(QStringLiteral("ctrl+shift+q")));
    ASSERT_NO_FATAL_FAILURE(endsAtOnce());
    // The key stops the matching, so the headline past the hard part is never reached.
    EXPECT_FALSE(run.spokenTexts().join(u'\n').contains(QStringLiteral("奥の見出し"))) << run.report().toStdString();
}

// An ordinary list pattern whose lazy repeat runs over a link text of 6,000,000 characters takes
// millions of the engine's steps in one try, every one of them cheap: the search is never given up.
TEST_F(HostilePages, ALinkTextOfMillionsOfCharactersIsListedWhole)
{
    install(QStringLiteral("ns_long.param"),
            "[NewsSource]\r\nSourceName=長い見出し新聞\r\nBaseURL=" + server.url().toUtf8() +
                "\r\n[Category]\r\nCategory1=総合,longlink.html\r\n[NewsURL_RegExp]\r\n"
                "Category1=<a href=\"([^\"]+)\">([\\s\\S]*?)</a>\r\n[NewsURL]\r\nCategory1=$1\r\n"
                "[NewsTitle]\r\nCategory1=$2\r\n");
    ASSERT_TRUE(run.start()) << run.report().toStdString();
    ScenarioScript script(run);
    ASSERT_TRUE(script.play(QStringLiteral("hostile_long_link"))) << script.failure().toStdString();
    ASSERT_NO_FATAL_FAILURE(endsAtOnce());
}

TEST_F(HostilePages, HundredThousandCategoriesAreListedAndCtrlShiftQEndsTheProgram)
{
    install(QStringLiteral("ns_many.param2"),
            "[NewsSource]\r\nSourceName=分類の多い新聞\r\n[Category]\r\nListURL=" +
                server.url(QStringLiteral("/categories.html")).toUtf8() +
                "\r\nRegExp=<a class=\"c\" href=\"([^\"]*)\">([^<]*)</a>\r\nURL=$1\r\nName=$2\r\n"
                "[News]\r\nRegExp=<a href=\"([^\"]*)\">([^<]*)</a>\r\nURL=$1\r\nTitle=$2\r\n");
    ASSERT_TRUE(run.start()) << run.report().toStdString();
    ScenarioScript script(run);
    ASSERT_TRUE(script.play(QStringLiteral("hostile_categories"))) << script.failure().toStdString();
    ASSERT_NO_FATAL_FAILURE(endsAtOnce());
}

} // namespace

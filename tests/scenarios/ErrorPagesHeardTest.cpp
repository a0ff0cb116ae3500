/*
 * Serves a feed from a loopback server with two items: one whose article page answers 404, and one
 * whose page answers 200 but links to a page that answers 404. The test writes a feed file naming
 * that feed and starts the program. It plays the error_pages script, then checks three things: the
 * program ends with status 0, nothing is said past the script's last expected text, and no spoken
 * text holds the error page's words.
 */
#include "support/LoopbackHttpServer.h"
#include "support/NewsSite.h"
#include "support/ProgramRun.h"
#include "support/ScenarioScript.h"

#include <gtest/gtest.h>

namespace {

using Screen = ProgramRun::Screen;

constexpr int kTimeoutMs = 20000;

// A feed whose first article's page is gone and whose second article links to a page that is gone,
// both answering "404" with a page of their own: the running program says each failure and keeps
// the user where they were, and reads nothing of the error pages.
class ErrorPagesHeard : public ::testing::TestWithParam<Screen>
{
protected:
    ErrorPagesHeard() : run(GetParam()), script(run)
    {
        // Both 404 routes send this one body, and the test's last check looks for its words in
        // every spoken text.
        const QByteArray missing = "<html><head><title>Error response</title></head><body><p>Error response "
                                   "404 Not Found</p></body></html>";
        server.on("/news/gone.html", HttpScript(404).header("Content-Type", "text/html").body(missing));
        server.on("/news/missing.html", HttpScript(404).header("Content-Type", "text/html").body(missing));
        // This page itself answers 200, and its relative link resolves on the same server to
        // /news/missing.html, the second failure.
        server.on("/news/linked.html",
                  HttpScript()
                      .header("Content-Type", "text/html; charset=UTF-8")
                      .body(QStringLiteral("<html><head><title>案内</title></head><body><div class=\"story\">"
                                           "<p>催しの案内です。</p><p><a href=\"/news/missing.html\">詳しい案内</a>"
                                           "</p></div></body></html>")
                                .toUtf8()));
        // The feed's channel and item links come from server.url, so they point at this server's
        // own port.
        server.on("/rss/broken.xml",
                  HttpScript()
                      .header("Content-Type", "application/rss+xml; charset=UTF-8")
                      .body(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><rss version=\"2.0\"><channel>"
                                           "<title>欠け新聞</title><link>%1</link>"
                                           "<item><title>消えた記事</title><link>%2</link></item>"
                                           "<item><title>催しの記事</title><link>%3</link></item></channel></rss>")
                                .arg(server.url(), server.url(QStringLiteral("/news/gone.html")),
                                     server.url(QStringLiteral("/news/linked.html")))
                                .toUtf8()));
    }

    LoopbackHttpServer server;
    // Members start in the order they are declared, so run exists before script(run) takes it in
    // the constructor.
    ProgramRun run;
    ScenarioScript script;
};

TEST_P(ErrorPagesHeard, AMissingArticleAndAMissingLinkAreSaidAsFailures)
{
    ASSERT_TRUE(run.writeHomeFile(
        QStringLiteral("param/ns_broken.param4"),
        NewsSite::storyFeedFile(QStringLiteral("欠け新聞"), server.url(QStringLiteral("/rss/broken.xml")))));
    ASSERT_TRUE(run.start()) << run.report().toStdString();
    ASSERT_TRUE(script.play(QStringLiteral("error_pages"))) << script.failure().toStdString();
    ASSERT_TRUE(run.waitForExit(kTimeoutMs)) << run.report().toStdString();
    EXPECT_EQ(run.exitCode(), 0) << run.report().toStdString();
    // The spoken count must equal the script's position, so no extra failure text came after the
    // last expected one.
    EXPECT_EQ(run.spokenTexts().size(), script.position()) << run.report().toStdString();
    for (const QString &text : run.spokenTexts())
        EXPECT_FALSE(text.contains(QStringLiteral("Error response"))) << text.toStdString();
}

// Each test runs twice, offscreen and under Xvfb, and ProgramRun::screenName gives each run its
// name.
INSTANTIATE_TEST_SUITE_P(Keys, ErrorPagesHeard, ::testing::Values(Screen::Offscreen, Screen::Xvfb),
                         ProgramRun::screenName);

} // namespace

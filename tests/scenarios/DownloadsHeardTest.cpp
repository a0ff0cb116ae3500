#include "support/LoopbackHttpServer.h"
#include "support/NewsSite.h"
#include "support/ProgramRun.h"
#include "support/ScenarioScript.h"

#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using Screen = ProgramRun::Screen;

constexpr int kTimeoutMs = 20000;

const QStringList kTitles{QStringLiteral("圧縮の記事"), QStringLiteral("分割の記事"), QStringLiteral("画像の記事"),
                          QStringLiteral("残りの記事")};
const QStringList kPaths{QStringLiteral("/news/gzip.html"), QStringLiteral("/news/chunked.html"),
                         QStringLiteral("/news/picture.html"), QStringLiteral("/news/rest.html")};

// A site whose server keeps its connections open and sends its pages as servers do for an HTTP/1.1
// client: one compressed in gzip, one in chunks, and one that is a picture though it says it is a page.
// The running program reads the first two, says the picture failed, asks for them all over one
// connection, and when the feed later comes cut short or is stopped with Esc, says so and keeps its
// list and read marks.
class DownloadsHeard : public ::testing::TestWithParam<Screen>
{
protected:
    DownloadsHeard() : run(GetParam()), script(run)
    {
        server.setKeepAlive(true);
        server.on(kPaths[0].toUtf8(), HttpScript()
                                          .header("Content-Type", "text/html; charset=UTF-8")
                                          .header("Content-Encoding", "gzip")
                                          .body(HttpScript::gzip(page(QStringLiteral("圧縮して送ったページです。")))));
        const QByteArray chunked = page(QStringLiteral("分けて送ったページです。"));
        server.on(kPaths[1].toUtf8(), HttpScript()
                                          .header("Content-Type", "text/html; charset=UTF-8")
                                          .chunked()
                                          .piece(chunked.left(100))
                                          .piece(chunked.mid(100)));
        server.on(kPaths[2].toUtf8(), HttpScript()
                                          .header("Content-Type", "text/html")
                                          .body(QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x10", 24)));
        server.on(kPaths[3].toUtf8(), HttpScript()
                                          .header("Content-Type", "text/html; charset=UTF-8")
                                          .body(page(QStringLiteral("まだ読んでいないページです。"))));
        server.on("/rss/news.xml", HttpScript().header("Content-Type", "application/rss+xml").body(feed()));
    }

    static QByteArray page(const QString &story)
    {
        return QStringLiteral("<html><head><title>ページ</title></head><body><div class=\"story\"><p>%1</p>"
                              "</div></body></html>")
            .arg(story)
            .toUtf8();
    }
    QByteArray feed() const
    {
        QString items;
        for (qsizetype i = 0; i < kTitles.size(); ++i)
            items +=
                QStringLiteral("<item><title>%1</title><link>%2</link></item>").arg(kTitles[i], server.url(kPaths[i]));
        return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><rss version=\"2.0\"><channel>"
                              "<title>圧縮新聞</title><link>%1</link>%2</channel></rss>")
            .arg(server.url(), items)
            .toUtf8();
    }
    // The read-mark files the program keeps, all together.
    QByteArray readMarks() const
    {
        QByteArray all;
        QDirIterator files(run.homePath() + QStringLiteral("/data"), {QStringLiteral("*.list")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.open(QIODevice::ReadOnly))
                all += file.readAll();
        }
        return all;
    }

    LoopbackHttpServer server;
    ProgramRun run;
    ScenarioScript script;
};

TEST_P(DownloadsHeard, PagesAsServersSendThemAreReadAndAFailedReloadKeepsTheList)
{
    ASSERT_TRUE(run.writeHomeFile(
        QStringLiteral("param/ns_packed.param4"),
        NewsSite::storyFeedFile(QStringLiteral("圧縮新聞"), server.url(QStringLiteral("/rss/news.xml")))));
    ASSERT_TRUE(run.start()) << run.report().toStdString();
    ASSERT_TRUE(script.play(QStringLiteral("downloads_read"))) << script.failure().toStdString();

    // The feed and every page came over the one connection.
    EXPECT_EQ(server.connectionCount(), 1);
    const auto everyReadMarkKept = [this] {
        const QByteArray marks = readMarks();
        for (qsizetype i = 0; i < 3; ++i)
            EXPECT_TRUE(marks.contains(kTitles[i].toUtf8() + ',')) << kTitles[i].toStdString();
        EXPECT_FALSE(marks.contains(kTitles[3].toUtf8()));
    };
    everyReadMarkKept();

    // The feed now breaks off before its last chunk, and the server closes the connection.
    server.setKeepAlive(false);
    server.on("/rss/news.xml", HttpScript()
                                   .header("Content-Type", "application/rss+xml")
                                   .chunked()
                                   .piece(feed().left(feed().indexOf("</item>") + 7))
                                   .withoutLastChunk());
    ASSERT_TRUE(script.play(QStringLiteral("downloads_cut_feed"))) << script.failure().toStdString();
    everyReadMarkKept();

    server.on("/rss/news.xml", HttpScript().delayHead(60000));
    ASSERT_TRUE(script.play(QStringLiteral("downloads_stopped_reload"))) << script.failure().toStdString();
    ASSERT_TRUE(run.waitForExit(kTimeoutMs)) << run.report().toStdString();
    EXPECT_EQ(run.exitCode(), 0) << run.report().toStdString();
    everyReadMarkKept();
    for (const QString &text : run.spokenTexts())
        EXPECT_FALSE(text.contains(QStringLiteral("PNG"))) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Keys, DownloadsHeard, ::testing::Values(Screen::Offscreen, Screen::Xvfb),
                         ProgramRun::screenName);

} // namespace

#include "HttpClientFixture.h"

#include "platform/AnsiCodec.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace {

using ClientText = HttpClientTest;

const QByteArray kUtf8Headline = "\xE3\x80\x90\xE9\x80\x9F\xE5\xA0\xB1\xE3\x80\x91\xE5\x8F\xB0\xE9\xA2\xA8";
const QString kHeadline = QStringLiteral("【速報】台風");

TEST_F(ClientText, DecodesEachPageAndWritesItToHtmlText)
{
    const QString latin = QStringLiteral("Le café crème coûte cher à Zürich.");
    const QByteArray latinBytes = "Le caf\xE9 cr\xE8me co\xFBte cher \xE0 Z\xFCrich.";
    const QString chinese = QStringLiteral("今天的新闻很重要。");
    const QByteArray gb2312 = "\xBD\xF1\xCC\xEC\xB5\xC4\xD0\xC2\xCE\xC5\xBA\xDC\xD6\xD8\xD2\xAA\xA1\xA3";
    const QString korean = QStringLiteral("오늘의 뉴스입니다.");
    const QByteArray eucKr = "\xBF\xC0\xB4\xC3\xC0\xC7 \xB4\xBA\xBD\xBA\xC0\xD4\xB4\xCF\xB4\xD9.";
    const QByteArray eucKrMeta = "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=EUC-KR\">";
    const QByteArray cyrillic = "<?xml version=\"1.0\" encoding=\"windows-1251\"?><t>\xCD\xEE\xE2\xEE\xF1\xF2\xE8</t>";
    const QByteArray shiftJis = "\x81y\x91\xAC\x95\xF1\x81z\x91\xE4\x95\x97";
    struct Case {
        const char *what;
        QByteArray body;
        QString text;
        QByteArray type = QByteArray(); // the Content-Type head, none when empty
    } cases[] = {
        {"UTF-8", kUtf8Headline, kHeadline},
        // The charset the page declares decides, as browsers take it: the head, a meta tag, the XML
        // declaration.
        {"ISO-8859-1 declared in the head", latinBytes, latin, "text/html; charset=ISO-8859-1"},
        {"GB2312 declared by a meta tag", "<meta charset=\"gb2312\">" + gb2312,
         QStringLiteral("<meta charset=\"gb2312\">") + chinese, "text/html"},
        {"EUC-KR declared by a meta tag's content", eucKrMeta + eucKr, QString::fromLatin1(eucKrMeta) + korean},
        {"windows-1251 declared by the XML declaration", cyrillic,
         QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1251\"?><t>Новости</t>"), "application/rss+xml"},
        // A declaration the bytes belie is read as a page that declares none.
        {"Shift_JIS under a head of ISO-8859-1", shiftJis, kHeadline, "text/html; charset=ISO-8859-1"},
        {"UTF-8 under a head of Shift_JIS", kUtf8Headline, kHeadline, "text/html; charset=Shift_JIS"},
        {"a meta tag in a comment declares nothing", "<!-- <meta charset=\"gb2312\"> -->" + shiftJis,
         QStringLiteral("<!-- <meta charset=\"gb2312\"> -->") + kHeadline},
        // A label no one knows declares nothing: the next place that names a charset decides.
        {"EUC-KR by a meta tag under a head naming no charset", eucKrMeta + eucKr,
         QString::fromLatin1(eucKrMeta) + korean, "text/html; charset=none"},
        {"EUC-KR by a meta tag under a head of UTF-7", eucKrMeta + eucKr, QString::fromLatin1(eucKrMeta) + korean,
         "text/html; charset=utf-7"},
        // UTF-16 without a byte-order mark, declared where it can be: in the head.
        {"UTF-16 declared in the head", QByteArray("N\0e\0w\0s\0:\0 \0tf\x8C\x30", 16), QStringLiteral("News: 晴れ"),
         "text/html; charset=UTF-16"},
        {"Shift_JIS under a head of UTF-16", shiftJis, kHeadline, "text/html; charset=utf-16"},
        {"UTF-16BE declared in the head", QByteArray("\0N\0e\0w\0s\0:\0 ft\x30\x8C", 16), QStringLiteral("News: 晴れ"),
         "text/html; charset=utf-16be"},
        {"Shift_JIS", "\x81y\x91\xAC\x95\xF1\x81z\x91\xE4\x95\x97", kHeadline},
        {"EUC-JP", "\xA1\xDA\xC2\xAE\xCA\xF3\xA1\xDB\xC2\xE6\xC9\xF7", kHeadline},
        {"ISO-2022-JP", "\x1B$B!ZB.Js![BfIw\x1B(B", kHeadline},
        {"UTF-8 with one character", "Weather: \xE6\x99\xB4", QStringLiteral("Weather: 晴")},
        {"UTF-16 with zero bytes", QByteArray("\xFF\xFEN\0e\0w\0s\0:\0 \0tf\x8C\x30", 18),
         QStringLiteral("News: 晴れ")},
        // Past the first bytes, where a zero byte no longer makes the body binary.
        {"Shift_JIS ends at a zero byte", QByteArray("\x82\xCD\x82\xA2").repeated(1024) + QByteArray("\0tail", 5),
         QStringLiteral("はい").repeated(1024)},
        {"ASCII", "plain", QStringLiteral("plain")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        server.on("/page", c.type.isEmpty() ? HttpScript().body(c.body)
                                            : HttpScript().header("Content-Type", c.type).body(c.body));
        QString location, option;
        EXPECT_EQ(http.Get2(server.url(QStringLiteral("/page#a")), QString(), location, option), c.text);
        EXPECT_EQ(option, QStringLiteral("s"));
        EXPECT_EQ(location, server.url(QStringLiteral("/page#a")));
        EXPECT_EQ(htmlText(), c.text.toUtf8() + "\r\n");
    }
}

TEST_F(ClientText, ABodyThatIsNoTextIsAFailedDownload)
{
    const QByteArray png("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x10", 24);
    const QByteArray html = "<html><title>t</title><p>" + kUtf8Headline + "</p></html>";
    struct Case {
        const char *what;
        QByteArray type;
        QByteArray body;
    } cases[] = {
        {"a picture sent as a page", "text/html", png},
        {"zero bytes among the first", "text/html; charset=Shift_JIS", "<html>" + QByteArray(100, '\0') + "</html>"},
        {"a page sent as a picture", "image/png", html},
        {"sound", "audio/mpeg", html},
        {"video", "video/mp4", html},
        {"an archive", "application/zip", html},
        {"a Japanese archive", "Application/X-LZH-Compressed", html},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        server.on("/page", HttpScript().header("Content-Type", c.type).body(c.body));
        QString location = QStringLiteral("unchanged"), option;
        EXPECT_EQ(http.Get2(server.url(QStringLiteral("/page")), QString(), location, option), QString());
        EXPECT_EQ(htmlText(), QByteArray("\r\n"));
        // Nor is it kept to be read again.
        QString again = QStringLiteral("t");
        EXPECT_EQ(http.Get2(server.url(QStringLiteral("/page")), QString(), location, again), QString());
    }
    // The same from a file.
    folder.writeFile(QStringLiteral("picture.html"), png);
    QString location, option;
    EXPECT_EQ(http.Get2(QStringLiteral("file://") + folder.filePath(QStringLiteral("picture.html")), QString(),
                        location, option),
              QString());
    // A page is a page whatever it says it is, short of those.
    server.on("/page", HttpScript().header("Content-Type", "application/octet-stream").body(html));
    option.clear();
    EXPECT_EQ(http.Get2(server.url(QStringLiteral("/page")), QString(), location, option),
              QStringLiteral("<html><title>t</title><p>【速報】台風</p></html>"));
}

TEST_F(ClientText, ReadsTheLastDownloadAgainAsCp932WithoutAsking)
{
    server.on("/page", HttpScript().body(kUtf8Headline));
    QString location, option;
    http.Get2(server.url(QStringLiteral("/page")), QString(), location, option);

    QString again = QStringLiteral("t");
    location = QStringLiteral("kept");
    EXPECT_EQ(http.Get2(server.url(QStringLiteral("/other")), QString(), location, again),
              AnsiCodec::fromAnsi(kUtf8Headline));
    EXPECT_EQ(again, QStringLiteral("t"));
    EXPECT_EQ(location, QStringLiteral("kept"));
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_EQ(htmlText(), kHeadline.toUtf8() + "\r\n");
}

TEST_F(ClientText, ReturnsTheTextEvenWhenHtmlTextCannotBeWritten)
{
    server.on("/page", HttpScript().body("fresh"));
    folder.writeFile(QStringLiteral("html.txt"), "stale");
    QString location, option;
    TextFile::failWritesForTesting(true);
    const QString text = http.Get2(server.url(QStringLiteral("/page")), QString(), location, option);
    ASSERT_TRUE(QTest::qWaitFor(HtmlTextCopy::settled, 20000));
    TextFile::failWritesForTesting(false);
    EXPECT_EQ(text, QStringLiteral("fresh"));
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("html.txt"))));

    // A failed download still replaces the copy, with an empty text.
    option.clear();
    EXPECT_EQ(http.Get2(QStringLiteral("ftp://127.0.0.1/"), QString(), location, option), QString());
    EXPECT_EQ(htmlText(), QByteArray("\r\n"));
}

TEST_F(ClientText, ReadsOnlyRegularFilesNamedByFileUrls)
{
    folder.writeFile(QStringLiteral("news/a b 日本.html"), "local page");
    folder.writeFile(QStringLiteral("news/plain.html"), "plain page");
    ASSERT_EQ(mkfifo(QFile::encodeName(folder.filePath(QStringLiteral("news/pipe"))).constData(), 0600), 0);
    const QString base = QStringLiteral("file://") + folder.path();
    struct Case {
        QString url;
        QByteArray bytes;
    } cases[] = {
        {base + QStringLiteral("/news/plain.html#part"), "plain page"},
        {base + QStringLiteral("/news/a%20b%20%E6%97%A5%E6%9C%AC.html"), "local page"},
        {QStringLiteral("file://localhost") + folder.path() + QStringLiteral("/news/plain.html"), "plain page"},
        {QStringLiteral("FILE:///") + folder.path() + QStringLiteral("/news/plain.html"), "plain page"},
        {base + QStringLiteral("/news/missing.html"), QByteArray()},
        {base + QStringLiteral("/news"), QByteArray()},
        {base + QStringLiteral("/news/pipe"), QByteArray()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        QString location;
        EXPECT_EQ(http.Get_Binary2(c.url, QString(), location), c.bytes);
        EXPECT_EQ(location, c.url);
    }
    EXPECT_TRUE(progress.isEmpty());
    // The plain GET asks only the web.
    EXPECT_TRUE(http.Get_Binary(base + QStringLiteral("/news/plain.html")).isEmpty());
}

TEST_F(ClientText, AnnouncementsBuildDiffersInItsThreeWays)
{
    CHttp wick(CHttp::BuildOptions::announcements());
    wick.InitInstance(QString::fromLatin1(kUserAgent), QString(), kTimeoutMs, kTimeoutMs, kTimeoutMs);
    folder.writeFile(QStringLiteral("page.html"), "local");

    // No location for a file: URL.
    QString location = QStringLiteral("kept");
    EXPECT_EQ(
        wick.Get_Binary2(QStringLiteral("file://") + folder.filePath(QStringLiteral("page.html")), QString(), location),
        QByteArray("local"));
    EXPECT_EQ(location, QStringLiteral("kept"));

    // The UTF-8 test sees only 4,096 bytes: past them this page is not UTF-8 to it, and the Japanese
    // decoder, which ends text at a zero byte, reads it instead.
    const QByteArray page = QByteArray(5000, 'a') + kUtf8Headline + QByteArray("\0tail", 5);
    server.on("/page", HttpScript().body(page));
    QString option;
    EXPECT_EQ(wick.Get2(server.url(QStringLiteral("/page")), QString(), location, option),
              QString(5000, QLatin1Char('a')) + kHeadline);
    option.clear();
    EXPECT_EQ(http.Get2(server.url(QStringLiteral("/page")), QString(), location, option),
              QString(5000, QLatin1Char('a')) + kHeadline + QChar(0) + QStringLiteral("tail"));

    // No html.txt of its own: the copy is still the one the full build wrote.
    option.clear();
    wick.Get2(server.url(QStringLiteral("/page")), QString(), location, option);
    EXPECT_TRUE(htmlText().endsWith("tail\r\n"));
}

} // namespace

namespace {

// The copy is written beside the work that follows the download, and a small page's copy is done
// long before a page of tens of megabytes is: html.txt still ends up as the last download's, from
// whichever client.
TEST_F(ClientText, HtmlTextIsTheLastDownloadsWhateverTheCopiesCost)
{
    server.on("/big", HttpScript().body(QByteArray(40 * 1000 * 1000, 'x')));
    server.on("/small", HttpScript().body("small"));
    CHttp other;
    other.InitInstance(QString::fromLatin1(kUserAgent), QString(), 20000, 20000, 20000);
    QString location, option;
    ASSERT_EQ(other.Get2(server.url(QStringLiteral("/big")), QString(), location, option).size(), 40 * 1000 * 1000);
    option.clear();
    EXPECT_EQ(http.Get2(server.url(QStringLiteral("/small")), QString(), location, option), QStringLiteral("small"));
    // Only the start: a copy of the big page is not printed whole.
    const QByteArray copy = htmlText();
    EXPECT_EQ(copy.left(10), QByteArray("small\r\n"));
    EXPECT_EQ(copy.size(), 7);
}

} // namespace

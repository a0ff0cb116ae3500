/*
 * Serves oversized or pathological pages from a shared loopback server and drives a ProgramRun to
 * them by key presses. install and installBytes register each page's response and, for pages
 * reached through the program's menus, write a source file or option.ini into the run's home
 * folder. open, openWithU, toCategory and press start the program and navigate to the page.
 * answerFrom scans the run's log of spoken texts and skips earlier texts, progress reports and
 * notices of work going on, so each key press is matched to its own answer.
 */
#include "support/HostileArticles.h"

#include "core/CSettings.h"
#include "core/SettingsIndex.h"

#include <QList>

#include <algorithm>

namespace {

// Integer division keeps the result a whole number of pieces, never longer than `bytes`. For
// example, a 6-byte piece with bytes = 20 gives 3 copies, 18 bytes. A negative count gives an
// empty array.
QByteArray repeatedTo(const QByteArray &piece, qsizetype bytes)
{
    return piece.repeated(bytes / piece.size());
}

// `head`, `piece` repeated and `tail`, spaces making up the rest: `bytes` long (or the three alone).
QByteArray wrapped(const QByteArray &head, const QByteArray &piece, const QByteArray &tail, qsizetype bytes)
{
    QByteArray page;
    // Reserving up front avoids repeated reallocation while building pages of tens of megabytes.
    page.reserve(bytes);
    page += head;
    page += repeatedTo(piece, bytes - head.size() - tail.size());
    // This fills the gap that the division in repeatedTo leaves. Example: head 10, tail 5, piece
    // 4, bytes 30 gives 15/4 = 3 pieces (12 bytes), a page of 22, then 3 spaces before the tail,
    // 30 in all. When head plus tail already exceed `bytes`, the max gives no padding.
    page += QByteArray(std::max<qsizetype>(bytes - page.size() - tail.size(), 0), ' ');
    page += tail;
    return page;
}

// A feed's channel up to its items, and what ends it after them.
QByteArray feedHead(const QByteArray &root)
{
    // Leaves the channel open; callers append their items and then kFeedTail.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss "
           "version=\"2.0\"><channel><title>荒れ野フィード</title><link>" +
           root + "</link>";
}
const QByteArray kFeedTail = "</channel></rss>\n";

// option.ini as a run writes it (ProgramRun::start), the defaults after it, with `value` at `index`.
QByteArray optionIni(int index, const QString &value)
{
    // Fields 1 to CSettings::Count, each preceded by ';'. The first four take these stored values,
    // later ones take CSettings::defaultValue(i), and field `index` takes `value`. Example: index
    // 2 with "7" gives ";10;7;5;1;…".
    const QStringList stored = {QStringLiteral("10"), QStringLiteral("5"), QStringLiteral("5"), QStringLiteral("1")};
    QString line;
    for (int i = 1; i <= CSettings::Count; ++i)
        line += QLatin1Char(';') + (i == index ? value : stored.value(i - 1, CSettings::defaultValue(i)));
    return line.toUtf8();
}

} // namespace

void HostileArticles::install(ProgramRun &run, Page page, int size, const QByteArray &piece)
{
    // Shifting by 20 turns megabytes into bytes, so 3 becomes 3145728. For Items and Frames,
    // installBytes ignores this number and `size` counts items or frames instead.
    installBytes(run, page, qsizetype(size) << 20, piece);
    const QByteArray root = m_server.url().toUtf8();
    // installBytes only wrote the source file that points at items.xml, so the feed itself is
    // served here. Calling installBytes alone with Items therefore serves no feed.
    if (page == Page::Items) {
        QByteArray items;
        items.reserve(qsizetype(size) * 52);
        for (int i = 1; i <= size; ++i) {
            const QByteArray n = QByteArray::number(i);
            // Root-relative links, numbered from 1 to `size`.
            items += "<item><title>見出し" + n + "</title><link>/" + n + "</link></item>\n";
        }
        m_server.on("/items.xml", HttpScript()
                                      .header("Content-Type", "application/rss+xml; charset=UTF-8")
                                      .body(feedHead(root) + items + kFeedTail));
    } else if (page == Page::Frames) {
        // Each iframe points at the relative frame.html, which installBytes registered just above.
        m_server.on("/u.html", HttpScript()
                                   .header("Content-Type", "text/html")
                                   .body("<html><head><title>枠の多い頁</title></head><body><p>枠の前の文。</p>" +
                                         QByteArray("<iframe src=\"frame.html\"></iframe>").repeated(size) +
                                         "<p>枠の後の文。</p></body></html>"));
    }
}

// Each case registers its page and, where the page is reached through a source, writes that
// source, then returns.
void HostileArticles::installBytes(ProgramRun &run, Page page, qsizetype bytes, const QByteArray &piece)
{
    const QByteArray root = m_server.url().toUtf8();
    switch (page) {
    case Page::Pre:
        m_server.on("/u.html",
                    HttpScript()
                        .header("Content-Type", "text/html")
                        .body(wrapped("<html><head><title>整形済み</title></head><body><pre>",
                                      "A line of preformatted text, number one.\n", "</pre></body></html>", bytes)));
        return;
    case Page::Items:
        run.writeHomeFile(QStringLiteral("param/ns_items.param4"),
                          "[NewsSource]\r\nSourceName=荒れ野フィード\r\nRSS=" + root + "items.xml\r\n");
        return;
    case Page::Description:
        m_server.on("/feed.xml", HttpScript()
                                     .header("Content-Type", "application/rss+xml; charset=UTF-8")
                                     .body(wrapped(feedHead(root) + "<item><title>長い説明</title><link>" + root +
                                                       "d.html</link><description>",
                                                   piece, "</description></item>" + kFeedTail, bytes)));
        run.writeHomeFile(QStringLiteral("param/ns_wild.param4"),
                          "[NewsSource]\r\nSourceName=荒れ野フィード\r\nRSS=" + root + "feed.xml\r\n");
        return;
    case Page::Frames:
        m_server.on(
            "/frame.html",
            HttpScript().header("Content-Type", "text/html").body("<html><body><p>枠の中の文。</p></body></html>"));
        // Enables inline frames through option.ini. The frame page is served here, while u.html is
        // served by install.
        run.writeHomeFile(QStringLiteral("option.ini"), optionIni(SettingsIndex::InlineFrames, QStringLiteral("2")));
        return;
    case Page::Mail:
        // Unwrapped, so the body is at most `bytes` long, with no markup at all.
        m_server.on("/mail.html", HttpScript().header("Content-Type", "text/html").body(repeatedTo("a@b.c ", bytes)));
        m_server.on("/feed.xml", HttpScript()
                                     .header("Content-Type", "application/rss+xml; charset=UTF-8")
                                     .body(feedHead(root) + "<item><title>宛先の頁</title><link>" + root +
                                           "mail.html</link><description>d</description></item>" + kFeedTail));
        run.writeHomeFile(QStringLiteral("param/ns_wild.param4"),
                          "[NewsSource]\r\nSourceName=荒れ野フィード\r\nRSS=" + root + "feed.xml\r\nWebPage=1\r\n");
        return;
    case Page::Tags:
        m_server.on("/u.html",
                    HttpScript()
                        .header("Content-Type", "text/html")
                        .body(wrapped("<html><body>", piece.isEmpty() ? "<a>" : piece, "end</body></html>", bytes)));
        return;
    case Page::Link:
        m_server.on("/u.html",
                    HttpScript()
                        .header("Content-Type", "text/html")
                        .body(wrapped("<html><body><a href=\"/x.html\">", piece, "</a></body></html>", bytes)));
        return;
    case Page::List:
        m_server.on("/u.html", HttpScript()
                                   .header("Content-Type", "text/html")
                                   .body(wrapped("<html><body><ol><li>", piece, "</ol></body></html>", bytes)));
        return;
    case Page::Plain:
        m_server.on("/u.html",
                    HttpScript()
                        .header("Content-Type", "text/plain; charset=UTF-8")
                        .body(repeatedTo(piece.isEmpty() ? "A line of plain text, number one.\n" : piece, bytes)));
        return;
    case Page::Long:
    case Page::Big: {
        QByteArray text;
        // 100,000 characters cycling through 'a' to 'z'.
        for (int i = 0; i < 100000; ++i)
            text += char('a' + i % 26);
        m_server.on("/list.html", HttpScript().body("<a href=\"long.html\">長い記事</a>\n"));
        // Neither response sets a Content-Type. Big serves `bytes` of 'x' and Long serves the
        // cycled text.
        m_server.on("/long.html", HttpScript().body(page == Page::Big ? QByteArray(bytes, 'x') : text));
        QByteArray rules;
        // The loop condition adds rules only for Long, 40 of them, so Big's source has an empty
        // replace section.
        for (int i = 0; page == Page::Long && i < 40; ++i)
            rules += "Category1=/(.)/$&$&$&$&/\r\n";
        run.writeHomeFile(QStringLiteral("param/ns_wild.param"),
                          "[NewsSource]\r\nSourceName=荒れ野新聞\r\nBaseURL=" + root +
                              "\r\n[Category]\r\nCategory1=総合,list.html\r\n[NewsURL_RegExp]\r\n"
                              "Category1=<a href=\"([^\"]*)\">([^<]*)</a>\r\n[NewsURL]\r\nCategory1=$1\r\n"
                              "[NewsTitle]\r\nCategory1=$2\r\n[NewsBodyReplace]\r\n" +
                              rules);
        return;
    }
    }
}

bool HostileArticles::press(ProgramRun &run, const QString &key, int texts)
{
    // Only texts said after this count can answer the key.
    qsizetype next = run.spoken().size();
    if (!run.pressKey(key))
        return false;
    for (int i = 0; i < texts; ++i) {
        // Each pass finds the next real answer after the key's time. The post-increment tests the
        // found index and then moves past it; for example, with texts = 2 and answers at 5 and 7,
        // next ends at 8. A -1 fails the test before the increment matters.
        next = answerFrom(run, run.lastKeyAt(), next, kTimeoutMs);
        if (next++ < 0)
            return false;
    }
    return true;
}

bool HostileArticles::toCategory(ProgramRun &run)
{
    // Each step waits for one answer. The && chain stops at the first start, wait or key that
    // fails.
    return run.start() && run.waitForSpoken(1, kTimeoutMs) && press(run, QStringLiteral("Down"), 1) &&
           press(run, QStringLiteral("Return"), 1) && press(run, QStringLiteral("Down"), 1) &&
           press(run, QStringLiteral("Return"), 1) && press(run, QStringLiteral("Down"), 1);
}

qsizetype HostileArticles::open(ProgramRun &run, Page page) const
{
    if (page == Page::Items) {
        if (!toCategory(run) || !run.pressKey(QStringLiteral("Return")))
            return -1;
        // Taken right after the Enter, so this is the index of the first text that can answer it.
        return run.spoken().size();
    }
    if (page != Page::Tags && page != Page::Plain && page != Page::Pre && page != Page::Frames && page != Page::Link &&
        page != Page::List) {
        // The category's list, then Enter on its one headline.
        if (!toCategory(run))
            return -1;
        const qsizetype before = run.spoken().size();
        // The first Enter lists the category. The code waits for that answer before the second
        // Enter, which opens the single headline.
        if (!run.pressKey(QStringLiteral("Return")) || answerFrom(run, run.lastKeyAt(), before, kTimeoutMs) < 0 ||
            !run.pressKey(QStringLiteral("Return")))
            return -1;
        return run.spoken().size();
    }
    return openWithU(run, m_server.url(QStringLiteral("/u.html")));
}

qsizetype HostileArticles::openWithU(ProgramRun &run, const QString &url)
{
    if (!run.start() || !run.waitForSpoken(1, kTimeoutMs) || !press(run, QStringLiteral("u"), 1) ||
        !run.typeText(url) || !run.pressKey(QStringLiteral("Return")))
        return -1;
    // The loading notice comes first; the typed address's echo may still be said before it.
    const qint64 entered = run.lastKeyAt();
    // `seen` is not reset between waits, so each text is checked once. Waiting for one more than
    // the current count wakes the loop on any new text. The timestamp test skips a matching notice
    // said before the Enter.
    for (qsizetype seen = 0;;) {
        const QList<ProgramRun::Spoken> said = run.spoken();
        for (; seen < said.size(); ++seen) {
            if (said.at(seen).micros >= entered && said.at(seen).text == QStringLiteral("読み込み中です"))
                return seen + 1;
        }
        if (!run.waitForSpoken(int(said.size() + 1), kTimeoutMs))
            return -1;
    }
}

qsizetype HostileArticles::answerFrom(ProgramRun &run, qint64 fromMicros, qsizetype first, int timeoutMs)
{
    // Skips texts said before fromMicros, progress reports ending in "パーセント", and notices ending
    // in "中です".
    const auto passes = [&](const ProgramRun::Spoken &s) {
        return s.micros < fromMicros || s.text.endsWith(QStringLiteral("パーセント")) ||
               s.text.endsWith(QStringLiteral("中です"));
    };
    for (qsizetype heard = first;;) {
        const QList<ProgramRun::Spoken> said = run.spoken();
        while (heard < said.size() && passes(said.at(heard)))
            ++heard;
        if (heard < said.size())
            return heard;
        // `heard` keeps its place across waits. Any new text wakes the loop, and a timeout returns
        // -1.
        if (!run.waitForSpoken(int(said.size() + 1), timeoutMs))
            return -1;
    }
}

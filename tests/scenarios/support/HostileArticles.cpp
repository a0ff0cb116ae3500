#include "support/HostileArticles.h"

#include <QList>

namespace {

QByteArray repeatedTo(const QByteArray &piece, qsizetype bytes)
{
    return piece.repeated(bytes / piece.size());
}

} // namespace

void HostileArticles::install(ProgramRun &run, Page page, int megabytes, const QByteArray &piece)
{
    const qsizetype bytes = qsizetype(megabytes) << 20;
    const QByteArray root = m_server.url().toUtf8();
    switch (page) {
    case Page::Mail:
        m_server.on("/mail.html", HttpScript().header("Content-Type", "text/html").body(repeatedTo("a@b.c ", bytes)));
        m_server.on("/feed.xml", HttpScript()
                                     .header("Content-Type", "application/rss+xml; charset=UTF-8")
                                     .body("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\"><channel>"
                                           "<title>荒れ野フィード</title><link>" +
                                           root + "</link><item><title>宛先の頁</title><link>" + root +
                                           "mail.html</link><description>d</description></item></channel></rss>\n"));
        run.writeHomeFile(QStringLiteral("param/ns_wild.param4"),
                          "[NewsSource]\r\nSourceName=荒れ野フィード\r\nRSS=" + root + "feed.xml\r\nWebPage=1\r\n");
        return;
    case Page::Tags:
        m_server.on("/u.html", HttpScript()
                                   .header("Content-Type", "text/html")
                                   .body("<html><body>" + repeatedTo(piece.isEmpty() ? "<a>" : piece, bytes) +
                                         "end</body></html>"));
        return;
    case Page::Plain:
        m_server.on("/u.html", HttpScript()
                                   .header("Content-Type", "text/plain; charset=UTF-8")
                                   .body(repeatedTo("A line of plain text, number one.\n", bytes)));
        return;
    case Page::Long:
    case Page::Big: {
        QByteArray text;
        for (int i = 0; i < 100000; ++i)
            text += char('a' + i % 26);
        m_server.on("/list.html", HttpScript().body("<a href=\"long.html\">長い記事</a>\n"));
        m_server.on("/long.html", HttpScript().body(page == Page::Big ? QByteArray(bytes, 'x') : text));
        QByteArray rules;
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
    const qsizetype before = run.spoken().size();
    return run.pressKey(key) && run.waitForSpoken(int(before + texts), kTimeoutMs);
}

bool HostileArticles::toCategory(ProgramRun &run)
{
    return run.start() && run.waitForSpoken(1, kTimeoutMs) && press(run, QStringLiteral("Down"), 1) &&
           press(run, QStringLiteral("Return"), 1) && press(run, QStringLiteral("Down"), 1) &&
           press(run, QStringLiteral("Return"), 1) && press(run, QStringLiteral("Down"), 1);
}

qsizetype HostileArticles::open(ProgramRun &run, Page page) const
{
    if (page != Page::Tags && page != Page::Plain) {
        // The category's list, then Enter on its one headline.
        if (!toCategory(run) || !press(run, QStringLiteral("Return"), 1) || !run.pressKey(QStringLiteral("Return")))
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
    const auto passes = [&](const ProgramRun::Spoken &s) {
        return s.micros < fromMicros || s.text.endsWith(QStringLiteral("パーセント"));
    };
    for (qsizetype heard = first;;) {
        const QList<ProgramRun::Spoken> said = run.spoken();
        while (heard < said.size() && passes(said.at(heard)))
            ++heard;
        if (heard < said.size())
            return heard;
        if (!run.waitForSpoken(int(said.size() + 1), timeoutMs))
            return -1;
    }
}

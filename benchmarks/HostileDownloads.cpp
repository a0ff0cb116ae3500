// The hostile-program cases of pages the program makes into lines (see HostileProgram.cpp for how
// they are measured):
//  - mail4, mail16, mail48: a feed's article page (WebPage=1) of "a@b.c " repeated to 4, 16 or
//    48 MB: Enter on the headline to what is read, and the program's peak memory; mailesc,
//    mailquit: Esc or Ctrl+Shift+Q 1, 2 and 4 s after that Enter on the 48 MB page;
//  - tags16, tags48, li48, h148, area48, title48, body48: a page opened with U of "<a>" (or "<li>",
//    "<h1>", "<area>", "<title ", "<body>") repeated to 16 or 48 MB: Enter in the address dialog to
//    what is read, and the peak; tagsesc, tagsquit: Esc or Ctrl+Shift+Q 1, 2 and 4 s after Enter
//    on the 48 MB page of "<a>";
//  - plain63: a plain-text page of 63 MB opened with U, the same; plainesc, plainquit likewise;
//    breaks63: one of a letter to a thousand line ends, every text said; breaksesc: Esc 0.5, 1 and 2 s in;
//  - sjis48: a page opened with U of 48 MB of Japanese sentences in Shift_JIS that declares no charset;
//    sjisesc: Esc 0.5, 1, 1.5 and 2 s in, while it is guessed and decoded;
//  - down20: Down 0.5 s after Enter on the headline of a 20 MB article, to its answer;
//  - cats16: sixteen categories of one source, each listed by a pattern that captures the rest of
//    its page into the titles, opened one after another: the peak after each;
//  - long25: an article made 25,000,000 characters long by 40 replace rules /(.)/$&$&$&$&/ over
//    100,000 characters: Enter on the headline to its first line; long25esc, long25quit: Esc or
//    Ctrl+Shift+Q 1, 2 and 4 s after that Enter.
//  - amp48, amp64, pre40, pre64, oneline64, blank64: a page opened with U of "&amp;" repeated, of
//    one "<pre>" of short lines, of one line of words or of blanks and line ends, to 48, 40 or 64 MB: Enter in the
//    address dialog to what is read, every text said between, and the peak; ampesc, preesc, ampquit, prequit (48
//    and 40 MB): Esc or Ctrl+Shift+Q 0.5, 1, 1.5, 2.8 and 3.2 s after that Enter; cap: the "&amp;" page at the download
//    cap to the byte; over: one byte past it;
//  - items1m: a feed of 1,000,000 items: Enter on its category to what is said, then Down;
//  - desc43: a feed whose one description is 43 MB of "&amp;amp;": Enter on its category, then on
//    its headline, each to what is said; descesc: Esc 2, 4 and 6 s after Enter on the category;
//  - frames20k: a page opened with U of 20,000 inline frames, read in place: Enter to what is read
//    and every text said between; framesesc, framesquit: Esc or Ctrl+Shift+Q 1, 2 and 5 s after that Enter;
//  - feedpage: the 48 MB feed article's page of mail addresses: every text said from Enter on the
//    headline to what is read.

#include "HostileDownloads.h"
#include "HostileRun.h"
#include "support/HostileArticles.h"
#include "webtext/CHttp.h"

#include <QElapsedTimer>
#include <QTest>

#include <cstdio>

using namespace HostileRun;

namespace {

const QList<int> kMoments = {1000, 2000, 4000};

// What comes after the Enter just pressed: the first text and the first after it, timed from the key.
bool tell(ProgramRun &run, const char *name, const char *what, qsizetype from)
{
    const qsizetype first = answerFrom(run, run.lastKeyAt(), from);
    if (first < 0 || !run.waitForSpoken(int(first + 2), kTimeoutMs))
        return fail(run, name);
    const QList<ProgramRun::Spoken> said = run.spoken();
    std::printf("%s: \"%s\" %.0f ms, then \"%s\" %.0f ms after Enter, peak %lld MB\n", what,
                qPrintable(said.at(first).text.left(40)), ms(said.at(first).micros - run.lastKeyAt()),
                qPrintable(said.at(first + 1).text.left(40)), ms(said.at(first + 1).micros - run.lastKeyAt()),
                run.peakMemoryKb() / 1024);
    return true;
}

// Every text said after the Enter just pressed up to the first that is no progress or notice
// and the one after it, each timed from the key.
bool tellAll(ProgramRun &run, const char *name, const char *what, qsizetype from)
{
    const qint64 entered = run.lastKeyAt();
    const qsizetype first = answerFrom(run, entered, from);
    if (first < 0)
        return fail(run, name);
    run.waitForSpoken(int(first + 2), 20000);
    const QList<ProgramRun::Spoken> said = run.spoken();
    std::printf("%s, peak %lld MB:\n", what, run.peakMemoryKb() / 1024);
    for (qsizetype i = from; i < said.size() && i <= first + 1; ++i)
        std::printf("    \"%s\" %.0f ms after the key\n", qPrintable(said.at(i).text.left(60)),
                    ms(said.at(i).micros - entered));
    return true;
}

// A run of `setUp` up to its Enter, then what is said; or, for each moment, a run with Esc or
// Ctrl+Shift+Q that long after the Enter.
template <typename SetUp>
bool measure(const char *name, const char *what, int stop, SetUp setUp, const QList<int> &moments = kMoments,
             bool all = false)
{
    if (stop == 0) {
        ProgramRun run(ProgramRun::Screen::Offscreen);
        const qsizetype from = setUp(run);
        if (from < 0 || !(all ? tellAll(run, name, what, from) : tell(run, name, what, from)))
            return fail(run, name);
        return endRun(run);
    }
    bool ok = true;
    for (const int moment : moments) {
        ProgramRun run(ProgramRun::Screen::Offscreen);
        ok = (setUp(run) >= 0 ? stopLater(run, name, what, stop == 2, moment) : fail(run, name)) && ok;
    }
    return ok;
}

// `page` of `megabytes` (made of `piece` where it is made of one): what Enter on it gives, or the
// answers to a stop during its work.
bool article(LoopbackHttpServer &server, const char *name, const char *what, HostileArticles::Page page, int megabytes,
             int stop, const QByteArray &piece = QByteArray())
{
    HostileArticles articles(server);
    return measure(name, what, stop, [&](ProgramRun &run) -> qsizetype {
        articles.install(run, page, megabytes, piece);
        return articles.open(run, page);
    });
}

// The same with every text said told, stops at `moments`, and a size in bytes where `bytes` is set.
bool wholeWay(LoopbackHttpServer &server, const char *name, const char *what, HostileArticles::Page page, int size,
              int stop, const QList<int> &moments, const QByteArray &piece = QByteArray(), qsizetype bytes = 0)
{
    HostileArticles articles(server);
    return measure(
        name, what, stop,
        [&](ProgramRun &run) -> qsizetype {
            if (bytes > 0)
                articles.installBytes(run, page, bytes, piece);
            else
                articles.install(run, page, size, piece);
            return articles.open(run, page);
        },
        moments, true);
}

// A feed's category: Enter to what is said, then `key` to what it says.
bool feedThenKey(LoopbackHttpServer &server, const char *name, const char *what, HostileArticles::Page page, int size,
                 const QByteArray &piece, const QString &key)
{
    HostileArticles articles(server);
    ProgramRun run(ProgramRun::Screen::Offscreen);
    articles.install(run, page, size, piece);
    if (!HostileArticles::toCategory(run))
        return fail(run, name);
    qsizetype from = run.spoken().size();
    if (!run.pressKey(QStringLiteral("Return")) || !tellAll(run, name, what, from))
        return fail(run, name);
    QTest::qWait(1000);
    from = run.spoken().size();
    if (!run.pressKey(key) || !tellAll(run, name, qPrintable(QStringLiteral("  then ") + key), from))
        return fail(run, name);
    return endRun(run);
}

bool downOnALongArticle(LoopbackHttpServer &server)
{
    HostileArticles articles(server);
    ProgramRun run(ProgramRun::Screen::Offscreen);
    articles.install(run, HostileArticles::Page::Big, 20);
    if (articles.open(run, HostileArticles::Page::Big) < 0)
        return fail(run, "down20");
    QTest::qWait(500);
    const qsizetype before = run.spoken().size();
    if (!run.pressKey(QStringLiteral("Down")))
        return fail(run, "down20");
    const qsizetype answer = answerFrom(run, run.lastKeyAt(), before);
    if (answer < 0)
        return fail(run, "down20");
    std::printf("20 MB article, Down 0.5 s after Enter: \"%s\" %.0f ms after the key\n",
                qPrintable(run.spoken().at(answer).text.left(40)),
                ms(run.spoken().at(answer).micros - run.lastKeyAt()));
    return endRun(run);
}

bool capturingCategories(LoopbackHttpServer &server)
{
    QByteArray categories;
    QByteArray patterns;
    QByteArray titles;
    for (int i = 1; i <= 16; ++i) {
        const QByteArray n = QByteArray::number(i);
        server.on("/rest" + n + ".html",
                  HttpScript().body("<a href=\"s/1.html\">first</a>\n" + QByteArray(60000, 'x') + n));
        categories += "Category" + n + "=c" + n + ",rest" + n + ".html\r\n";
        patterns += "Category" + n + "=<a href=\"([^\"]*)\">([^<]*)</a>|(?=x([\\s\\S]*))\r\n";
        titles += "Category" + n + "=$2$3\r\n";
    }
    ProgramRun run(ProgramRun::Screen::Offscreen);
    run.writeHomeFile(QStringLiteral("param/ns_cats.param"),
                      "[NewsSource]\r\nSourceName=Hostile\r\nBaseURL=" + server.url().toUtf8() + "\r\n[Category]\r\n" +
                          categories + "[NewsURL_RegExp]\r\n" + patterns + "[NewsURL]\r\nAllCategory=$1\r\n" +
                          "[NewsTitle]\r\n" + titles);
    if (!toCategory(run))
        return fail(run, "cats16");
    std::printf("16 categories of captured titles, opened in turn; peak after each (MB):");
    for (int i = 1; i <= 16; ++i) {
        if ((i > 1 && !press(run, QStringLiteral("Down"), 1)) || !press(run, QStringLiteral("Return"), 1) ||
            !press(run, QStringLiteral("Escape"), 1))
            return fail(run, "cats16");
        std::printf(" %lld", run.peakMemoryKb() / 1024);
        std::fflush(stdout);
    }
    std::printf("\n");
    return endRun(run);
}

// 0: the work's answer, 1: Esc, 2: Ctrl+Shift+Q, by the case's ending.
int stopOf(const QString &c)
{
    return c.endsWith(QLatin1String("esc")) ? 1 : c.endsWith(QLatin1String("quit")) ? 2 : 0;
}

} // namespace

namespace HostileDownloads {

QStringList cases()
{
    return {"mail4",     "mail16",     "mail48",    "mailesc",    "mailquit", "tags16",   "tags48",  "li48",
            "h148",      "area48",     "title48",   "body48",     "tagsesc",  "tagsquit", "plain63", "plainesc",
            "plainquit", "breaks63",   "breaksesc", "sjis48",     "sjisesc",  "down20",   "cats16",  "long25",
            "long25esc", "long25quit", "amp48",     "amp64",      "ampesc",   "ampquit",  "pre40",   "pre64",
            "preesc",    "prequit",    "oneline64", "blank64",    "cap",      "over",     "items1m", "desc43",
            "descesc",   "frames20k",  "framesesc", "framesquit", "feedpage"};
}

std::optional<bool> run(const QString &c, LoopbackHttpServer &server)
{
    using Page = HostileArticles::Page;
    const QByteArray name = c.toUtf8();
    const int stop = stopOf(c);
    if (c.startsWith(QLatin1String("mail")))
        return article(server, name.constData(), name.constData(), Page::Mail, stop ? 48 : c.mid(4).toInt(), stop);
    const QList<std::pair<const char *, QByteArray>> tags = {
        {"tags", "<a>"}, {"li", "<li>"}, {"h1", "<h1>"}, {"area", "<area>"}, {"title", "<title "}, {"body", "<body>"}};
    for (const auto &[prefix, tag] : tags) {
        // The prefix and a size, "esc" or "quit": "links" is another case.
        const QString rest = c.mid(qstrlen(prefix));
        if (c.startsWith(QLatin1String(prefix)) &&
            (rest == QLatin1String("esc") || rest == QLatin1String("quit") || rest.toInt() > 0))
            return article(server, name.constData(), name.constData(), Page::Tags, stop ? 48 : rest.toInt(), stop, tag);
    }
    if (c.startsWith(QLatin1String("sjis")))
        return wholeWay(server, name.constData(), "48 MB of Shift_JIS that declares no charset", Page::Tags, 48, stop,
                        {500, 1000, 1500, 2000}, "\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x95\xb6\x81\x42");
    if (c.startsWith(QLatin1String("breaks")))
        return wholeWay(server, name.constData(), "63 MB of plain text, a letter to a thousand line ends", Page::Plain,
                        63, stop, {500, 1000, 2000}, "a" + QByteArray(1000, '\n'));
    if (c.startsWith(QLatin1String("plain")))
        return article(server, name.constData(), name.constData(), Page::Plain, 63, stop);
    if (c == QLatin1String("down20"))
        return downOnALongArticle(server);
    if (c == QLatin1String("cats16"))
        return capturingCategories(server);
    if (c.startsWith(QLatin1String("long25")))
        return article(server, name.constData(), "an article of 25,000,000 characters", Page::Long, 0, stop);
    // The moments the old program was slowest to answer, and earlier ones that fall inside the work
    // now that it ends sooner.
    const QList<int> escMoments = {500, 1000, 1500, 2800, 3200};
    if (c.startsWith(QLatin1String("amp")))
        return wholeWay(server, name.constData(), name.constData(), Page::Tags, stop ? 48 : c.mid(3).toInt(), stop,
                        escMoments, "&amp;");
    if (c.startsWith(QLatin1String("pre")))
        return wholeWay(server, name.constData(), name.constData(), Page::Pre, stop ? 40 : c.mid(3).toInt(), stop,
                        escMoments);
    if (c == QLatin1String("blank64"))
        return wholeWay(server, "blank64", "64 MB of blanks", Page::Tags, 64, 0, {}, "        \r\n");
    if (c == QLatin1String("oneline64"))
        return wholeWay(server, "oneline64", "64 MB of one line", Page::Tags, 64, 0, {}, "words on one line ");
    if (c == QLatin1String("cap") || c == QLatin1String("over"))
        return wholeWay(server, name.constData(),
                        c == QLatin1String("cap") ? "&amp; at the cap" : "one byte past the cap", Page::Tags, 0, 0, {},
                        "&amp;", CHttp::kMaxBody + (c == QLatin1String("over") ? 1 : 0));
    if (c == QLatin1String("items1m"))
        return feedThenKey(server, "items1m", "a feed of 1,000,000 items, Enter", Page::Items, 1000000, QByteArray(),
                           QStringLiteral("Down"));
    if (c == QLatin1String("desc43"))
        return feedThenKey(server, "desc43", "a description of 43 MB of &amp;amp;, Enter on the category",
                           Page::Description, 43, "&amp;amp;", QStringLiteral("Return"));
    if (c == QLatin1String("descesc")) {
        HostileArticles articles(server);
        return measure("descesc", "a description of 43 MB of &amp;amp;, Enter on the category", 1,
                       [&](ProgramRun &run) -> qsizetype {
                           articles.install(run, Page::Description, 43, "&amp;amp;");
                           if (!HostileArticles::toCategory(run) || !run.pressKey(QStringLiteral("Return")))
                               return -1;
                           return run.spoken().size();
                       },
                       {2000, 4000, 6000});
    }
    if (c.startsWith(QLatin1String("frames")))
        return wholeWay(server, name.constData(), "20,000 inline frames read in place", Page::Frames, 20000, stop,
                        {1000, 2000, 5000});
    if (c == QLatin1String("feedpage"))
        return wholeWay(server, "feedpage", "the feed article's page of 48 MB", Page::Mail, 48, 0, {});
    return std::nullopt;
}

} // namespace HostileDownloads

// The whole program against rule files pointing at hostile pages on a loopback server, measured
// from outside on the offscreen platform with the recording engine (texts are stamped as they are
// handed over):
//  - esc: a list pattern "(a+)+b" over 5,000 runs of twenty "a"; Esc pressed 2 s after Enter, to
//    the list's announcement;
//  - quit: the same page; Ctrl+Shift+Q pressed 2 s after Enter, to the end of the program;
//  - bigpage: a 50 MB list page with one headline, Enter to the list's announcement;
//  - replace: a 20 MB article of "<br>x" with the rule /<br>/\n/, the program's peak memory once
//    the article is read out;
//  - categories: a category list of 100,000 categories, Enter on the source to the category menu,
//    then Ctrl+Shift+Q to the end of the program;
//  - dotstar: the list pattern .*.*.*x|<a href=...> over a page of one 1 MB line, Enter to the
//    list's announcement (this and the other list patterns below with the program's peak memory);
//  - rest, restesc, restquit: the list pattern <a href=...>|(?=([\s\S]*)), which captures the rest
//    of the page at every place of it, over one link and 60,000 "x": Enter to the list's
//    announcement; Esc 1.5 s after Enter to its answer; Ctrl+Shift+Q 3 s after Enter to the end;
//    bigrest: the same pattern over the 50 MB page, Enter to the list's announcement;
//  - groups, groupsesc, groupsquit: a list pattern of 1,000 optional groups and a group repeated
//    possessively (so it runs on the interpreter) over one link and 60,000 "a": Enter to the list's
//    announcement; Esc or Ctrl+Shift+Q 0.5 s after Enter to its answer or the end;
//  - onetry: the list pattern .*.*x|<a href=...> over a page whose 1 MB line has an "x" near its
//    start, where one try of the engine rescans the line for every character it gives back, Enter
//    to the list's announcement;
//  - unclosed: a list page of 20,000 "<a href=...>" openings never closed under
//    <a href="([^"]+)">([\s\S]*?)</a>, Enter to the list's announcement;
//  - rules, rulesquit: 10,000 replace rules over a 1 MB article; Esc (or Ctrl+Shift+Q) 2 s after
//    Enter on the headline, to the answer (or the end of the program);
//  - pairs, pairsquit: 1,000 start/end key pairs that never match on a 20 MB article, the same.
//  - links, linksesc: a web page of 1,000,000 links opened with U: Enter in the address dialog to
//    what is read, and the program's peak memory; or Esc 1 s after that Enter, to its answer;
//  - suffix: the replace rule /a/<20,000 times $'>/ over an article of "a" and 40,000 "b": Enter on
//    the headline to what is read, and the program's peak memory.
//  - longtitle: a list page whose first headline is 20,000,000 characters long: Enter to the list's
//    announcement, then Down, Up, Esc and Ctrl+Shift+Q, each to its answer (or the end of the program);
//  - longname: a category list whose one category's name is 3,000,000 characters long: Enter on the
//    source to the category menu, then Down and Ctrl+Shift+Q the same.
//  - rescan, rescanquit: the list pattern [\s\S]*?</a>|.*.*x over a page of 1 MB of "y", whose tries
//    spend their first counts cheaply on the lazy branch before the second rescans the line; Esc
//    (or Ctrl+Shift+Q) 2 s after Enter, to the answer (or the end of the program);
//  - chain: 40 replace rules /^/$'$'/, each feeding the next, over a 1 MB article: Enter on the
//    headline to what is read, and the program's peak memory;
//  - longlink: the list pattern <a href="([^"]+)">([\s\S]*?)</a> over three links, the second's
//    text 6,000,000 characters long: Enter to what is said;
//  - longarticle: the sample inline-article rules over a category page whose second article is
//    5,000,000 characters long: Enter on the category to what is said, then Down and Enter on that
//    article to what is read.
//  - and the cases of pages made into lines, in HostileDownloads.cpp.
// Usage: bench_hostile_program [case...]   (every case when none is named)
// A measurement, not a test.

#include "HostileDownloads.h"
#include "HostileRun.h"
#include "support/LoopbackHttpServer.h"
#include "support/ProgramRun.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <cstdio>

namespace {

using namespace HostileRun;

struct Pages {
    LoopbackHttpServer server;

    Pages()
    {
        QByteArray runs;
        for (int i = 0; i < 5000; ++i)
            runs += QByteArray(20, 'a') + 'c';
        server.on("/wild.html",
                  HttpScript().body("<a href=\"s/1.html\">before</a>\n" + runs + "<a href=\"s/2.html\">after</a>\n"));
        QByteArray big(50 * 1000 * 1000, 'x');
        for (qsizetype i = 79; i < big.size(); i += 80)
            big[i] = '\n';
        server.on("/big.html", HttpScript().body(big + "<a href=\"s/1.html\">the one headline</a>\n"));
        QByteArray article;
        article.reserve(20 * 1000 * 1000);
        while (article.size() < 20 * 1000 * 1000)
            article += "<br>x";
        server.on("/articles.html", HttpScript().body("<a href=\"long.html\">long article</a>\n"));
        server.on("/long.html", HttpScript().body(article));
        QByteArray categories;
        for (int i = 1; i <= 100000; ++i)
            categories +=
                "<a class=\"c\" href=\"c" + QByteArray::number(i) + ".html\">n" + QByteArray::number(i) + "</a>\n";
        server.on("/categories.html", HttpScript().body(categories));
        server.on("/rest.html", HttpScript().body("<a href=\"s/1.html\">first</a>\n" + QByteArray(60000, 'x')));
        server.on("/groups.html", HttpScript().body("<a href=\"s/1.html\">first</a>\n" + QByteArray(60000, 'a')));
        server.on("/line.html", HttpScript().body("<a href=\"s/1.html\">first</a>\n" + QByteArray(1 << 20, 'b')));
        QByteArray rescanned(1 << 20, 'a');
        rescanned[10] = 'x';
        server.on("/xline.html", HttpScript().body("<a href=\"s/1.html\">first</a>\n" + rescanned));
        QByteArray unclosed;
        for (int i = 0; i < 20000; ++i)
            unclosed += "<a href=\"/news/" + QByteArray::number(i) + ".html\">headline " + QByteArray::number(i) + ' ';
        server.on("/unclosed.html", HttpScript().body(unclosed));
        server.on("/mega.html", HttpScript().body(QByteArray(1 << 20, 'x')));
        server.on("/huge.html", HttpScript().body(QByteArray(20 * 1000 * 1000, 'x')));
        server.on("/megalist.html",
                  HttpScript().body("<a href=\"mega.html\">mega</a>\n<a href=\"huge.html\">huge</a>\n"));
        server.on("/longtitle.html", HttpScript().body("<a href=\"s/1.html\">" + QByteArray(20 * 1000 * 1000, 't') +
                                                       "</a>\n<a href=\"s/2.html\">short</a>\n"));
        server.on("/longname.html",
                  HttpScript().body("<a class=\"c\" href=\"c1.html\">" + QByteArray(3 * 1000 * 1000, 'n') + "</a>\n"));
        server.on("/suffixlist.html", HttpScript().body("<a href=\"suffix.html\">suffix</a>\n"));
        server.on("/suffix.html", HttpScript().body('a' + QByteArray(40000, 'b')));
        server.on("/yline.html", HttpScript().body(QByteArray(1 << 20, 'y')));
        server.on("/chainlist.html", HttpScript().body("<a href=\"chain.html\">chain</a>\n"));
        server.on("/chain.html", HttpScript().body(QByteArray(1 << 20, 'y')));
        server.on("/longlink.html",
                  HttpScript().body("<a href=\"s/1.html\">one</a>\n<a href=\"s/2.html\">" +
                                    QByteArray(6 * 1000 * 1000, 'x') + "</a>\n<a href=\"s/3.html\">three</a>\n"));
        server.on("/inlinecats.html", HttpScript().body("<li class=\"genre\"><a href=\"inline.html\">all</a></li>\n"));
        server.on("/inline.html",
                  HttpScript().body("<div class=\"articles\"><h2>first</h2><div class=\"text\">short</div>"
                                    "<hr class=\"separator\"><h2>second</h2>\n<div class=\"text\">" +
                                    QByteArray(5 * 1000 * 1000, 'z') +
                                    "</div><hr class=\"separator\"><h2>third</h2><div class=\"text\">end</div>"
                                    "<div class=\"footer\">"));
    }

    // Made only when a case asks for it: 40 MB that the other cases need not build.
    void addLinkPage()
    {
        QByteArray links = "<html><head><title>links</title></head><body>\n";
        links.reserve(45 * 1000 * 1000);
        for (int i = 0; i < 1000000; ++i)
            links += "<a href=\"/n/" + QByteArray::number(i) + ".html\">link " + QByteArray::number(i) + "</a>\n";
        server.on("/links.html", HttpScript().body(links + "</body></html>\n"));
    }

    QByteArray listRules(const QByteArray &page, const QByteArray &pattern) const
    {
        return "[NewsSource]\r\nSourceName=Hostile\r\nBaseURL=" + server.url().toUtf8() +
               "\r\n[Category]\r\nCategory1=Top," + page + "\r\n[NewsURL_RegExp]\r\nCategory1=" + pattern +
               "\r\n[NewsURL]\r\nCategory1=$1\r\n[NewsTitle]\r\nCategory1=$2\r\n";
    }

    QByteArray siteRules(const QByteArray &page, const QByteArray &more = QByteArray()) const
    {
        return "[NewsSource]\r\nSourceName=Hostile\r\nBaseURL=" + server.url().toUtf8() +
               "\r\n[Category]\r\nCategory1=Top," + page +
               "\r\n[NewsURL_RegExp]\r\nCategory1=<a href=\"([^\"]*)\">([^<]*)</a>|(a+)+b\r\n"
               "[NewsURL]\r\nCategory1=$1\r\n[NewsTitle]\r\nCategory1=$2\r\n" +
               more;
    }
};

// A source whose categories are read from `page`, up to the Enter on it that lists them.
bool toCategoryList(ProgramRun &run, const Pages &pages, const char *page)
{
    run.writeHomeFile(QStringLiteral("param/ns_many.param2"),
                      "[NewsSource]\r\nSourceName=Many\r\n[Category]\r\nListURL=" +
                          pages.server.url(QStringLiteral("/") + QLatin1String(page)).toUtf8() +
                          "\r\nRegExp=<a class=\"c\" href=\"([^\"]*)\">([^<]*)</a>\r\nURL=$1\r\nName=$2\r\n"
                          "[News]\r\nRegExp=<a href=\"([^\"]*)\">([^<]*)</a>\r\nURL=$1\r\nTitle=$2\r\n");
    return run.start() && run.waitForSpoken(1, kTimeoutMs) && press(run, QStringLiteral("Down"), 1) &&
           press(run, QStringLiteral("Return"), 1) && press(run, QStringLiteral("Down"), 1) &&
           press(run, QStringLiteral("Return"), 1);
}

// Esc or Ctrl+Shift+Q `afterMs` after Enter on the category of a site of `rules`.
bool stopTheList(const char *name, const QByteArray &rules, const char *what, bool quit, int afterMs = 2000)
{
    ProgramRun run(ProgramRun::Screen::Offscreen);
    run.writeHomeFile(QStringLiteral("param/ns_wild.param"), rules);
    if (!toCategory(run) || !run.pressKey(QStringLiteral("Return")))
        return fail(run, name);
    return stopLater(run, name, what, quit, afterMs);
}

bool bigPage(Pages &pages)
{
    ProgramRun run(ProgramRun::Screen::Offscreen);
    run.writeHomeFile(QStringLiteral("param/ns_big.param"), pages.siteRules("big.html"));
    if (!toCategory(run) || !press(run, QStringLiteral("Return"), 1))
        return fail(run, "bigpage");
    std::printf("50 MB list page: \"%s\" %.0f ms after Enter, peak %lld MB\n", qPrintable(run.spoken().last().text),
                ms(run.spoken().last().micros - run.lastKeyAt()), run.peakMemoryKb() / 1024);
    return endRun(run);
}

bool replaceRule(Pages &pages)
{
    ProgramRun run(ProgramRun::Screen::Offscreen);
    run.writeHomeFile(QStringLiteral("param/ns_long.param"),
                      pages.siteRules("articles.html", "[NewsBodyReplace]\r\nCategory1=/<br>/\\n/\r\n"));
    if (!toCategory(run) || !press(run, QStringLiteral("Return"), 1) || !press(run, QStringLiteral("Down"), 1) ||
        !press(run, QStringLiteral("Return"), 1))
        return fail(run, "replace");
    std::printf("20 MB article with a replace rule: \"%s\" %.0f ms after Enter, peak %lld MB\n",
                qPrintable(run.spoken().last().text.left(40)), ms(run.spoken().last().micros - run.lastKeyAt()),
                run.peakMemoryKb() / 1024);
    return endRun(run);
}

bool manyCategories(Pages &pages)
{
    ProgramRun run(ProgramRun::Screen::Offscreen);
    if (!toCategoryList(run, pages, "categories.html"))
        return fail(run, "categories");
    std::printf("100,000 categories: \"%s\" %.0f ms after Enter on the source\n", qPrintable(run.spoken().last().text),
                ms(run.spoken().last().micros - run.lastKeyAt()));
    if (!press(run, QStringLiteral("Down"), 1))
        return fail(run, "categories");
    std::printf("  then Down: \"%s\" %.0f ms after the key\n", qPrintable(run.spoken().last().text),
                ms(run.spoken().last().micros - run.lastKeyAt()));
    if (!run.pressKey(QStringLiteral("ctrl+shift+q")))
        return fail(run, "categories");
    QElapsedTimer timer;
    timer.start();
    if (!run.waitForExit(kTimeoutMs))
        return fail(run, "categories");
    std::printf("  then Ctrl+Shift+Q: ended %.0f ms after the key\n", double(timer.elapsed()));
    return true;
}

// Enter on the category to the list's announcement.
bool listTime(Pages &pages, const char *name, const QByteArray &page, const QByteArray &pattern)
{
    ProgramRun run(ProgramRun::Screen::Offscreen);
    run.writeHomeFile(QStringLiteral("param/ns_list.param"), pages.listRules(page, pattern));
    if (!toCategory(run) || !press(run, QStringLiteral("Return"), 1))
        return fail(run, name);
    std::printf("%s: \"%s\" %.0f ms after Enter, peak %lld MB\n", name, qPrintable(run.spoken().last().text.left(60)),
                ms(run.spoken().last().micros - run.lastKeyAt()), run.peakMemoryKb() / 1024);
    return endRun(run);
}

// Esc or Ctrl+Shift+Q 2 s after Enter on headline `item` (1 or 2) of a site whose rule file ends in `more`.
bool stopTheRules(Pages &pages, const char *name, const QByteArray &more, int item, bool quit)
{
    ProgramRun run(ProgramRun::Screen::Offscreen);
    run.writeHomeFile(QStringLiteral("param/ns_rules.param"), pages.siteRules("megalist.html", more));
    if (!toCategory(run) || !press(run, QStringLiteral("Return"), 1))
        return fail(run, name);
    for (int i = 0; i < item; ++i) {
        if (!press(run, QStringLiteral("Down"), 1))
            return fail(run, name);
    }
    if (!run.pressKey(QStringLiteral("Return")))
        return fail(run, name);
    return stopLater(run, name, name, quit);
}

// A page of a million links opened with U: what is read after Enter in the address dialog and the
// peak memory, or (esc) the answer to an Esc pressed 1 s after that Enter.
bool linkPage(Pages &pages, bool esc)
{
    const char *name = esc ? "linksesc" : "links";
    ProgramRun run(ProgramRun::Screen::Offscreen);
    const qsizetype heardFrom = HostileArticles::openWithU(run, pages.server.url(QStringLiteral("/links.html")));
    if (heardFrom < 0)
        return fail(run, name);
    const qint64 entered = run.lastKeyAt();
    if (esc) {
        QTest::qWait(1000);
        if (!run.pressKey(QStringLiteral("Escape")))
            return fail(run, name);
    }
    // The answer: the first text after the notice (and for Esc after the key) that is not progress.
    const qint64 from = esc ? run.lastKeyAt() : entered;
    const qsizetype heard = answerFrom(run, from, heardFrom);
    if (heard < 0)
        return fail(run, name);
    const ProgramRun::Spoken answer = run.spoken().at(heard);
    std::printf("a million links opened with U, %s: \"%s\" %.0f ms after the key, peak %lld MB\n",
                esc ? "Esc 1 s after Enter" : "Enter", qPrintable(answer.text.left(40)), ms(answer.micros - from),
                run.peakMemoryKb() / 1024);
    return endRun(run);
}

// The article of a site whose replace rule copies the rest of the text 20,000 times over.
bool suffixRule(Pages &pages)
{
    ProgramRun run(ProgramRun::Screen::Offscreen);
    QByteArray rule = "[NewsBodyReplace]\r\nAllCategory=/a/";
    for (int i = 0; i < 20000; ++i)
        rule += "$'";
    run.writeHomeFile(QStringLiteral("param/ns_suffix.param"), pages.siteRules("suffixlist.html", rule + "/\r\n"));
    if (!toCategory(run) || !press(run, QStringLiteral("Return"), 1) || !press(run, QStringLiteral("Down"), 1) ||
        !press(run, QStringLiteral("Return"), 1))
        return fail(run, "suffix");
    std::printf("replace rule of 20,000 $' over \"a\" and 40,000 \"b\": \"%s\" %.0f ms after Enter, peak %lld MB\n",
                qPrintable(run.spoken().last().text.left(40)), ms(run.spoken().last().micros - run.lastKeyAt()),
                run.peakMemoryKb() / 1024);
    return endRun(run);
}

// Each key after the first to its answer, then Ctrl+Shift+Q to the end of the program.
bool keysOnALongName(ProgramRun &run, const char *name, const QStringList &keys)
{
    for (const QString &key : keys) {
        if (!press(run, key, 1))
            return fail(run, name);
        std::printf("  then %s: \"%s\" %.0f ms after the key\n", qPrintable(key),
                    qPrintable(run.spoken().last().text.left(40)), ms(run.spoken().last().micros - run.lastKeyAt()));
    }
    const qint64 peak = run.peakMemoryKb();
    if (!run.pressKey(QStringLiteral("ctrl+shift+q")))
        return fail(run, name);
    QElapsedTimer timer;
    timer.start();
    if (!run.waitForExit(kTimeoutMs))
        return fail(run, name);
    std::printf("  then Ctrl+Shift+Q: ended %.0f ms after the key, peak %lld MB\n", double(timer.elapsed()),
                peak / 1024);
    return true;
}

// A headline of 20,000,000 characters.
bool longTitle(Pages &pages)
{
    ProgramRun run(ProgramRun::Screen::Offscreen);
    run.writeHomeFile(QStringLiteral("param/ns_title.param"), pages.siteRules("longtitle.html"));
    if (!toCategory(run) || !press(run, QStringLiteral("Return"), 1))
        return fail(run, "longtitle");
    std::printf("a headline of 20,000,000 characters: \"%s\" %.0f ms after Enter\n",
                qPrintable(run.spoken().last().text.left(40)), ms(run.spoken().last().micros - run.lastKeyAt()));
    return keysOnALongName(run, "longtitle", {"Down", "Up", "Escape"});
}

// `key`, then what is said in the half second after its first answer, each text cut to 40
// characters and timed from the key, under `what`.
bool pressAndTell(ProgramRun &run, const char *name, const QString &key, const char *what)
{
    const qsizetype from = run.spoken().size();
    if (!press(run, key, 1))
        return fail(run, name);
    QTest::qWait(500);
    std::printf("%s:\n", what);
    const QList<ProgramRun::Spoken> said = run.spoken();
    for (qsizetype i = from; i < said.size(); ++i)
        std::printf("    \"%s\" %.0f ms after the key\n", qPrintable(said.at(i).text.left(40)),
                    ms(said.at(i).micros - run.lastKeyAt()));
    return true;
}

// The list pattern whose tries spend their first counts on a lazy branch before the second
// rescans a 1 MB line.
bool lazyRescan(Pages &pages, bool quit)
{
    const char *name = quit ? "rescanquit" : "rescan";
    ProgramRun run(ProgramRun::Screen::Offscreen);
    run.writeHomeFile(QStringLiteral("param/ns_list.param"), pages.listRules("yline.html", "[\\s\\S]*?</a>|.*.*x"));
    if (!toCategory(run) || !run.pressKey(QStringLiteral("Return")))
        return fail(run, name);
    return stopLater(run, name, "lazy branch, then a rescanning one", quit);
}

// 40 replace rules, each copying the whole article twice in front of it.
bool replaceChain(Pages &pages)
{
    QByteArray rules = "[NewsBodyReplace]\r\n";
    for (int i = 0; i < 40; ++i)
        rules += "Category1=/^/$'$'/\r\n";
    ProgramRun run(ProgramRun::Screen::Offscreen);
    run.writeHomeFile(QStringLiteral("param/ns_chain.param"), pages.siteRules("chainlist.html", rules));
    if (!toCategory(run) || !press(run, QStringLiteral("Return"), 1) || !press(run, QStringLiteral("Down"), 1) ||
        !pressAndTell(run, "chain", QStringLiteral("Return"), "40 chained replace rules over a 1 MB article, Enter"))
        return fail(run, "chain");
    std::printf("  peak %lld MB\n", run.peakMemoryKb() / 1024);
    return endRun(run);
}

// A list page whose second link's text is 6,000,000 characters long.
bool longLink(Pages &pages)
{
    ProgramRun run(ProgramRun::Screen::Offscreen);
    run.writeHomeFile(QStringLiteral("param/ns_list.param"),
                      pages.listRules("longlink.html", "<a href=\"([^\"]+)\">([\\s\\S]*?)</a>"));
    if (!toCategory(run) ||
        !pressAndTell(run, "longlink", QStringLiteral("Return"), "a link text of 6,000,000 characters, Enter"))
        return fail(run, "longlink");
    return endRun(run);
}

// The sample inline-article rules over a page whose second article is 5,000,000 characters long.
bool longArticle(Pages &pages)
{
    QFile sample(QStringLiteral(TOLVANE_DATA "/sample_inline_article.param3"));
    if (!sample.open(QIODevice::ReadOnly))
        return false;
    const QByteArray rules = sample.readAll().replace("https://town.example.jp/index.html",
                                                      pages.server.url(QStringLiteral("/inlinecats.html")).toUtf8());
    ProgramRun run(ProgramRun::Screen::Offscreen);
    run.writeHomeFile(QStringLiteral("param/ns_inline.param3"), rules);
    if (!run.start() || !run.waitForSpoken(1, kTimeoutMs) || !press(run, QStringLiteral("Down"), 1) ||
        !press(run, QStringLiteral("Return"), 1) || !press(run, QStringLiteral("Down"), 1) ||
        !press(run, QStringLiteral("Return"), 1) || !press(run, QStringLiteral("Down"), 1) ||
        !pressAndTell(run, "longarticle", QStringLiteral("Return"),
                      "an inline article of 5,000,000 characters, Enter on the category") ||
        !press(run, QStringLiteral("Down"), 1) ||
        !pressAndTell(run, "longarticle", QStringLiteral("Return"), "  then Enter on the long article"))
        return fail(run, "longarticle");
    return endRun(run);
}

// A category name of 3,000,000 characters.
bool longName(Pages &pages)
{
    ProgramRun run(ProgramRun::Screen::Offscreen);
    if (!toCategoryList(run, pages, "longname.html"))
        return fail(run, "longname");
    std::printf("a category name of 3,000,000 characters: \"%s\" %.0f ms after Enter on the source\n",
                qPrintable(run.spoken().last().text.left(40)), ms(run.spoken().last().micros - run.lastKeyAt()));
    return keysOnALongName(run, "longname", {"Down", "Up"});
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    Pages pages;
    QStringList cases;
    for (int i = 1; i < argc; ++i)
        cases << QString::fromUtf8(argv[i]);
    if (cases.isEmpty()) {
        cases = {"esc",       "quit",       "bigpage",    "replace",  "categories", "dotstar",
                 "onetry",    "unclosed",   "rest",       "restesc",  "restquit",   "bigrest",
                 "groups",    "groupsesc",  "groupsquit", "rules",    "rulesquit",  "pairs",
                 "pairsquit", "links",      "linksesc",   "suffix",   "longtitle",  "longname",
                 "rescan",    "rescanquit", "chain",      "longlink", "longarticle"};
        cases += HostileDownloads::cases();
    }
    if (cases.contains(QLatin1String("links")) || cases.contains(QLatin1String("linksesc")))
        pages.addLinkPage();
    QByteArray manyRules = "[NewsBodyReplace]\r\n";
    for (int i = 0; i < 10000; ++i)
        manyRules += "Category1=/q" + QByteArray::number(i) + "z/r/\r\n";
    QByteArray manyPairs = "[NewsBodyStartEnd]\r\n";
    for (int i = 0; i < 1000; ++i)
        manyPairs += "Category1=<q" + QByteArray::number(i) + ">,</q" + QByteArray::number(i) + ">\r\n";
    const QByteArray rest = "<a href=\"([^\"]+)\">([^<]+)</a>|(?=([\\s\\S]*))";
    QByteArray groups = "<a href=\"([^\"]+)\">([^<]+)</a>|";
    for (int i = 0; i < 1000; ++i)
        groups += "(y)?";
    groups += "(?:(x)?a)*(?:q)*+\\d";
    bool ok = true;
    for (const QString &c : cases) {
        if (const std::optional<bool> done = HostileDownloads::run(c, pages.server))
            ok = *done && ok;
        else if (c == QLatin1String("esc") || c == QLatin1String("quit"))
            ok = stopTheList(qPrintable(c), pages.siteRules("wild.html"), "backtracking list",
                             c == QLatin1String("quit")) &&
                 ok;
        else if (c == QLatin1String("bigpage"))
            ok = bigPage(pages) && ok;
        else if (c == QLatin1String("replace"))
            ok = replaceRule(pages) && ok;
        else if (c == QLatin1String("categories"))
            ok = manyCategories(pages) && ok;
        else if (c == QLatin1String("dotstar"))
            ok = listTime(pages, "dotstar", "line.html", ".*.*.*x|<a href=\"([^\"]+)\">([^<]+)</a>") && ok;
        else if (c == QLatin1String("onetry"))
            ok = listTime(pages, "onetry", "xline.html", ".*.*x|<a href=\"([^\"]+)\">([^<]+)</a>") && ok;
        else if (c == QLatin1String("unclosed"))
            ok = listTime(pages, "unclosed", "unclosed.html", "<a href=\"([^\"]+)\">([\\s\\S]*?)</a>") && ok;
        else if (c == QLatin1String("rest") || c == QLatin1String("bigrest"))
            ok = listTime(pages, qPrintable(c), c == QLatin1String("rest") ? "rest.html" : "big.html", rest) && ok;
        else if (c.startsWith(QLatin1String("rest")))
            ok = stopTheList(qPrintable(c), pages.listRules("rest.html", rest), "captures of the rest of the page",
                             c.endsWith(QLatin1String("quit")), c.endsWith(QLatin1String("quit")) ? 3000 : 1500) &&
                 ok;
        else if (c == QLatin1String("groups"))
            ok = listTime(pages, "groups", "groups.html", groups) && ok;
        else if (c.startsWith(QLatin1String("groups")))
            ok = stopTheList(qPrintable(c), pages.listRules("groups.html", groups), "1,000 groups",
                             c.endsWith(QLatin1String("quit")), 500) &&
                 ok;
        else if (c.startsWith(QLatin1String("rules")))
            ok = stopTheRules(pages, "rules", manyRules, 1, c.endsWith(QLatin1String("quit"))) && ok;
        else if (c.startsWith(QLatin1String("pairs")))
            ok = stopTheRules(pages, "pairs", manyPairs, 2, c.endsWith(QLatin1String("quit"))) && ok;
        else if (c.startsWith(QLatin1String("links")))
            ok = linkPage(pages, c.endsWith(QLatin1String("esc"))) && ok;
        else if (c == QLatin1String("suffix"))
            ok = suffixRule(pages) && ok;
        else if (c == QLatin1String("longtitle"))
            ok = longTitle(pages) && ok;
        else if (c == QLatin1String("longname"))
            ok = longName(pages) && ok;
        else if (c.startsWith(QLatin1String("rescan")))
            ok = lazyRescan(pages, c.endsWith(QLatin1String("quit"))) && ok;
        else if (c == QLatin1String("chain"))
            ok = replaceChain(pages) && ok;
        else if (c == QLatin1String("longlink"))
            ok = longLink(pages) && ok;
        else if (c == QLatin1String("longarticle"))
            ok = longArticle(pages) && ok;
    }
    return ok ? 0 : 1;
}

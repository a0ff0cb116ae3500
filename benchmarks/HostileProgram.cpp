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
//    then Ctrl+Shift+Q to the end of the program.
// Usage: bench_hostile_program [case...]   (every case when none is named)
// A measurement, not a test.

#include "support/LoopbackHttpServer.h"
#include "support/ProgramRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <cstdio>

namespace {

constexpr int kTimeoutMs = 120000;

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

double ms(qint64 micros)
{
    return double(micros) / 1000.0;
}

bool press(ProgramRun &run, const QString &key, int texts)
{
    const qsizetype before = run.spoken().size();
    return run.pressKey(key) && run.waitForSpoken(int(before + texts), kTimeoutMs);
}

// Into the first source's first category, up to the Enter that asks for its list.
bool toCategory(ProgramRun &run)
{
    return run.start() && run.waitForSpoken(1, kTimeoutMs) && press(run, QStringLiteral("Down"), 1) &&
           press(run, QStringLiteral("Return"), 1) && press(run, QStringLiteral("Down"), 1) &&
           press(run, QStringLiteral("Return"), 1) && press(run, QStringLiteral("Down"), 1);
}

// The process of this run: the program makes its data folder the current directory.
qint64 peakKb(const ProgramRun &run)
{
    const QString home = QDir(run.homePath()).canonicalPath();
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        if (QFile::symLinkTarget(QStringLiteral("/proc/%1/cwd").arg(pid)) != home)
            continue;
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toLongLong();
        }
    }
    return -1;
}

bool fail(ProgramRun &run, const char *name)
{
    std::fprintf(stderr, "%s: %s\n", name, qPrintable(run.report()));
    return false;
}

bool stopTheBacktracking(Pages &pages, bool quit)
{
    const char *name = quit ? "quit" : "esc";
    ProgramRun run(ProgramRun::Screen::Offscreen);
    run.writeHomeFile(QStringLiteral("param/ns_wild.param"), pages.siteRules("wild.html"));
    if (!toCategory(run) || !run.pressKey(QStringLiteral("Return")))
        return fail(run, name);
    QTest::qWait(2000);
    const qsizetype before = run.spoken().size();
    if (!run.pressKey(quit ? QStringLiteral("ctrl+shift+q") : QStringLiteral("Escape")))
        return fail(run, name);
    QElapsedTimer timer;
    timer.start();
    if (quit) {
        if (!run.waitForExit(kTimeoutMs))
            return fail(run, name);
        std::printf("backtracking list, Ctrl+Shift+Q 2 s after Enter: ended %.0f ms after the key\n",
                    double(timer.elapsed()));
        return true;
    }
    if (!run.waitForSpoken(int(before + 1), kTimeoutMs))
        return fail(run, name);
    std::printf("backtracking list, Esc 2 s after Enter: \"%s\" %.0f ms after the key\n",
                qPrintable(run.spoken().at(before).text), ms(run.spoken().at(before).micros - run.lastKeyAt()));
    run.pressKey(QStringLiteral("ctrl+shift+q"));
    run.waitForExit(kTimeoutMs);
    return true;
}

bool bigPage(Pages &pages)
{
    ProgramRun run(ProgramRun::Screen::Offscreen);
    run.writeHomeFile(QStringLiteral("param/ns_big.param"), pages.siteRules("big.html"));
    if (!toCategory(run) || !press(run, QStringLiteral("Return"), 1))
        return fail(run, "bigpage");
    std::printf("50 MB list page: \"%s\" %.0f ms after Enter, peak %lld MB\n", qPrintable(run.spoken().last().text),
                ms(run.spoken().last().micros - run.lastKeyAt()), peakKb(run) / 1024);
    run.pressKey(QStringLiteral("ctrl+shift+q"));
    run.waitForExit(kTimeoutMs);
    return true;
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
                peakKb(run) / 1024);
    run.pressKey(QStringLiteral("ctrl+shift+q"));
    run.waitForExit(kTimeoutMs);
    return true;
}

bool manyCategories(Pages &pages)
{
    ProgramRun run(ProgramRun::Screen::Offscreen);
    run.writeHomeFile(QStringLiteral("param/ns_many.param2"),
                      "[NewsSource]\r\nSourceName=Many\r\n[Category]\r\nListURL=" +
                          pages.server.url(QStringLiteral("/categories.html")).toUtf8() +
                          "\r\nRegExp=<a class=\"c\" href=\"([^\"]*)\">([^<]*)</a>\r\nURL=$1\r\nName=$2\r\n"
                          "[News]\r\nRegExp=<a href=\"([^\"]*)\">([^<]*)</a>\r\nURL=$1\r\nTitle=$2\r\n");
    if (!run.start() || !run.waitForSpoken(1, kTimeoutMs) || !press(run, QStringLiteral("Down"), 1) ||
        !press(run, QStringLiteral("Return"), 1) || !press(run, QStringLiteral("Down"), 1) ||
        !press(run, QStringLiteral("Return"), 1))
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

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    Pages pages;
    QStringList cases;
    for (int i = 1; i < argc; ++i)
        cases << QString::fromUtf8(argv[i]);
    if (cases.isEmpty())
        cases = {"esc", "quit", "bigpage", "replace", "categories"};
    bool ok = true;
    for (const QString &c : cases) {
        if (c == QLatin1String("esc") || c == QLatin1String("quit"))
            ok = stopTheBacktracking(pages, c == QLatin1String("quit")) && ok;
        else if (c == QLatin1String("bigpage"))
            ok = bigPage(pages) && ok;
        else if (c == QLatin1String("replace"))
            ok = replaceRule(pages) && ok;
        else if (c == QLatin1String("categories"))
            ok = manyCategories(pages) && ok;
    }
    return ok ? 0 : 1;
}

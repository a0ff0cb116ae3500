// What rule files pointing at hostile pages cost, with the plug-ins as the program loads them, each
// page on a loopback server. One case per run, so the peak memory printed is that case's own:
//   bench_hostile_pages backtrack    a list pattern "(a+)+b" over 5,000 runs of twenty "a" (105 KB):
//                                    the time Enter takes, and the time an Esc pressed 2 s in takes
//   bench_hostile_pages bigpage      a 50 MB list page with one headline: the time and peak memory
//                                    of the list, and the slowest answer to Esc at moments through it
//   bench_hostile_pages replace      a 20 MB article of "<br>x" with the rule /<br>/\n/: the time
//                                    and peak memory of the article's text
//   bench_hostile_pages categories   a category list of 100,000 categories, through the plug-in host:
//                                    the time until the names are known
// A measurement, not a test.

#include "platform/DownloadCancel.h"
#include "sources/CNewsSource.h"
#include "support/LoopbackHttpServer.h"
#include "support/TempDataFolder.h"
#include "support/TestProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

double seconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

double peakMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// The host over a program folder holding the rule-file plug-ins, with the data folder's rule files.
std::unique_ptr<CNewsSource> hostOf(TestProgramFolder &program)
{
    if (!QFile::copy(QStringLiteral(TOLVANE_NS_TARN), program.filePath(QStringLiteral("ns_tarn.so"))) ||
        !QFile::copy(QStringLiteral(TOLVANE_NS_TARN2), program.filePath(QStringLiteral("ns_tarn2.so"))))
        return nullptr;
    auto host = std::make_unique<CNewsSource>();
    host->setProgramFolder(program.path());
    if (!host->InitInstance(QStringLiteral("UA"), QString(), 5000, 5000, 5000) || host->Get_Num() != 1)
        return nullptr;
    return host;
}

bool makeList(CNewsSource &host)
{
    return host.Make_NewsList(1, 1, true).value_or(false);
}

QString ruleFile(TempDataFolder &data, const LoopbackHttpServer &server, const QByteArray &more = QByteArray())
{
    data.writeFile(QStringLiteral("param/ns_hostile.param"),
                   "[NewsSource]\nSourceName=Hostile\nBaseURL=" + server.url().toUtf8() +
                       "\n[Category]\nCategory1=Top,list.html\n[NewsURL_RegExp]\n"
                       "Category1=<a href=\"([^\"]*)\">([^<]*)</a>|(a+)+b\n"
                       "[NewsURL]\nCategory1=$1\n[NewsTitle]\nCategory1=$2\n" +
                       more);
    return QStringLiteral("param/ns_hostile.param");
}

// Presses "Esc" `afterMs` into a list and answers how long the list took after it.
double escAfter(CNewsSource &host, int afterMs)
{
    QElapsedTimer timer;
    double pressed = -1;
    QTimer::singleShot(afterMs, [&] {
        pressed = seconds(timer);
        DownloadCancel::request();
    });
    timer.start();
    makeList(host);
    const double total = seconds(timer);
    return pressed < 0 ? 0 : total - pressed;
}

int backtrack(TempDataFolder &data, LoopbackHttpServer &server)
{
    QByteArray page = "<a href=\"s/1\">before</a>\n";
    for (int i = 0; i < 5000; ++i)
        page += QByteArray(20, 'a') + 'c';
    page += "<a href=\"s/2\">after</a>\n";
    server.on("/list.html", HttpScript().body(page));
    ruleFile(data, server);
    TestProgramFolder program;
    const std::unique_ptr<CNewsSource> host = hostOf(program);
    if (!host)
        return 1;
    QElapsedTimer timer;
    timer.start();
    makeList(*host);
    std::printf("backtracking list pattern over %lld bytes: %.2f s, %d headlines\n", qlonglong(page.size()),
                seconds(timer), host->Get_NewsNum(1, 1));
    std::printf("  Esc pressed 2 s in answered after %.2f s\n", escAfter(*host, 2000));
    return 0;
}

int bigPage(TempDataFolder &data, LoopbackHttpServer &server)
{
    QByteArray page(50 * 1000 * 1000, 'x');
    for (qsizetype i = 79; i < page.size(); i += 80)
        page[i] = '\n';
    page += "<a href=\"s/1\">the one headline</a>\n";
    server.on("/list.html", HttpScript().body(page));
    ruleFile(data, server);
    TestProgramFolder program;
    const std::unique_ptr<CNewsSource> host = hostOf(program);
    if (!host)
        return 1;
    QElapsedTimer timer;
    timer.start();
    makeList(*host);
    std::printf("50 MB list page: %.2f s, %d headline(s), peak %.0f MB\n", seconds(timer), host->Get_NewsNum(1, 1),
                peakMb());
    double slowest = 0;
    for (int at = 100; at <= 2500; at += 300)
        slowest = qMax(slowest, escAfter(*host, at));
    std::printf("  slowest answer to Esc pressed between 0.1 s and 2.5 s in: %.2f s\n", slowest);
    return 0;
}

int replace(TempDataFolder &data, LoopbackHttpServer &server)
{
    QByteArray article;
    article.reserve(20 * 1000 * 1000);
    while (article.size() < 20 * 1000 * 1000)
        article += "<br>x";
    server.on("/list.html", HttpScript().body("<a href=\"s/1\">article</a>\n"));
    server.on("/s/1", HttpScript().body(article));
    ruleFile(data, server, "[NewsBodyReplace]\nCategory1=/<br>/\\n/\n");
    TestProgramFolder program;
    const std::unique_ptr<CNewsSource> host = hostOf(program);
    if (!host || !makeList(*host))
        return 1;
    QElapsedTimer timer;
    timer.start();
    const QString text = host->Get_Contents(1, 1, 1);
    std::printf("20 MB article with a replace rule: %.2f s, %lld characters, peak %.0f MB\n", seconds(timer),
                qlonglong(text.size()), peakMb());
    return 0;
}

int categories(TempDataFolder &data, LoopbackHttpServer &server)
{
    QByteArray list;
    for (int i = 1; i <= 100000; ++i)
        list += "<a class=\"c\" href=\"c" + QByteArray::number(i) + ".html\">n" + QByteArray::number(i) + "</a>\n";
    server.on("/lists.html", HttpScript().body(list));
    data.writeFile(QStringLiteral("param/ns_many.param2"),
                   "[NewsSource]\nSourceName=Many\n[Category]\nListURL=" + server.url("/lists.html").toUtf8() +
                       "\nRegExp=<a class=\"c\" href=\"([^\"]*)\">([^<]*)</a>\nURL=$1\nName=$2\n"
                       "[News]\nRegExp=<a href=\"([^\"]*)\">([^<]*)</a>\nURL=$1\nTitle=$2\n");
    TestProgramFolder program;
    const std::unique_ptr<CNewsSource> host = hostOf(program);
    if (!host)
        return 1;
    QElapsedTimer timer;
    timer.start();
    const QStringList names = host->Get_CategoryNames(1);
    std::printf("100,000 categories named: %.2f s until %lld names are known, peak %.0f MB\n", seconds(timer),
                qlonglong(names.size()), peakMb());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TempDataFolder data;
    LoopbackHttpServer server;
    const char *which = argc > 1 ? argv[1] : "";
    if (!std::strcmp(which, "backtrack"))
        return backtrack(data, server);
    if (!std::strcmp(which, "bigpage"))
        return bigPage(data, server);
    if (!std::strcmp(which, "replace"))
        return replace(data, server);
    if (!std::strcmp(which, "categories"))
        return categories(data, server);
    std::fprintf(stderr, "usage: bench_hostile_pages backtrack|bigpage|replace|categories\n");
    return 2;
}

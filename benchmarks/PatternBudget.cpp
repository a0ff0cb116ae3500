// What the work budget of a page costs the patterns of the shipped sample rule files, and what it
// saves on hostile ones. Each pattern runs globally over a 1 MB and a 10 MB news page, as
// RegExp::Execute and RegExp::Replace (for the replace rules), once plainly and once under a page
// budget; the best of several runs of each is printed with their ratio. Then the hostile cases,
// under the budget as a list page meets them:
//   unclosed   a list page of 20,000 "<a href=...>" openings whose closing never follows (718 k
//              characters) under <a href="([^"]+)">([\s\S]*?)</a>, plain and under the budget
//   dotstar    .*.*.*x|<a href="([^"]+)">([^<]+)</a> over a page of one 1 MB line
//   backtrack  x\d|(a+)+b over 5,000 runs of twenty "a": how long until the budget ends it, and
//              the longest stretch without a look at the keys
//   onetry     .*.*x over one 1 MB line with an "x" near its start, where one try of the engine
//              rescans the line once per character: how long until it ends; then again with Esc
//              pressed (the downloads stopped) 50 ms in, while that try works: how long Esc waits
//              for its answer
//   rescan     [\s\S]*?</a>|.*.*x over a page of one 1 MB line of "y": each try spends its first
//              counts cheaply on the lazy branch, then the second rescans the line; Esc at 2 s, how
//              long it waits for its answer, and the processor time the program takes in the second
//              after the answer (the given-up search stopped, or still working on another thread)
// Usage: bench_pattern_budget [runs] [ordinary|unclosed|hostile|onetry|rescan...]   (all when none
// is named). A measurement, not a test.

#include "platform/DownloadCancel.h"
#include "platform/RegExp.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <functional>

#include <sys/resource.h>

namespace {

// The patterns of data/sample_site.param, sample_category_list.param2 and
// sample_inline_article.param3, and the link pattern a category list uses without a URL template.
struct Pattern {
    const char16_t *pattern;
    const char16_t *replacement; // null for a headline or category pattern
};

const Pattern kPatterns[] = {
    {u"<li><a href=\"([^\"]+)\">([^<]+)</a>\\s*<span class=\"date\">([^<]*)</span></li>", nullptr},
    {u"<li class=\"genre\"><a href=\"([^\"]+)\">([^<]+)</a></li>", nullptr},
    {u"<a class=\"headline\" href=\"([^\"]+)\">([^<]+)</a>\\s*<span class=\"date\">([^<]*)</span>", nullptr},
    {u"<h2>([^<]+)</h2>\\s*<div class=\"text\">([\\s\\S]*?)</div>", nullptr},
    {u"href[ ]*=[ ]*[\"']{0,1}([^'\" >]+)[\"']{0,1}[^>]*>", nullptr},
    {u"<span class=\"ad\">[^<]*<\\/span>", u""},
    {u"（写真）", u""},
    {u"<br ?\\/?>", u"\\n"},
};

QString newsPage(qsizetype size)
{
    QString page = QStringLiteral("<!DOCTYPE html>\n<html lang=ja><head><title>ニュース</title></head><body>\n");
    for (int i = 0; page.size() < size; ++i) {
        const QString n = QString::number(i);
        page +=
            QStringLiteral(u"<li class=\"genre\"><a href=\"/genre/%1/\">分野%1</a></li>\n"
                           u"<li><a href=\"/news/%1.html\">東京で新しい交通計画（%1）</a> "
                           u"<span class=\"date\">2024-06-10</span></li>\n"
                           u"<a class=\"headline\" href=\"/top/%1.html\">見出し %1</a>\n"
                           u"  <span class=\"date\">6月10日</span>\n"
                           u"<h2>記事 %1</h2>\n<div class=\"text\">市は十日、来年度からの交通計画を発表した。"
                           u"<br>駅前の再開発と合わせ、バス路線を見直す。（写真）<span class=\"ad\">広告</span>"
                           u"<br />The plan covers bus routes &amp; parking.</div>\n"
                           u"<p class=lead>詳しくは<a href=/detail/%1 title='記事'>こちら</a>。<img src=\"/i/%1.jpg\" "
                           u"alt=\"駅前\"></p>\n")
                .arg(n);
    }
    return page + QStringLiteral("</body></html>\n");
}

// The best of `runs` runs of `work`, in milliseconds.
double bestMs(int runs, const std::function<void()> &work)
{
    double best = 1e18;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = qMin(best, double(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

qsizetype runPattern(const Pattern &p, const QString &page, bool budgeted)
{
    RegExp re;
    re.Pattern = QString::fromUtf16(p.pattern);
    re.Global = true;
    re.IgnoreCase = true;
    const PageBudget budget(budgeted ? std::initializer_list<RegExp *>{&re} : std::initializer_list<RegExp *>{});
    if (p.replacement)
        return re.Replace(page, QString::fromUtf16(p.replacement)).size();
    return re.Execute(page).size();
}

void ordinary(int runs)
{
    std::printf("The sample rule files' patterns, best of %d runs (ms):\n", runs);
    for (const qsizetype size : {qsizetype(1000000), qsizetype(10000000)}) {
        const QString page = newsPage(size);
        double plainTotal = 0;
        double budgetTotal = 0;
        for (const Pattern &p : kPatterns) {
            qsizetype found = 0;
            qsizetype foundBudgeted = 0;
            // Taken in turns, so that both meet the machine in the same state.
            double plain = 1e18;
            double budget = 1e18;
            for (int i = 0; i < runs; ++i) {
                plain = qMin(plain, bestMs(1, [&] { found = runPattern(p, page, false); }));
                budget = qMin(budget, bestMs(1, [&] { foundBudgeted = runPattern(p, page, true); }));
            }
            plainTotal += plain;
            budgetTotal += budget;
            std::printf("  %5.1f MB  plain %8.2f  budget %8.2f  ratio %.2f  %s%s\n", double(page.size()) / 1e6, plain,
                        budget, budget / plain, found == foundBudgeted ? "" : "(results differ!) ",
                        qPrintable(QString::fromUtf16(p.pattern).left(48)));
        }
        std::printf("  %5.1f MB  all patterns: plain %.2f, budget %.2f, ratio %.2f\n", double(page.size()) / 1e6,
                    plainTotal, budgetTotal, budgetTotal / plainTotal);
    }
}

void unclosed(int runs)
{
    QString page;
    for (int i = 0; i < 20000; ++i)
        page += QStringLiteral("<a href=\"/news/%1.html\">headline %1 ").arg(i);
    const Pattern p{u"<a href=\"([^\"]+)\">([\\s\\S]*?)</a>", nullptr};
    const double plain = bestMs(runs, [&] { runPattern(p, page, false); });
    const double budget = bestMs(runs, [&] { runPattern(p, page, true); });
    std::printf("unclosed list page (%lld characters): plain %.2f ms, budget %.2f ms\n", qlonglong(page.size()), plain,
                budget);
}

// The processor time this process has taken, in milliseconds.
double cpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// A hostile pattern under the budget: how long it takes to end, and the longest time between two
// looks at the event loop (a zero timer that re-arms itself), which is how long a key waits. With
// `escAtMs`, the downloads are stopped then, as Esc does, and the wait for its answer is printed,
// with the processor time taken in the second after it.
void hostile(const char *name, const QString &pattern, const QString &page, qint64 escAtMs = -1)
{
    RegExp re;
    re.Pattern = pattern;
    re.Global = true;
    re.IgnoreCase = true;
    QElapsedTimer sinceTick;
    qint64 longest = 0;
    bool running = true;
    std::function<void()> tick = [&] {
        longest = qMax(longest, sinceTick.elapsed());
        sinceTick.restart();
        if (running)
            QTimer::singleShot(0, tick);
    };
    QElapsedTimer timer;
    timer.start();
    sinceTick.start();
    QTimer::singleShot(0, tick);
    qint64 escAt = -1;
    if (escAtMs >= 0) {
        QTimer::singleShot(escAtMs, Qt::PreciseTimer, [&] {
            escAt = timer.elapsed();
            DownloadCancel::request();
        });
    }
    qsizetype found = 0;
    bool incomplete = false;
    {
        PageBudget budget({&re});
        found = re.Execute(page).size();
        incomplete = budget.incomplete();
    }
    // A tick due while the last call worked measures it.
    QCoreApplication::processEvents();
    running = false;
    const qint64 took = timer.elapsed();
    std::printf("%s: ended after %lld ms with %lld matches%s; keys waited at most %lld ms", name, qlonglong(took),
                qlonglong(found), incomplete ? ", said as incomplete" : "", qlonglong(longest));
    if (escAtMs >= 0) {
        std::printf(escAt >= 0 ? "; Esc answered after %lld ms" : "; Esc came too late (%lld)",
                    qlonglong(escAt >= 0 ? took - escAt : -1));
        const double before = cpuMs();
        QThread::msleep(1000);
        std::printf("; %.0f ms of processor time in the second after", cpuMs() - before);
    }
    std::printf("\n");
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? qMax(1, QString::fromLocal8Bit(argv[1]).toInt()) : 7;
    QStringList cases;
    for (int i = 2; i < argc; ++i)
        cases += QString::fromLocal8Bit(argv[i]);
    const auto wanted = [&](const char *name) { return cases.isEmpty() || cases.contains(QLatin1String(name)); };
    if (wanted("ordinary"))
        ordinary(runs);
    if (wanted("unclosed"))
        unclosed(runs);
    QString line(1000000, QLatin1Char('a'));
    for (qsizetype i = 0; i < line.size(); i += 7)
        line[i] = QLatin1Char('b');
    if (wanted("hostile")) {
        hostile("dotstar over one 1 MB line", QStringLiteral(".*.*.*x|<a href=\"([^\"]+)\">([^<]+)</a>"), line);
        QString runsPage = QStringLiteral("x1 ");
        for (int i = 0; i < 5000; ++i)
            runsPage += QString(20, QLatin1Char('a')) + QLatin1Char('c');
        hostile("backtrack over 5,000 runs", QStringLiteral("x\\d|(a+)+b"), runsPage + QStringLiteral(" x2"));
    }
    if (wanted("onetry")) {
        line[10] = QLatin1Char('x');
        hostile("one try over one 1 MB line", QStringLiteral(".*.*x"), line);
        hostile("one try over one 1 MB line, Esc at 50 ms", QStringLiteral(".*.*x"), line, 50);
        DownloadCancel::reset();
    }
    if (wanted("rescan")) {
        hostile("lazy branch, then a rescanning one, over one 1 MB line, Esc at 2 s",
                QStringLiteral("[\\s\\S]*?</a>|.*.*x"), QString(1 << 20, QLatin1Char('y')), 2000);
        DownloadCancel::reset();
    }
    return 0;
}

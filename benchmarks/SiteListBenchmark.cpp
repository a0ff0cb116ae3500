// How long the site source takes to make a headline list from a 300 KB list page with 500 headlines:
// read the page (a local file, so no network), decode it, run the item pattern, fill the templates,
// decode the titles, drop duplicates and write html.txt, as a reload of the category does.

#include "plugins/ns_tarn/ns_tarn.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

namespace {

// Builds about 300 KB of UTF-8: a head, a nav bar, 500 list items, then a footer. Only the opening
// link and date span of each item fit the rule file's pattern, so the nav links, summaries and
// images add bytes but no headlines.
QByteArray listPage()
{
    QString text = QStringLiteral("<!DOCTYPE html>\n<html lang=\"ja\"><head><meta charset=\"utf-8\">"
                                  "<title>ニュース一覧 | サンプル新聞</title></head>\n<body>\n"
                                  "<nav><a href=\"/\">トップ</a> <a href=\"/national/\">国内</a> "
                                  "<a href=\"/world/\">国際</a></nav>\n<ul class=\"news\">\n");
    for (int i = 0; i < 500; ++i) {
        // The first arg fills every %1, so each title and link differs (500 distinct headlines
        // survive duplicate removal). %2 is 1 + i % 28, so i = 30 gives 6/3. %3 is i % 24 padded
        // to two digits, so i = 5 gives 05:15.
        text += QStringLiteral(
                    "<li class=\"item\"><a href=\"/articles/2024/06/%1.html?ref=list\">"
                    "東京で新しい交通計画 &amp; 駅前再開発（%1）</a>"
                    "<span class=\"date\">6/%2 %3:15</span><span class=\"genre\">社会</span>\n"
                    "<p class=\"summary\">市は十日、来年度からの交通計画を発表した。駅前の再開発と合わせ、"
                    "バス路線を見直し、自転車の通行帯を広げる。住民の意見を聞く会を七月に開き、"
                    "秋までに計画をまとめる。事業費は約百億円を見込む。The plan covers bus routes &#8212; item %1.</p>"
                    "<img src=\"/img/%1.jpg\" alt=\"\" width=\"120\" height=\"80\"></li>\n")
                    .arg(i)
                    .arg(1 + i % 28)
                    .arg(i % 24, 2, 10, QLatin1Char('0'));
    }
    text += QStringLiteral("</ul>\n<footer>Copyright サンプル新聞</footer>\n</body></html>\n");
    return text.toUtf8();
}

void BM_HeadlineListFrom300KbPage(benchmark::State &state)
{
    QTemporaryDir dir;
    // The old folder is kept so that it can be restored after the loop, once html.txt has gone
    // into the temporary folder.
    const QString oldCurrent = QDir::currentPath();
    // Every download writes html.txt into the current folder.
    QDir::setCurrent(dir.path());
    const QByteArray page = listPage();
    QFile list(dir.filePath(QStringLiteral("list.html")));
    QFile rules(dir.filePath(QStringLiteral("ns_bench.param")));
    // Category 1's list address is the local page as a file URL. The pattern captures href, title
    // and date, which the $1, $2 and $3 templates turn into URL, title and date.
    const QByteArray ruleText =
        "[NewsSource]\nSourceName=bench\nBaseURL=https://news.example.jp\n[Category]\nCategory1=top," +
        QUrl::fromLocalFile(list.fileName()).toEncoded() +
        "\n[NewsURL_RegExp]\nCategory1=<li class=\"item\"><a href=\"([^\"]+)\">([^<]+)</a>"
        "<span class=\"date\">([^<]*)</span>\n"
        "[NewsURL]\nCategory1=$1\n[NewsTitle]\nCategory1=$2\n[NewsDate]\nCategory1=$3\n";
    // A short write counts as a failure, since a truncated page would yield fewer than 500
    // headlines.
    if (!list.open(QIODevice::WriteOnly) || list.write(page) != page.size() || !rules.open(QIODevice::WriteOnly) ||
        rules.write(ruleText) != ruleText.size()) {
        state.SkipWithError("cannot write the files");
        return;
    }
    list.close();
    rules.close();

    ns_tarn source;
    // If the rule file is not accepted, the run is skipped rather than timed.
    if (!source.InitInstance(QString(), QString(), 1000, 1000, 1000, rules.fileName())) {
        state.SkipWithError("the rule file was not read");
        return;
    }
    for (auto _ : state) {
        // Each iteration reloads the whole category. A failed load or a count other than 500 skips
        // the run, so only complete lists are timed.
        if (!source.Make_NewsList(1, true)) {
            state.SkipWithError("no list");
            break;
        }
        const QStringList headlines = source.Get_NewsList(1);
        if (headlines.size() != 500) {
            state.SkipWithError("not 500 headlines");
            break;
        }
        benchmark::DoNotOptimize(headlines);
    }
    state.counters["bytes"] = double(page.size());
    QDir::setCurrent(oldCurrent);
}

// Ten repetitions, with only the mean, median and spread reported, in milliseconds.
BENCHMARK(BM_HeadlineListFrom300KbPage)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

} // namespace

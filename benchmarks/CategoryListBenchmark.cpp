// How long a category-list source takes from its first use to a headline list: discovery over two
// list pages (local files, so no network) and then one 300 KB category page with 300 headlines, as
// Enter on a new source and then on its first category do.

#include "plugins/ns_tarn2/ns_tarn2.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

namespace {

// Twenty genre links with relative hrefs, numbered from first; the two list pages made from 1 and
// 21 give the 40 categories checked below.
QByteArray listPage(int first)
{
    QString text = QStringLiteral("<!DOCTYPE html>\n<html lang=\"ja\"><head><meta charset=\"utf-8\">"
                                  "<title>ジャンル一覧 | サンプル新聞</title></head>\n<body>\n<ul class=\"genres\">\n");
    for (int i = first; i < first + 20; ++i)
        text += QStringLiteral("<li class=\"genre\"><a href=\"genre%1.html\">ジャンル%1 / 速報</a></li>\n").arg(i);
    text += QStringLiteral("</ul>\n<footer>Copyright サンプル新聞</footer>\n</body></html>\n");
    return text.toUtf8();
}

// 300 items whose headline, date and genre fit the News rule, each with a long summary and an
// image. The date's day is 1 + i % 28 and its hour i % 24 in two digits, so i = 30 gives "6/3
// 06:15".
QByteArray categoryPage()
{
    QString text = QStringLiteral("<!DOCTYPE html>\n<html lang=\"ja\"><head><meta charset=\"utf-8\">"
                                  "<title>国内 | サンプル新聞</title></head>\n<body>\n<ul class=\"news\">\n");
    for (int i = 0; i < 300; ++i) {
        text += QStringLiteral(
                    "<li class=\"item\"><a class=\"headline\" href=\"/articles/2024/06/%1.html?ref=list\">"
                    "東京で新しい交通計画 &amp; 駅前再開発（%1）</a> <span class=\"date\">6/%2 %3:15</span>"
                    "<span class=\"genre\">社会</span>\n<p class=\"summary\">市は十日、来年度からの交通計画を発表した。"
                    "駅前の再開発と合わせ、バス路線を見直し、自転車の通行帯を広げる。住民の意見を聞く会を七月に開き、"
                    "秋までに計画をまとめる。事業費は約百億円を見込む。The plan covers bus routes &#8212; item %1."
                    "市は十日、来年度からの交通計画を発表した。駅前の再開発と合わせ、バス路線を見直し、"
                    "自転車の通行帯を広げる。住民の意見を聞く会を七月に開き、秋までに計画をまとめる。"
                    "事業費は約百億円を見込み、国の補助金も活用する方針だ。市民の関心は高い。</p>"
                    "<img src=\"/img/%1.jpg\" alt=\"\" width=\"120\" height=\"80\"></li>\n")
                    .arg(i)
                    .arg(1 + i % 28)
                    .arg(i % 24, 2, 10, QLatin1Char('0'));
    }
    text += QStringLiteral("</ul>\n<footer>Copyright サンプル新聞</footer>\n</body></html>\n");
    return text.toUtf8();
}

// True only when the file opens and every byte is written.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

void BM_DiscoveryAndFirstCategoryList(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString oldCurrent = QDir::currentPath();
    // Every download writes html.txt into the current folder.
    QDir::setCurrent(dir.path());
    const QByteArray page = categoryPage();
    const QString list1 = dir.filePath(QStringLiteral("list1.html"));
    const QString list2 = dir.filePath(QStringLiteral("list2.html"));
    const QString rules = dir.filePath(QStringLiteral("ns_bench.param2"));
    // The two list files go into ListURL as file URLs joined by a comma. The Category rule takes
    // each genre link's target and name, and the News rule takes each headline's URL, title and
    // date.
    const QByteArray ruleText =
        "[NewsSource]\nSourceName=bench\n[Category]\nListURL=" + QUrl::fromLocalFile(list1).toEncoded() + "," +
        QUrl::fromLocalFile(list2).toEncoded() +
        "\nRegExp=<li class=\"genre\"><a href=\"([^\"]+)\">([^<]+)</a></li>\nURL=$1\nName=$2\n"
        "[News]\nRegExp=<a class=\"headline\" href=\"([^\"]+)\">([^<]+)</a>\\s*<span class=\"date\">([^<]*)</span>\n"
        "URL=$1\nTitle=$2\nDate=$3\n";
    // Only genre1.html is written, beside the list files where the first genre's relative link
    // points, since only the first category's list is made.
    if (!writeFile(list1, listPage(1)) || !writeFile(list2, listPage(21)) ||
        !writeFile(dir.filePath(QStringLiteral("genre1.html")), page) || !writeFile(rules, ruleText)) {
        state.SkipWithError("cannot write the files");
        return;
    }
    for (auto _ : state) {
        // A fresh source each iteration, built and given the rule file outside the timed span, so
        // the timing starts at Get_CategoryNum and covers it and Make_NewsList(1).
        state.PauseTiming();
        auto source = std::make_unique<ns_tarn2>();
        const bool read = source->InitInstance(QString(), QString(), 1000, 1000, 1000, rules);
        state.ResumeTiming();
        // Any check that fails marks the benchmark as skipped and leaves the loop.
        if (!read || source->Get_CategoryNum() != 40 || !source->Make_NewsList(1)) {
            state.SkipWithError("no categories or no list");
            break;
        }
        const QStringList headlines = source->Get_NewsList(1);
        if (headlines.size() != 300) {
            state.SkipWithError("not 300 headlines");
            break;
        }
        benchmark::DoNotOptimize(headlines);
    }
    state.counters["bytes"] = double(page.size());
    // The current folder goes back before the temporary folder is removed at the end of the
    // function.
    QDir::setCurrent(oldCurrent);
}

} // namespace

// Ten repetitions, with only their aggregates reported.
BENCHMARK(BM_DiscoveryAndFirstCategoryList)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

// How long the feed reader takes to turn a 200-item RSS 2.0 feed into headlines, as the feed plug-in
// asks for it every time it builds a headline list: read, decode, scan every item, convert every date.

#include "webtext/CHttp.h"
#include "webtext/CRssDocument.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// Builds the feed in memory as UTF-8, with Japanese text, escaped entities and markup inside
// descriptions, so reading it exercises decoding as well as scanning.
QByteArray feed()
{
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                  "<rss version=\"2.0\" xmlns:content=\"http://purl.org/rss/1.0/modules/content/\">\n"
                                  "<channel>\n<title>ニュース速報: 国内/海外</title>\n"
                                  "<link>https://news.example/</link>\n<description>最新ニュース</description>\n"
                                  "<language>ja</language>\n<lastBuildDate>Mon, 10 Jun 2024 09:00:00 +0900"
                                  "</lastBuildDate>\n");
    // Each item gets its index as %1, a two-digit day of 1 + i % 28 and a two-digit hour of i %
    // 24; for example, i = 30 gives day 03 and hour 06, so dates repeat but stay valid.
    for (int i = 0; i < 200; ++i) {
        text += QStringLiteral("<item>\n<title>東京で新しい交通計画 &amp; 駅前再開発（%1）</title>\n"
                               "<link>https://news.example/articles/2024/06/%1.html?ref=rss&amp;src=feed</link>\n"
                               "<guid isPermaLink=\"true\">https://news.example/articles/2024/06/%1.html</guid>\n"
                               "<description>&lt;p&gt;市は十日、来年度からの交通計画を発表した。駅前の再開発と合わせ、"
                               "バス路線を見直す。&lt;/p&gt;&lt;img src=\"https://news.example/img/%1.jpg\"&gt;"
                               " The plan covers bus routes &amp; cycling lanes &#8212; %1.</description>\n"
                               "<category>社会</category>\n<author>reporter%1@news.example (記者 %1)</author>\n"
                               "<pubDate>Mon, %2 Jun 2024 %3:15:30 GMT</pubDate>\n</item>\n")
                    .arg(i)
                    .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                    .arg(i % 24, 2, 10, QLatin1Char('0'));
    }
    text += QStringLiteral("</channel>\n</rss>\n");
    return text.toUtf8();
}

void BM_Rss20With200Items(benchmark::State &state)
{
    // The feed is written once, outside the timed loop, and the temporary directory goes away when
    // the benchmark function returns.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("feed.xml"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(feed()) < 0) {
        state.SkipWithError("cannot write the feed");
        return;
    }
    file.close();
    CHttp http(CHttp::BuildOptions{10240, false, true});
    CRssDocument doc;
    // The document is bound to the HTTP client before any Initialize call.
    doc.InitInstance(http);
    for (auto _ : state) {
        if (!doc.Initialize(QStringLiteral("file://") + path) || doc.Get_ArticleNum() != 200) {
            state.SkipWithError("the feed was not read");
            return;
        }
        // Keeps the headline list from being optimised away, so its building is counted.
        benchmark::DoNotOptimize(doc.Get_Headlines());
    }
    state.counters["bytes"] = double(file.size());
}

// Five repetitions, reporting only their aggregates, in milliseconds.
BENCHMARK(BM_Rss20With200Items)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

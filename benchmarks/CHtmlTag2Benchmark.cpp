// How long the tag scanner takes over a large news page, as the browser and the article conversion
// meet it: about 1 MB of markup with thousands of paragraphs, list items, line breaks and images
// that have no end tags.

#include "webtext/CHtmlTag2.h"

#include <benchmark/benchmark.h>

#include <QStringList>

namespace
{

// One story with the markup the scanner must cope with: attribute values in double, single and no
// quotes, paragraphs and list items left open, both br and br/, an entity and an image. %1 makes
// each story's links and ids unique.
QString story(int i)
{
    const QString n = QString::number(i);
    return QStringLiteral(u"<div class=\"story\" id=\"s%1\">\r\n"
                          u"  <h2 class=headline><a href=\"/news/2024/06/%1.html\" title='記事 %1' data-track=\"top\">"
                          u"東京で新しい交通計画が発表されました（%1）</a></h2>\r\n"
                          u"  <p class=lead>市は十日、来年度からの交通計画を発表した。駅前の再開発と合わせ、"
                          u"バス路線を見直す。<br>詳しくは<a href=/detail/%1>こちら</a>。\r\n"
                          u"  <p>The plan covers <b>bus routes</b>, cycling lanes &amp; parking.<br/>\r\n"
                          u"  <img src=\"/img/%1.jpg\" alt=\"駅前の様子\" width=320 height=240>\r\n"
                          u"  <ul class=tags><li><a href=\"/tag/traffic\">交通</a><li><a href=\"/tag/tokyo\">東京</a>"
                          u"<li>更新 2024-06-10</ul>\r\n"
                          u"</div>\r\n")
        .arg(n);
}

// Built once and shared by all benchmarks here: a head whose script holds a tag inside a string
// and bare < and >, 200 open-ended nav items, a 300-row table whose cells have no end tags, then
// stories.
const QString &largePage()
{
    static const QString page = [] {
        QString p =
            QStringLiteral("<!DOCTYPE html>\r\n<html lang=ja><head><meta charset=utf-8><title>ニュース一覧</title>\r\n"
                           "<link rel=alternate type=\"application/rss+xml\" href=\"/rss.xml\" title=\"RSS\">\r\n"
                           "<style>body { font-size: 1em } .story > h2 { margin: 0 }</style>\r\n"
                           "<script>var ads = '<a href=\"/ad\">ad</a>'; if (a < b && c > d) { go(); }</script>\r\n"
                           "</head><body>\r\n<ul id=nav>");
        for (int i = 0; i < 200; ++i)
            p += QStringLiteral("<li><a href=\"/section/%1\">Section %1</a>").arg(i);
        p += QStringLiteral("</ul>\r\n<table><tr><th>Rank<th>Story\r\n");
        for (int i = 0; i < 300; ++i)
            p += QStringLiteral("<tr><td>%1<td><a href=/rank/%1>Ranked story %1</a>\r\n").arg(i);
        p += QStringLiteral("</table>\r\n");
        // The length is counted in UTF-16 units, so the page stops at the first story that takes
        // it past a million characters.
        for (int i = 0; p.size() < 1000000; ++i)
            p += story(i);
        return p + QStringLiteral("<!-- footer --><p>Copyright<br></body></html>\r\n");
    }();
    return page;
}

// name picks the tag, and the count returned by Initialize is kept from the last iteration for the
// counter.
void scan(benchmark::State &state, const char *name)
{
    const QString &page = largePage();
    CHtmlTag2 scanner;
    qint32 count = 0;
    for (auto _ : state) {
        count = scanner.Initialize(QString::fromLatin1(name), page);
        benchmark::DoNotOptimize(count);
    }
    state.counters["elements"] = count;
    state.counters["chars"] = double(page.size());
    // Two bytes per character, the UTF-16 size of the page, so the rate is per byte of QString
    // data.
    state.SetBytesProcessed(int64_t(state.iterations()) * page.size() * 2);
}


// What the article conversion does with the links: scan, read three attributes each, replace all.
void BM_LinksReadAndReplaced(benchmark::State &state)
{
    const QString &page = largePage();
    CHtmlTag2 scanner;
    for (auto _ : state) {
        const qint32 count = scanner.Initialize(QStringLiteral("a"), page);
        QStringList replacements;
        replacements.reserve(count);
        // Elements are numbered from 1 to count, as this loop reads them.
        for (qint32 i = 1; i <= count; ++i)
            replacements.append(scanner.Get_Arg(i, QStringLiteral("href")) +
                                scanner.Get_Arg(i, QStringLiteral("name")) + scanner.Get_Arg(i, QStringLiteral("id")) +
                                scanner.Get_Text(i));
        benchmark::DoNotOptimize(scanner.Replace_Tags(replacements));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * page.size() * 2);
}

// Each capture registers scan once under the tag name it passes, from links to script blocks.
BENCHMARK_CAPTURE(scan, a, "a")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(scan, p, "p")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(scan, li, "li")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(scan, br, "br")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(scan, img, "img")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(scan, script, "script")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinksReadAndReplaced)->Unit(benchmark::kMillisecond);

} // namespace

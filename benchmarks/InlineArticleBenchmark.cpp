// How long an inline-article source takes to turn a 300 KB category page of 200 whole articles
// into a headline list (a local file, so no network), as a reload of the category does; and that
// opening one of its articles then downloads nothing.

#include "plugins/ns_tarn3/ns_tarn3.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

namespace {

// A category page of 200 articles inside the div that the rule's StartEnd cuts out; each article
// has four paragraphs mixing Japanese and English text, with entities and a br, so the list build
// has escapes and line breaks to turn into text.
QByteArray categoryPage()
{
    QString text =
        QStringLiteral("<!DOCTYPE html>\n<html lang=\"ja\"><head><meta charset=\"utf-8\">"
                       "<title>まちの話題 | サンプル新聞</title></head>\n<body>\n<nav><a href=\"/\">トップ</a>"
                       "</nav>\n<div class=\"articles\">\n");
    // The separator goes only between articles, so the Delimiter splits the part into exactly 200
    // pieces, the count the loop below checks.
    for (int i = 0; i < 200; ++i) {
        if (i > 0)
            text += QStringLiteral("<hr class=\"separator\">\n");
        text +=
            QStringLiteral("<article><h2>駅前で新しい交通計画 &amp; 再開発（%1）</h2>\n<div class=\"text\">").arg(i);
        for (int p = 0; p < 4; ++p)
            text +=
                QStringLiteral("<p>市は十日、来年度からの交通計画を発表した。駅前の再開発と合わせ、バス路線を見直し、"
                               "自転車の通行帯を広げる。住民の意見を聞く会を七月に開き、秋までに計画をまとめる。"
                               "事業費は約百億円を見込む。The plan covers bus routes &#8212; item %1.</p><br>\n")
                    .arg(i);
        // The day cycles through 1 to 28; for example, article 30 gets 6/3.
        text += QStringLiteral("</div><span class=\"date\">6/%1</span></article>\n").arg(1 + i % 28);
    }
    text += QStringLiteral("</div>\n<div class=\"footer\">Copyright サンプル新聞</div>\n</body></html>\n");
    return text.toUtf8();
}

// True only when the file opened and every byte was written; a short write counts as a failure.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

void BM_InlineArticlesFrom300KbPage(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString oldCurrent = QDir::currentPath();
    // Every download writes html.txt into the current folder.
    QDir::setCurrent(dir.path());
    const QByteArray page = categoryPage();
    const QString list = dir.filePath(QStringLiteral("list.html"));
    const QString rules = dir.filePath(QStringLiteral("ns_bench.param3"));
    // The list file's single link gives the one category that the check below demands; NewsPart
    // cuts out the articles, Delimiter splits them, News takes each title and body, and Replace
    // turns each br into a newline.
    const QByteArray ruleText =
        "[NewsSource]\nSourceName=bench\n[Category]\nListURL=" + QUrl::fromLocalFile(list).toEncoded() +
        "\nRegExp=<a class=\"c\" href=\"([^\"]+)\">([^<]+)</a>\nURL=$1\nName=$2\n"
        "[NewsPart]\nStartEnd=<div class=\"articles\">,<div class=\"footer\">\nDelimiter=<hr class=\"separator\">\n"
        "[News]\nRegExp=<h2>([^<]+)</h2>\\s*<div class=\"text\">([\\s\\S]*?)</div>\nTitle=$1\nBody=$2\n"
        "[Replace]\n/<br>/\\n/\n";
    if (!writeFile(list, "<a class=\"c\" href=\"town.html\">まち</a>") ||
        !writeFile(dir.filePath(QStringLiteral("town.html")), page) || !writeFile(rules, ruleText)) {
        state.SkipWithError("cannot write the files");
        return;
    }
    ns_tarn3 source;
    // A category count other than one means the rule file was not read as it was written.
    if (!source.InitInstance(QString(), QString(), 1000, 1000, 1000, rules) || source.Get_CategoryNum() != 1) {
        state.SkipWithError("the rule file was not read");
        return;
    }
    for (auto _ : state) {
        // Each pass rebuilds the list from the file, as a reload of the category does.
        if (!source.Make_NewsList(1, true)) {
            state.SkipWithError("no list");
            break;
        }
        const QStringList headlines = source.Get_NewsList(1);
        if (headlines.size() != 200) {
            state.SkipWithError("not 200 articles");
            break;
        }
        // Keeps the compiler from dropping the unused list.
        benchmark::DoNotOptimize(headlines);
    }
    // Opening an article reads what the list build kept: the page file may go.
    QFile::remove(dir.filePath(QStringLiteral("town.html")));
    // Article 100 of category 1 is opened after its page file is gone, so its text must come from
    // what the list build kept.
    if (source.Get_Contents(1, 100).isEmpty())
        state.SkipWithError("the article did not open without its page");
    // The page size in bytes is reported beside the times.
    state.counters["bytes"] = double(page.size());
    QDir::setCurrent(oldCurrent);
}

} // namespace

// Ten repetitions, reported only as their aggregates, in milliseconds.
BENCHMARK(BM_InlineArticlesFrom300KbPage)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

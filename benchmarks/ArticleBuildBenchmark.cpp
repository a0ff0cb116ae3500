// How long a 300 KB Japanese news page takes to become article lines, timed in the same run as
// `w3m -dump` on the same page, the text browser a user might otherwise read it with.

#include "webtext/CMessageData.h"
#include "webtext/WebTextHooks.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryFile>

namespace
{

// One story block of CRLF lines, with %1 set to the index in its id, links, mail address and ad
// comment, so no two blocks repeat. It carries entities, an unquoted href, a line break, a list, a
// comment and an image.
QString story(int i)
{
    const QString n = QString::number(i);
    return QStringLiteral(u"<div class=\"story\" id=\"s%1\">\r\n"
                          u"<h2><a href=\"/news/2024/06/%1.html\">東京で新しい交通計画が発表されました（%1）</a></h2>\r\n"
                          u"<p>市は十日、来年度からの交通計画を発表した。駅前の再開発と合わせ、バス路線を見直す。"
                          u"総事業費は1,200億円で、完成は2030年の予定。<br>詳しくは<a href=/detail/%1>こちら</a>。</p>\r\n"
                          u"<p>問い合わせは交通局（kotsu%1@example.jp）まで。&quot;市民の声&quot;も募集している。</p>\r\n"
                          u"<ul><li><a href=\"/tag/traffic\">交通</a><li><a href=\"/tag/tokyo\">東京</a></ul>\r\n"
                          u"<!-- ad slot %1 --><img src=\"/img/%1.jpg\" alt=\"駅前の様子\">\r\n"
                          u"</div>\r\n")
        .arg(n);
}

// Built once, on the first call, and shared by both benchmarks so each reads the same page.
const QString &newsPage()
{
    static const QString page = [] {
        QString p = QStringLiteral(u"<html><head><title>交通計画のニュース</title>"
                                   u"<script>var a = '<a href=\"/ad\">ad</a>';</script>"
                                   u"<style>p { margin: 0 }</style></head><body>\r\n");
        // The size is counted in UTF-8 bytes, so the loop stops at the first story that takes the
        // page past 300 KB.
        for (int i = 0; p.toUtf8().size() < 300 * 1024; ++i)
            p += story(i);
        return p + QStringLiteral("</body></html>\r\n");
    }();
    return page;
}

// Settings 42, 53 and 59 read as "1", and every other index the conversion asks for reads as "0".
void installSettings()
{
    WebTextHooks::setSettingReader([](int index) {
        switch (index) {
        case 42:
        case 53:
        case 59:
            return QStringLiteral("1");
        default:
            return QStringLiteral("0");
        }
    });
}

void BM_BuildLines(benchmark::State &state)
{
    installSettings();
    const QString &page = newsPage();
    CMessageData model;
    qint16 result = 0;
    // The same model is converted again each iteration; the counters below come from its last
    // conversion.
    for (auto _ : state)
        result = model.InitInstance(QStringLiteral(u"交通計画のニュース"), page, QStringLiteral("http://news.example.jp/a.html"), true);
    state.counters["lines"] = model.Get_MessageMaxNum();
    state.counters["result"] = result;
    state.counters["bytes"] = double(page.toUtf8().size());
}

void BM_W3mDump(benchmark::State &state)
{
    QTemporaryFile file(QStringLiteral("newspageXXXXXX.html"));
    if (!file.open()) {
        state.SkipWithError("no temporary file");
        return;
    }
    file.write(newsPage().toUtf8());
    file.flush();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QProcess w3m;
        w3m.start(QStringLiteral("w3m"), {QStringLiteral("-dump"), QStringLiteral("-I"), QStringLiteral("UTF-8"),
                                          QStringLiteral("-O"), QStringLiteral("UTF-8"), file.fileName()});
        // A missing or failing w3m, or one still running after 60 s, skips this benchmark instead
        // of failing the run.
        if (!w3m.waitForFinished(60000) || w3m.exitCode() != 0) {
            state.SkipWithError("w3m did not run (package w3m)");
            return;
        }
        benchmark::DoNotOptimize(w3m.readAllStandardOutput());
        // Process start is inside the timed span; with UseManualTime this span, not the loop's own
        // clock, is the reported time.
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
}

BENCHMARK(BM_BuildLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_W3mDump)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

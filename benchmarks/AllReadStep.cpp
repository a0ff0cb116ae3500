// One step of continuous reading, from the timer's tick to the next article's opening text handed
// to the speech engine: the headline list in memory, every article a 30 KB page on the loopback
// server fetched by the source as the feed source fetches a linked page. Two walks are timed: the
// one over a source's categories (back two menus from the article, Enter on the category, Enter on
// the article) and the one through a headline list (back one menu, Enter on the article).
// Usage: bench_allread_step [steps]   (default 200 a walk); prints the median, 90th percentile and
// worst step in milliseconds.

#include "benchmarks/MenuTables.h"
#include "benchmarks/QuietMenuHost.h"
#include "support/menu/CancelledDialogs.h"
#include "menu/VoiceMenu.h"
#include "support/LoopbackHttpServer.h"
#include "support/TempDataFolder.h"
#include "support/TestProgramFolder.h"
#include "support/speech/SpeechRig.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// A news page of about 30 KB: a header, paragraphs of Japanese text with a few links, a footer.
QByteArray articlePage()
{
    QString page =
        QStringLiteral("<!DOCTYPE html><html lang=\"ja\"><head><meta charset=\"UTF-8\">"
                       "<title>市の交通計画</title></head><body><div class=\"header\">"
                       "<a href=\"/\">トップ</a> <a href=\"/news/\">ニュース</a></div><h1>市の交通計画</h1>\n");
    for (int i = 0; page.toUtf8().size() < 30 * 1024; ++i)
        page +=
            QStringLiteral("<p>市は%1日、来年度からの交通計画を発表した。駅前の再開発と合わせてバス路線を見直し、"
                           "総事業費は1,200億円、完成は2030年の予定だという。<a href=\"/detail/%1\">詳しく</a></p>\n")
                .arg(i);
    page += QStringLiteral("<div class=\"footer\">著作権 ループバック新聞社</div></body></html>\n");
    return page.toUtf8();
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values[size_t(p * double(values.size() - 1))];
}

void hush(SpeechRig &rig)
{
    while (rig.finish()) {
    }
}

// Times `steps` steps of the walk started in the current menu; false when a step did not open an
// article.
bool timeWalk(const char *name, VoiceMenu &menu, SpeechRig &rig, int steps)
{
    menu.Start_AllRead();
    std::vector<double> ms;
    for (int i = 0; i < steps; ++i) {
        hush(rig);
        // The article before has been read to its end.
        menu.Stop_Read();
        rig.engine.clearRecord();
        QElapsedTimer timer;
        timer.start();
        menu.Next_AllRead();
        const double elapsed = double(timer.nsecsElapsed()) / 1e6;
        const QStringList said = rig.engine.texts();
        if (said.isEmpty() || !said.last().startsWith(QStringLiteral("この記事は")) || menu.Get_MenuNo() != 66) {
            std::fprintf(stderr, "%s: step %d opened nothing (%s)\n", name, i + 1, qPrintable(said.join(u'|')));
            return false;
        }
        ms.push_back(elapsed);
    }
    menu.Stop_AllRead(true);
    std::printf("%-16s steps %4d  median %6.2f ms  p90 %6.2f ms  worst %6.2f ms\n", name, steps, percentile(ms, 0.5),
                percentile(ms, 0.9), *std::max_element(ms.begin(), ms.end()));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int steps = argc > 1 ? std::max(QByteArray(argv[1]).toInt(), 1) : 200;

    TempDataFolder data;
    loadMenuTables(data.path());

    LoopbackHttpServer server;
    server.on("/article.html", HttpScript().header("Content-Type", "text/html; charset=UTF-8").body(articlePage()));
    // Two categories, each with enough articles for both walks.
    QByteArray table = "SourceName=朝刊\n";
    for (const char *category : {"一面", "二面"}) {
        table += QByteArray("Category=") + category + "\n";
        for (int i = 1; i <= steps + 1; ++i)
            table += "Item=" + QByteArray(category) + "記事" + QByteArray::number(i) + "|" +
                     server.url(QStringLiteral("/article.html")).toUtf8() + "|@fetch\n";
    }
    data.writeFile(QStringLiteral("param/ns_bench.param"), table);
    TestProgramFolder program;
    if (!program.addPlugin(QStringLiteral("ns_tarn"))) {
        std::fprintf(stderr, "the test plug-in is not built\n");
        return 1;
    }

    SpeechRig rig;
    QuietMenuHost host;
    CancelledDialogs dialogs;
    MenuServices services;
    services.programFolder = program.path();
    services.networkReachable = [] { return true; };
    services.playSound = [](const QString &) {};
    services.openExternal = [](const QUrl &) { return true; };
    VoiceMenu menu(host, dialogs, services);
    if (!menu.Initialize())
        return 1;

    const auto choose = [&](qint32 k) {
        menu.Select_(k, true, true, false);
        menu.Entry(false, true);
    };
    // Main menu, the source, its first category: both lists are made before anything is timed.
    choose(1);
    choose(1);
    choose(2);
    menu.GoBack();
    choose(1);
    if (menu.Get_MenuNo() != 65) {
        std::fprintf(stderr, "no headline list\n");
        return 1;
    }
    // The headline-list walk from its first article, then the category walk from the category list.
    menu.Select_(1, true, true, false);
    bool ok = timeWalk("headline list", menu, rig, steps);
    menu.Stop_Read();
    menu.GoBack();
    menu.GoBack();
    menu.Select_(2, true, true, false);
    ok = timeWalk("category list", menu, rig, steps) && ok;
    return ok ? 0 : 1;
}

// Key to first sound, as a user hears it: the whole program with its own default voice (Open JTalk
// when installed) on a private PulseAudio null sink whose monitor is recorded. Each key is pressed
// once the answer to the one before has been heard to its end, as a user listening to a list does,
// and timed from the key to the first sound after it:
//  - main menu: Down and Up through the main menu's items;
//  - headlines: Down through a feed's headline list (three headlines, so it wraps round);
//  - enter and back: Enter on the news sources and Escape back, then Enter on a source and Escape
//    back (the double-press timer is in them); the first time each is heard is also reported alone;
//  - headlines: the first lap through the list (first visits) is also reported alone;
//  - article: an article opened and read to its end, then Home, Down, Up, Tab, Space and End in it.
// Then a listener who skims a list of 200 new headlines (SkimListening), the program held to a few
// processors, a fresh start for each: Down every 0.3 s and every 0.5 s, Down held (key repeat) and
// let go (the item reached is to be heard within 120 ms of the last key on a quiet machine; alone
// with --only=repeat), and Down with each headline heard to its end. There only the first sound of
// the text of the item reached counts, and the share of keys heard before the next key is reported
// beside it.
// Then a feed whose first headline is "a" under 16,000 U+0301 and 16,000 U+0316: Enter on the
// feed, whose headline list says that headline first, and Esc 1 s after it, timed to its answer.
// Last, a change of mind: Esc a moment after Enter on a slow category (ChangeOfMind).
// Usage: bench_keys_heard [rounds] [--cpus=N] [--only=lists|skim|repeat|marks|mind]
//   rounds: fresh starts for each part (3); N: processors the program is held to in the skim part (2)

#include "ChangeOfMind.h"
#include "LatencyReport.h"
#include "ProgramListener.h"
#include "SkimListening.h"
#include "support/NewsSite.h"
#include "support/ProgramRun.h"
#include "support/speech/PrivatePulse.h"
#include "support/speech/SinkRecording.h"

#include <QCoreApplication>

#include <cstdio>
#include <vector>

namespace {

// One start of the program; false when something was never heard.
struct Samples {
    std::vector<double> menu, headlines, headlinesFirstLap, enterBack, enterBackFirst, article;
};

bool round(const NewsSite &site, Samples &samples)
{
    std::vector<double> &menu = samples.menu;
    ProgramRun run(ProgramRun::Screen::Offscreen);
    run.useDefaultVoice();
    run.writeHomeFile(QStringLiteral("param/ns_loopback.param4"), site.feedFile());
    ProgramListener listener(run);
    if (!listener.why().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(listener.why()));
        return false;
    }
    listener.start();
    if (!run.start() || listener.soundAfter(0) < 0) {
        std::fprintf(stderr, "the greeting was not heard\n%s\n", qPrintable(run.report()));
        return false;
    }
    const auto timed = [&](const char *key, std::vector<double> &into) {
        const double ms = listener.press(QLatin1String(key));
        if (ms < 0) {
            std::fprintf(stderr, "%s was not answered\n%s\n", key, qPrintable(run.report()));
            return false;
        }
        into.push_back(ms);
        return true;
    };
    for (int i = 0; i < 10; ++i) {
        if (!timed("Down", menu))
            return false;
    }
    for (int i = 0; i < 10; ++i) {
        if (!timed("Up", menu))
            return false;
    }
    // Home on the first item, the news sources; in and out of them.
    std::vector<double> unused;
    if (!timed("Home", unused))
        return false;
    // Enter or Escape, into all its samples and, the first time in this run, the first-time ones.
    const auto click = [&](const char *key, bool first) {
        if (!timed(key, samples.enterBack))
            return false;
        if (first)
            samples.enterBackFirst.push_back(samples.enterBack.back());
        return true;
    };
    for (int i = 0; i < 3; ++i) {
        if (!click("Return", i == 0) || !click("Escape", i == 0))
            return false;
    }
    // The news sources, the first source and back, and in again.
    if (!click("Return", false) || !timed("Down", unused) || !click("Return", true) || !click("Escape", true) ||
        !click("Return", false))
        return false;
    // Into the feed's headlines: its category, the feed (fetched from the loopback site).
    for (const char *key : {"Down", "Return"}) {
        if (!timed(key, unused))
            return false;
    }
    // Three headlines: the first lap and the step round to the top are first visits.
    for (int i = 0; i < 20; ++i) {
        if (!timed("Down", samples.headlines))
            return false;
        if (i < 4)
            samples.headlinesFirstLap.push_back(samples.headlines.back());
    }
    // An article, read to its end when opened; then moves in it, each heard to its end.
    if (!timed("Return", unused))
        return false;
    // The feed's articles are one to three paragraphs long, so every move here lands on a line.
    for (const char *key : {"Home", "Down", "Up", "Down", "Up", "Tab", "Space", "End", "Home", "Down", "Up", "Tab",
                            "Space", "End", "Home"}) {
        if (!timed(key, samples.article))
            return false;
    }
    return true;
}

void reportSkim(const char *what, const SkimListening::Figures &figures, double target)
{
    reportLatency(what, figures.ms, target);
    std::printf("%-28s heard before the next key: %d of %d (%.0f %%)\n", "", figures.heardBeforeNextKey, figures.keys,
                figures.keys ? 100.0 * figures.heardBeforeNextKey / figures.keys : 0.0);
}

// The skimming user; `repeatOnly` for key repeat alone.
bool skimming(int rounds, int cpus, bool repeatOnly)
{
    SkimListening::Figures paced300, paced500, repeat, waited;
    double soundDuringRepeat = 0;
    for (int r = 0; r < rounds; ++r) {
        double sound = 0;
        if (!repeatOnly &&
            (!SkimListening::paced(300, 60, cpus, paced300) || !SkimListening::paced(500, 40, cpus, paced500)))
            return false;
        if (!SkimListening::keyRepeat(33, 180, cpus, repeat, sound))
            return false;
        if (!repeatOnly && !SkimListening::waiting(20, cpus, waited))
            return false;
        soundDuringRepeat = std::max(soundDuringRepeat, sound);
    }
    std::printf("program held to %d processors\n", cpus);
    reportSkim("skim Down every 0.3 s", paced300, 150);
    reportSkim("skim Down every 0.5 s", paced500, 150);
    reportSkim("key repeat let go", repeat, 120);
    std::printf("%-28s sound while the keys came: at most %.0f ms\n", "", soundDuringRepeat);
    reportSkim("long list, each heard", waited, 120);
    return true;
}

// Esc 1 s after Enter on a feed whose first headline is a pile of combining marks.
bool escOverMarks(int rounds, std::vector<double> &ms)
{
    LoopbackHttpServer server;
    const QString pile = QLatin1Char('a') + QString(16000, QChar(0x0301)) + QString(16000, QChar(0x0316));
    const QByteArray feed = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\">"
                                           "<channel><title>記号</title><link>%1</link><description>d</description>"
                                           "<item><title>%2</title><link>%1n/1.html</link></item>"
                                           "<item><title>二つ目の記事</title><link>%1n/2.html</link></item>"
                                           "</channel></rss>\n")
                                .arg(server.url(QStringLiteral("/")), pile)
                                .toUtf8();
    server.on("/rss/marks.xml", HttpScript().header("Content-Type", "application/rss+xml; charset=UTF-8").body(feed));
    for (int r = 0; r < rounds; ++r) {
        ProgramRun run(ProgramRun::Screen::Offscreen);
        run.useDefaultVoice();
        run.writeHomeFile(
            QStringLiteral("param/ns_loopback.param4"),
            NewsSite::storyFeedFile(QStringLiteral("記号"), server.url(QStringLiteral("/rss/marks.xml"))));
        ProgramListener listener(run);
        // The news sources, RSS, its category; then Enter on the feed and Esc a second later.
        if (!listener.startAndPress({"Home", "Return", "Down", "Return", "Down"}) ||
            !run.pressKey(QStringLiteral("Return")))
            return false;
        listener.pause(1000);
        const double answered = listener.press(QStringLiteral("Escape"));
        if (answered < 0) {
            std::fprintf(stderr, "Esc was not answered\n%s\n", qPrintable(run.report()));
            return false;
        }
        ms.push_back(answered);
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int rounds = 3;
    int cpus = 2;
    QString only;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg.startsWith(QLatin1String("--cpus=")))
            cpus = std::max(1, arg.mid(7).toInt());
        else if (arg.startsWith(QLatin1String("--only=")))
            only = arg.mid(7);
        else
            rounds = std::max(1, arg.toInt());
    }
    PrivatePulse pulse;
    if (!pulse.why().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(pulse.why()));
        return 1;
    }
    if (only.isEmpty() || only == QLatin1String("lists")) {
        NewsSite site;
        Samples samples;
        for (int r = 0; r < rounds; ++r) {
            if (!round(site, samples))
                return 1;
        }
        reportLatency("main menu Down/Up heard", samples.menu, 120);
        reportLatency("headlines Down heard", samples.headlines, 120);
        reportLatency("headlines Down, first lap", samples.headlinesFirstLap, 120);
        reportLatency("article Home/Down/Up/Tab/Space/End heard", samples.article, 120);
        reportLatency("Enter/Escape heard", samples.enterBack, 300);
        reportLatency("Enter/Escape, first time", samples.enterBackFirst, 300);
    }
    if ((only.isEmpty() || only == QLatin1String("skim") || only == QLatin1String("repeat")) &&
        !skimming(rounds, cpus, only == QLatin1String("repeat")))
        return 1;
    if (only.isEmpty() || only == QLatin1String("marks")) {
        std::vector<double> esc;
        if (!escOverMarks(rounds, esc))
            return 1;
        reportLatency("Esc 1 s after Enter on a headline of combining marks", esc, 1000);
    }
    if (only.isEmpty() || only == QLatin1String("mind")) {
        ChangeOfMind::Figures mind;
        if (!ChangeOfMind::measure(rounds, mind))
            return 1;
        reportLatency("Esc 0.1 s after Enter, list at its budget", mind.slowList, 500);
        reportLatency("Esc 0.2 s after Enter, server slow", mind.slowServer, 500);
    }
    return 0;
}

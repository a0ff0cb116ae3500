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
// Usage: bench_keys_heard [rounds]   (each round is a fresh start of the program)

#include "LatencyReport.h"
#include "support/NewsSite.h"
#include "support/ProgramRun.h"
#include "support/speech/PrivatePulse.h"
#include "support/speech/SinkRecording.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <vector>

namespace {

constexpr int kTimeoutMs = 60000;
// Quiet after a text that counts as its end.
constexpr int kQuietMs = 700;

class Listener
{
public:
    explicit Listener(ProgramRun &run) : m_run(run), m_recording(20) {}

    QString why() const { return m_recording.why(); }

    // Milliseconds from `fromMs` to the first sound after it, once that sound has ended; -1 when
    // none came or the program ended.
    double soundAfter(qint64 fromMs)
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < kTimeoutMs && m_run.isRunning()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            m_recording.collect();
            qint64 first = -1;
            qint64 lastEnd = -1;
            for (const SinkRecording::Span &s : m_recording.sound(0, 20)) {
                if (s.startMs < fromMs)
                    continue;
                if (first < 0)
                    first = s.startMs;
                lastEnd = s.endMs;
            }
            if (first >= 0 && m_recording.recordedMs() - lastEnd >= kQuietMs)
                return double(first - fromMs);
        }
        return -1;
    }
    double press(const QString &key)
    {
        m_recording.collect();
        const qint64 from = m_recording.nowMs();
        return m_run.pressKey(key) ? soundAfter(from) : -1;
    }
    void start() { m_recording.collect(); }

private:
    ProgramRun &m_run;
    SinkRecording m_recording;
};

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
    Listener listener(run);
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

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    PrivatePulse pulse;
    if (!pulse.why().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(pulse.why()));
        return 1;
    }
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
    return 0;
}

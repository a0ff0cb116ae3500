#include "SkimListening.h"

#include "HeardChunks.h"
#include "support/LoopbackHttpServer.h"
#include "support/NewsSite.h"
#include "support/ProgramRun.h"
#include "support/speech/SinkRecording.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

#include <sched.h>

namespace SkimListening {

namespace {

constexpr int kItems = 200;
// How long after the last key the recording goes on.
constexpr int kAfterMs = 3000;

// A feed of kItems headlines, each different, none starting with a digit.
class LongFeed
{
public:
    LongFeed()
    {
        static const char *const places[] = {"東京", "大阪", "名古屋", "札幌", "福岡",
                                             "仙台", "広島", "京都",   "神戸", "横浜"};
        static const char *const events[] = {
            "新しい図書館が開館",   "桜が満開に",           "大雨の恐れ",         "交通事故が相次ぐ",
            "市長選挙の投票始まる", "新駅の工事が進む",     "夏祭りに大勢の人出", "空港の利用者が増加",
            "水道料金を見直し",     "高校野球の予選始まる", "美術館で特別展",     "商店街に新しい店",
            "小学校で避難訓練",     "動物園に赤ちゃん誕生", "港に大型客船",       "市場で初競り",
            "博物館が改装へ",       "公園の整備始まる",     "路線バスが増便",     "川の清掃に住民参加"};
        QString items;
        for (int n = 0; n < kItems; ++n) {
            const QString title =
                QString::fromUtf8(places[n % 10]) + QStringLiteral("で") + QString::fromUtf8(events[(n / 10) % 20]);
            const QString path = QStringLiteral("/news/%1.html").arg(n + 1);
            items += QStringLiteral("<item><title>%1</title><link>%2</link><description>%1。</description>"
                                    "<pubDate>Mon, 01 Apr 2024 09:%3:00 +0900</pubDate></item>\n")
                         .arg(title, m_server.url(path))
                         .arg(59 - n % 60, 2, 10, QLatin1Char('0'));
        }
        const QByteArray feed = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                               "<rss version=\"2.0\"><channel>\n"
                                               "<title>長いフィード</title><link>%1</link><description>各地のニュース"
                                               "</description>\n%2</channel></rss>\n")
                                    .arg(m_server.url(QStringLiteral("/")), items)
                                    .toUtf8();
        m_server.on("/rss/long.xml",
                    HttpScript().header("Content-Type", "application/rss+xml; charset=UTF-8").body(feed));
    }
    QByteArray feedFile() const
    {
        return NewsSite::storyFeedFile(QStringLiteral("長いフィード"), m_server.url(QStringLiteral("/rss/long.xml")));
    }

private:
    LoopbackHttpServer m_server;
};

// One fresh start of the program on the long list, its first headline said.
class Session
{
public:
    Session() : m_run(ProgramRun::Screen::Offscreen), m_recording(20) {}

    bool open(int cpus)
    {
        if (!m_recording.why().isEmpty())
            return fail(m_recording.why());
        m_run.useDefaultVoice();
        m_run.setEnvironment(QStringLiteral("TOLVANE_SPEECH_WAV_DIR"), m_wav.path());
        m_run.writeHomeFile(QStringLiteral("param/ns_loopback.param4"), m_feed.feedFile());
        m_recording.collect();
        if (!startOn(cpus) || soundAfter(0) < 0)
            return fail(QStringLiteral("the greeting was not heard"));
        // The news sources, RSS, its categories, the long feed and its headlines.
        for (const char *key : {"Home", "Return", "Down", "Return", "Down", "Return"}) {
            if (!waitedKey(QLatin1String(key)))
                return fail(QStringLiteral("%1 was not answered").arg(QLatin1String(key)));
        }
        return true;
    }
    // Presses a key and waits until something is heard after it and has ended; its time, or -1.
    qint64 waitedKey(const QString &key)
    {
        m_recording.collect();
        const qint64 at = m_recording.nowMs();
        return m_run.pressKey(key) && soundAfter(at) >= 0 ? at : -1;
    }
    // Presses Down at the recording's time, which it returns; `held` as one press of key repeat.
    qint64 down(bool held = false)
    {
        m_recording.collect();
        const qint64 at = m_recording.nowMs();
        return m_run.pressKey(held ? QStringLiteral("repeat:Down") : QStringLiteral("Down")) ? at : -1;
    }
    void idleUntil(const QElapsedTimer &clock, qint64 ms)
    {
        while (clock.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            m_recording.collect();
            if (ms - clock.elapsed() > 3)
                QThread::msleep(1);
        }
    }
    // Where the text of item `item` (its first chunk, the item's number) started to sound between
    // `fromMs` and `toMs`; -1 when it did not.
    double itemSound(int item, qint64 fromMs, qint64 toMs)
    {
        const HeardChunks::Chunk *chunk = m_chunks.firstChunkOf(QString::number(item) + QLatin1Char(' '));
        return chunk ? HeardChunks::findIn(*chunk, m_recording.pcm(), SinkRecording::kRate, fromMs, toMs) : -1;
    }
    void takeIn()
    {
        m_recording.collect();
        m_chunks.read(m_wav.path());
    }
    qint64 soundMsBetween(qint64 from, qint64 to) const { return m_recording.soundMsBetween(from, to); }

private:
    bool fail(const QString &why)
    {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(why), qPrintable(m_run.report()));
        return false;
    }
    // The program, and the open_jtalk processes it starts, on the first `cpus` processors.
    bool startOn(int cpus)
    {
        cpu_set_t before;
        CPU_ZERO(&before);
        sched_getaffinity(0, sizeof before, &before);
        cpu_set_t held;
        CPU_ZERO(&held);
        for (int c = 0, n = 0; c < CPU_SETSIZE && n < cpus; ++c) {
            if (CPU_ISSET(c, &before)) {
                CPU_SET(c, &held);
                ++n;
            }
        }
        sched_setaffinity(0, sizeof held, &held);
        const bool started = m_run.start();
        sched_setaffinity(0, sizeof before, &before);
        return started;
    }
    double soundAfter(qint64 fromMs)
    {
        return m_recording.firstSoundAfter(fromMs, [this] { return m_run.isRunning(); });
    }

    LongFeed m_feed;
    ProgramRun m_run;
    SinkRecording m_recording;
    QTemporaryDir m_wav;
    HeardChunks m_chunks;
};

// Each key's item (item 2 for the first Down) looked for from its key to the next.
void count(Session &session, const std::vector<qint64> &keyMs, Figures &figures)
{
    session.takeIn();
    for (size_t i = 0; i < keyMs.size(); ++i) {
        const qint64 next = i + 1 < keyMs.size() ? keyMs[i + 1] : keyMs[i] + kAfterMs;
        const double at = session.itemSound(int(i) + 2, keyMs[i] - 20, next);
        ++figures.keys;
        if (at < 0 || at >= double(next))
            continue;
        ++figures.heardBeforeNextKey;
        figures.ms.push_back(std::max(0.0, at - double(keyMs[i])));
    }
}

// Down every `paceMs` ms, `keys` times or to the end of the list, then the recording's tail; the time
// of each key in `keyMs`. `held`: the key is held down, so every press but the last is key repeat's.
bool downsEvery(Session &session, int paceMs, int keys, std::vector<qint64> &keyMs, bool held = false)
{
    QElapsedTimer clock;
    clock.start();
    const int last = std::min(keys, kItems - 1) - 1;
    for (int i = 0; i <= last; ++i) {
        session.idleUntil(clock, qint64(i) * paceMs);
        const qint64 at = session.down(held && i < last);
        if (at < 0)
            return false;
        keyMs.push_back(at);
    }
    session.idleUntil(clock, qint64(keyMs.size()) * paceMs + kAfterMs);
    return true;
}

} // namespace

bool paced(int paceMs, int keys, int cpus, Figures &figures)
{
    Session session;
    std::vector<qint64> keyMs;
    if (!session.open(cpus) || !downsEvery(session, paceMs, keys, keyMs))
        return false;
    count(session, keyMs, figures);
    return true;
}

bool keyRepeat(int repeatMs, int keys, int cpus, Figures &figures, double &soundMsDuring)
{
    Session session;
    std::vector<qint64> keyMs;
    if (!session.open(cpus) || !downsEvery(session, repeatMs, keys, keyMs, true))
        return false;
    session.takeIn();
    const qint64 last = keyMs.back();
    soundMsDuring = double(session.soundMsBetween(keyMs.front(), last));
    const double at = session.itemSound(int(keyMs.size()) + 1, last - 20, last + kAfterMs);
    ++figures.keys;
    if (at >= 0) {
        ++figures.heardBeforeNextKey;
        figures.ms.push_back(std::max(0.0, at - double(last)));
    }
    return true;
}

bool waiting(int keys, int cpus, Figures &figures)
{
    Session session;
    if (!session.open(cpus))
        return false;
    std::vector<qint64> keyMs;
    for (int i = 0; i < keys && i + 2 <= kItems; ++i) {
        const qint64 at = session.waitedKey(QStringLiteral("Down"));
        if (at < 0)
            return false;
        keyMs.push_back(at);
    }
    count(session, keyMs, figures);
    return true;
}

} // namespace SkimListening

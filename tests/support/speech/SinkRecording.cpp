#include "support/speech/SinkRecording.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTest>

#include <cmath>

namespace {

// Loudness windows of 10 ms; a window counts as sound above this RMS (of 32768).
constexpr int kWindowMs = 10;
constexpr double kSoundRms = 200.0;

} // namespace

SinkRecording::SinkRecording(int latencyMs, const QString &sink)
{
    const QString parec = QStandardPaths::findExecutable(QStringLiteral("parec"));
    if (parec.isEmpty()) {
        m_why = QStringLiteral("parec is not installed (pulseaudio-utils)");
        return;
    }
    QStringList args = {QStringLiteral("-d"),           sink + QStringLiteral(".monitor"),
                        QStringLiteral("--raw"),        QStringLiteral("--format=s16le"),
                        QStringLiteral("--channels=1"), QStringLiteral("--rate=%1").arg(kRate)};
    if (latencyMs > 0)
        args << QStringLiteral("--latency-msec=%1").arg(latencyMs);
    m_parec.start(parec, args);
    m_since.start();
    if (!m_parec.waitForStarted(5000)) {
        m_why = QStringLiteral("parec did not start");
        return;
    }
    // Nothing played before the first piece arrives would be heard.
    QElapsedTimer waited;
    waited.start();
    while (m_pcm.isEmpty() && waited.elapsed() < 10000 && m_parec.state() == QProcess::Running) {
        m_parec.waitForReadyRead(100);
        collect();
    }
    if (m_pcm.isEmpty())
        m_why = QStringLiteral("parec recorded nothing from the null sink's monitor");
}

void SinkRecording::catchUp()
{
    // The recording lags real time by parec's start and its pieces, by more on a busy machine: wait
    // until it holds everything up to the moment of this call and has gone quiet since, so the end
    // of the last sound is in.
    constexpr qint64 kQuietMs = 1000;
    const qint64 now = m_since.elapsed();
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 15000) {
        collect();
        if (m_startMs >= 0 && m_startMs + recordedMs() >= now) {
            const QList<Span> spans = soundSpans(m_pcm, kRate);
            if (spans.isEmpty() || recordedMs() - spans.last().endMs >= kQuietMs)
                return;
        }
        m_parec.waitForReadyRead(50);
    }
}

double SinkRecording::soundStartAfterDoing(const std::function<bool()> &act, int withinMs,
                                           const std::function<bool()> &goesOn)
{
    collect();
    const qint64 from = nowMs();
    return act() ? soundStartAfter(from, withinMs, goesOn) : -1;
}

bool SinkRecording::waitForQuiet(int quietMs, int timeoutMs, const std::function<bool()> &goesOn)
{
    const qint64 now = nowMs();
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < timeoutMs && goesOn()) {
        collect();
        const QList<Span> spans = sound(0, 20);
        if (recordedMs() >= now && (spans.isEmpty() || recordedMs() - spans.last().endMs >= quietMs))
            return true;
        QTest::qWait(10);
    }
    return false;
}

qint64 SinkRecording::soundMs(const QByteArray &pcm, int rate)
{
    qint64 total = 0;
    for (const Span &s : soundSpans(pcm, rate))
        total += s.lengthMs();
    return total;
}

SinkRecording::~SinkRecording()
{
    if (m_parec.state() != QProcess::NotRunning) {
        m_parec.kill();
        m_parec.waitForFinished(5000);
    }
}

void SinkRecording::collect()
{
    const QByteArray more = m_parec.readAllStandardOutput();
    // Where the recording begins in real time: its first piece ends when it arrives.
    if (m_startMs < 0 && !more.isEmpty())
        m_startMs = m_since.elapsed() - qint64(more.size() / 2) * 1000 / kRate;
    m_pcm += more;
}

QList<SinkRecording::Span> SinkRecording::soundSpans(const QByteArray &pcm, int rate, int joinMs, int minMs)
{
    const qsizetype windowSamples = rate * kWindowMs / 1000;
    if (windowSamples <= 0)
        return {};
    const auto *samples = reinterpret_cast<const qint16 *>(pcm.constData());
    const qsizetype count = pcm.size() / 2;
    QList<Span> spans;
    for (qsizetype w = 0; w + windowSamples <= count; w += windowSamples) {
        double sum = 0;
        for (qsizetype i = w; i < w + windowSamples; ++i)
            sum += double(samples[i]) * samples[i];
        if (std::sqrt(sum / double(windowSamples)) < kSoundRms)
            continue;
        const qint64 at = qint64(w) * 1000 / rate;
        if (!spans.isEmpty() && at - spans.last().endMs <= joinMs)
            spans.last().endMs = at + kWindowMs;
        else
            spans.append({at, at + kWindowMs});
    }
    spans.removeIf([minMs](const Span &s) { return s.lengthMs() < minMs; });
    return spans;
}

qint64 SinkRecording::soundMsBetween(qint64 fromMs, qint64 toMs) const
{
    qint64 total = 0;
    for (const Span &s : sound(0, 0))
        total += qMax<qint64>(0, qMin(s.endMs, toMs) - qMax(s.startMs, fromMs));
    return total;
}

double SinkRecording::firstSoundAfter(qint64 fromMs, const std::function<bool()> &goesOn)
{
    constexpr int timeoutMs = 60000;
    // Quiet after a text that counts as its end.
    constexpr int quietMs = 700;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < timeoutMs && goesOn()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        collect();
        qint64 first = -1;
        qint64 lastEnd = -1;
        for (const Span &s : sound(0, 20)) {
            if (s.startMs < fromMs)
                continue;
            if (first < 0)
                first = s.startMs;
            lastEnd = s.endMs;
        }
        if (first >= 0 && recordedMs() - lastEnd >= quietMs)
            return double(first - fromMs);
    }
    return -1;
}

double SinkRecording::soundStartAfter(qint64 fromMs, int withinMs, const std::function<bool()> &goesOn)
{
    // The recording lags real time on a busy machine: its own time line decides, with a wait of
    // wall-clock time only as a last resort.
    constexpr int kLagMs = 15000;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < withinMs + kLagMs && goesOn()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        collect();
        // The key's moment is placed on the recording's time line by the wall clock, which the
        // sink's own clock and a span's first window put a few tens of milliseconds off: a sound
        // that starts out of a quiet within that much before `fromMs` is taken as after it, as only
        // an answer given at once starts there.
        constexpr qint64 kSkewMs = 50;
        constexpr qint64 kQuietBeforeMs = 200;
        qint64 lastEnd = -kQuietBeforeMs;
        for (const Span &s : sound(0, 20)) {
            if (s.startMs >= fromMs || (s.startMs > fromMs - kSkewMs && s.startMs - lastEnd >= kQuietBeforeMs))
                return double(qMax<qint64>(0, s.startMs - fromMs));
            lastEnd = s.endMs;
        }
        if (recordedMs() >= fromMs + withinMs)
            return -1;
    }
    return -1;
}

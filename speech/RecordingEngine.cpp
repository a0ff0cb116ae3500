/*
 * Implements the test engine by recording instead of speaking. doSpeak stores each text with the
 * selected voice and the current parameter values, queues its id as pending, and may append a line
 * to the transcript file. finishNext reports start and finish for the oldest pending id. doStop
 * counts the stop and drops every pending id. Limits and values are kept in hashes keyed by
 * parameter, so one never set reads as zero.
 */
#include "speech/RecordingEngine.h"

#include <QFile>

#include <chrono>

QList<RecordingEngine::Voice> RecordingEngine::defaultVoices()
{
    return {{QStringLiteral("Recording Japanese"), QStringLiteral("Test voice"), 1041, true},
            {QStringLiteral("Recording English"), QStringLiteral("Test voice"), 1033, true}};
}

RecordingEngine::RecordingEngine(QList<Voice> voices, QObject *parent)
    : SpeechEngine(parent), m_voices(std::move(voices))
{
    // Limits unlike any real engine's, so the scaling from levels 1 to 10 shows in tests.
    m_limits[Param::Pitch] = {50, 250};
    m_limits[Param::Speed] = {80, 400};
    m_limits[Param::Volume] = {0, 65535};
    m_limits[Param::Volume2] = {0, 100};
}

QString RecordingEngine::modeName(int n) const
{
    // Voices are numbered from 1, so n picks m_voices[n - 1]; an n out of range gives an empty
    // name.
    return (n >= 1 && n <= engineCount()) ? m_voices[n - 1].modeName : QString();
}

QString RecordingEngine::secondName(int n) const
{
    return (n >= 1 && n <= engineCount()) ? m_voices[n - 1].secondName : QString();
}

int RecordingEngine::languageId(int n) const
{
    return (n >= 1 && n <= engineCount()) ? m_voices[n - 1].languageId : 0;
}

int RecordingEngine::minimum(Param param) const
{
    // A parameter with no limits set gives a default pair, so both its minimum and its maximum
    // read 0.
    return m_limits.value(param).first;
}

int RecordingEngine::maximum(Param param) const
{
    return m_limits.value(param).second;
}

void RecordingEngine::setLimits(Param param, int min, int max)
{
    m_limits[param] = {min, max};
}

QStringList RecordingEngine::texts() const
{
    QStringList out;
    for (const Utterance &u : m_spoken)
        out.append(u.text);
    return out;
}

bool RecordingEngine::finishNext()
{
    if (m_pending.isEmpty())
        return false;
    // Ids are appended in hand-over order, so texts finish in the order they were spoken.
    const quint64 id = m_pending.takeFirst();
    reportStarted(id);
    reportFinished(id);
    return true;
}

void RecordingEngine::clearRecord()
{
    m_spoken.clear();
    m_prepared.clear();
    m_hintSets.clear();
    m_stops = 0;
}

bool RecordingEngine::setTranscriptFile(const QString &path)
{
    QFile file(path);
    // The file is opened only to check that appending works; the path is kept only on success, so
    // a failure leaves any earlier transcript in use.
    if (!file.open(QIODevice::Append))
        return false;
    m_transcript = path;
    return true;
}

bool RecordingEngine::doSelectEngine(int n)
{
    // Indexes with no range check, so n must lie from 1 to engineCount().
    return m_voices[n - 1].selectable;
}

void RecordingEngine::doSetValue(Param param, int value)
{
    m_values[param] = value;
}

bool RecordingEngine::doSpeak(quint64 id, const QString &text)
{
    m_spoken.append({text, selectedEngine(), value(Param::Pitch), value(Param::Speed), value(Param::Volume),
                     value(Param::Volume2)});
    m_pending.append(id);
    if (!m_transcript.isEmpty()) {
        const Utterance &u = m_spoken.last();
        QString line = u.text;
        // "\r\n" is replaced first so that a Windows line break becomes one space, not two.
        line.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(QLatin1Char('\r'), QLatin1Char(' '));
        line.replace(QLatin1Char('\n'), QLatin1Char(' '));
        // Volume2 is not written. Engine 1, pitch 150, speed 200, volume 30000 and "a\nb" give
        // "1\t150\t200\t30000\ta b\n".
        line = QStringLiteral("%1\t%2\t%3\t%4\t%5\n").arg(u.engine).arg(u.pitch).arg(u.speed).arg(u.volume).arg(line);
        if (m_transcriptTimes) {
            const auto now = std::chrono::system_clock::now().time_since_epoch();
            line.prepend(QString::number(std::chrono::duration_cast<std::chrono::microseconds>(now).count()) +
                         QLatin1Char('\t'));
        }
        // Opened for each text so the file is complete whenever the program stops.
        QFile file(m_transcript);
        if (file.open(QIODevice::Append))
            file.write(line.toUtf8());
    }
    if (m_autoFinish)
        finishNext();
    return true;
}

void RecordingEngine::doStop()
{
    ++m_stops;
    // Dropped ids are never reported as started or finished; the record of spoken texts stays.
    m_pending.clear();
}

void RecordingEngine::doPrepare(const QList<Hint> &likely)
{
    QList<Prepared> set;
    for (const Hint &hint : likely)
        set.append({hint.text, selectedEngine(), hint.pitch.value_or(value(Param::Pitch))});
    m_prepared += set;
    // m_prepared holds every hint in one flat list, while m_hintSets keeps each call's group; an
    // empty hint list still adds an empty set.
    m_hintSets.append(set);
}

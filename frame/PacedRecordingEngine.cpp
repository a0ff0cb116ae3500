#include "frame/PacedRecordingEngine.h"

#include <QTimer>

namespace {

// Japanese speech runs at about eight characters a second.
constexpr int kBaseMs = 200;
constexpr int kPerCharMs = 120;
constexpr int kMaxMs = 30000;
constexpr qsizetype kKeptTexts = 100;

} // namespace

PacedRecordingEngine::PacedRecordingEngine(QObject *parent) : RecordingEngine(defaultVoices(), parent) {}

int PacedRecordingEngine::durationMs(qsizetype length)
{
    return int(qMin<qint64>(kBaseMs + qint64(kPerCharMs) * length, kMaxMs));
}

bool PacedRecordingEngine::doSpeak(quint64 id, const QString &text)
{
    if (spoken().size() >= kKeptTexts)
        clearRecord();
    RecordingEngine::doSpeak(id, text);
    reportStarted(id);
    // A text that was stopped in the meantime is no longer live, and its end is dropped.
    QTimer::singleShot(durationMs(text.size()), this, [this, id] { reportFinished(id); });
    return true;
}

/*
 * Turns each utterance into sound on the synthesis thread. run() prepares the text, has
 * EspeakSynth synthesize it, emits the 16-bit samples in pieces through audio(), then emits done()
 * once per job, even when it is cancelled or empty. The shared atomic id behind cancelled() is
 * checked before starting, in every sink call (to stop synthesis early) and before the last piece.
 * With a WAV directory, the whole utterance is also collected and written beside a text file of
 * its settings.
 */
#include "speech/EspeakWorker.h"

#include "speech/KanaReader.h"
#include "speech/KcText.h"
#include "speech/WavFile.h"

#include <QDir>
#include <QSaveFile>

#include <cstdio>

namespace
{

// After the first piece, audio is handed over in pieces of about this length.
constexpr int kPieceMs = 100;

// Static and atomic, so numbers run 1, 2, 3 across all workers of the process.
int nextUtteranceNumber()
{
    static std::atomic<int> counter{0};
    return ++counter;
}

} // namespace

EspeakWorker::EspeakWorker(const std::atomic<quint64> *cancelledThrough, QObject *parent)
    : QObject(parent), m_cancelledThrough(cancelledThrough)
{
}

EspeakWorker::~EspeakWorker() = default;

QString EspeakWorker::prepare(const QString &text, bool japanese)
{
    // espeak-ng says nothing for full-width digits and letters.
    if (!japanese)
        return KcText::folded(text);
    const QString normal = KcText::normalized(text);
    // Made on the first Japanese text and kept, so its error is printed once; an invalid reader is
    // still used and falls back to reading kanji from its tables.
    if (!m_reader) {
        m_reader = std::make_unique<KanaReader>();
        if (!m_reader->isValid())
            std::fprintf(stderr, "tolvane: %s; kanji will not be read\n", qPrintable(m_reader->errorString()));
    }
    return m_reader->toReading(normal);
}

void EspeakWorker::run(const Job &job)
{
    // done is still emitted, so the receiving side hears of every job.
    if (cancelled(job.id)) {
        emit done(job.id);
        return;
    }
    const QString spoken = prepare(job.text, job.japanese);
    const int rate = EspeakSynth::sampleRate();
    // Two bytes a sample; at 22050 Hz this gives 22050 * 2 * 100 / 1000 = 4410 bytes.
    const qsizetype pieceBytes = qsizetype(rate) * 2 * kPieceMs / 1000;
    QByteArray pending;
    QByteArray whole;
    bool first = true;
    // Captures locals by reference; synthesize() calls it only while run() is still inside that
    // call.
    const EspeakSynth::Sink sink = [&](const qint16 *samples, int count) {
        if (cancelled(job.id))
            return false;
        const QByteArray bytes(reinterpret_cast<const char *>(samples), qsizetype(count) * 2);
        if (!job.wavDir.isEmpty())
            whole += bytes;
        pending += bytes;
        // The first piece goes out whatever its size, so playback starts early; later ones gather
        // up to pieceBytes.
        if (first || pending.size() >= pieceBytes) {
            first = false;
            emit audio(job.id, pending);
            pending.clear();
        }
        return true;
    };
    // Text of only white space is not synthesized; done is still emitted, and a WAV file is still
    // written, with no samples.
    if (!spoken.trimmed().isEmpty())
        EspeakSynth::synthesize(spoken, job.settings, sink);
    // Whatever is left below pieceBytes after synthesis ends.
    if (!pending.isEmpty() && !cancelled(job.id))
        emit audio(job.id, pending);
    // Written for cancelled jobs too, holding what was made before the cut.
    if (!job.wavDir.isEmpty())
        writeWav(job, spoken, whole);
    emit done(job.id);
}

void EspeakWorker::writeWav(const Job &job, const QString &spoken, const QByteArray &pcm)
{
    // Zero-padded to four digits: number 7 gives utterance-0007.
    const QString base =
        QDir(job.wavDir).filePath(QStringLiteral("utterance-%1").arg(nextUtteranceNumber(), 4, 10, QLatin1Char('0')));
    WavFile::write(base + QStringLiteral(".wav"), pcm, EspeakSynth::sampleRate());
    // What went into espeak-ng, beside the audio, so tests can check both.
    QSaveFile info(base + QStringLiteral(".txt"));
    // If the text file cannot be opened, the WAV file already written stays without it.
    if (!info.open(QIODevice::WriteOnly))
        return;
    const QString text = QStringLiteral("voice=%1\nrate=%2\npitch=%3\nvolume=%4\ntext=%5\n")
                             .arg(QString::fromLatin1(job.settings.voice))
                             .arg(job.settings.rate)
                             .arg(job.settings.pitch)
                             .arg(job.settings.volume)
                             .arg(QString(spoken).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    info.write(text.toUtf8());
    // QSaveFile writes the file under its final name only at commit().
    info.commit();
}

/*
 * Writes each chunk about to be heard into the WAV folder as a numbered .wav with a .txt beside
 * it, holding the text's id, the options and the chunk, once for each text and settings.
 */
#include "speech/OpenJTalkVoice.h"

#include "speech/WavFile.h"

#include <QDir>
#include <QSaveFile>

void OpenJTalkVoice::writeWav(const Text &text, const Chunk &chunk)
{
    // A chunk heard again from what was made is the same sound: the folder holds it once.
    const OpenJTalkSynth::Settings settings = settingsOf(text.job);
    // Text, pitch, rate and gain together make the key, so the same chunk at another pitch gets
    // files of its own.
    const size_t key = qHashMulti(0, chunk.text, settings.halfTones, settings.rate, settings.gainDb);
    if (m_wavWritten.contains(key))
        return;
    // Marked before writing, so a write that fails is not tried again.
    m_wavWritten.insert(key);
    const QString base =
        QDir(m_wavDir).filePath(QStringLiteral("openjtalk-%1").arg(chunk.number, 5, 10, QLatin1Char('0')));
    WavFile::write(base + QStringLiteral(".wav"), chunk.pcm, OpenJTalkSynth::kSampleRate);
    QSaveFile info(base + QStringLiteral(".txt"));
    if (!info.open(QIODevice::WriteOnly))
        return;
    info.write(QStringLiteral("id=%1\noptions=%2\ntext=%3\n")
                   .arg(text.job.id)
                   .arg(OpenJTalkSynth::arguments({}, settings).mid(6).join(QLatin1Char(' ')), chunk.text)
                   .toUtf8());
    // QSaveFile puts the .txt in place only on commit; returning before it leaves no partial file.
    info.commit();
}

#pragma once

#include <QByteArray>
#include <QString>

// 16-bit mono PCM in a RIFF WAVE file: written for each utterance when asked, read back by tests.
class WavFile
{
public:
    // `pcm` holds 16-bit little-endian samples. False when the file cannot be written.
    static bool write(const QString &path, const QByteArray &pcm, int sampleRate);
    // False when the file is missing or not 16-bit mono PCM.
    static bool read(const QString &path, QByteArray *pcm, int *sampleRate);
    // The same for a whole file held in memory.
    static bool parse(const QByteArray &bytes, QByteArray *pcm, int *sampleRate);
};

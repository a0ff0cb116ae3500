/*
 * Writes and reads 16-bit mono PCM WAVE files: write builds the 44-byte header ahead of the
 * samples and saves the whole file in one step, while read loads a size-capped file and parse
 * walks its RIFF chunks for a valid format chunk followed by the samples.
 */
#include "speech/WavFile.h"

#include "platform/FileDoor.h"

#include <QSaveFile>
#include <QtEndian>

namespace {

// A sound of several minutes; a longer file is no sound the program plays.
constexpr qint64 kMaxWaveBytes = qint64(64) * 1024 * 1024;

// Writes the value as 4 little-endian bytes, as RIFF requires.
void put32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

void put16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

} // namespace

bool WavFile::write(const QString &path, const QByteArray &pcm, int sampleRate)
{
    QByteArray out;
    out.reserve(44 + pcm.size());
    out += "RIFF";
    // The RIFF size counts everything after these 8 bytes: the other 36 header bytes plus the
    // samples.
    put32(out, quint32(36 + pcm.size()));
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, 1); // mono
    put32(out, quint32(sampleRate));
    // The byte rate and, below, the block alignment take 2 bytes per sample for one 16-bit
    // channel.
    put32(out, quint32(sampleRate * 2));
    put16(out, 2);
    put16(out, 16);
    out += "data";
    put32(out, quint32(pcm.size()));
    out += pcm;
    QSaveFile file(path);
    // QSaveFile replaces the file only on commit, so a failed write leaves any earlier file in
    // place.
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size() && file.commit();
}

bool WavFile::read(const QString &path, QByteArray *pcm, int *sampleRate)
{
    const std::optional<QByteArray> bytes = FileDoor::read(path, kMaxWaveBytes);
    return bytes && parse(*bytes, pcm, sampleRate);
}

bool WavFile::parse(const QByteArray &all, QByteArray *pcm, int *sampleRate)
{
    if (all.size() < 12 || !all.startsWith("RIFF") || all.mid(8, 4) != "WAVE")
        return false;
    bool formatOk = false;
    // Chunks start after the 12-byte RIFF header, each with a 4-byte id and a 4-byte little-endian
    // size.
    for (qsizetype pos = 12; pos + 8 <= all.size();) {
        const QByteArray id = all.mid(pos, 4);
        const qsizetype size = qFromLittleEndian<quint32>(all.constData() + pos + 4);
        const qsizetype body = pos + 8;
        // A size past the end of the buffer fails the whole parse, so no read goes beyond it.
        if (size > all.size() - body)
            return false;
        if (id == "fmt " && size >= 16) {
            const char *f = all.constData() + body;
            // Only format 1, one channel and 16 bits per sample count as valid; a later format
            // chunk decides again.
            formatOk = qFromLittleEndian<quint16>(f) == 1 && qFromLittleEndian<quint16>(f + 2) == 1 &&
                       qFromLittleEndian<quint16>(f + 14) == 16;
            *sampleRate = int(qFromLittleEndian<quint32>(f + 4));
        } else if (id == "data") {
            // A data chunk seen before a valid format chunk fails the parse.
            if (!formatOk)
                return false;
            *pcm = all.mid(body, size);
            return true;
        }
        // Odd-sized chunks carry a pad byte, e.g. a 5-byte chunk at 12 puts the next at 26.
        pos = body + size + (size & 1);
    }
    // A file with no data chunk fails.
    return false;
}

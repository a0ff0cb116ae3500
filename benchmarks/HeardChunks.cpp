#include "HeardChunks.h"

#include "speech/WavFile.h"

#include <QDir>
#include <QFile>

#include <cmath>
#include <vector>

namespace {

constexpr int kMadeRate = 48000;
// How much of a chunk's beginning is looked for: long enough to tell one word from another.
constexpr int kTemplateMs = 160;
// A stretch of the recording this alike the chunk is the chunk (normalised cross-correlation).
constexpr double kAlike = 0.6;
// A sample this loud starts a chunk's sound.
constexpr int kLoud = 300;

std::vector<float> samples(const QByteArray &pcm)
{
    std::vector<float> out(size_t(pcm.size() / 2));
    const auto *s = reinterpret_cast<const qint16 *>(pcm.constData());
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = float(s[i]);
    return out;
}

// The chunk at the recording's rate, by averaging (48 kHz to 16 kHz is a third).
std::vector<float> resampled(const std::vector<float> &made, int rate)
{
    const double step = double(kMadeRate) / rate;
    std::vector<float> out;
    for (double at = 0; at + step <= double(made.size()); at += step) {
        double sum = 0;
        int n = 0;
        for (size_t i = size_t(at); i < size_t(at + step) && i < made.size(); ++i, ++n)
            sum += made[i];
        out.push_back(float(n ? sum / n : 0));
    }
    return out;
}

} // namespace

void HeardChunks::read(const QString &folder)
{
    m_chunks.clear();
    const QDir dir(folder);
    for (const QString &name : dir.entryList({QStringLiteral("openjtalk-*.txt")}, QDir::Files, QDir::Name)) {
        QFile info(dir.filePath(name));
        if (!info.open(QIODevice::ReadOnly))
            continue;
        Chunk chunk;
        chunk.number = name.mid(10, 5).toInt();
        for (const QString &line : QString::fromUtf8(info.readAll()).split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1String("id=")))
                chunk.id = line.mid(3).toULongLong();
            else if (line.startsWith(QLatin1String("text=")))
                chunk.text = line.mid(5);
        }
        int rate = 0;
        const QString wav = dir.filePath(QString(name).replace(QLatin1String(".txt"), QLatin1String(".wav")));
        if (WavFile::read(wav, &chunk.pcm, &rate) && rate == kMadeRate)
            m_chunks.append(chunk);
    }
}

const HeardChunks::Chunk *HeardChunks::firstChunkOf(const QString &text) const
{
    // The first chunk of each text: the lowest number among its chunks.
    QHash<quint64, const Chunk *> first;
    for (const Chunk &chunk : m_chunks) {
        const Chunk *&f = first[chunk.id];
        if (!f || chunk.number < f->number)
            f = &chunk;
    }
    const Chunk *found = nullptr;
    for (const Chunk *chunk : std::as_const(first)) {
        if (chunk->text.startsWith(text) && (!found || chunk->id > found->id))
            found = chunk;
    }
    return found;
}

double HeardChunks::findIn(const Chunk &chunk, const QByteArray &recording, int rate, qint64 fromMs, qint64 toMs)
{
    const std::vector<float> made = resampled(samples(chunk.pcm), rate);
    size_t start = 0;
    while (start < made.size() && std::fabs(made[start]) < kLoud)
        ++start;
    const size_t length = std::min(made.size() - std::min(start, made.size()), size_t(kTemplateMs * rate / 1000));
    if (length < size_t(rate / 50))
        return -1;
    const std::vector<float> look(made.begin() + qsizetype(start), made.begin() + qsizetype(start + length));
    double lookEnergy = 0;
    for (float v : look)
        lookEnergy += double(v) * v;

    const std::vector<float> heard = samples(recording);
    const size_t from = size_t(std::max<qint64>(0, fromMs) * rate / 1000);
    const size_t to = std::min(heard.size(), size_t(std::max<qint64>(0, toMs) * rate / 1000) + length);
    if (to < from + length)
        return -1;
    // Energies of the recording's windows from running sums, so quiet stretches are passed over.
    std::vector<double> sums(to - from + 1, 0);
    for (size_t i = from; i < to; ++i)
        sums[i - from + 1] = sums[i - from] + double(heard[i]) * heard[i];
    const auto alike = [&](size_t at) {
        const double energy = sums[at + length - from] - sums[at - from];
        if (energy < lookEnergy * 1e-4)
            return 0.0;
        double dot = 0;
        for (size_t i = 0; i < length; ++i)
            dot += double(look[i]) * heard[at + i];
        return dot / std::sqrt(energy * lookEnergy);
    };
    for (size_t at = from; at + length <= to; at += 2) {
        if (alike(at) < kAlike)
            continue;
        // The best match close by, to the sample.
        size_t best = at;
        double bestValue = alike(at);
        for (size_t near = at > from + 2 ? at - 2 : from; near < at + size_t(rate / 50) && near + length <= to;
             ++near) {
            const double value = alike(near);
            if (value > bestValue) {
                bestValue = value;
                best = near;
            }
        }
        return double(best) * 1000.0 / rate;
    }
    return -1;
}

#include "speech/PcmSilence.h"

#include <cstdlib>

namespace {

// Below this a sample counts as silence: soft enough for the padding, loud enough for a quiet "s".
constexpr int kThreshold = 200;

} // namespace

QByteArray PcmSilence::trimmed(const QByteArray &pcm, int sampleRate, int leadMs, int trailMs)
{
    const auto *samples = reinterpret_cast<const qint16 *>(pcm.constData());
    const qsizetype count = pcm.size() / 2;
    qsizetype first = 0;
    while (first < count && std::abs(int(samples[first])) < kThreshold)
        ++first;
    if (first == count)
        return pcm;
    qsizetype last = count - 1;
    while (last > first && std::abs(int(samples[last])) < kThreshold)
        --last;
    const qsizetype from = qMax<qsizetype>(0, first - qsizetype(sampleRate) * leadMs / 1000);
    const qsizetype to = qMin<qsizetype>(count, last + 1 + qsizetype(sampleRate) * trailMs / 1000);
    return pcm.mid(from * 2, (to - from) * 2);
}

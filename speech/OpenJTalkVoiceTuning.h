#pragma once

#include <QtGlobal>

#include <limits>

// What the Open JTalk voice's speaking and its work ahead both go by.
namespace OpenJTalkVoiceTuning {

// open_jtalk processes at once: most of a short chunk's time is spent loading, so a few in parallel
// keep the next chunks coming without crowding the machine.
inline constexpr int kMaxRunning = 3;
// What is kept of the silence open_jtalk puts around each chunk: little before it, and after it a
// pause that fits how the chunk ends (a sentence, a phrase, or the whole text).
inline constexpr int kLeadMs = 30;
// A text's first chunk keeps less: nothing of the text comes before it, and whatever silence it
// keeps only delays the answer to the key that asked for it.
inline constexpr int kFirstLeadMs = 5;
inline constexpr int leadMsOf(qsizetype chunk)
{
    return chunk == 0 ? kFirstLeadMs : kLeadMs;
}
// Chunks of a hinted text made ahead (its first sound and what follows it), so a long line costs no
// more than its first chunks, and the most chunks waiting to be made ahead.
inline constexpr int kHintChunks = 2;
inline constexpr int kMaxAheadChunks = 16;
// The rank of a chunk being made for a hint no longer given: it is finished, never started again.
inline constexpr int kLeftOver = std::numeric_limits<int>::max();

} // namespace OpenJTalkVoiceTuning

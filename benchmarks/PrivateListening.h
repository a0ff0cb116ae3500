#pragma once

#include "support/speech/PrivatePulse.h"
#include "support/speech/SinkRecording.h"

#include <cstdio>

// A benchmark that listens needs its private sound server and a recording of its output; when either
// is missing, the reason is said and the benchmark gives up.
inline bool listeningReady(const PrivatePulse &pulse, const SinkRecording &recording)
{
    for (const QString &why : {pulse.why(), recording.why()}) {
        if (!why.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(why));
            return false;
        }
    }
    return true;
}

#pragma once

#include "core/CSettings.h"
#include "core/GlobalState.h"
#include "speech/SpeakRoutine.h"
#include "support/TempDataFolder.h"
#include "support/speech/SpeechRig.h"

#include <gtest/gtest.h>

// The recording engine's pitch limits are 50 to 250, so level L is heard at 50 + 20 L.
inline int pitchOf(int level)
{
    return 50 + 20 * level;
}

// Speed limits 80 to 400: level L is 80 + 32 L.
inline int speedOf(int level)
{
    return 80 + 32 * level;
}

// The speak routine with a recording engine, fresh settings and two distinct voices.
class SpeakRoutine : public ::testing::Test
{
protected:
    using Param = SpeechEngine::Param;

    SpeakRoutine()
    {
        CSettings::instance().InitInstance();
        // Voice 1 is the Japanese engine 1, voice 2 the English engine 2, each with its own levels.
        set(1, "10");
        set(2, "5");
        set(3, "5");
        set(4, "1");
        set(5, "3");
        set(6, "4");
        set(7, "6");
        set(8, "2");
        // What the voice menu does at start-up before the first text.
        rig.engine.selectEngine(1);
    }

    static void set(int index, const char *value) { CSettings::instance().Set_(index, QString::fromUtf8(value)); }
    const RecordingEngine::Utterance &last() const { return rig.engine.spoken().last(); }
    int spokenCount() const { return int(rig.engine.spoken().size()); }

    TempDataFolder folder;
    SpeechRig rig;
    GlobalState &g = GlobalState::instance();
};

/*
 * Measures how long real voices take to say one text at each of the ten speed levels. Set_Speed
 * writes each level into the engine installed as GlobalState's speechEngine, and the resulting
 * speed value is read back. Each synthesizer is given that value directly, and its 16-bit audio is
 * trimmed of silence at both ends before it is timed. Open JTalk is included when its files are
 * installed, and voices that cannot be found or selected are skipped.
 */
#include "core/GlobalState.h"
#include "speech/EspeakEngine.h"
#include "speech/EspeakSynth.h"
#include "speech/EspeakVoice.h"
#include "speech/OpenJTalkSynth.h"
#include "speech/OpenJTalkVoice.h"
#include "speech/PcmSilence.h"
#include "speech/SpeakRoutine.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using Param = SpeechEngine::Param;

constexpr int kWaitMs = 30000;

// Seconds from the first sound to the last, pauses inside included.
double soundSeconds(const QByteArray &pcm, int rate)
{
    // Each sample is two bytes. For example, 48000 bytes at 24000 Hz give 24000 samples, or 1 s. A
    // rate of 0 returns 0 instead of dividing.
    return rate > 0 ? double(PcmSilence::trimmed(pcm, rate, 0, 0).size() / 2) / rate : 0;
}

QByteArray espeakAudio(const QString &text, const QByteArray &voice, int speed)
{
    QByteArray pcm;
    EspeakSynth::Settings settings;
    settings.voice = voice;
    settings.rate = EspeakVoice::rateOf(speed);
    // Each callback appends count samples as count * 2 bytes to the buffer.
    EspeakSynth::synthesize(text, settings, [&](const qint16 *samples, int count) {
        pcm.append(reinterpret_cast<const char *>(samples), qsizetype(count) * 2);
        return true;
    });
    return pcm;
}

// The same text made at every menu level, all at once.
std::vector<QByteArray> openJTalkAudio(const OpenJTalkSynth::Files &files, const QString &text,
                                       const std::vector<int> &speeds)
{
    // All synthesizers start before any wait so that the ten levels are made at once. Each spy is
    // made before its synth starts, so no done signal can be missed.
    std::vector<std::unique_ptr<OpenJTalkSynth>> synths;
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (int speed : speeds) {
        synths.push_back(std::make_unique<OpenJTalkSynth>(files));
        spies.push_back(std::make_unique<QSignalSpy>(synths.back().get(), &OpenJTalkSynth::done));
        VoiceBackend::Job job;
        job.speed = speed;
        job.volume = 100;
        synths.back()->start(text, OpenJTalkVoice::settingsOf(job));
    }
    std::vector<QByteArray> out;
    for (auto &spy : spies) {
        // A done signal that has already arrived skips the wait. Any timeout returns an empty
        // vector, which fails the size check in the test.
        if (spy->isEmpty() && !spy->wait(kWaitMs))
            return {};
        // The second argument of done carries the audio.
        out.push_back(spy->first().at(1).toByteArray());
    }
    return out;
}

// Menu levels go to each voice as the speak routine sends them, and the same text is heard at each:
// level 10 at least two and a half times as fast as level 5, level 1 at most 0.6 times, and every
// level clearly faster than the one below it.
TEST(VoiceSpeed, EveryLevelIsFasterThanTheOneBelowFromSlowToTwoAndAHalfTimesNormal)
{
    const OpenJTalkSynth::Files files = OpenJTalkSynth::Files::installed();
    // When any Open JTalk file is missing, the engine is built with espeak-ng only.
    EspeakEngine engine(files.missing().isEmpty() ? files : EspeakEngine::withoutOpenJTalk());
    ASSERT_TRUE(engine.isUsable());
    // Set_Speed reaches this engine through GlobalState; the pointer is cleared at the end because
    // the engine is local.
    GlobalState::instance().speechEngine = &engine;

    struct Voice {
        QString modeName;
        std::function<std::vector<double>(const std::vector<int> &)> seconds;
    };
    const auto espeak = [](const QString &text, const QByteArray &voice) {
        return [=](const std::vector<int> &speeds) {
            std::vector<double> out;
            for (int speed : speeds)
                out.push_back(soundSeconds(espeakAudio(text, voice, speed), EspeakSynth::sampleRate()));
            return out;
        };
    };
    const QString japanese = QStringLiteral("今日の東京は晴れ、最高気温は二十五度です");
    const std::vector<Voice> voices = {
        {QStringLiteral("Open JTalk Japanese"),
         [&](const std::vector<int> &speeds) {
             std::vector<double> out;
             for (const QByteArray &pcm : openJTalkAudio(files, japanese, speeds))
                 out.push_back(soundSeconds(pcm, OpenJTalkSynth::kSampleRate));
             return out;
         }},
        // espeak-ng is given kana, as the engine gives it: it reads no kanji.
        {QStringLiteral("espeak-ng Japanese"),
         espeak(QStringLiteral("きょーのとーきょーわはれ、さいこーきおんわにじゅーごどです"), "ja")},
        {QStringLiteral("espeak-ng English"),
         espeak(QStringLiteral("Markets rose sharply today, as investors welcomed the news."), "en")},
    };
    int measured = 0;
    for (const Voice &voice : voices) {
        int n = 1;
        // Voices are found by their mode name among engine numbers that start at 1.
        while (n <= engine.engineCount() && engine.modeName(n) != voice.modeName)
            ++n;
        if (n > engine.engineCount() || !engine.selectEngine(n))
            continue;
        ++measured;
        std::vector<int> speeds;
        for (qint16 level = 1; level <= 10; ++level) {
            GlobalDef::Set_Speed(level);
            // The value the engine holds after each level is what the synthesizer receives, just
            // as the speak routine would send it.
            speeds.push_back(engine.value(Param::Speed));
        }
        const std::vector<double> seconds = voice.seconds(speeds);
        ASSERT_EQ(seconds.size(), 10u) << qPrintable(voice.modeName);
        for (size_t i = 1; i < seconds.size(); ++i)
            EXPECT_LT(seconds[i], seconds[i - 1] * 0.92) << qPrintable(voice.modeName) << ", level " << i + 1;
        // Index 4 is level 5 and index 9 is level 10. Level 5 must last at least 2.5 times as long
        // as level 10, and level 1 at least 1 / 0.6, about 1.67 times, as long as level 5.
        EXPECT_GE(seconds[4] / seconds[9], 2.5) << qPrintable(voice.modeName);
        EXPECT_GE(seconds[0] / seconds[4], 1 / 0.6) << qPrintable(voice.modeName);
    }
    GlobalState::instance().speechEngine = nullptr;
    EXPECT_GE(measured, 2) << "espeak-ng's voices were not found";
}

} // namespace

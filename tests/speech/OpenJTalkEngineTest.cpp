#include "speech/EspeakEngine.h"
#include "speech/OpenJTalkText.h"
#include "speech/OpenJTalkVoice.h"
#include "speech/WavFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

using Param = SpeechEngine::Param;

// Real synthesis, and audio timed by its length: waits are generous.
constexpr int kWaitMs = 60000;

struct Made {
    QString text;
    QString options;
    double seconds = 0;
    QByteArray pcm;
};

// The speaking engine with Open JTalk from `files`, everything made kept in a folder of its own.
class Rig
{
public:
    explicit Rig(const OpenJTalkSynth::Files &files)
        : engine(files), starts(&engine, &SpeechEngine::AudioStart), stops(&engine, &SpeechEngine::AudioStop)
    {
        engine.setWavDirectory(wav.path());
    }

    bool waitForStops(qsizetype count)
    {
        QElapsedTimer timer;
        timer.start();
        while (stops.size() < count && timer.elapsed() < kWaitMs)
            stops.wait(kWaitMs - int(timer.elapsed()));
        return stops.size() == count;
    }
    bool waitForStart(qsizetype count)
    {
        return QTest::qWaitFor([&] { return starts.size() >= count; }, kWaitMs);
    }

    // Chunks Open JTalk made, or utterances espeak-ng made, in order.
    QList<Made> made(const QString &prefix) const
    {
        QList<Made> out;
        const QDir dir(wav.path());
        for (const QString &name : dir.entryList({prefix + QStringLiteral("-*.txt")}, QDir::Files, QDir::Name)) {
            Made m;
            QFile info(dir.filePath(name));
            if (info.open(QIODevice::ReadOnly)) {
                for (const QString &line : QString::fromUtf8(info.readAll()).split(QLatin1Char('\n'))) {
                    if (line.startsWith(QLatin1String("text=")))
                        m.text = line.mid(5);
                    else if (line.startsWith(QLatin1String("options=")))
                        m.options = line.mid(8);
                }
            }
            QByteArray pcm;
            int rate = 0;
            if (WavFile::read(dir.filePath(QString(name).replace(QLatin1String(".txt"), QLatin1String(".wav"))), &pcm,
                              &rate) &&
                rate > 0)
                m.seconds = double(pcm.size() / 2) / rate;
            m.pcm = pcm;
            out.append(m);
        }
        return out;
    }
    QString openJTalkText() const
    {
        QString all;
        for (const Made &m : made(QStringLiteral("openjtalk")))
            all += m.text;
        return all;
    }
    qsizetype espeakCount() const { return made(QStringLiteral("utterance")).size(); }

    QTemporaryDir wav;
    EspeakEngine engine;
    QSignalSpy starts;
    QSignalSpy stops;
};

class OpenJTalkEngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        files = OpenJTalkSynth::Files::installed();
        if (!files.missing().isEmpty())
            GTEST_SKIP() << "Open JTalk is not installed: " << qPrintable(files.missing());
    }
    std::unique_ptr<Rig> rig(const OpenJTalkSynth::Files &with)
    {
        auto r = std::make_unique<Rig>(with);
        if (!r->engine.isUsable() || !r->engine.selectEngine(1))
            return nullptr;
        // Quick speech keeps the waits for audio short.
        r->engine.setValue(Param::Speed, r->engine.maximum(Param::Speed));
        return r;
    }
    // A copy of the voice file cut short: it exists, but open_jtalk cannot load it.
    QString damagedVoice()
    {
        QFile voice(files.voice);
        QFile copy(dir.filePath(QStringLiteral("damaged.htsvoice")));
        if (voice.open(QIODevice::ReadOnly) && copy.open(QIODevice::WriteOnly))
            copy.write(voice.read(voice.size() / 10));
        return copy.fileName();
    }
    // A stand-in for open_jtalk that is killed on every chunk holding `word` and runs the real one on
    // the others.
    QString dyingProgram(const QString &word)
    {
        const QString path = dir.filePath(QStringLiteral("open_jtalk"));
        QFile script(path);
        script.open(QIODevice::WriteOnly);
        script.write(QStringLiteral("#!/bin/sh\n"
                                    "IFS= read -r line\n"
                                    "echo run >> '%1/runs'\n"
                                    "case \"$line\" in *%2*) kill -KILL $$;; esac\n"
                                    "printf '%s\\n' \"$line\" | '%3' \"$@\"\n")
                         .arg(dir.path(), word, files.program)
                         .toUtf8());
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        return path;
    }
    int runs() const
    {
        QFile file(dir.filePath(QStringLiteral("runs")));
        return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : 0;
    }
    // A stand-in for open_jtalk that runs the real one and then writes the chunk it made to `made`,
    // one line a run: a process started and killed before its text came writes nothing.
    QString countingProgram()
    {
        const QString path = dir.filePath(QStringLiteral("open_jtalk_counting"));
        QFile script(path);
        script.open(QIODevice::WriteOnly);
        script.write(QStringLiteral("#!/bin/sh\n"
                                    "IFS= read -r line\n"
                                    "printf '%s\\n' \"$line\" | '%2' \"$@\"\n"
                                    "status=$?\n"
                                    "printf '%s\\n' \"$line\" >> '%1/made'\n"
                                    "exit $status\n")
                         .arg(dir.path(), files.program)
                         .toUtf8());
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        return path;
    }
    QStringList madeByProcesses() const
    {
        QFile file(dir.filePath(QStringLiteral("made")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)
                                              : QStringList();
    }

    OpenJTalkSynth::Files files;
    QTemporaryDir dir;
};

TEST_F(OpenJTalkEngineTest, OpenJTalkComesFirstWhenItIsThere)
{
    OpenJTalkSynth::Files noVoice = files;
    noVoice.voice = dir.filePath(QStringLiteral("missing.htsvoice"));
    struct Case {
        const char *name;
        OpenJTalkSynth::Files files;
        QStringList names;
    };
    const Case cases[] = {
        {"installed", files, {"Open JTalk Japanese", "espeak-ng Japanese", "espeak-ng English"}},
        {"voice missing", noVoice, {"espeak-ng Japanese", "espeak-ng English"}},
        {"not asked for", EspeakEngine::withoutOpenJTalk(), {"espeak-ng Japanese", "espeak-ng English"}},
    };
    for (const Case &c : cases) {
        EspeakEngine engine(c.files);
        QStringList names;
        for (int n = 1; n <= engine.engineCount(); ++n) {
            names << engine.modeName(n);
            EXPECT_EQ(engine.languageId(n), names.last().endsWith(QLatin1String("English")) ? 1033 : 1041);
        }
        EXPECT_EQ(names, c.names) << c.name;
    }
}

TEST_F(OpenJTalkEngineTest, ATextIsSpokenInChunksInOrderToItsEnd)
{
    auto r = rig(files);
    ASSERT_TRUE(r);
    r->engine.setValue(Param::Pitch, 60);
    r->engine.setValue(Param::Volume, 50);
    const QString text = QStringLiteral("今日の東京は晴れ、最高気温は25度です。\n明日は雨。風も強まるでしょう。");
    ASSERT_TRUE(r->engine.speak(text));
    ASSERT_TRUE(r->waitForStops(1));
    EXPECT_EQ(r->starts.size(), 1);

    const QList<Made> chunks = r->made(QStringLiteral("openjtalk"));
    ASSERT_EQ(chunks.size(), 3);
    EXPECT_EQ(chunks[0].text, QStringLiteral("今日の東京は"));
    EXPECT_EQ(r->openJTalkText(), OpenJTalkText::clean(text));
    EXPECT_EQ(chunks[0].options, "-s 48000 -r 3.20 -fm 6.00 -g -6.02");
    EXPECT_EQ(chunks[2].text, QStringLiteral("明日は雨。風も強まるでしょう。"));
    EXPECT_GT(chunks[1].seconds, chunks[0].seconds);
    EXPECT_EQ(r->espeakCount(), 0);
}

TEST_F(OpenJTalkEngineTest, QueuedTextsPlayOneAfterAnotherWhateverTheirVoice)
{
    auto r = rig(files);
    ASSERT_TRUE(r);
    QStringList events;
    QObject::connect(&r->engine, &SpeechEngine::AudioStart, [&] { events << "start"; });
    QObject::connect(&r->engine, &SpeechEngine::AudioStop, [&] { events << "end"; });
    r->engine.speak(QStringLiteral("一つ目です。"));
    r->engine.speak(QStringLiteral("二つ目です。"));
    ASSERT_TRUE(r->engine.selectEngine(3));
    r->engine.speak(QStringLiteral("The third"));
    ASSERT_TRUE(r->engine.selectEngine(1));
    r->engine.speak(QStringLiteral("四つ目です。"));
    ASSERT_TRUE(r->waitForStops(4));
    EXPECT_EQ(events, QStringList({"start", "end", "start", "end", "start", "end", "start", "end"}));
    EXPECT_EQ(r->made(QStringLiteral("openjtalk")).size(), 3);
    EXPECT_EQ(r->espeakCount(), 1);
}

TEST_F(OpenJTalkEngineTest, StopEndsOnceWhileMakingAndWhilePlayingAndTheNextTextPlays)
{
    auto r = rig(files);
    ASSERT_TRUE(r);
    const QString longText = QStringLiteral("長い記事を読み上げています、まだ続きます。").repeated(20);

    // Stopped while the first chunks are still being made.
    r->engine.speak(longText);
    r->engine.stop();
    ASSERT_TRUE(r->waitForStops(1));
    EXPECT_EQ(r->starts.size(), 0);

    // Stopped while playing.
    r->engine.speak(longText);
    ASSERT_TRUE(r->waitForStart(1));
    r->engine.stop();
    ASSERT_TRUE(r->waitForStops(2));
    EXPECT_FALSE(r->engine.isBusy());

    // The next text plays whole, with an end of its own.
    r->engine.speak(QStringLiteral("次のニュースです。"));
    ASSERT_TRUE(r->waitForStops(3));
    EXPECT_EQ(r->starts.size(), 2);
    EXPECT_EQ(r->made(QStringLiteral("openjtalk")).last().text, QStringLiteral("次のニュースです。"));
}

TEST_F(OpenJTalkEngineTest, BadInputEndsOnceAndSpeechGoesOn)
{
    auto r = rig(files);
    ASSERT_TRUE(r);
    struct Case {
        const char *name;
        QString text;
        bool heard;
        bool stopOnceHeard;
    };
    const QList<Case> cases = {
        {"NUL inside", QStringLiteral("今日は") + QChar(0) + QStringLiteral("晴れ"), true, false},
        {"lone surrogates", QStringLiteral("あ") + QChar(0xD800) + QStringLiteral("い") + QChar(0xDC00), true, false},
        {"symbols only", QStringLiteral("★☆!?…―"), true, false},
        {"a long vowel mark only", QStringLiteral("ー。ー。"), true, false},
        {"Latin only", QStringLiteral("Breaking news"), true, false},
        {"100,000 characters", QStringLiteral("ニュース").repeated(25000), true, true},
        {"options and markup", QStringLiteral("-x /etc <speak>タグ</speak>"), true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        r->starts.clear();
        r->stops.clear();
        ASSERT_TRUE(r->engine.speak(c.text));
        if (c.stopOnceHeard) {
            ASSERT_TRUE(r->waitForStart(1));
            r->engine.stop();
        }
        EXPECT_TRUE(r->waitForStops(1));
        EXPECT_EQ(r->starts.size(), c.heard ? 1 : 0);
        EXPECT_EQ(r->espeakCount(), 0) << "Open JTalk gave up";
    }
}

TEST_F(OpenJTalkEngineTest, BrokenFilesOrAKilledProcessLetEspeakSpeak)
{
    OpenJTalkSynth::Files damaged = files;
    damaged.voice = damagedVoice();
    OpenJTalkSynth::Files badDictionary = files;
    QDir(dir.path()).mkdir(QStringLiteral("dic"));
    QFile garbage(dir.filePath(QStringLiteral("dic/sys.dic")));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(1000, 'x'));
    garbage.close();
    badDictionary.dictionary = dir.filePath(QStringLiteral("dic"));

    for (const OpenJTalkSynth::Files &broken : {damaged, badDictionary}) {
        auto r = rig(broken);
        ASSERT_TRUE(r);
        ASSERT_EQ(r->engine.modeName(1), "Open JTalk Japanese");
        r->engine.speak(QStringLiteral("速報です。"));
        ASSERT_TRUE(r->waitForStops(1));
        EXPECT_EQ(r->starts.size(), 1);
        EXPECT_EQ(r->espeakCount(), 1) << "espeak-ng took the text over";
        // From now on straight to espeak-ng; the change is said once, before the first text.
        r->engine.speak(QStringLiteral("続報です。"));
        ASSERT_TRUE(r->waitForStops(2));
        EXPECT_EQ(r->espeakCount(), 2);
        const QList<Made> read = r->made(QStringLiteral("utterance"));
        ASSERT_EQ(read.size(), 2);
        EXPECT_TRUE(read[0].text.contains(QStringLiteral("ツカエナイ"))) << qPrintable(read[0].text);
        EXPECT_FALSE(read[1].text.contains(QStringLiteral("ツカエナイ"))) << qPrintable(read[1].text);
        EXPECT_TRUE(r->made(QStringLiteral("openjtalk")).isEmpty());
    }
}

// Emoji and other symbols Open JTalk has no sound for are left out, and the rest of the text is heard.
TEST_F(OpenJTalkEngineTest, WhatOpenJTalkCannotSayIsLeftOutAndTheRestIsHeard)
{
    const QString emoji = QStringLiteral("😀🎉👍🏻").repeated(100);
    struct Case {
        QString text;
        QString heard;
    };
    const Case cases[] = {
        {QStringLiteral("12 [未読]") + emoji + QStringLiteral("■4月1日"), QStringLiteral("未読")},
        {QStringLiteral("速報") + emoji + QStringLiteral("地震がありました"), QStringLiteral("地震がありました")},
        {emoji + QStringLiteral("速報です"), QStringLiteral("速報です")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.text.left(12)));
        auto r = rig(files);
        ASSERT_TRUE(r);
        ASSERT_TRUE(r->engine.speak(c.text));
        ASSERT_TRUE(r->waitForStops(1));
        EXPECT_EQ(r->starts.size(), 1);
        EXPECT_TRUE(r->openJTalkText().contains(c.heard) || r->espeakCount() > 0) << qPrintable(r->openJTalkText());
    }
}

TEST_F(OpenJTalkEngineTest, AProcessKilledMidTextHandsTheRestOverAndTwoFailuresGiveOpenJTalkUp)
{
    OpenJTalkSynth::Files dying = files;
    dying.program = dyingProgram(QStringLiteral("雨"));
    auto r = rig(dying);
    ASSERT_TRUE(r);

    // The first chunk is heard from Open JTalk, the rest from espeak-ng.
    r->engine.speak(QStringLiteral("今日の東京は晴れ、明日は雨です。"));
    ASSERT_TRUE(r->waitForStops(1));
    EXPECT_EQ(r->starts.size(), 1);
    EXPECT_EQ(r->openJTalkText(), QStringLiteral("今日の東京は"));
    EXPECT_EQ(r->espeakCount(), 1);

    // A second failure in a row: Open JTalk is not tried again.
    r->engine.speak(QStringLiteral("雨の予報です。"));
    ASSERT_TRUE(r->waitForStops(2));
    EXPECT_EQ(r->espeakCount(), 2);
    const int runsWhenGivenUp = runs();
    r->engine.speak(QStringLiteral("以上です。"));
    ASSERT_TRUE(r->waitForStops(3));
    EXPECT_EQ(r->espeakCount(), 3);
    EXPECT_EQ(runs(), runsWhenGivenUp);
}

TEST_F(OpenJTalkEngineTest, AHintedTextSoundsFromWhatWasMadeAheadWhenItsSettingsAreTheSame)
{
    // Three chunks: the first two are made ahead, the third only once the text is spoken.
    const QString text = QStringLiteral("今日の東京は晴れ、最高気温は25度です。\n明日は雨。風も強まるでしょう。");
    const QStringList chunks = OpenJTalkText::chunks(OpenJTalkText::clean(text));
    ASSERT_EQ(chunks.size(), 3);
    struct Case {
        const char *name;
        std::optional<int> pitch;
        bool reused;
    };
    const Case cases[] = {
        {"same settings", std::nullopt, true},
        {"same pitch given", 0, true},
        {"another pitch", 30, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(dir.filePath(QStringLiteral("made")));
        OpenJTalkSynth::Files counting = files;
        counting.program = countingProgram();
        auto r = rig(counting);
        ASSERT_TRUE(r);
        r->engine.prepare({{text, c.pitch}});
        ASSERT_TRUE(QTest::qWaitFor([&] { return madeByProcesses().size() >= 2; }, kWaitMs));
        // A hint is heard from nowhere and tells nothing.
        EXPECT_EQ(r->starts.size(), 0);
        EXPECT_EQ(r->stops.size(), 0);
        EXPECT_FALSE(r->engine.isBusy());
        EXPECT_TRUE(r->made(QStringLiteral("openjtalk")).isEmpty());

        // The program stops before every text it speaks: that keeps what was made.
        r->engine.stop();
        const qsizetype hinted = madeByProcesses().size();
        ASSERT_TRUE(r->engine.speak(text));
        ASSERT_TRUE(r->waitForStops(1));
        EXPECT_EQ(r->starts.size(), 1);
        // Made by processes once the text was handed over: only what the hint left, or all of it.
        const QStringList made = madeByProcesses().mid(hinted);
        if (c.reused) {
            EXPECT_EQ(made, QStringList{chunks[2]});
        } else {
            for (const QString &chunk : chunks)
                EXPECT_TRUE(made.contains(chunk)) << qPrintable(chunk);
        }
        // Heard whole, in order, with the settings of the text.
        EXPECT_EQ(r->openJTalkText(), OpenJTalkText::clean(text));
        for (const Made &m : r->made(QStringLiteral("openjtalk")))
            EXPECT_EQ(m.options, "-s 48000 -r 3.20 -fm 0.00 -g 0.00");
    }
}

TEST_F(OpenJTalkEngineTest, WhatHintsMadeIsKeptForTheirTexts)
{
    OpenJTalkSynth::Files counting = files;
    counting.program = countingProgram();
    auto r = rig(counting);
    ASSERT_TRUE(r);
    const QStringList texts = {QStringLiteral("一つ目の記事です。"), QStringLiteral("二つ目の記事です。"),
                               QStringLiteral("三つ目の記事です。")};
    for (const QString &text : texts) {
        const qsizetype before = madeByProcesses().size();
        r->engine.prepare({{text, std::nullopt}});
        ASSERT_TRUE(QTest::qWaitFor([&] { return madeByProcesses().size() > before; }, kWaitMs));
    }
    // Each comes from what was made, the oldest too, once its hint was let go.
    r->engine.stop();
    for (const QString &text : {texts[2], texts[1], texts[0]})
        r->engine.speak(text);
    ASSERT_TRUE(r->waitForStops(3));
    EXPECT_EQ(madeByProcesses(), (QStringList{texts[0], texts[1], texts[2]}));
    EXPECT_EQ(r->openJTalkText(), texts[2] + texts[1] + texts[0]);
}

// Once a line is said, the menu hints the answer of every key that may come next; all of them are
// made, not only the first few.
TEST_F(OpenJTalkEngineTest, EveryHintGivenAfterATextIsMadeAhead)
{
    OpenJTalkSynth::Files counting = files;
    counting.program = countingProgram();
    auto r = rig(counting);
    ASSERT_TRUE(r);
    ASSERT_TRUE(r->engine.speak(QStringLiteral("優勝が決まった。")));
    ASSERT_TRUE(r->waitForStops(1));
    const QStringList hints = {QStringLiteral("優勝決定"), QStringLiteral("これよりあとに段落はありません"),
                               QStringLiteral("これよりあとにリンクはありません"), QStringLiteral("前の行です。"),
                               QStringLiteral("次の行です。")};
    QList<SpeechEngine::Hint> likely;
    for (const QString &hint : hints)
        likely.append({hint, std::nullopt});
    r->engine.prepare(likely);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QStringList made = madeByProcesses();
            return std::all_of(hints.cbegin(), hints.cend(), [&](const QString &h) { return made.contains(h); });
        },
        kWaitMs));
    // Each is then heard from what was made.
    const qsizetype made = madeByProcesses().size();
    for (qsizetype i = 0; i < hints.size(); ++i) {
        r->engine.stop();
        ASSERT_TRUE(r->engine.speak(hints[i]));
        ASSERT_TRUE(r->waitForStops(2 + i));
    }
    EXPECT_EQ(madeByProcesses().size(), made) << qPrintable(madeByProcesses().join("|"));
    EXPECT_EQ(r->openJTalkText(), QStringLiteral("優勝が決まった。") + hints.join(QString()));
}

// A key held down: each text is passed by before it is heard, so the next waits for another key
// before a process is given it; letting go of the key ends that wait at once.
TEST_F(OpenJTalkEngineTest, LettingGoOfAHeldKeyEndsTheWaitForTheNextKey)
{
    auto r = rig(files);
    ASSERT_TRUE(r);
    // Longer than the test runs: only letting go can start the text.
    r->engine.setSkimWaitMs(24 * 3600 * 1000);
    ASSERT_TRUE(r->engine.speak(QStringLiteral("12 東京で新しい図書館が開館")));
    r->engine.stop();
    ASSERT_TRUE(r->engine.speak(QStringLiteral("13 大阪で桜が満開に")));
    r->engine.keysLetGo();
    ASSERT_TRUE(r->waitForStops(1));
    EXPECT_EQ(r->starts.size(), 1);
    EXPECT_TRUE(r->openJTalkText().contains(QStringLiteral("大阪で桜が満開に"))) << qPrintable(r->openJTalkText());
}

// A hint is a guess (what Enter will say, say); when another text is spoken instead, the guess is
// never heard for it, whether it was still being made or made already.
TEST_F(OpenJTalkEngineTest, AWrongGuessIsNeverHeardForTheTextSpokenInstead)
{
    const QString guess = QStringLiteral("カテゴリメニューです");
    const QString instead = QStringLiteral("カテゴリリストのダウンロードに失敗しました");
    for (const bool guessMade : {false, true}) {
        SCOPED_TRACE(guessMade ? "guess made" : "guess being made");
        QFile::remove(dir.filePath(QStringLiteral("made")));
        OpenJTalkSynth::Files counting = files;
        counting.program = countingProgram();
        auto r = rig(counting);
        ASSERT_TRUE(r);
        r->engine.prepare({{guess, std::nullopt}});
        if (guessMade) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return madeByProcesses().contains(guess); }, kWaitMs));
        }
        r->engine.stop();
        ASSERT_TRUE(r->engine.speak(instead));
        ASSERT_TRUE(r->waitForStops(1));
        EXPECT_EQ(r->openJTalkText(), instead);
        EXPECT_TRUE(madeByProcesses().contains(instead));
        // The guess, spoken later, is itself.
        ASSERT_TRUE(r->engine.speak(guess));
        ASSERT_TRUE(r->waitForStops(2));
        EXPECT_EQ(r->openJTalkText(), instead + guess);
        const QList<Made> made = r->made(QStringLiteral("openjtalk"));
        ASSERT_EQ(made.size(), 2);
        EXPECT_NE(made[0].pcm, made[1].pcm);
    }
}

TEST_F(OpenJTalkEngineTest, AChunkSpokenAgainSoundsFromWhatWasMadeOnlyForTheSameTextAndSettings)
{
    OpenJTalkSynth::Files counting = files;
    counting.program = countingProgram();
    auto r = rig(counting);
    ASSERT_TRUE(r);
    const QString menu = QStringLiteral("設定メニュー");
    struct Step {
        const char *name;
        QString text;
        int pitch;
        int speed;
        int volume;
        bool madeAgain;
    };
    const Step steps[] = {
        {"first time", menu, 0, 100, 100, true},
        {"again", menu, 0, 100, 100, false},
        {"another pitch", menu, 20, 100, 100, true},
        {"another speed", menu, 0, 60, 100, true},
        {"another volume", menu, 0, 100, 50, true},
        {"another text", menu + QStringLiteral("です"), 0, 100, 100, true},
        {"the first again", menu, 0, 100, 100, false},
    };
    qsizetype written = 0;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        r->engine.setValue(Param::Pitch, step.pitch);
        r->engine.setValue(Param::Speed, step.speed);
        r->engine.setValue(Param::Volume, step.volume);
        const qsizetype processes = madeByProcesses().size();
        const qsizetype ended = r->stops.size();
        r->engine.stop();
        ASSERT_TRUE(r->engine.speak(step.text));
        ASSERT_TRUE(r->waitForStops(ended + 1));
        EXPECT_EQ(madeByProcesses().size(), processes + (step.madeAgain ? 1 : 0));
        // The WAV folder holds each chunk heard once, so it grows only with what is made anew, and
        // any other setting sounds different.
        const QList<Made> made = r->made(QStringLiteral("openjtalk"));
        ASSERT_EQ(made.size(), written + (step.madeAgain ? 1 : 0));
        written = made.size();
        if (step.madeAgain) {
            EXPECT_EQ(made.last().text, step.text);
            if (made.size() > 1) {
                EXPECT_NE(made.last().pcm, made.first().pcm);
            }
        }
    }
    EXPECT_EQ(r->starts.size(), qsizetype(std::size(steps)));
}

TEST(OpenJTalkVoice, LevelsCarryOverToEspeakAtTheSamePlace)
{
    const VoiceBackend::Limits openJTalk{-60, 60, 0};
    const VoiceBackend::Limits espeak{0, 100, 50};
    EXPECT_EQ(VoiceBackend::rescale(-60, openJTalk, espeak), 0);
    EXPECT_EQ(VoiceBackend::rescale(0, openJTalk, espeak), 50);
    EXPECT_EQ(VoiceBackend::rescale(30, openJTalk, espeak), 75);
    EXPECT_EQ(VoiceBackend::rescale(5, {5, 5, 7}, espeak), 50);
}

} // namespace

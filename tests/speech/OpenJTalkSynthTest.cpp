#include "speech/OpenJTalkSynth.h"
#include "support/LeakyDescriptors.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

namespace {

using Outcome = OpenJTalkSynth::Outcome;

constexpr int kWaitMs = 30000;

qint64 residentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

class OpenJTalkSynthTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        files = OpenJTalkSynth::Files::installed();
        if (!files.missing().isEmpty())
            GTEST_SKIP() << "Open JTalk is not installed: " << qPrintable(files.missing());
    }

    struct Result {
        Outcome outcome = Outcome::Failed;
        QByteArray pcm;
        QString why;
        qsizetype reports = 0;
    };
    Result run(const OpenJTalkSynth::Files &with, const QString &chunk, bool kill = false)
    {
        OpenJTalkSynth synth(with);
        QSignalSpy done(&synth, &OpenJTalkSynth::done);
        synth.start(chunk, {});
        if (kill)
            ::kill(pid_t(synth.processId()), SIGKILL);
        Result r;
        if (done.isEmpty() && !done.wait(kWaitMs))
            return r;
        r.outcome = done[0][0].value<Outcome>();
        r.pcm = done[0][1].toByteArray();
        r.why = done[0][2].toString();
        r.reports = done.size();
        return r;
    }

    OpenJTalkSynth::Files files;
    QTemporaryDir dir;
};

TEST_F(OpenJTalkSynthTest, ASentenceBecomesSpeech)
{
    const Result r = run(files, QStringLiteral("今日は良い天気です。"));
    ASSERT_EQ(r.outcome, Outcome::Audio) << qPrintable(r.why);
    EXPECT_EQ(r.reports, 1);
    // About ten morae: a second or two of audio.
    const double seconds = double(r.pcm.size() / 2) / OpenJTalkSynth::kSampleRate;
    EXPECT_GT(seconds, 0.8);
    EXPECT_LT(seconds, 6.0);
    const auto *samples = reinterpret_cast<const qint16 *>(r.pcm.constData());
    int loudest = 0;
    for (qsizetype i = 0; i < r.pcm.size() / 2; ++i)
        loudest = qMax(loudest, qAbs(int(samples[i])));
    EXPECT_GT(loudest, 1000) << "the audio is silent";
}

TEST_F(OpenJTalkSynthTest, ARunStartedAheadSpeaksWithTheSettingsItWasStartedWith)
{
    OpenJTalkSynth synth(files);
    QSignalSpy done(&synth, &OpenJTalkSynth::done);
    const OpenJTalkSynth::Settings slow{0, 0.5, 0};
    synth.prepare(slow);
    EXPECT_TRUE(synth.isPreparedFor(slow));
    EXPECT_FALSE(synth.isPreparedFor({}));
    const qint64 prepared = synth.processId();

    // Same settings: the waiting process takes the text.
    synth.start(QStringLiteral("テスト"), slow);
    EXPECT_EQ(synth.processId(), prepared);
    ASSERT_TRUE(done.wait(kWaitMs));
    EXPECT_EQ(done[0][0].value<Outcome>(), Outcome::Audio);
    const qsizetype slowBytes = done[0][1].toByteArray().size();

    // Other settings: a fresh process.
    synth.prepare(slow);
    synth.start(QStringLiteral("テスト"), {});
    ASSERT_TRUE(done.wait(kWaitMs));
    EXPECT_EQ(done[1][0].value<Outcome>(), Outcome::Audio);
    EXPECT_LT(done[1][1].toByteArray().size(), slowBytes);
    EXPECT_EQ(done.size(), 2);
}

// Stopping a run holds up no key: the process is killed and left to end by itself, and once its end
// has been seen nothing of it is left, no process and no zombie.
TEST_F(OpenJTalkSynthTest, StoppingWaitsForNoProcessAndLeavesNoneBehind)
{
    const int before = OpenJTalkSynth::living();
    QList<qint64> pids;
    qsizetype reports = 0;
    {
        OpenJTalkSynth making(files);
        OpenJTalkSynth loaded(files);
        QSignalSpy done(&making, &OpenJTalkSynth::done);
        making.start(QStringLiteral("長い文章を読み上げています。").repeated(5), {});
        loaded.prepare({});
        pids = {making.processId(), loaded.processId()};
        making.cancel();
        reports = done.size();
        // `loaded` goes here, as a voice's spare goes when the program ends.
    }
    EXPECT_EQ(reports, 0);
    for (const qint64 pid : std::as_const(pids)) {
        EXPECT_TRUE(QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid))) << "the process was waited for: " << pid;
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return OpenJTalkSynth::living() == before; }, kWaitMs));
    for (const qint64 pid : std::as_const(pids))
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid))) << pid;
}

// An open_jtalk that writes without end before it reads its text at all, a WAV header and then bytes
// to its output, or messages to its error output (little of them kept, all of them read): once past
// the cap it is ended and fails, whether it was waiting loaded for a text or making one, and the
// memory it costs stays within the cap.
TEST_F(OpenJTalkSynthTest, AProcessThatWritesWithoutEndIsEndedAtItsCap)
{
    struct Case {
        const char *script;
        bool loaded;
    };
    const char *toOutput = "#!/bin/sh\nprintf 'RIFF\\377\\377\\377\\377WAVEfmt '\nexec cat /dev/zero\n";
    const char *toErrors = "#!/bin/sh\nexec cat /dev/zero >&2\n";
    const Case cases[] = {{toOutput, true}, {toOutput, false}, {toErrors, true}, {toErrors, false}};
    OpenJTalkSynth::Files endless = files;
    endless.program = dir.filePath(QStringLiteral("open_jtalk"));
    for (const auto &[text, loaded] : cases) {
        SCOPED_TRACE(std::string(text) + (loaded ? "waiting loaded" : "making a text"));
        QFile script(endless.program);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(text);
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        const int living = OpenJTalkSynth::living();
        const qint64 base = residentBytes();
        qint64 grown = 0;
        OpenJTalkSynth synth(endless);
        QSignalSpy done(&synth, &OpenJTalkSynth::done);
        QSignalSpy lost(&synth, &OpenJTalkSynth::failedWhileLoaded);
        if (loaded)
            synth.prepare({});
        else
            synth.start(QStringLiteral("テスト"), {});
        // The event loop runs freely, as the program's does; the memory is looked at meanwhile, and
        // the wait given up at once when it runs away, before it takes the machine's.
        QEventLoop loop;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            grown = std::max(grown, residentBytes() - base);
            if (grown > 2 * OpenJTalkSynth::kMaxOutputBytes)
                loop.quit();
        });
        QObject::connect(&synth, &OpenJTalkSynth::done, &loop, &QEventLoop::quit);
        QObject::connect(&synth, &OpenJTalkSynth::failedWhileLoaded, &loop, &QEventLoop::quit);
        QTimer::singleShot(kWaitMs, &loop, &QEventLoop::quit);
        look.start(20);
        loop.exec();
        look.stop();
        const bool ended = QTest::qWaitFor([&] { return OpenJTalkSynth::living() == living; }, kWaitMs);
        EXPECT_TRUE(ended) << "still writing";
        EXPECT_LT(grown, 2 * OpenJTalkSynth::kMaxOutputBytes);
        EXPECT_EQ(lost.size(), loaded ? 1 : 0);
        ASSERT_EQ(done.size(), loaded ? 0 : 1);
        if (!loaded) {
            EXPECT_EQ(done[0][0].value<Outcome>(), Outcome::Failed);
        }
    }
}

TEST_F(OpenJTalkSynthTest, EachWayOfFailingIsToldApart)
{
    QFile voice(files.voice);
    ASSERT_TRUE(voice.open(QIODevice::ReadOnly));
    const QString truncated = dir.filePath(QStringLiteral("truncated.htsvoice"));
    QFile copy(truncated);
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(voice.read(voice.size() / 10));
    copy.close();

    OpenJTalkSynth::Files damagedVoice = files;
    damagedVoice.voice = truncated;
    OpenJTalkSynth::Files noDictionary = files;
    noDictionary.dictionary = dir.filePath(QStringLiteral("none"));
    OpenJTalkSynth::Files noProgram = files;
    noProgram.program = dir.filePath(QStringLiteral("open_jtalk"));
    OpenJTalkSynth::Files failingProgram = files;
    failingProgram.program = QStringLiteral("/bin/false");

    struct Case {
        const char *name;
        const OpenJTalkSynth::Files &files;
        QString chunk;
        bool kill;
        Outcome expected;
    };
    const Case cases[] = {
        {"symbols only", files, QStringLiteral("★☆!?"), false, Outcome::Nothing},
        {"a long vowel mark alone", files, QStringLiteral("ー。"), false, Outcome::Nothing},
        {"damaged voice", damagedVoice, QStringLiteral("テスト"), false, Outcome::FilesBroken},
        {"missing dictionary", noDictionary, QStringLiteral("テスト"), false, Outcome::FilesBroken},
        {"missing program", noProgram, QStringLiteral("テスト"), false, Outcome::FilesBroken},
        {"program fails", failingProgram, QStringLiteral("テスト"), false, Outcome::Failed},
        {"process killed", files, QStringLiteral("長い文章を読み上げています。").repeated(5), true, Outcome::Failed},
    };
    for (const Case &c : cases) {
        const Result r = run(c.files, c.chunk, c.kill);
        EXPECT_EQ(r.outcome, c.expected) << c.name << ": " << qPrintable(r.why);
        EXPECT_EQ(r.reports, 1) << c.name;
        EXPECT_TRUE(r.pcm.isEmpty()) << c.name;
        EXPECT_EQ(r.why.isEmpty(), c.expected == Outcome::Nothing) << c.name;
    }
}

// A voice waiting for its text holds none of the program's descriptors, whatever a library opened
// without close-on-exec.
TEST_F(OpenJTalkSynthTest, AVoiceHoldsNoneOfTheProgramsDescriptors)
{
    const LeakyDescriptors leaks;
    ASSERT_TRUE(leaks.isOpen());
    OpenJTalkSynth synth(files);
    synth.prepare({});
    const QMap<int, QString> held = LeakyDescriptors::heldOnceRunning(synth.processId(), files.program);
    ASSERT_FALSE(held.isEmpty());
    for (const QString &target : leaks.targets())
        EXPECT_FALSE(held.values().contains(target)) << qPrintable(target);
}

} // namespace

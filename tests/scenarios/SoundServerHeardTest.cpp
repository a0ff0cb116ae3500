#include "support/ProgramRun.h"
#include "support/speech/PrivatePulse.h"
#include "support/speech/SinkRecording.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The program's own voice on a private sound server that goes away, comes back, comes late or stops
// answering, as a user's may: listened to on the server's null sink, with a fresh recorder each time
// the server is new or has been stopped (the recording's time line is the server's).
class SoundServerStates : public ::testing::Test
{
protected:
    explicit SoundServerStates(PrivatePulse::Start when = PrivatePulse::Start::Now,
                               ProgramRun::Screen screen = ProgramRun::Screen::Offscreen)
        : pulse(when), run(screen)
    {}

    // Starts the program with its default voice at `speed` (a menu level, 5 normal).
    void startProgram(int speed)
    {
        run.useDefaultVoice();
        run.setEnvironment(QStringLiteral("TOLVANE_SPEECH_WAV_DIR"), wav.path());
        run.writeHomeFile(QStringLiteral("option.ini"), QStringLiteral(";10;%1;5;1").arg(speed).toUtf8());
        ASSERT_TRUE(run.start()) << run.report().toStdString();
    }

    // A new recorder of the null sink (or of `sink`); false (the test skipped) when none can record.
    bool listen(const QString &sink = QStringLiteral("null"))
    {
        recording = std::make_unique<SinkRecording>(20, sink);
        return recording->why().isEmpty();
    }

    // Milliseconds from pressing `key` to the start of the first sound after it; -1 for none within
    // `withinMs`.
    double heardAfter(const char *key, int withinMs)
    {
        return recording->soundStartAfterDoing([&] { return run.pressKey(QLatin1String(key)); }, withinMs,
                                               [this] { return run.isRunning(); });
    }

    // Waits until the sink has been quiet for `quietMs` up to now; false when it never was.
    bool waitForQuiet(int quietMs)
    {
        return recording->waitForQuiet(quietMs, 15000, [this] { return run.isRunning(); });
    }

    // What the voices were given so far, one note for each chunk or utterance made.
    QStringList notes() const
    {
        QStringList all;
        const QStringList names = {QStringLiteral("openjtalk-*.txt"), QStringLiteral("utterance-*.txt")};
        for (const QString &name : QDir(wav.path()).entryList(names, QDir::Files, QDir::Name)) {
            QFile note(QDir(wav.path()).filePath(name));
            if (note.open(QIODevice::ReadOnly))
                all.append(QString::fromUtf8(note.readAll()));
        }
        return all;
    }

    // The texts of those notes in order, as one text (a text may be made in several chunks).
    QString given() const
    {
        QString texts;
        for (const QString &note : notes()) {
            for (const QString &line : note.split(QLatin1Char('\n'))) {
                if (line.startsWith(QLatin1String("text=")))
                    texts += line.mid(5);
            }
        }
        return texts;
    }

    PrivatePulse pulse;
    std::unique_ptr<SinkRecording> recording;
    QTemporaryDir wav;
    ProgramRun run;
};

// The sound server killed mid-sentence and started again after a while: the first key once it is
// back is heard within a second, with the word that the voice is back; the loss was told on standard
// error. The long outage shows there is no limit to how long the server may be away.
class ServerKilled : public SoundServerStates, public ::testing::WithParamInterface<int>
{
};

TEST_P(ServerKilled, TheFirstKeyAfterItIsBackIsHeard)
{
    if (!pulse.why().isEmpty())
        GTEST_SKIP() << qPrintable(pulse.why());
    if (!listen())
        GTEST_SKIP() << qPrintable(recording->why());
    startProgram(5);
    // The greeting, killed as it starts: more than two seconds of it are left unheard.
    ASSERT_GE(recording->soundStartAfter(0, 60000, [this] { return run.isRunning(); }), 0)
        << run.report().toStdString();
    pulse.kill();
    QTest::qWait(GetParam() * 1000);
    EXPECT_TRUE(run.isRunning());
    EXPECT_TRUE(run.report().contains(QLatin1String("the sound server is gone"))) << run.report().toStdString();

    ASSERT_TRUE(pulse.start()) << qPrintable(pulse.why());
    ASSERT_TRUE(listen()) << qPrintable(recording->why());
    const double ms = heardAfter("Down", 1000);
    EXPECT_GE(ms, 0) << "not heard\n" << run.report().toStdString();
    EXPECT_LT(ms, 1000);
    EXPECT_TRUE(QTest::qWaitFor([&] { return given().contains(QStringLiteral("音声が戻りました")); }, 5000))
        << qPrintable(given());
    // And the keys after it, as before the loss.
    ASSERT_TRUE(waitForQuiet(700));
    EXPECT_GE(heardAfter("Down", 1000), 0) << run.report().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Outages, ServerKilled, ::testing::Values(5, 60),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return "For" + std::to_string(info.param) + "Seconds";
                         });

// A server that stops answering (SIGSTOP) while the program speaks costs no key: each Down pressed
// meanwhile, once a second, is acted on (its item is made for the voice); once the server goes on,
// the next key is heard; and Ctrl+Shift+Q ends the program within a second while it is stopped.
TEST_F(SoundServerStates, AStoppedServerHoldsNoKey)
{
    if (!pulse.why().isEmpty())
        GTEST_SKIP() << qPrintable(pulse.why());
    if (!listen())
        GTEST_SKIP() << qPrintable(recording->why());
    startProgram(10);
    ASSERT_GE(recording->firstSoundAfter(0, [this] { return run.isRunning(); }), 0) << run.report().toStdString();
    // Down onto the first item, the server stopped as it speaks.
    ASSERT_GE(heardAfter("Down", 5000), 0) << run.report().toStdString();
    pulse.freeze();
    for (int key = 0; key < 5; ++key) {
        SCOPED_TRACE(key);
        QElapsedTimer pace;
        pace.start();
        const qsizetype before = notes().size();
        ASSERT_TRUE(run.pressKey(QStringLiteral("Down")));
        EXPECT_TRUE(QTest::qWaitFor([&] { return notes().size() > before; }, 1000)) << run.report().toStdString();
        QTest::qWait(int(qMax<qint64>(0, 1000 - pace.elapsed())));
    }
    pulse.thaw();
    ASSERT_TRUE(listen()) << qPrintable(recording->why());
    const double ms = heardAfter("Down", 1000);
    EXPECT_GE(ms, 0) << "not heard\n" << run.report().toStdString();
    EXPECT_LT(ms, 1000);

    ASSERT_TRUE(waitForQuiet(700));
    pulse.freeze();
    QElapsedTimer ending;
    ending.start();
    ASSERT_TRUE(run.pressKey(QStringLiteral("ctrl+shift+q")));
    EXPECT_TRUE(run.waitForExit(5000));
    EXPECT_LT(ending.elapsed(), 1000);
    pulse.thaw();
}

// The server killed or stopped, or its output suspended (the server answers and plays nothing), just
// as the voice is heard, and a key pressed every second after it: however the keys cut the texts
// short, the loss is told within three seconds of that last sound, and its return once the voice is
// heard again.
enum class Loss { Killed, Stopped, Suspended };

bool suspendSink(bool on)
{
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"),
                {QStringLiteral("suspend-sink"), QStringLiteral("null"), QLatin1String(on ? "1" : "0")});
    return pactl.waitForFinished(10000) && pactl.exitStatus() == QProcess::NormalExit && pactl.exitCode() == 0;
}

class LossWhileKeysCome : public SoundServerStates, public ::testing::WithParamInterface<Loss>
{
};

TEST_P(LossWhileKeysCome, IsToldWithinThreeSecondsOfTheLastSound)
{
    if (!pulse.why().isEmpty())
        GTEST_SKIP() << qPrintable(pulse.why());
    if (!listen())
        GTEST_SKIP() << qPrintable(recording->why());
    startProgram(10);
    ASSERT_GE(recording->firstSoundAfter(0, [this] { return run.isRunning(); }), 0) << run.report().toStdString();
    ASSERT_GE(heardAfter("Down", 5000), 0) << run.report().toStdString();
    if (GetParam() == Loss::Killed)
        pulse.kill();
    else if (GetParam() == Loss::Stopped)
        pulse.freeze();
    else
        ASSERT_TRUE(suspendSink(true));
    QElapsedTimer since;
    since.start();
    qint64 toldMs = -1;
    const auto told = [&] {
        if (toldMs < 0 && run.report().contains(QLatin1String("the sound server is gone")))
            toldMs = since.elapsed();
    };
    for (int key = 1; key <= 6; ++key) {
        ASSERT_TRUE(run.pressKey(QStringLiteral("Down")));
        while (since.elapsed() < key * 1000) {
            told();
            QTest::qWait(20);
        }
    }
    EXPECT_GE(toldMs, 0) << "the loss was not told\n" << run.report().toStdString();
    EXPECT_LT(toldMs, 3000);

    if (GetParam() == Loss::Killed)
        ASSERT_TRUE(pulse.start()) << qPrintable(pulse.why());
    else if (GetParam() == Loss::Stopped)
        pulse.thaw();
    else
        ASSERT_TRUE(suspendSink(false));
    ASSERT_TRUE(listen()) << qPrintable(recording->why());
    ASSERT_TRUE(waitForQuiet(700));
    EXPECT_GE(heardAfter("Down", 1000), 0) << run.report().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return run.report().contains(QLatin1String("the sound server is back")); }, 5000))
        << run.report().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Outages, LossWhileKeysCome, ::testing::Values(Loss::Killed, Loss::Stopped, Loss::Suspended),
                         [](const ::testing::TestParamInfo<Loss> &info) {
                             return info.param == Loss::Killed    ? "ServerKilled"
                                    : info.param == Loss::Stopped ? "ServerStopped"
                                                                  : "OutputSuspended";
                         });

// A sound of the program's own (a dialog's closing sound) waits on no server that stops answering:
// the program is back to its keys once the sound would have ended, and Ctrl+Shift+Q pressed then ends
// it within a second. Keys come from the X server, as a user's do, since the sound's wait holds back
// a user's keys till it ends.
class SoundServerStatesOnX : public SoundServerStates
{
protected:
    SoundServerStatesOnX() : SoundServerStates(PrivatePulse::Start::Now, ProgramRun::Screen::Xvfb) {}
};

TEST_F(SoundServerStatesOnX, AStoppedServerHoldsNoKeyBehindASound)
{
    if (!pulse.why().isEmpty())
        GTEST_SKIP() << qPrintable(pulse.why());
    if (!listen())
        GTEST_SKIP() << qPrintable(recording->why());
    startProgram(10);
    ASSERT_GE(recording->firstSoundAfter(0, [this] { return run.isRunning(); }), 0) << run.report().toStdString();
    ASSERT_TRUE(run.pressKey(QStringLiteral("u")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return given().contains(QStringLiteral("URL")); }, 10000)) << qPrintable(given());
    pulse.freeze();
    ASSERT_TRUE(run.pressKey(QStringLiteral("Escape")));
    // The sound lasts a fifth of a second.
    QTest::qWait(1000);
    QElapsedTimer ending;
    ending.start();
    ASSERT_TRUE(run.pressKey(QStringLiteral("ctrl+shift+q")));
    EXPECT_TRUE(run.waitForExit(5000));
    EXPECT_LT(ending.elapsed(), 1000);
    pulse.thaw();
}

// The voice moved to another output stays there when the server is started again or given up for
// not answering, as it does from text to text: the next key is heard there, not on the default.
enum class Outage { Restarted, Stopped };

class VoiceMoved : public SoundServerStates, public ::testing::WithParamInterface<Outage>
{
protected:
    // Moves every stream of the program to `sink`, as a user does in a mixer; false when none moved.
    static bool moveAll(const QString &sink)
    {
        QProcess list;
        list.start(QStringLiteral("pactl"),
                   {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")});
        list.waitForFinished(10000);
        int moved = 0;
        for (const QString &line : QString::fromUtf8(list.readAllStandardOutput()).split(QLatin1Char('\n'))) {
            if (line.isEmpty())
                continue;
            QProcess move;
            move.start(QStringLiteral("pactl"),
                       {QStringLiteral("move-sink-input"), line.section(QLatin1Char('\t'), 0, 0), sink});
            if (move.waitForFinished(10000) && move.exitCode() == 0)
                ++moved;
        }
        return moved > 0;
    }
};

TEST_P(VoiceMoved, StaysThereThroughAnOutage)
{
    if (!pulse.why().isEmpty())
        GTEST_SKIP() << qPrintable(pulse.why());
    ASSERT_TRUE(pulse.addSink(QStringLiteral("other")));
    if (!listen(QStringLiteral("other")))
        GTEST_SKIP() << qPrintable(recording->why());
    startProgram(10);
    SinkRecording onDefault(20);
    ASSERT_GE(onDefault.soundStartAfter(0, 60000, [this] { return run.isRunning(); }), 0) << run.report().toStdString();
    ASSERT_TRUE(moveAll(QStringLiteral("other")));
    ASSERT_TRUE(waitForQuiet(700));
    ASSERT_GE(heardAfter("Down", 1000), 0) << run.report().toStdString();

    ASSERT_TRUE(waitForQuiet(700));
    if (GetParam() == Outage::Restarted) {
        pulse.kill();
        ASSERT_TRUE(pulse.start()) << qPrintable(pulse.why());
    } else {
        // A key while it is stopped leaves a text unheard long enough for the connection to be given up.
        pulse.freeze();
        ASSERT_TRUE(run.pressKey(QStringLiteral("Down")));
        QTest::qWait(3000);
        pulse.thaw();
    }
    ASSERT_TRUE(listen(QStringLiteral("other"))) << qPrintable(recording->why());
    SinkRecording onDefaultAfter(20);
    ASSERT_TRUE(onDefaultAfter.why().isEmpty()) << qPrintable(onDefaultAfter.why());
    ASSERT_TRUE(waitForQuiet(700));
    const double ms = heardAfter("Down", 1000);
    EXPECT_GE(ms, 0) << "not heard on the output it was moved to\n" << run.report().toStdString();
    EXPECT_LT(ms, 1000);
    ASSERT_TRUE(waitForQuiet(700));
    onDefaultAfter.collect();
    EXPECT_LT(SinkRecording::soundMs(onDefaultAfter.pcm(), SinkRecording::kRate), 100);
}

INSTANTIATE_TEST_SUITE_P(Outages, VoiceMoved, ::testing::Values(Outage::Restarted, Outage::Stopped),
                         [](const ::testing::TestParamInfo<Outage> &info) {
                             return info.param == Outage::Restarted ? "ServerRestarted" : "ServerStopped";
                         });

// A sound server that does not answer as the program starts, stopped or a socket that takes
// connections and never reads them, holds nothing: each key is acted on, Ctrl+Shift+Q ends the
// program at once, and the voice is heard once the server goes on.
enum class Away { Stopped, Unread };

class ServerAwayAtStart : public SoundServerStates, public ::testing::WithParamInterface<Away>
{
protected:
    ServerAwayAtStart()
        : SoundServerStates(GetParam() == Away::Stopped ? PrivatePulse::Start::Now : PrivatePulse::Start::Later)
    {}

    // Makes the server's place unanswering; false when it cannot be.
    bool goAway()
    {
        if (GetParam() == Away::Stopped) {
            if (!pulse.why().isEmpty())
                return false;
            pulse.freeze();
            return true;
        }
        if (!pulse.server().startsWith(QLatin1String("unix:")))
            return false;
        unread = std::make_unique<QLocalServer>();
        return unread->listen(pulse.server().mid(5));
    }
    // The server answers: let go on, or started in the silent socket's place.
    bool goOn()
    {
        if (GetParam() == Away::Stopped) {
            pulse.thaw();
            return true;
        }
        unread.reset();
        return pulse.start();
    }
    // The program started on the unanswering server, taking keys: false when it never took one.
    bool startAway()
    {
        startProgram(10);
        const qsizetype before = notes().size();
        return run.pressKey(QStringLiteral("Down")) && QTest::qWaitFor([&] { return notes().size() > before; }, 10000);
    }

    std::unique_ptr<QLocalServer> unread;
};

TEST_P(ServerAwayAtStart, HoldsNoKeyAndTheVoiceComesWithTheServer)
{
    if (!goAway())
        GTEST_SKIP() << qPrintable(pulse.why());
    ASSERT_TRUE(startAway()) << run.report().toStdString();
    for (int key = 0; key < 3; ++key) {
        SCOPED_TRACE(key);
        const qsizetype before = notes().size();
        ASSERT_TRUE(run.pressKey(QStringLiteral("Down")));
        EXPECT_TRUE(QTest::qWaitFor([&] { return notes().size() > before; }, 1000)) << run.report().toStdString();
    }
    ASSERT_TRUE(goOn()) << qPrintable(pulse.why());
    ASSERT_TRUE(listen()) << qPrintable(recording->why());
    ASSERT_TRUE(waitForQuiet(700));
    const double ms = heardAfter("Down", 1000);
    EXPECT_GE(ms, 0) << "not heard\n" << run.report().toStdString();
    EXPECT_LT(ms, 1000);
}

TEST_P(ServerAwayAtStart, EndsAtOnceOnCtrlShiftQ)
{
    if (!goAway())
        GTEST_SKIP() << qPrintable(pulse.why());
    ASSERT_TRUE(startAway()) << run.report().toStdString();
    QElapsedTimer ending;
    ending.start();
    ASSERT_TRUE(run.pressKey(QStringLiteral("ctrl+shift+q")));
    EXPECT_TRUE(run.waitForExit(5000));
    EXPECT_LT(ending.elapsed(), 1000);
    goOn();
}

INSTANTIATE_TEST_SUITE_P(Outages, ServerAwayAtStart, ::testing::Values(Away::Stopped, Away::Unread),
                         [](const ::testing::TestParamInfo<Away> &info) {
                             return info.param == Away::Stopped ? "ServerStopped" : "SocketNeverRead";
                         });

// A program started three seconds before its sound server is heard once the server is there.
class ServerLate : public SoundServerStates
{
protected:
    ServerLate() : SoundServerStates(PrivatePulse::Start::Later) {}
};

TEST_F(ServerLate, TheNextKeyIsHeard)
{
    if (!pulse.server().startsWith(QLatin1String("unix:")))
        GTEST_SKIP() << qPrintable(pulse.why());
    startProgram(10);
    QTest::qWait(3000);
    ASSERT_TRUE(pulse.start()) << qPrintable(pulse.why());
    if (!listen())
        GTEST_SKIP() << qPrintable(recording->why());
    // What is left of the greeting, timed while no server was there, plays out first.
    ASSERT_TRUE(waitForQuiet(700));
    const double ms = heardAfter("Down", 1000);
    EXPECT_GE(ms, 0) << "not heard\n" << run.report().toStdString();
    EXPECT_LT(ms, 1000);
}

} // namespace

#include "MainFormFixture.h"
#include "core/GlobalState.h"
#include "frame/PowerOff.h"
#include "frame/ProgramEnd.h"
#include "platform/Clock.h"
#include "speech/SpeakRoutine.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

namespace {

class PowerOffExit : public MainFormFixture
{
protected:
    // Asks for the exit with power-off and lets the main loop run the exit sequence once the
    // farewell has been spoken. `during` runs inside the wait for the failure message.
    void exitWithPowerOff(const std::function<void()> &during)
    {
        start();
        menu->exitAnswer = 0;
        menu->shutdown = true;
        GlobalDef::Speak(QStringLiteral("さようなら"), false, 0);
        QTest::keyClick(form->windowHandle(), Qt::Key_Q);
        finishSpeech();
        QTimer::singleShot(0, during);
        form->Timer_Read_Timer();
    }
};

// A refused power-off is heard before the program ends; an accepted one ends it without a word.
TEST_F(PowerOffExit, ARefusalIsSpokenBeforeTheEnd)
{
    struct Case {
        const char *name;
        std::optional<qint32> answer; // none: no library to ask
        bool told;
    };
    const Case cases[] = {{"accepted", 0, false}, {"refused", 1, true}, {"missing library", std::nullopt, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        form.reset();
        exitCodes.clear();
        powerOffs.clear();
        if (c.answer) {
            PowerOff::setHandler([this, &c](qint32 force) {
                powerOffs << force;
                return *c.answer;
            });
        } else {
            PowerOff::setHandler({});
        }
        QStringList spokenWhenEnded;
        ProgramEnd::setHandler([&](int code) {
            exitCodes << code;
            spokenWhenEnded = spokenTexts();
        });
        bool speakingDuringWait = false;
        exitWithPowerOff([&] {
            speakingDuringWait = !GlobalState::instance().m_SpeechDone;
            finishSpeech();
        });
        EXPECT_EQ(exitCodes, QList<int>{0});
        EXPECT_EQ(powerOffs, c.answer ? QList<qint32>{-1} : QList<qint32>{});
        EXPECT_EQ(spokenWhenEnded.endsWith(widened(PowerOff::FailedText)), c.told);
        EXPECT_EQ(speakingDuringWait, c.told);
    }
}

// An engine that never reports the end holds the exit up a few seconds at most.
TEST_F(PowerOffExit, TheMessageWaitsForItsEndOnlyAFewSeconds)
{
    PowerOff::setHandler([](qint32) { return 5; });
    qint64 waited = -1;
    const qint64 before = Clock::elapsedMs();
    exitWithPowerOff([&] {
        Clock::advance(PowerOff::kFailedWaitMs - 1);
        QTimer::singleShot(50, [&] {
            // Still waiting one millisecond short of the limit.
            waited = exitCodes.isEmpty() ? Clock::elapsedMs() - before : -2;
            Clock::advance(1);
        });
    });
    EXPECT_EQ(waited, PowerOff::kFailedWaitMs - 1);
    EXPECT_EQ(exitCodes, QList<int>{0});
    EXPECT_FALSE(GlobalState::instance().m_SpeechDone);
}

} // namespace

#include "support/ProgramRun.h"
#include "support/ScenarioScript.h"
#include "support/SlowListsSite.h"

#include <gtest/gtest.h>

namespace {

constexpr int kTimeoutMs = 20000;
// What the user may wait for the answer to Esc.
constexpr qint64 kEscHeardUs = 500 * 1000;

// A user who presses Enter on a category and changes their mind a moment later, while the Enter
// still waits for the double-press timer: Esc is answered at once and the list is never opened,
// whether the list would take its page's whole budget to read or its server a second to answer. A list
// stopped twice is said as failed twice. An item number typed while a list loads, or between two quick
// Enters, is gone to before what follows.
class ChangeOfMind : public ::testing::Test
{
protected:
    ChangeOfMind() : run(ProgramRun::Screen::Offscreen), script(run) {}

    // The answer to the last key came within the user's patience.
    void escHeardInTime()
    {
        const QList<ProgramRun::Spoken> spoken = run.spoken();
        ASSERT_FALSE(spoken.isEmpty());
        EXPECT_LE(spoken.last().micros - run.lastKeyAt(), kEscHeardUs) << run.report().toStdString();
    }

    SlowListsSite site;
    ProgramRun run;
    ScenarioScript script;
};

TEST_F(ChangeOfMind, EscRightAfterEnterIsAnsweredAndTheListNeverOpens)
{
    ASSERT_TRUE(run.writeHomeFile(SlowListsSite::ruleFileName(), site.ruleFile()));
    ASSERT_TRUE(run.start()) << run.report().toStdString();
    ASSERT_TRUE(script.play(QStringLiteral("change_of_mind_enter"))) << script.failure().toStdString();
    ASSERT_NO_FATAL_FAILURE(escHeardInTime());
    ASSERT_TRUE(script.play(QStringLiteral("change_of_mind_slow_server"))) << script.failure().toStdString();
    ASSERT_NO_FATAL_FAILURE(escHeardInTime());
    ASSERT_TRUE(script.play(QStringLiteral("change_of_mind_stopped_twice"))) << script.failure().toStdString();
    ASSERT_TRUE(script.play(QStringLiteral("typed_number_while_loading"))) << script.failure().toStdString();
    ASSERT_TRUE(script.play(QStringLiteral("change_of_mind_end"))) << script.failure().toStdString();
    ASSERT_TRUE(run.waitForExit(kTimeoutMs)) << run.report().toStdString();
    EXPECT_EQ(run.exitCode(), 0) << run.report().toStdString();
}

} // namespace

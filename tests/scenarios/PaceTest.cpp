#include "support/ProgramRun.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

// Keys reach the place they were typed for, whatever the pace: the same random sequences of keys,
// dialogs among them (find, one-line input, the text viewer with the help), typed 400 ms apart,
// 40 ms, 15 ms and all at once, leave the program in the same place having said the same last text.
// Keys that act differently by pace by design are left out of the sequences: the same press twice in
// a row (a double press), Enter then Esc (taken back), digits (an item number). The letters typed
// into the dialogs are ones the main window does nothing with, so a key that strays is heard only
// by where it leads. Each sequence ends with Down, whose answer tells the place: the viewer reads
// the help by itself for as long as it is open, so what it said last depends on the pace by design.

namespace {

using Screen = ProgramRun::Screen;

constexpr int kTimeoutMs = 20000;
// Longer than any wait of the program between two texts of one answer.
constexpr int kQuietMs = 900;
constexpr int kPaces[] = {400, 40, 15, 0};
constexpr int kSequences = 6;

// One step of a sequence: the keys it presses.
struct Step {
    QStringList keys;
};

QStringList typed(std::mt19937 &random)
{
    static const QStringList letters{"c", "t", "w", "x"};
    QStringList keys;
    for (int n = 1 + int(random() % 3); n > 0; --n)
        keys << letters.at(random() % letters.size());
    return keys;
}

Step randomStep(std::mt19937 &random)
{
    switch (random() % 7) {
    case 0:
        return {{"Down"}};
    case 1:
        return {{"Up"}};
    case 2:
        return {{"Escape"}};
    case 3:
        return {QStringList{"f"} + typed(random) + QStringList{"Return"}};
    case 4:
        return {QStringList{"f"} + typed(random) + QStringList{"Escape"}};
    case 5:
        return {QStringList{"u"} + typed(random) + QStringList{"Escape"}};
    default:
        return {{"F1", "Escape"}};
    }
}

// A sequence of three to five steps and Down; no Esc right after another (two in a row are a double
// press).
QStringList randomSequence(std::mt19937 &random)
{
    QStringList keys;
    for (int n = 3 + int(random() % 3); n > 0;) {
        const Step step = randomStep(random);
        if (!keys.isEmpty() && keys.last() == QLatin1String("Escape") && step.keys.first() == QLatin1String("Escape"))
            continue;
        keys += step.keys;
        --n;
    }
    return keys << QStringLiteral("Down");
}

// What one run at one pace said last after each sequence.
using Ends = QStringList;

class Pace : public ::testing::TestWithParam<std::tuple<Screen, unsigned>>
{
protected:
    // Plays every sequence at `paceMs` in a fresh start; false, with the reason added, when a run
    // broke down.
    bool play(const QList<QStringList> &sequences, int paceMs, Ends &ends)
    {
        ProgramRun run(std::get<0>(GetParam()));
        if (!run.start() || !run.waitForSpoken(1, kTimeoutMs) || !run.waitForQuiet(kQuietMs, kTimeoutMs)) {
            ADD_FAILURE() << "no start at " << paceMs << " ms\n" << run.report().toStdString();
            return false;
        }
        for (const QStringList &keys : sequences) {
            const qsizetype before = run.spoken().size();
            if (!run.pressKeys(keys, paceMs) || !run.waitForQuiet(kQuietMs, kTimeoutMs)) {
                ADD_FAILURE() << "no quiet after " << keys.join(' ').toStdString() << " at " << paceMs << " ms\n"
                              << run.report().toStdString();
                return false;
            }
            ends << (run.spoken().size() > before ? run.spokenTexts().last() : QStringLiteral("(nothing)"));
        }
        run.pressKey(QStringLiteral("ctrl+shift+q"));
        run.waitForExit(kTimeoutMs);
        return true;
    }
};

TEST_P(Pace, EveryKeyActsWhereItWasTypedAtAnyPace)
{
    std::mt19937 random(std::get<1>(GetParam()));
    QList<QStringList> sequences;
    for (int i = 0; i < kSequences; ++i)
        sequences << randomSequence(random);

    QList<Ends> ends;
    for (const int pace : kPaces) {
        Ends e;
        ASSERT_TRUE(play(sequences, pace, e));
        ends << e;
    }
    int agreeing = 0;
    for (int i = 0; i < kSequences; ++i) {
        SCOPED_TRACE(sequences.at(i).join(' ').toStdString());
        bool same = true;
        for (qsizetype p = 1; p < ends.size(); ++p) {
            EXPECT_EQ(ends.at(p).value(i), ends.first().value(i)) << kPaces[p] << " ms against 400 ms";
            same = same && ends.at(p).value(i) == ends.first().value(i);
        }
        agreeing += same ? 1 : 0;
    }
    RecordProperty("sequences_alike_at_every_pace", agreeing);
    std::printf("%d of %d sequences ended alike at 400 ms, 40 ms, 15 ms and in one burst\n", agreeing, kSequences);
}

std::string paceName(const ::testing::TestParamInfo<std::tuple<Screen, unsigned>> &info)
{
    return (std::get<0>(info.param) == Screen::Offscreen ? std::string("OffscreenKeyFeed") : std::string("XvfbRealKeys")) +
           "_seed" + std::to_string(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Keys, Pace,
                         ::testing::Combine(::testing::Values(Screen::Offscreen), ::testing::Values(7u, 20241u)),
                         paceName);
// Real keys on an X server without a window manager still stray at 40 ms and faster where a dialog
// comes or goes (the keyboard focus moves between windows meanwhile): run with
// --gtest_also_run_disabled_tests.
INSTANTIATE_TEST_SUITE_P(DISABLED_Keys, Pace,
                         ::testing::Combine(::testing::Values(Screen::Xvfb), ::testing::Values(7u, 20241u)),
                         paceName);

} // namespace

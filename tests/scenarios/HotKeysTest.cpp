#include "support/ProgramRun.h"

#include <gtest/gtest.h>

namespace {

constexpr int kStepTimeoutMs = 20000;

// The hot keys and find in the running program, offscreen and with real keys on a private X server:
// N, O and V jump and say where they went, Esc from the voice setting returns to the settings, and
// find takes romaji.
class HotKeys : public ::testing::TestWithParam<ProgramRun::Screen>
{
};

TEST_P(HotKeys, JumpsAndAFindInRomaji)
{
    ProgramRun run(GetParam());
    ASSERT_TRUE(run.start()) << run.report().toStdString();
    ASSERT_TRUE(run.waitForSpoken(1, kStepTimeoutMs)) << run.report().toStdString();

    const auto press = [&](const QString &key) {
        const qsizetype before = run.spoken().size();
        EXPECT_TRUE(run.pressKey(key)) << run.report().toStdString();
        EXPECT_TRUE(run.waitForSpoken(int(before + 1), kStepTimeoutMs)) << key.toStdString() << "\n"
                                                                        << run.report().toStdString();
        return run.spokenTexts().value(before);
    };
    EXPECT_EQ(press(QStringLiteral("n")), QStringLiteral("ニュースソースメニューです"));
    EXPECT_EQ(press(QStringLiteral("o")), QStringLiteral("設定メニューです"));
    EXPECT_TRUE(press(QStringLiteral("v")).startsWith(QStringLiteral("日本語音声の音量メニューです")));
    EXPECT_EQ(press(QStringLiteral("Escape")), QStringLiteral("設定メニューです"));

    // "gomi" finds the settings' trash item only through the romaji dictionary. The dialog says its
    // title before it takes keys, and nothing tells when it does: the line is typed again, cleared
    // first, until Return is answered.
    bool found = false;
    for (int dialogs = 0; dialogs < 5 && !found; ++dialogs) {
        const qsizetype before = run.spoken().size();
        ASSERT_TRUE(run.pressKey(QStringLiteral("f")));
        ASSERT_TRUE(run.waitForSpoken(int(before + 1), kStepTimeoutMs)) << run.report().toStdString();
        ASSERT_EQ(run.spokenTexts().value(before), QStringLiteral("検索ダイアログ"));
        // The box speaks each key typed, so only the search's own answer ends the wait.
        const auto answer = [&]() -> QString {
            const QStringList texts = run.spokenTexts();
            for (qsizetype i = before + 1; i < texts.size(); ++i) {
                const QString &t = texts.at(i);
                if (t == QStringLiteral("14 ゴミ箱") || t.endsWith(QStringLiteral("件です")) ||
                    t == QStringLiteral("見つかりません"))
                    return t;
            }
            return QString();
        };
        for (int tries = 0; tries < 10 && answer().isEmpty(); ++tries) {
            for (const char *key : {"ctrl+a", "BackSpace", "g", "o", "m", "i", "Return"})
                ASSERT_TRUE(run.pressKey(QLatin1String(key)));
            for (int waits = 0; waits < 8 && answer().isEmpty(); ++waits)
                run.waitForSpoken(int(run.spoken().size() + 1), 250);
        }
        ASSERT_FALSE(answer().isEmpty()) << run.report().toStdString();
        found = answer() == QStringLiteral("14 ゴミ箱");
    }
    EXPECT_TRUE(found) << run.report().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Keys, HotKeys, ::testing::Values(ProgramRun::Screen::Offscreen, ProgramRun::Screen::Xvfb),
                         ProgramRun::screenName);

} // namespace

#include "support/ProgramRun.h"

#include <gtest/gtest.h>

namespace {

constexpr int kStepTimeoutMs = 20000;

// The hot keys and find in the running program, with real keys on a private X server: N, O and V
// jump and say where they went, Esc from the voice setting returns to the settings, and find takes
// romaji.
TEST(HotKeys, JumpsAndAFindInRomaji)
{
    ProgramRun run(ProgramRun::Screen::Xvfb);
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
        bool answered = false;
        for (int tries = 0; tries < 10 && !answered; ++tries) {
            for (const char *key : {"ctrl+a", "BackSpace", "g", "o", "m", "i", "Return"})
                ASSERT_TRUE(run.pressKey(QLatin1String(key)));
            answered = run.waitForSpoken(int(before + 2), 2000);
        }
        ASSERT_TRUE(answered) << run.report().toStdString();
        found = run.spokenTexts().value(before + 1) == QStringLiteral("14 ゴミ箱");
    }
    EXPECT_TRUE(found) << run.report().toStdString();
}

} // namespace

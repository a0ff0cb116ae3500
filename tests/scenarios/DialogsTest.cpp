#include "support/ProgramRun.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using Screen = ProgramRun::Screen;

constexpr int kStepTimeoutMs = 20000;
constexpr int kRetryMs = 3000;

// The dialogs in the running program: a help item read aloud in the text viewer, and the proxy
// dialog announced and cancelled, with the keys of a user, one at a time after each answer.
class Dialogs : public ::testing::TestWithParam<Screen>
{
protected:
    Dialogs() : run(GetParam()) {}

    void step(const QString &key, const QStringList &expected)
    {
        const qsizetype before = run.spoken().size();
        ASSERT_TRUE(run.pressKey(key)) << run.report().toStdString();
        ASSERT_TRUE(run.waitForSpoken(int(before + expected.size()), kStepTimeoutMs))
            << "after " << key.toStdString() << "\n"
            << run.report().toStdString();
        EXPECT_EQ(run.spokenTexts().mid(before), expected) << "after " << key.toStdString();
    }

    // The lines of a help item as the viewer reads them: after its opening line break, empty lines
    // saying nothing.
    static QStringList helpLines(const QString &title)
    {
        QFile file(QDir(QStringLiteral(TOLVANE_DATA)).filePath(QStringLiteral("help.txt")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QString help = QString::fromUtf8(file.readAll());
        const qsizetype start = help.indexOf(QStringLiteral("●") + title + QStringLiteral("\r\n"));
        const qsizetype end = help.indexOf(QRegularExpression(QStringLiteral("[●■]")), start + 1);
        QStringList lines = help.mid(start, end - start).split(QStringLiteral("\r\n"));
        lines.removeFirst();
        lines.removeAll(QString());
        return lines;
    }

    // As step(), for the first key after a dialog that closes by itself: a key pressed before it has
    // gone is the dialog's and goes unanswered, so the key is pressed again.
    void stepAfterDialog(const QString &key, const QStringList &expected)
    {
        for (int tries = 0; tries < 5; ++tries) {
            const qsizetype before = run.spoken().size();
            ASSERT_TRUE(run.pressKey(key)) << run.report().toStdString();
            if (run.waitForSpoken(int(before + 1), kRetryMs)) {
                ASSERT_TRUE(run.waitForSpoken(int(before + expected.size()), kStepTimeoutMs))
                    << run.report().toStdString();
                EXPECT_EQ(run.spokenTexts().mid(before), expected) << "after " << key.toStdString();
                return;
            }
        }
        FAIL() << "no answer to " << key.toStdString() << "\n" << run.report().toStdString();
    }

    ProgramRun run;
};

TEST_P(Dialogs, AHelpItemInTheViewerAndTheProxyDialog)
{
    ASSERT_TRUE(run.start()) << run.report().toStdString();
    ASSERT_TRUE(run.waitForSpoken(1, kStepTimeoutMs)) << run.report().toStdString();

    const QString item = QStringLiteral("Tolvaneとは");
    const QStringList lines = helpLines(item);
    ASSERT_FALSE(lines.isEmpty());
    ASSERT_NO_FATAL_FAILURE(step("Up", {"7 終了"}));
    ASSERT_NO_FATAL_FAILURE(step("Up", {"6 ヘルプ"}));
    ASSERT_NO_FATAL_FAILURE(step("Return", {"ヘルプメニューです"}));
    ASSERT_NO_FATAL_FAILURE(step("Down", {"1 Tolvaneについて"}));
    ASSERT_NO_FATAL_FAILURE(step("Return", {"ヘルプ：Tolvaneについて"}));
    ASSERT_NO_FATAL_FAILURE(step("Down", {"1 " + item}));
    // The viewer says its caption, reads the item to its end, says so and closes by itself.
    ASSERT_NO_FATAL_FAILURE(step("Return", QStringList{item} + lines + QStringList{"テキストの終わりです"}));
    // Back in the window, whose keys work again.
    ASSERT_NO_FATAL_FAILURE(stepAfterDialog("Escape", {"ヘルプメニューです"}));

    ASSERT_NO_FATAL_FAILURE(step("Escape", {"メインメニューです"}));
    ASSERT_NO_FATAL_FAILURE(step("5", {"5", "5 設定"}));
    ASSERT_NO_FATAL_FAILURE(step("Return", {"設定メニューです"}));
    ASSERT_NO_FATAL_FAILURE(step("1", {"1"}));
    ASSERT_NO_FATAL_FAILURE(step("2", {"2", "12 プロキシの設定"}));
    // The proxy dialog announces itself; Esc cancels it, and a line typed and confirmed is checked.
    const QString announcement =
        QStringLiteral("プロキシ設定ダイアログ、プロキシアドレスとポートを半角コロンで区切って記入してください");
    ASSERT_NO_FATAL_FAILURE(step("Return", {announcement}));
    ASSERT_NO_FATAL_FAILURE(step("Escape", {"キャンセルしました"}));
    ASSERT_NO_FATAL_FAILURE(step("Return", {announcement}));
    // The talking box says the letter typed.
    ASSERT_NO_FATAL_FAILURE(step("a", {"エー"}));
    ASSERT_NO_FATAL_FAILURE(step("Return", {"アドレスとポートの記述が不正なので登録に失敗しました"}));
    // Nothing was said about coming back from elsewhere.
    EXPECT_FALSE(run.spokenTexts().join("\n").contains(QStringLiteral("戻りました"))) << run.report().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Keys, Dialogs, ::testing::Values(Screen::Offscreen, Screen::Xvfb),
                         [](const ::testing::TestParamInfo<Screen> &info) {
                             return info.param == Screen::Offscreen ? "OffscreenKeyFeed" : "XvfbRealKeys";
                         });

} // namespace

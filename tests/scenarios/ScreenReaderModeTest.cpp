#include "support/NewsSite.h"
#include "support/ProgramRun.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using Screen = ProgramRun::Screen;

constexpr int kStepTimeoutMs = 20000;
// How often the clipboard is looked at: nothing outside the program tells when it changes.
constexpr int kClipboardLookMs = 50;

// Started with the screen-reader switch and no Orca running, the program hands every text to the
// clipboard, where the user's screen reader reads it, and nothing to its own voice; an article is
// not read by itself, the user moves through its lines.
class ScreenReaderMode : public ::testing::TestWithParam<Screen>
{
protected:
    ScreenReaderMode() : run(GetParam())
    {
        run.writeHomeFile(QStringLiteral("param/ns_loopback.param4"), site.feedFile());
        run.setArguments({QStringLiteral("-srm")});
    }

    // The X clipboard's text, read from outside as a screen reader would; "" when it holds none.
    QString clipboard()
    {
        QString text;
        // xclip fails while nothing owns the clipboard.
        if (!run.runOnDisplay(QStringLiteral("xclip"),
                              {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")}, &text))
            return QString();
        return text;
    }

    // Waits until the clipboard holds a text `accept` takes; that text, or the last one seen.
    template <typename Accept> QString waitForClipboard(Accept accept)
    {
        const QDeadlineTimer deadline(kStepTimeoutMs);
        QString text = clipboard();
        while (!accept(text) && !deadline.hasExpired() && run.isRunning()) {
            QEventLoop loop;
            QTimer::singleShot(kClipboardLookMs, &loop, &QEventLoop::quit);
            loop.exec();
            text = clipboard();
        }
        return text;
    }

    void step(const QString &key, const QString &expected)
    {
        ASSERT_TRUE(run.pressKey(key)) << run.report().toStdString();
        EXPECT_EQ(waitForClipboard([&](const QString &t) { return t == expected; }), expected)
            << "after " << key.toStdString();
    }

    NewsSite site;
    ProgramRun run;
};

TEST_P(ScreenReaderMode, EveryTextGoesToTheClipboardAndNoneToTheVoice)
{
    ASSERT_TRUE(run.start()) << run.report().toStdString();
    if (GetParam() == Screen::Xvfb) {
        const QString greeting =
            waitForClipboard([](const QString &t) { return t.startsWith(QStringLiteral("Tolvaneへようこそ。")); });
        ASSERT_TRUE(greeting.startsWith(QStringLiteral("Tolvaneへようこそ。"))) << greeting.toStdString();
        // Blanks reach the screen reader as one full-width blank each.
        const struct {
            const char *key;
            const char *clipboard;
        } walk[] = {
            {"Down", "1\u3000ニュースソース一覧"},
            {"Return", "ニュースソースメニューです"},
            {"Down", "1\u3000RSS"},
            {"Return", "カテゴリメニューです"},
            {"Down", "1\u3000ループバック新聞"},
            {"Return", "記事一覧メニューです(未読3件)、1\u3000[未読]県内で桜が満開に■4月1日9時30分"},
            {"Down", "2\u3000[未読]新しい図書館が開館■4月1日9時20分"},
            {"Return", "この記事は8文です。"},
            // Nothing was read by itself: the user's first move reaches the story's first line.
            {"Down", "駅前に新しい図書館が開館しました。"},
            {"Down", "蔵書はおよそ十万冊です。"},
        };
        for (const auto &s : walk)
            ASSERT_NO_FATAL_FAILURE(step(QLatin1String(s.key), QString::fromUtf8(s.clipboard)));
        // The farewell goes to the clipboard too, but an X clipboard ends with its owner: without a
        // clipboard manager it is gone as soon as the program has ended.
        ASSERT_TRUE(run.pressKey(QStringLiteral("q")));
    } else {
        // The offscreen clipboard is the program's own and cannot be read from here: this run checks
        // that the keys still act (Q ends the program) and that the voice says nothing.
        for (const char *key : {"Down", "Return", "q"})
            ASSERT_TRUE(run.pressKey(QLatin1String(key))) << run.report().toStdString();
    }
    ASSERT_TRUE(run.waitForExit(kStepTimeoutMs)) << run.report().toStdString();
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 0) << run.report().toStdString();
    EXPECT_TRUE(run.spokenTexts().isEmpty()) << run.report().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenReaderMode, ::testing::Values(Screen::Offscreen, Screen::Xvfb),
                         ProgramRun::screenName);

} // namespace

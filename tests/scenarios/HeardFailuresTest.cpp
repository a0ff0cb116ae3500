#include "support/HangingPort.h"
#include "support/ProgramRun.h"
#include "support/ScenarioScript.h"

#include <QDateTime>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Screen = ProgramRun::Screen;

constexpr int kStepTimeoutMs = 20000;

// A rule file whose headline expression cannot be read.
const QByteArray kBrokenRuleFile = "[NewsSource]\r\n"
                                   "SourceName=壊れた新聞\r\n"
                                   "BaseURL=http://127.0.0.1/\r\n"
                                   "[Category]\r\n"
                                   "Category001=政治,list.html\r\n"
                                   "[NewsURL_RegExp]\r\n"
                                   "Category001=([unclosed\r\n";

// Where the program fails at start, the user hears it, whichever screen: a rule file that cannot be
// read, the first-run wizard's help, and a maker's site that never answers the announcements check.
class HeardFailures : public ::testing::TestWithParam<Screen>
{
protected:
    HeardFailures() : run(GetParam()) {}

    bool heard(const QString &start, qsizetype from = 0) const
    {
        const QStringList said = run.spokenTexts().mid(from);
        return std::any_of(said.begin(), said.end(), [&](const QString &t) { return t.startsWith(start); });
    }
    // Waits until a text starting with `start` has been heard since `from`.
    bool waitFor(const QString &start, qsizetype from = 0)
    {
        const qint64 until = QDateTime::currentMSecsSinceEpoch() + kStepTimeoutMs;
        while (!heard(start, from) && QDateTime::currentMSecsSinceEpoch() < until) {
            if (!run.waitForSpoken(int(run.spoken().size() + 1), 1000) && !run.isRunning())
                break;
        }
        return heard(start, from);
    }
    void endAtOnce()
    {
        ASSERT_TRUE(run.pressKey(QStringLiteral("ctrl+shift+q"))) << run.report().toStdString();
        ASSERT_TRUE(run.waitForExit(kStepTimeoutMs)) << run.report().toStdString();
        EXPECT_EQ(run.exitCode(), 0) << run.report().toStdString();
    }

    ProgramRun run;
};

// The message of the rule file is the first thing heard; Enter closes it, and the program greets.
TEST_P(HeardFailures, ABrokenRuleFileIsHeardAtStartAndEnterGoesOn)
{
    ASSERT_TRUE(run.writeHomeFile(QStringLiteral("param/ns_broken.param"), kBrokenRuleFile));
    ASSERT_TRUE(run.start()) << run.report().toStdString();
    ScenarioScript script(run);
    ASSERT_TRUE(script.play(QStringLiteral("broken_rule_file"))) << script.failure().toStdString();
    ASSERT_NO_FATAL_FAILURE(endAtOnce());
}

// F1 on each page of the wizard reads its help aloud; closing the help starts the wizard again from
// its first page, which says itself again.
TEST_P(HeardFailures, F1InTheWizardReadsItsHelpOnEveryPage)
{
    run.asNewUser();
    ASSERT_TRUE(run.start()) << run.report().toStdString();
    ASSERT_TRUE(waitFor(QStringLiteral("ようこそ。"))) << run.report().toStdString();
    const QStringList pages{QStringLiteral("音声の音量。"), QStringLiteral("音声の速度。"),
                            QStringLiteral("画面の表示。")};
    for (qsizetype page = 0; page <= pages.size(); ++page) {
        SCOPED_TRACE(page);
        for (qsizetype next = 0; next < page; ++next) {
            const qsizetype before = run.spoken().size();
            ASSERT_TRUE(run.pressKey(QStringLiteral("Return")));
            ASSERT_TRUE(waitFor(pages.at(next), before)) << run.report().toStdString();
        }
        const qsizetype before = run.spoken().size();
        ASSERT_TRUE(run.pressKey(QStringLiteral("F1")));
        // Lines of the help itself, not only the viewer's title and the end of the text.
        ASSERT_TRUE(waitFor(QStringLiteral("テキストの終わりです"), before)) << run.report().toStdString();
        const QStringList said = run.spokenTexts().mid(before);
        EXPECT_TRUE(heard(QStringLiteral("ページは「ようこそ」"), before)) << said.join(u'|').toStdString();
        EXPECT_TRUE(heard(QStringLiteral("ここで決めたことは、後で設定メニューから変えられます"), before))
            << said.join(u'|').toStdString();
        ASSERT_TRUE(waitFor(QStringLiteral("ようこそ。"), before + 1)) << run.report().toStdString();
    }
    ASSERT_NO_FATAL_FAILURE(endAtOnce());
}

// A maker's site that never answers holds back neither the greeting nor the end of the program.
TEST_P(HeardFailures, AnAnnouncementsHostThatNeverAnswersHoldsNothingBack)
{
    HangingPort hanging;
    ASSERT_NE(hanging.port(), 0);
    run.setEnvironment(QStringLiteral("TOLVANE_MAKER_SITE_UNDER_TEST"),
                       QStringLiteral("http://127.0.0.1:%1/").arg(hanging.port()));
    ASSERT_TRUE(run.start()) << run.report().toStdString();
    ASSERT_TRUE(waitFor(QStringLiteral("Tolvaneへようこそ。"))) << run.report().toStdString();
    // The check is still waiting for the host when the user ends the program.
    ASSERT_TRUE(run.pressKey(QStringLiteral("ctrl+shift+q"))) << run.report().toStdString();
    const qint64 pressed = QDateTime::currentMSecsSinceEpoch();
    ASSERT_TRUE(run.waitForExit(kStepTimeoutMs)) << run.report().toStdString();
    EXPECT_LT(QDateTime::currentMSecsSinceEpoch() - pressed, 1000) << run.report().toStdString();
    EXPECT_EQ(run.exitCode(), 0) << run.report().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Keys, HeardFailures, ::testing::Values(Screen::Offscreen, Screen::Xvfb),
                         ProgramRun::screenName);

} // namespace

#include "core/CSettings.h"
#include "support/NewsSite.h"
#include "support/ProgramRun.h"
#include "support/ScenarioScript.h"
#include "support/TownSite.h"

#include <QDir>
#include <QFile>
#include <QMap>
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

    // option.ini as the program writes it: the defaults, with these settings changed.
    static QByteArray optionIni(const QMap<int, QString> &changed)
    {
        QString line;
        for (int i = 1; i <= CSettings::Count; ++i)
            line += QLatin1Char(';') + changed.value(i, CSettings::defaultValue(i));
        return line.toUtf8();
    }

    // The settings stored in the data folder's option.ini, 1-based (index 0 is empty).
    QStringList storedSettings() const
    {
        QFile file(QDir(run.homePath()).filePath(QStringLiteral("option.ini")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n")).first().split(QLatin1Char(';'));
    }

    // The feed files in the data folder's param/ folder that name `url`.
    QStringList feedFilesFor(const QString &url) const
    {
        QStringList found;
        const QDir param(QDir(run.homePath()).filePath(QStringLiteral("param")));
        for (const QString &name : param.entryList({QStringLiteral("*.param4")}, QDir::Files)) {
            QFile file(param.filePath(name));
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains(url.toUtf8()))
                found.append(name);
        }
        return found;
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

TEST_P(Dialogs, APageThatAnnouncesAFeedAndTheFeedDialogs)
{
    const NewsSite news;
    const TownSite town;
    ASSERT_TRUE(run.writeHomeFile(QStringLiteral("param/ns_loopback.param4"), news.feedFile()));
    ASSERT_TRUE(run.start()) << run.report().toStdString();
    ScenarioScript script(run);
    script.set(QStringLiteral("PAGE"), town.typedPageAddress());
    script.set(QStringLiteral("FEED"), town.feedUrl());
    ASSERT_TRUE(script.play(QStringLiteral("dialogs_page_and_feed"))) << script.failure().toStdString();

    // One feed file, named after the feed's address, written by the first registration alone.
    EXPECT_EQ(feedFilesFor(town.feedUrl()),
              QStringList{QStringLiteral("ns_127.0.0.1_%1_rss_town.xml.param4").arg(town.port())});
}

TEST_P(Dialogs, ASearchThroughTheProxyAndTheProxyAndColourDialogs)
{
    const TownSite town;
    // The proxy in use is the town's server, which answers for the search host too.
    ASSERT_TRUE(
        run.writeHomeFile(QStringLiteral("option.ini"),
                          optionIni({{4, QStringLiteral("1")}, {27, QStringLiteral("1")}, {28, town.proxy()}})));
    ASSERT_TRUE(run.start()) << run.report().toStdString();
    ScenarioScript script(run);
    ASSERT_TRUE(script.play(QStringLiteral("dialogs_search_and_settings"))) << script.failure().toStdString();

    EXPECT_TRUE(town.requestedTargets().contains(QString::fromUtf8(TownSite::searchTarget())))
        << town.requestedTargets().join(QLatin1Char('\n')).toStdString();
    const QStringList stored = storedSettings();
    ASSERT_EQ(stored.size(), CSettings::Count + 1);
    EXPECT_EQ(stored[28], town.proxy());
    // The user's own colours are in force, the background white with its red one step down (red is
    // the lowest byte of a stored colour).
    EXPECT_EQ(stored[23], QStringLiteral("3"));
    EXPECT_EQ(stored[46], QString::number(0xFFFFFE));
}

INSTANTIATE_TEST_SUITE_P(Keys, Dialogs, ::testing::Values(Screen::Offscreen, Screen::Xvfb),
                         [](const ::testing::TestParamInfo<Screen> &info) {
                             return info.param == Screen::Offscreen ? "OffscreenKeyFeed" : "XvfbRealKeys";
                         });

} // namespace

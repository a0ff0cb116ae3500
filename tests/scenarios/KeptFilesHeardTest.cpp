#include "support/HarbourSite.h"
#include "support/ProgramRun.h"
#include "support/ScenarioScript.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cstdio>

namespace {

using Screen = ProgramRun::Screen;

constexpr int kExitTimeoutMs = 20000;
constexpr int kStepTimeoutMs = 20000;

const QByteArray kFirst = QStringLiteral("港湾新報,港,前に残した記事一,本文一\r\n").toUtf8();
const QByteArray kSecond = QStringLiteral("港湾新報,港,前に残した記事二,本文二\r\n").toUtf8();
// "日本" in the Shift_JIS of an older scrapbook.
const QByteArray kOldThird = QByteArray("\x8b\x8c\x95\xdb,\x8d\x60,\x93\xfa\x96\x7b,\x96\x7b\x95\xb6\r\n");
const QByteArray kThird = QStringLiteral("旧保,港,日本,本文\r\n").toUtf8();

// What the user kept, in the files of the running program, whatever the files' line ends, encodings
// or readability: every record outlives a save, and what could not be read is said and left alone.
class KeptFilesHeard : public ::testing::Test
{
protected:
    KeptFilesHeard() : run(Screen::Offscreen)
    {
        run.writeHomeFile(QStringLiteral("param/ns_harbour.param4"), site.feedFile());
    }

    QString home(const QString &name) const { return QDir(run.homePath()).filePath(name); }
    QByteArray homeFile(const QString &name) const
    {
        QFile file(home(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Keeps the first article in the scrapbook and ends the program, hearing what the variables say.
    void scrapAndQuit(const QString &greeting, const QString &saved)
    {
        ASSERT_TRUE(run.start()) << run.failure().toStdString();
        ScenarioScript script(run);
        script.set(QStringLiteral("GREETING"), greeting);
        script.set(QStringLiteral("SAVED"), saved);
        ASSERT_TRUE(script.play(QStringLiteral("kept_scrap_saved"))) << script.failure().toStdString();
        ASSERT_TRUE(run.waitForExit(kExitTimeoutMs)) << run.report().toStdString();
        EXPECT_EQ(run.spokenTexts().size(), script.position()) << run.report().toStdString();
    }
    // The scrapbook's lines, each with its CR LF (an article's text may hold a lone LF).
    QList<QByteArray> scrapLines() const
    {
        QList<QByteArray> lines;
        const QByteArray file = homeFile(QStringLiteral("scrapbook.list"));
        for (qsizetype start = 0, end = 0; (end = file.indexOf("\r\n", start)) >= 0; start = end + 2)
            lines.append(file.mid(start, end + 2 - start));
        return lines;
    }

    HarbourSite site;
    ProgramRun run;
};

// A scrapbook written by a Linux editor, its lines ended by LF alone.
TEST_F(KeptFilesHeard, AScrapbookWithLfLineEndsKeepsEveryRecord)
{
    run.writeHomeFile(QStringLiteral("scrapbook.list"), QByteArray(kFirst).replace("\r\n", "\n") +
                                                            QByteArray(kSecond).replace("\r\n", "\n") +
                                                            QByteArray(kThird).replace("\r\n", "\n"));
    ASSERT_NO_FATAL_FAILURE(scrapAndQuit(QStringLiteral(".*"), QStringLiteral("スクラップブックに保存しました")));
    const QList<QByteArray> lines = scrapLines();
    ASSERT_EQ(lines.size(), 4) << homeFile(QStringLiteral("scrapbook.list")).toStdString();
    EXPECT_EQ(lines.mid(0, 3), (QList<QByteArray>{kFirst, kSecond, kThird}));
    EXPECT_TRUE(lines.at(3).contains(QStringLiteral("新しいフェリーが就航").toUtf8()));
}

// A new scrapbook with an old one's Shift_JIS record appended, and a line with a Latin-1 byte: every
// UTF-8 record is kept byte for byte, the Shift_JIS one as what it says, and since the Latin-1 byte
// could not be read, the file as it was is kept beside it and said.
TEST_F(KeptFilesHeard, AMergedScrapbookKeepsEveryRecordAndTheFileAsItWas)
{
    const QByteArray latin1("Harbour,News,caf\xE9,text\r\n");
    const QByteArray original = kFirst + kOldThird + kSecond + latin1;
    run.writeHomeFile(QStringLiteral("scrapbook.list"), original);
    ASSERT_NO_FATAL_FAILURE(
        scrapAndQuit(QStringLiteral(".*"), QStringLiteral("スクラップブックに保存しました。"
                                                          "スクラップブックに読み込めない行があったため、"
                                                          "元のファイルを scrapbook.list.元のまま "
                                                          "として残しました")));
    const QList<QByteArray> lines = scrapLines();
    ASSERT_EQ(lines.size(), 5) << homeFile(QStringLiteral("scrapbook.list")).toStdString();
    EXPECT_EQ(lines.mid(0, 4), (QList<QByteArray>{kFirst, kThird, kSecond, QByteArray("Harbour,News,caf?,text\r\n")}));
    EXPECT_EQ(homeFile(QStringLiteral("scrapbook.list.元のまま")), original);
}

// A scrapbook that is there but cannot be read (every read answers an I/O error): said with the
// greeting, Ctrl+S refused with the reason, and nothing written over it.
TEST_F(KeptFilesHeard, AScrapbookThatCannotBeReadIsSaidAndNotWrittenOver)
{
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), home(QStringLiteral("scrapbook.list"))));
    ASSERT_NO_FATAL_FAILURE(scrapAndQuit(
        QStringLiteral(
            ".*スクラップブックを読み込めませんでした。scrapbook\\.list を確かめて起動し直すまで、保存しません"),
        QStringLiteral("スクラップブックを読み込めなかったため、保存しません")));
    EXPECT_EQ(QFileInfo(home(QStringLiteral("scrapbook.list"))).symLinkTarget(), QStringLiteral("/proc/self/mem"));
    EXPECT_FALSE(QFile::exists(home(QStringLiteral("scrapbook.list.元のまま"))));
}

// Another program writes the category bookmarks' file while the program runs, by appending a line
// and by saving another file in its place: at each next move the file it wrote is kept and said, and
// the list is saved as the user hears it.
TEST_F(KeptFilesHeard, AListAnotherProgramWroteIsKeptAtTheNextMove)
{
    const QString list = QStringLiteral("bookmark.list");
    run.writeHomeFile(list, QStringLiteral("RSS,みなと新聞,\r\nRSS,天気,\r\n").toUtf8());
    ASSERT_TRUE(run.start()) << run.failure().toStdString();
    ScenarioScript script(run);
    ASSERT_TRUE(script.play(QStringLiteral("kept_bookmarks_chosen"))) << script.failure().toStdString();
    // A move heard with the copy it made, which holds what the other program wrote.
    const auto moveKeeping = [&](const char *key, const char *moved, const QString &copy, const QByteArray &theirs) {
        script.set(QStringLiteral("KEY"), QString::fromUtf8(key));
        script.set(QStringLiteral("MOVED"), QString::fromUtf8(moved));
        script.set(QStringLiteral("COPY"), copy);
        ASSERT_TRUE(script.play(QStringLiteral("kept_bookmarks_moved"))) << script.failure().toStdString();
        EXPECT_EQ(homeFile(copy), theirs);
    };

    const QByteArray appended = QStringLiteral("RSS,みなと新聞,\r\nRSS,天気,\r\n港湾新報,港,\r\n").toUtf8();
    QFile file(home(list));
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(appended.mid(homeFile(list).size()));
    file.close();
    ASSERT_NO_FATAL_FAILURE(moveKeeping("KP_Add", "2番目に移動", QStringLiteral("bookmark.list.元のまま"), appended));
    EXPECT_EQ(homeFile(list), QStringLiteral("RSS,天気,\r\nRSS,みなと新聞,\r\n").toUtf8());

    const QByteArray renamed = QStringLiteral("RSS,天気,\r\n港湾新報,港,\r\n").toUtf8();
    ASSERT_TRUE(run.writeHomeFile(QStringLiteral("bookmark.list.edited"), renamed));
    ASSERT_EQ(std::rename(QFile::encodeName(home(QStringLiteral("bookmark.list.edited"))).constData(),
                          QFile::encodeName(home(list)).constData()),
              0);
    ASSERT_NO_FATAL_FAILURE(
        moveKeeping("KP_Subtract", "1番目に移動", QStringLiteral("bookmark.list.元のまま2"), renamed));
    EXPECT_EQ(homeFile(list), QStringLiteral("RSS,みなと新聞,\r\nRSS,天気,\r\n").toUtf8());

    ASSERT_TRUE(run.pressKey(QStringLiteral("q")));
    ASSERT_TRUE(run.waitForExit(kExitTimeoutMs)) << run.report().toStdString();
    EXPECT_FALSE(QFile::exists(home(QStringLiteral("bookmark.list.元のまま3"))));
}

// Another program writes option.ini while the program runs (an editor saving by rename): the next
// setting stored keeps what it wrote as a copy first, and says so; the settings are then saved as
// the user chose them.
TEST_F(KeptFilesHeard, SettingsAnotherProgramWroteAreKeptAtTheNextSetting)
{
    ASSERT_TRUE(run.start()) << run.failure().toStdString();
    ScenarioScript script(run);
    ASSERT_TRUE(script.play(QStringLiteral("kept_settings_chosen"))) << script.failure().toStdString();
    QByteArray theirs = homeFile(QStringLiteral("option.ini"));
    ASSERT_TRUE(theirs.startsWith(";10;5;5;1;")) << theirs.toStdString();
    theirs.replace(";10;5;5;1;", ";10;5;5;1;9;");
    ASSERT_TRUE(run.writeHomeFile(QStringLiteral("option.new"), theirs));
    ASSERT_EQ(std::rename(QFile::encodeName(home(QStringLiteral("option.new"))).constData(),
                          QFile::encodeName(home(QStringLiteral("option.ini"))).constData()),
              0);
    ASSERT_TRUE(script.play(QStringLiteral("kept_settings_stored"))) << script.failure().toStdString();
    EXPECT_EQ(homeFile(QStringLiteral("option.ini.元のまま")), theirs);
    EXPECT_TRUE(homeFile(QStringLiteral("option.ini")).startsWith(";1;5;5;1;10;"));
    ASSERT_TRUE(run.pressKey(QStringLiteral("q")));
    ASSERT_TRUE(run.waitForExit(kExitTimeoutMs)) << run.report().toStdString();
}

// A feed restored from the trash over the one the user edited since: the edited one is kept in the
// trash under a numbered name, which is said.
TEST_F(KeptFilesHeard, ARestoreOverAnEditedFeedKeepsTheEditedOne)
{
    const QByteArray edited = "# edited by hand\r\n" + site.feedFile();
    run.writeHomeFile(QStringLiteral("param/ns_harbour.param4"), edited);
    run.writeHomeFile(QStringLiteral("param/trash/ns_harbour.param4"), site.feedFile());
    ASSERT_TRUE(run.start()) << run.failure().toStdString();
    ScenarioScript script(run);
    ASSERT_TRUE(script.play(QStringLiteral("kept_restore_over_edited"))) << script.failure().toStdString();
    ASSERT_TRUE(run.waitForExit(kExitTimeoutMs)) << run.report().toStdString();
    EXPECT_EQ(homeFile(QStringLiteral("param/ns_harbour.param4")), site.feedFile());
    EXPECT_EQ(homeFile(QStringLiteral("param/trash/ns_harbour(2).param4")), edited);
}

// Two logins on one data folder, each with a runtime folder of its own: the second start hands over
// to the running copy, as a second start from the same login does, and never runs beside it.
TEST_F(KeptFilesHeard, ASecondLoginOnTheSameFolderHandsOver)
{
    ASSERT_TRUE(run.start()) << run.report().toStdString();
    ASSERT_TRUE(run.waitForSpoken(1, kStepTimeoutMs)) << run.report().toStdString();
    int exitCode = -1;
    ASSERT_TRUE(run.startAgain(kStepTimeoutMs, exitCode, true)) << run.report().toStdString();
    EXPECT_EQ(exitCode, 0) << run.report().toStdString();
    ASSERT_TRUE(run.waitForSpoken(2, kStepTimeoutMs)) << run.report().toStdString();
    EXPECT_EQ(run.spokenTexts().value(1), QStringLiteral("戻りました,メインメニュー"));
    EXPECT_TRUE(run.isRunning());
    ASSERT_TRUE(run.pressKey(QStringLiteral("q")));
    ASSERT_TRUE(run.waitForExit(kExitTimeoutMs)) << run.report().toStdString();
}

// A data folder that cannot be made (a file stands where its parent folder should be): the start
// ends with a message that is heard, and says what to do.
TEST_F(KeptFilesHeard, ADataFolderThatCannotBeMadeIsSaid)
{
    run.writeHomeFile(QStringLiteral("file"), "not a folder");
    const QString impossible = home(QStringLiteral("file/tolvane"));
    run.setEnvironment(QStringLiteral("TOLVANE_HOME"), impossible);
    run.expectNoKeys();
    ASSERT_TRUE(run.start()) << run.failure().toStdString();
    ASSERT_TRUE(run.waitForSpoken(1, kStepTimeoutMs)) << run.report().toStdString();
    EXPECT_EQ(run.spokenTexts().value(0),
              QStringLiteral("データフォルダ %1 を用意できなかったので、Tolvane を終了します。"
                             "フォルダを作れる場所を、環境変数 TOLVANE_HOME で指定してください。")
                  .arg(impossible));
}

} // namespace

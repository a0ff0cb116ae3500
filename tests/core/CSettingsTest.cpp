/*
 * Checks CSettings, which keeps its values as one line of option.ini, each value after a
 * semicolon, read and written by 1-based index from 1 to Count. InitInstance loads that line,
 * completing or writing defaults where needed. Set_ saves the whole line at once unless told to
 * hold the value. Some files it cannot take whole, and another program may change the file. Before
 * its first save over such a file, it keeps that file once as option.ini.元のまま and leaves a notice
 * in GlobalState for the user to hear. Bare names such as option.ini resolve inside the
 * TempDataFolder, which these checks rely on.
 */
#include "core/CSettings.h"
#include "core/GlobalState.h"
#include "platform/AnsiCodec.h"
#include "platform/KeptCopy.h"
#include "platform/TextFile.h"
#include "support/TempDataFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

QByteArray lineOf(const QStringList &values)
{
    // {"a", "b"} becomes ";a;b", the form each saved line takes.
    return (QLatin1Char(';') + values.join(QLatin1Char(';'))).toUtf8();
}

QStringList defaults()
{
    QStringList values;
    // Indexes are 1-based, so values.at(0) is the default of setting 1.
    for (int i = 1; i <= CSettings::Count; ++i)
        values << CSettings::defaultValue(i);
    return values;
}

// Values "v1" .. "vN".
QStringList numbered(int count)
{
    QStringList values;
    for (int i = 1; i <= count; ++i)
        values << QStringLiteral("v%1").arg(i);
    return values;
}

TEST(CSettings, FirstRunWritesTheDefaultLine)
{
    TempDataFolder folder;
    CSettings settings;
    settings.InitInstance();

    const QByteArray file = folder.readFile(QStringLiteral("option.ini"));
    // The fourth field is empty, which is why Get_(4) answers an empty string below; 60 semicolons
    // mean 60 values.
    EXPECT_TRUE(file.startsWith(";10;5;5;;10;5;5;1;1;0;"));
    EXPECT_EQ(file, CSettings::defaultLine().toUtf8() + "\r\n");
    EXPECT_EQ(file.count(';'), 60);
    EXPECT_EQ(settings.Get_(44), QStringLiteral("ＭＳ ゴシック"));
    EXPECT_EQ(settings.Get_(60), QStringLiteral("1"));
    EXPECT_EQ(settings.Get_(4), QString());
}

TEST(CSettings, EmptyFileOrEmptyFirstLineGetsTheDefaults)
{
    // Lines below an empty first one are not lost with the defaults written over them: the file is
    // kept and said first, whatever ends its lines.
    const struct {
        QByteArray content;
        // Whether the case expects the old content kept as a copy.
        bool kept;
    } cases[] = {
        {QByteArray(), false},
        {QByteArray("\r\n\r\n"), false},
        {QByteArray("\r\n;1;2;3\r\n"), true},
        {QByteArray("\r;1;2;3\r"), true},
        {QByteArray("\n;1;2;3\n"), true},
    };
    for (const auto &c : cases) {
        // The content is traced in hex since it is mostly line ends.
        SCOPED_TRACE(c.content.toHex().toStdString());
        TempDataFolder folder;
        // Clears notices left by an earlier case.
        GlobalState::reset();
        folder.writeFile(QStringLiteral("option.ini"), c.content);
        CSettings settings;
        settings.InitInstance();
        EXPECT_EQ(settings.Get_(1), QStringLiteral("10"));
        EXPECT_EQ(folder.readFile(QStringLiteral("option.ini")), CSettings::defaultLine().toUtf8() + "\r\n");
        // Only the cases with a line after the empty first one keep a copy; an empty file or bare
        // line ends hold nothing to keep.
        EXPECT_EQ(QFileInfo::exists(QStringLiteral("option.ini.元のまま")), c.kept);
        if (c.kept) {
            EXPECT_EQ(folder.readFile(QStringLiteral("option.ini.元のまま")), c.content);
            EXPECT_EQ(GlobalState::instance().takeFileNotices(),
                      KeptCopy::said(CSettings::SpokenName, QStringLiteral("option.ini.元のまま")));
        }
    }
}

TEST(CSettings, ShortLineIsCompletedFromTheDefaultsAndRewritten)
{
    TempDataFolder folder;
    folder.writeFile(QStringLiteral("option.ini"), lineOf(numbered(40)) + "\r\n");
    CSettings settings;
    settings.InitInstance();

    EXPECT_EQ(settings.Get_(40), QStringLiteral("v40"));
    // Setting 41 is past the 40 values read, so it takes its default, "0"; the completed line is
    // written during the load itself.
    EXPECT_EQ(settings.Get_(41), QStringLiteral("0"));
    QStringList expected = numbered(40) + defaults().mid(40);
    EXPECT_EQ(folder.readFile(QStringLiteral("option.ini")), lineOf(expected) + "\r\n");
}

TEST(CSettings, LongLineIsUsedAsReadAndCutAtTheNextWrite)
{
    TempDataFolder folder;
    const QByteArray original = lineOf(numbered(62)) + "\r\nsecond line\r\n";
    folder.writeFile(QStringLiteral("option.ini"), original);
    CSettings settings;
    settings.InitInstance();

    // Of the 62 values only the first 60 are used, so there is no setting 61.
    EXPECT_EQ(settings.Get_(60), QStringLiteral("v60"));
    EXPECT_EQ(settings.Get_(61), QString());
    // The load alone writes nothing, so the second line is still there.
    EXPECT_EQ(folder.readFile(QStringLiteral("option.ini")), original);

    ASSERT_TRUE(settings.Set_(1, QStringLiteral("7")));
    QStringList expected = numbered(60);
    // The save writes exactly 60 values: the change to setting 1, setting 52 at its default, and
    // no second line.
    expected[0] = QStringLiteral("7");
    expected[51] = CSettings::defaultValue(52);
    EXPECT_EQ(folder.readFile(QStringLiteral("option.ini")), lineOf(expected) + "\r\n");
}

TEST(CSettings, PageExtensionsAlwaysStartAtTheirDefault)
{
    TempDataFolder folder;
    QStringList values = defaults();
    values[51] = QStringLiteral("html");
    const QByteArray original = lineOf(values) + "\r\n";
    folder.writeFile(QStringLiteral("option.ini"), original);
    CSettings settings;
    settings.InitInstance();

    // Setting 52 answers its default though the file holds "html", and the load leaves the file
    // untouched; the next save writes the default in.
    EXPECT_EQ(settings.Get_(52), CSettings::defaultValue(52));
    EXPECT_EQ(folder.readFile(QStringLiteral("option.ini")), original);
    settings.Set_(9, QStringLiteral("2"));
    EXPECT_TRUE(folder.readFile(QStringLiteral("option.ini")).contains(CSettings::defaultValue(52).toUtf8()));
}

TEST(CSettings, LineWithoutLeadingSeparatorShiftsEveryValue)
{
    TempDataFolder folder;
    folder.writeFile(QStringLiteral("option.ini"), numbered(60).join(QLatin1Char(';')).toUtf8() + "\r\n");
    CSettings settings;
    settings.InitInstance();

    // Without the leading semicolon the text before the first one is dropped, so v2 becomes
    // setting 1 and v60 setting 59, and setting 60 falls back to its default; the shifted line is
    // rewritten during the load.
    EXPECT_EQ(settings.Get_(1), QStringLiteral("v2"));
    EXPECT_EQ(settings.Get_(59), QStringLiteral("v60"));
    EXPECT_EQ(settings.Get_(60), CSettings::defaultValue(60));
    const QByteArray file = folder.readFile(QStringLiteral("option.ini"));
    EXPECT_TRUE(file.startsWith(";v2;v3;"));
    EXPECT_FALSE(file.contains("v1;"));
}

TEST(CSettings, ReadsAFileInTheJapaneseCodePage)
{
    TempDataFolder folder;
    QStringList values = defaults();
    values[43] = QStringLiteral("ＭＳ 明朝");
    // The line goes through AnsiCodec instead of UTF-8, and has no line end.
    folder.writeFile(QStringLiteral("option.ini"), AnsiCodec::toAnsi(QLatin1Char(';') + values.join(QLatin1Char(';'))));
    CSettings settings;
    settings.InitInstance();
    EXPECT_EQ(settings.Get_(44), QStringLiteral("ＭＳ 明朝"));
}

TEST(CSettings, ValueSetWithoutSavingGoesOutWithTheNextSave)
{
    TempDataFolder folder;
    CSettings settings;
    settings.InitInstance();
    const QByteArray before = folder.readFile(QStringLiteral("option.ini"));

    // The true argument holds the value in memory without writing the file.
    ASSERT_TRUE(settings.Set_(24, QStringLiteral("1"), true));
    EXPECT_EQ(settings.Get_(24), QStringLiteral("1"));
    EXPECT_EQ(folder.readFile(QStringLiteral("option.ini")), before);

    // A plain Set_ then writes every value, the held one included.
    ASSERT_TRUE(settings.Set_(21, QStringLiteral("14")));
    QStringList expected = defaults();
    expected[23] = QStringLiteral("1");
    expected[20] = QStringLiteral("14");
    EXPECT_EQ(folder.readFile(QStringLiteral("option.ini")), lineOf(expected) + "\r\n");

    CSettings again;
    again.InitInstance();
    EXPECT_EQ(again.Get_(24), QStringLiteral("1"));
    EXPECT_EQ(again.Get_(21), QStringLiteral("14"));
}

TEST(CSettings, IndexesOutsideTheTableChangeNothing)
{
    TempDataFolder folder;
    CSettings settings;
    // Before InitInstance nothing is loaded: reads answer empty and changes fail without creating
    // the file.
    EXPECT_EQ(settings.Get_(1), QString()) << "before loading";
    EXPECT_FALSE(settings.Set_(1, QStringLiteral("3")));
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("option.ini"))));

    settings.InitInstance();
    const QByteArray before = folder.readFile(QStringLiteral("option.ini"));
    // 0, 61 and anything else outside 1 to Count are refused and read as empty.
    for (int index : {0, 61, -1, 32767}) {
        EXPECT_FALSE(settings.Set_(index, QStringLiteral("x"))) << index;
        EXPECT_EQ(settings.Get_(index), QString()) << index;
    }
    EXPECT_EQ(folder.readFile(QStringLiteral("option.ini")), before);
}

TEST(CSettings, RefusesValuesThatWouldBreakTheLine)
{
    TempDataFolder folder;
    CSettings settings;
    settings.InitInstance();
    ASSERT_TRUE(settings.Set_(28, QStringLiteral("proxy.example:8080")));
    const QByteArray before = folder.readFile(QStringLiteral("option.ini"));

    // A semicolon, CR, LF, NUL or more than MaxValueLength characters is refused, held or not, and
    // the old value stays.
    for (const QString &bad :
         {QStringLiteral("host;8080"), QStringLiteral("a\rb"), QStringLiteral("a\nb"), QStringLiteral("a\r\nb"),
          QStringLiteral("a") + QChar(0) + QStringLiteral("b"), QString(CSettings::MaxValueLength + 1, u'a')}) {
        EXPECT_FALSE(settings.Set_(28, bad));
        EXPECT_FALSE(settings.Set_(28, bad, true));
        EXPECT_EQ(settings.Get_(28), QStringLiteral("proxy.example:8080"));
    }
    EXPECT_EQ(folder.readFile(QStringLiteral("option.ini")), before);

    // Everything else is stored exactly as given, commas and blanks included.
    EXPECT_TRUE(settings.Set_(44, QStringLiteral(" IPAGothic, bold ")));
    CSettings again;
    again.InitInstance();
    EXPECT_EQ(again.Get_(44), QStringLiteral(" IPAGothic, bold "));
    EXPECT_EQ(again.Get_(28), QStringLiteral("proxy.example:8080"));
}

TEST(CSettings, FailedWriteLeavesTheOldFileWhole)
{
    TempDataFolder folder;
    CSettings settings;
    settings.InitInstance();
    EXPECT_TRUE(settings.Set_(1, QStringLiteral("3")));
    const QByteArray before = folder.readFile(QStringLiteral("option.ini"));

    TextFile::failWritesForTesting(true);
    // The value still changes in memory, as checked below, but Set_ reports the failed write.
    EXPECT_FALSE(settings.Set_(1, QStringLiteral("9"))) << "an unwritten value is not reported as stored";
    EXPECT_TRUE(settings.Set_(2, QStringLiteral("4"), true)) << "nothing to write, nothing failed";
    TextFile::failWritesForTesting(false);

    EXPECT_EQ(settings.Get_(1), QStringLiteral("9")) << "kept in memory for this run";
    EXPECT_EQ(folder.readFile(QStringLiteral("option.ini")), before);
    CSettings again;
    again.InitInstance();
    // The file kept the last value written, so a new load sees "3".
    EXPECT_EQ(again.Get_(1), QStringLiteral("3"));
}

// An option.ini that is there but cannot be read (here one that answers every read with an I/O
// error) is never written over in this run: the program runs on the defaults, each change is kept
// for this run only and answers false, and the user hears why at start.
TEST(CSettings, AFileThatCannotBeReadIsNeverWrittenOver)
{
    TempDataFolder folder;
    GlobalState::reset();
    // The link makes option.ini present but unreadable.
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), QStringLiteral("option.ini")));
    CSettings settings;
    settings.InitInstance();
    EXPECT_TRUE(settings.isUnreadable());
    EXPECT_EQ(settings.Get_(1), QStringLiteral("10"));
    // The change is refused for the file yet applied in memory, and the link is never replaced by
    // a written file.
    EXPECT_FALSE(settings.Set_(22, QStringLiteral("0")));
    EXPECT_EQ(settings.Get_(22), QStringLiteral("0"));
    EXPECT_EQ(QFileInfo(QStringLiteral("option.ini")).symLinkTarget(), QStringLiteral("/proc/self/mem"));
    EXPECT_EQ(GlobalState::instance().takeFileNotices(), CSettings::UnreadableNotice);
}

// What the one line cannot hold (a byte neither UTF-8 nor CP932, a second line whatever ends the
// first, values past the last) is kept as it was, once, before the first save over it, and said.
TEST(CSettings, WhatTheLoadCouldNotTakeIsKeptBeforeTheFirstSave)
{
    // Each case holds something the single line cannot carry.
    const struct {
        const char *name;
        QByteArray file;
    } cases[] = {
        {"a byte of no code page", lineOf(numbered(60)).replace("v7", "caf\xE9") + "\r\n"},
        {"a second line", lineOf(numbered(60)) + "\nsecond line\n"},
        // As an old Mac editor ends lines: the note is no part of the last value.
        {"a second line after a CR alone", lineOf(numbered(60)) + "\rsecond line\r"},
        {"values past the last", lineOf(numbered(62)) + "\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TempDataFolder folder;
        GlobalState::reset();
        folder.writeFile(QStringLiteral("option.ini"), c.file);
        CSettings settings;
        settings.InitInstance();
        // The load writes nothing, whatever it could not take.
        EXPECT_EQ(folder.readFile(QStringLiteral("option.ini")), c.file);
        // Setting 60 reads v60 in every case, so the extra content never reaches the values.
        EXPECT_EQ(settings.Get_(CSettings::Count), QStringLiteral("v60"));
        ASSERT_TRUE(settings.Set_(1, QStringLiteral("7")));
        ASSERT_TRUE(settings.Set_(2, QStringLiteral("8")));
        // The first save kept the file as loaded; the second made no further copy, which would
        // carry a 2 after the name.
        EXPECT_EQ(folder.readFile(QStringLiteral("option.ini.元のまま")), c.file);
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("option.ini.元のまま2")));
        EXPECT_EQ(GlobalState::instance().takeFileNotices(),
                  KeptCopy::said(CSettings::SpokenName, QStringLiteral("option.ini.元のまま")));
        // The saved line starts with both changes.
        EXPECT_TRUE(folder.readFile(QStringLiteral("option.ini")).startsWith(";7;8;"));
    }
    // A file the load took whole is kept by no copy.
    TempDataFolder folder;
    folder.writeFile(QStringLiteral("option.ini"), lineOf(numbered(60)) + "\r\n");
    CSettings settings;
    settings.InitInstance();
    ASSERT_TRUE(settings.Set_(1, QStringLiteral("7")));
    // With nothing lost at load, the save makes no copy.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("option.ini.元のまま")));
}

// A value longer than any setting holds (a font's name of a million characters, which the fonts
// would take minutes over) is said, and the setting's built-in value used; the file as it was is kept
// before the first save over it.
TEST(CSettings, AValueTooLongForAnySettingIsSaidAndItsDefaultUsed)
{
    TempDataFolder folder;
    GlobalState::reset();
    QStringList values = numbered(60);
    // 400000 characters is more than any setting holds.
    values[43] = QString(400000, u'あ');
    const QByteArray file = lineOf(values) + "\r\n";
    folder.writeFile(QStringLiteral("option.ini"), file);
    CSettings settings;
    settings.InitInstance();
    // Only setting 44 takes its default; its neighbours load as read.
    EXPECT_EQ(settings.Get_(44), CSettings::defaultValue(44));
    EXPECT_EQ(settings.Get_(45), QStringLiteral("v45"));
    EXPECT_EQ(GlobalState::instance().takeFileNotices(), CSettings::OverlongNotice);
    EXPECT_EQ(folder.readFile(QStringLiteral("option.ini")), file);

    ASSERT_TRUE(settings.Set_(1, QStringLiteral("7")));
    EXPECT_EQ(folder.readFile(QStringLiteral("option.ini.元のまま")), file);
    EXPECT_EQ(GlobalState::instance().takeFileNotices(),
              KeptCopy::said(CSettings::SpokenName, QStringLiteral("option.ini.元のまま")));
    values[0] = QStringLiteral("7");
    // The saved line carries the defaults for 44 and for 52, the latter always starting at its
    // default.
    values[43] = CSettings::defaultValue(44);
    values[51] = CSettings::defaultValue(52);
    EXPECT_EQ(folder.readFile(QStringLiteral("option.ini")), lineOf(values) + "\r\n");
}

// Another program that writes option.ini while the program runs (an editor saving by rename, a sync
// tool): before the next save the file as it wrote it is kept beside it and said; a file only touched,
// or written again with the same bytes, changed nothing.
TEST(CSettings, WhatAnotherProgramWroteIsKeptBeforeTheNextSave)
{
    TempDataFolder folder;
    GlobalState::reset();
    folder.writeFile(QStringLiteral("option.ini"), lineOf(numbered(60)) + "\r\n");
    CSettings settings;
    settings.InitInstance();
    ASSERT_TRUE(settings.Set_(1, QStringLiteral("7")));

    // The same bytes written again by another program, then only touched: no change.
    const QByteArray ours = folder.readFile(QStringLiteral("option.ini"));
    // The same bytes come back as a new file by rename; the next save sees no change, so a rename
    // alone is not counted.
    folder.writeFile(QStringLiteral("option.new"), ours);
    ASSERT_TRUE(QFile::remove(QStringLiteral("option.ini")));
    ASSERT_TRUE(QFile::rename(QStringLiteral("option.new"), QStringLiteral("option.ini")));
    ASSERT_TRUE(settings.Set_(2, QStringLiteral("8")));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("option.ini.元のまま")));

    QStringList theirs = numbered(60);
    theirs[0] = QStringLiteral("7");
    theirs[1] = QStringLiteral("8");
    theirs[20] = QStringLiteral("14");
    theirs[43] = QStringLiteral("IPAGothic");
    const QByteArray edited = lineOf(theirs) + "\r\n";
    folder.writeFile(QStringLiteral("option.new"), edited);
    ASSERT_TRUE(QFile::remove(QStringLiteral("option.ini")));
    ASSERT_TRUE(QFile::rename(QStringLiteral("option.new"), QStringLiteral("option.ini")));
    ASSERT_TRUE(settings.Set_(3, QStringLiteral("9")));
    // The copy holds the other program's version, and the notice is the changed-file one, not the
    // one for content lost at load.
    EXPECT_EQ(folder.readFile(QStringLiteral("option.ini.元のまま")), edited);
    EXPECT_EQ(GlobalState::instance().takeFileNotices(),
              KeptCopy::saidChanged(CSettings::SpokenName, QStringLiteral("option.ini.元のまま")));
    // The main file holds the program's own values plus the new change; the other program's edits
    // to settings 21 and 44 survive only in the copy.
    EXPECT_TRUE(folder.readFile(QStringLiteral("option.ini")).startsWith(";7;8;9;v4;"));

    // Kept once: the next save writes over what is the program's own file again.
    ASSERT_TRUE(settings.Set_(4, QStringLiteral("1")));
    // No second copy and no notice once the file is the program's own again.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("option.ini.元のまま2")));
    EXPECT_EQ(GlobalState::instance().takeFileNotices(), QString());
}

} // namespace

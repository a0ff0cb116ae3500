/*
 * Checks that StartupTables::load refuses to start when caption.txt is missing, unreadable or
 * incomplete, and that captionFailureMessage names the file's full path and the reason in both
 * languages. It also checks that the shipped tables load into the global tables and settings. The
 * failure cases share one temporary data folder, and each case deletes the caption file and then
 * builds its own.
 */
#include "frame/StartupTables.h"
#include "core/CMenuData.h"
#include "core/CSettings.h"
#include "core/CStringTable.h"
#include "support/TempDataFolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace {

// A caption file that is missing, cannot be read (a FIFO, which must not hold the start up, or a
// link that leads nowhere) or is incomplete stops the start, and the message says which it is.
TEST(StartupTables, CaptionsThatCannotBeLoadedStopTheStartSayingWhy)
{
    TempDataFolder folder;
    const QString caption = folder.filePath(QStringLiteral("caption.txt"));
    const struct {
        const char *state;
        std::function<void()> make;
        const char *japanese;
        const char *english;
    } cases[] = {
        {"missing", [] {}, " がありません。", "is missing"},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(caption).constData(), 0600), 0); }, " を読み込めません。",
         "cannot be read"},
        {"a dangling link", [&] { ASSERT_TRUE(QFile::link(folder.filePath("gone.txt"), caption)); },
         " を読み込めません。", "cannot be read"},
        {"incomplete", [&] { folder.writeFile(QStringLiteral("caption.txt"), "ja,IPAGothic\none\n"); },
         " に、54 個の文言がそろっていません。", "does not hold exactly 54 texts"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.state);
        // Each case must start with no caption file. Otherwise a FIFO or link left by the previous
        // case would make mkfifo or QFile::link fail, because the path would already exist.
        QFile::remove(caption);
        c.make();
        EXPECT_FALSE(StartupTables::load());
        // option.ini exists even though load failed, which shows the settings are loaded before
        // the captions are read.
        EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("option.ini")))) << "settings come first";
        const QString message = StartupTables::captionFailureMessage();
        // The message must hold the full path directly followed by the Japanese wording, so both
        // the file and the reason are named.
        EXPECT_TRUE(message.contains(caption + QString::fromUtf8(c.japanese))) << message.toStdString();
        EXPECT_TRUE(message.contains(QLatin1String(c.english))) << message.toStdString();
    }
}

TEST(StartupTables, ShippedTablesLoad)
{
    TempDataFolder folder;
    // The copy results are not checked here. A failed copy instead shows up at the ASSERT on load.
    for (const char *name : {"caption.txt", "menu.txt"})
        QFile::copy(QDir(QStringLiteral(TOLVANE_DATA)).filePath(QLatin1String(name)),
                    folder.filePath(QLatin1String(name)));
    ASSERT_TRUE(StartupTables::load());
    EXPECT_EQ(CStringTable::instance().Get_Lang(), QStringLiteral("ja"));
    EXPECT_EQ(CMenuData::instance().count(), 70);
    // The folder held no option.ini before load, so this is the value that setting 1 gets when
    // load creates the settings.
    EXPECT_EQ(CSettings::instance().Get_(1), QStringLiteral("10"));
}

} // namespace

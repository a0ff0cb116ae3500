#include "frame/StartupTables.h"
#include "core/CMenuData.h"
#include "core/CSettings.h"
#include "core/CStringTable.h"
#include "support/TempDataFolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

TEST(StartupTables, MissingCaptionsStopTheStartWithAMessageInBothLanguages)
{
    TempDataFolder folder;
    EXPECT_FALSE(StartupTables::load());
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("option.ini")))) << "settings come first";

    const QString message = StartupTables::captionFailureMessage();
    EXPECT_TRUE(message.contains(folder.filePath(QStringLiteral("caption.txt"))));
    EXPECT_TRUE(message.contains(QStringLiteral("読み込めませんでした")));
    EXPECT_TRUE(message.contains(QStringLiteral("Could not load")));
}

TEST(StartupTables, ShippedTablesLoad)
{
    TempDataFolder folder;
    for (const char *name : {"caption.txt", "menu.txt"})
        QFile::copy(QDir(QStringLiteral(TOLVANE_DATA)).filePath(QLatin1String(name)),
                    folder.filePath(QLatin1String(name)));
    ASSERT_TRUE(StartupTables::load());
    EXPECT_EQ(CStringTable::instance().Get_Lang(), QStringLiteral("ja"));
    EXPECT_EQ(CMenuData::instance().count(), 70);
    EXPECT_EQ(CSettings::instance().Get_(1), QStringLiteral("10"));
}

} // namespace

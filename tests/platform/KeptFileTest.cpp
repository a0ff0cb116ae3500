#include "platform/KeptFile.h"
#include "platform/FileNotices.h"
#include "platform/KeptCopy.h"
#include "support/TempDataFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

namespace {

// Another program that saves the file in the moment between the look before a save and the save
// itself (while a long list is written and synced): what it wrote is not replaced unseen, but kept
// beside the file and said, as one written earlier would be.
TEST(KeptFile, WhatAnotherProgramWritesWhileTheSaveIsUnderWayIsKept)
{
    TempDataFolder dir;
    FileNotices::clear();
    dir.writeFile(QStringLiteral("scrapbook.list"), "ours\r\n");
    KeptFile file;
    file.setFile(QStringLiteral("scrapbook.list"), QStringLiteral("スクラップブック"));
    ASSERT_EQ(file.read(), QByteArray("ours\r\n"));

    const QList<QByteArray> pieces(64, QByteArray(1 << 20, 'x'));
    bool saved = false;
    std::thread save([&] { saved = file.save(pieces); });
    // The save has looked and is writing its new file: the other program saves by rename now.
    const QDir folder(dir.path());
    QElapsedTimer waited;
    waited.start();
    while (folder.entryList({QStringLiteral(".scrapbook.list.tolvane-save-*")}, QDir::Files | QDir::Hidden).isEmpty() &&
           waited.elapsed() < 20000) {
    }
    dir.writeFile(QStringLiteral("theirs.list"), "theirs\r\n");
    const int renamed = std::rename("theirs.list", "scrapbook.list");
    save.join();
    ASSERT_EQ(renamed, 0);

    EXPECT_TRUE(saved);
    EXPECT_EQ(QFileInfo(dir.filePath(QStringLiteral("scrapbook.list"))).size(), 64 << 20);
    EXPECT_EQ(dir.readFile(QStringLiteral("scrapbook.list.元のまま")), QByteArray("theirs\r\n"));
    EXPECT_EQ(FileNotices::take(),
              KeptCopy::saidChanged(QStringLiteral("スクラップブック"), QStringLiteral("scrapbook.list.元のまま")));
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden), (QStringList{"scrapbook.list", "scrapbook.list.元のまま"}));
}

} // namespace

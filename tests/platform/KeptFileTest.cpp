#include "platform/KeptFile.h"
#include "platform/FileNotices.h"
#include "platform/KeptCopy.h"
#include "platform/SafeSave.h"
#include "support/TempDataFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>

namespace {

// Another program that saves the file in the moment between the look before a save and the save
// itself (while a long list is written and synced): what it wrote is not replaced unseen, but kept
// beside the file and said, as one written earlier would be; also on a file system that cannot
// exchange two files, and whether it saves by rename or writes the file in place.
TEST(KeptFile, WhatAnotherProgramWritesWhileTheSaveIsUnderWayIsKept)
{
    for (const bool exchange : {true, false}) {
        for (const bool inPlace : {false, true}) {
            SCOPED_TRACE(std::string(exchange ? "exchanged" : "renamed over") +
                         (inPlace ? ", in place" : ", by rename"));
            SafeSave::refuseExchangeForTesting(!exchange);
            TempDataFolder dir;
            FileNotices::clear();
            dir.writeFile(QStringLiteral("scrapbook.list"), "ours\r\n");
            KeptFile file;
            file.setFile(QStringLiteral("scrapbook.list"), QStringLiteral("スクラップブック"));
            ASSERT_EQ(file.read(), QByteArray("ours\r\n"));

            const QList<QByteArray> pieces(64, QByteArray(1 << 20, 'x'));
            bool saved = false;
            std::thread save([&] { saved = file.save(pieces); });
            // The save has looked and is writing its new file: the other program saves now.
            const QDir folder(dir.path());
            QElapsedTimer waited;
            waited.start();
            while (folder.entryList({QStringLiteral(".scrapbook.list.tolvane-save-*")}, QDir::Files | QDir::Hidden)
                       .isEmpty() &&
                   waited.elapsed() < 20000) {
            }
            bool written = false;
            if (inPlace) {
                QFile theirs(dir.filePath(QStringLiteral("scrapbook.list")));
                written = theirs.open(QIODevice::WriteOnly | QIODevice::Truncate) && theirs.write("theirs\r\n") == 8;
            } else {
                dir.writeFile(QStringLiteral("theirs.list"), "theirs\r\n");
                written = std::rename("theirs.list", "scrapbook.list") == 0;
            }
            save.join();
            SafeSave::refuseExchangeForTesting(false);
            ASSERT_TRUE(written);

            EXPECT_TRUE(saved);
            EXPECT_EQ(QFileInfo(dir.filePath(QStringLiteral("scrapbook.list"))).size(), 64 << 20);
            EXPECT_EQ(dir.readFile(QStringLiteral("scrapbook.list.元のまま")), QByteArray("theirs\r\n"));
            EXPECT_EQ(FileNotices::take(), KeptCopy::saidChanged(QStringLiteral("スクラップブック"),
                                                                 QStringLiteral("scrapbook.list.元のまま")));
            EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden),
                      (QStringList{"scrapbook.list", "scrapbook.list.元のまま"}));
        }
    }
}

// On a file system that keeps whole seconds, a file another program writes again, to the same size,
// in the second the program read it gives the same stamp: its bytes still tell, and it is kept. A
// file left alone is not copied for it.
TEST(KeptFile, AFileWrittenAgainInTheSecondItWasReadIsKeptOnWholeSecondStamps)
{
    for (const bool written : {true, false}) {
        SCOPED_TRACE(written ? "written again" : "left alone");
        TempDataFolder dir;
        FileNotices::clear();
        const QString path = dir.filePath(QStringLiteral("option.ini"));
        // As such a file system stamps every write: the second it is in, and no more.
        const auto stampWholeSecond = [&] {
            timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr), 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
        };
        dir.writeFile(QStringLiteral("option.ini"), ";10;5\r\n");
        ASSERT_NO_FATAL_FAILURE(stampWholeSecond());
        KeptFile file;
        file.setFile(QStringLiteral("option.ini"), QStringLiteral("設定"));
        ASSERT_EQ(file.read(), QByteArray(";10;5\r\n"));
        if (written) {
            QFile theirs(path);
            ASSERT_TRUE(theirs.open(QIODevice::ReadWrite));
            ASSERT_EQ(theirs.write(";10;7\r\n"), 7);
            theirs.close();
            ASSERT_NO_FATAL_FAILURE(stampWholeSecond());
        }
        ASSERT_TRUE(file.save({QByteArray(";1;5\r\n")}));
        EXPECT_EQ(dir.readFile(QStringLiteral("option.ini")), QByteArray(";1;5\r\n"));
        EXPECT_EQ(dir.readFile(QStringLiteral("option.ini.元のまま")),
                  written ? QByteArray(";10;7\r\n") : QByteArray());
        EXPECT_EQ(FileNotices::take(),
                  written ? KeptCopy::saidChanged(QStringLiteral("設定"), QStringLiteral("option.ini.元のまま"))
                          : QString());
    }
}

} // namespace

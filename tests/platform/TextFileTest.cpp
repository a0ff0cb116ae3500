#include "platform/TextFile.h"
#include "support/FailingDisk.h"
#include "support/TempDataFolder.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

TEST(TextFile, ReadsUtf8WithOrWithoutBomElseCp932)
{
    TempDataFolder dir;
    const QString expected = QStringLiteral("日本語～");
    struct Case {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"bom.txt", QByteArray("\xEF\xBB\xBF") + expected.toUtf8()},
        {"plain.txt", expected.toUtf8()},
        {"sjis.txt", QByteArray("\x93\xFA\x96\x7B\x8C\xEA\x81\x60")},
    };
    for (const Case &c : cases) {
        dir.writeFile(QString::fromLatin1(c.name), c.bytes);
        EXPECT_EQ(TextFile::read(dir.filePath(QString::fromLatin1(c.name))).value_or(QString()), expected) << c.name;
    }
    EXPECT_FALSE(TextFile::read(dir.filePath(QStringLiteral("missing.txt"))).has_value());
}

TEST(TextFile, SplitsLinesAtCrLfOrLf)
{
    EXPECT_EQ(TextFile::splitLines(QStringLiteral("a\r\nb\nc\r\n")), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(TextFile::splitLines(QStringLiteral("a\n\nb")), (QStringList{"a", "", "b"}));
    EXPECT_EQ(TextFile::splitLines(QString()), QStringList());
    // A CR that is not followed by LF stays part of the line.
    EXPECT_EQ(TextFile::splitLines(QStringLiteral("a\rb")), (QStringList{"a\rb"}));
}

TEST(TextFile, WritesUtf8WithCrLfAndReadsItBack)
{
    TempDataFolder dir;
    const QString path = dir.filePath(QStringLiteral("list.txt"));
    ASSERT_TRUE(TextFile::writeLines(path, {QStringLiteral("一"), QStringLiteral("two")}));
    EXPECT_EQ(dir.readFile(QStringLiteral("list.txt")), QStringLiteral("一\r\ntwo\r\n").toUtf8());
    EXPECT_EQ(TextFile::readLines(path).value_or(QStringList()), (QStringList{"一", "two"}));
}

TEST(TextFile, FailedWriteLeavesTheOldFileWhole)
{
    TempDataFolder dir;
    const QString path = dir.filePath(QStringLiteral("keep.txt"));
    ASSERT_TRUE(TextFile::write(path, QStringLiteral("old")));
    TextFile::failWritesForTesting(true);
    EXPECT_FALSE(TextFile::write(path, QStringLiteral("new and longer")));
    TextFile::failWritesForTesting(false);
    EXPECT_EQ(dir.readFile(QStringLiteral("keep.txt")), QByteArray("old"));
}

class TextFileOnAFailingDisk : public ::testing::TestWithParam<FailingDisk::Fault>
{
};

// A text that cannot be written whole is no save: the answer is false, the old file is left byte
// for byte, and nothing is left beside it. Once the disk works again the save goes through.
TEST_P(TextFileOnAFailingDisk, LeavesTheOldFileByteForByte)
{
    TempDataFolder dir;
    FailingDisk disk(GetParam(), dir.path());
    if (!disk.skipReason().isEmpty())
        GTEST_SKIP() << disk.skipReason().toStdString();
    const QByteArray old = QStringLiteral("一行目\r\n二行目\r\n").toUtf8();
    dir.writeFile(QStringLiteral("keep.list"), old);
    const QString path = dir.filePath(QStringLiteral("keep.list"));
    // A short text goes out in one write, a long one in several.
    for (const QString &text : {QStringLiteral("新しい行\r\n"), QString(300000, u'あ')}) {
        ASSERT_TRUE(disk.fail());
        EXPECT_FALSE(TextFile::write(path, text)) << text.size();
        disk.heal();
        EXPECT_EQ(dir.readFile(QStringLiteral("keep.list")), old) << text.size();
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"keep.list"}) << text.size();
    }
    EXPECT_TRUE(TextFile::write(path, QStringLiteral("新しい行\r\n")));
    EXPECT_EQ(dir.readFile(QStringLiteral("keep.list")), QStringLiteral("新しい行\r\n").toUtf8());
}

INSTANTIATE_TEST_SUITE_P(Faults, TextFileOnAFailingDisk,
                         ::testing::Values(FailingDisk::Fault::DiskFull, FailingDisk::Fault::ReadOnly,
                                           FailingDisk::Fault::CutShort),
                         FailingDisk::name);

TEST(TextFile, Utf8TestRejectsShiftJisAndBrokenSequences)
{
    EXPECT_TRUE(TextFile::isValidUtf8(QStringLiteral("ascii と 日本語").toUtf8()));
    EXPECT_FALSE(TextFile::isValidUtf8(QByteArray("\x93\xFA\x96\x7B")));
    EXPECT_FALSE(TextFile::isValidUtf8(QByteArray("\xE6\x97")));     // cut short
    EXPECT_FALSE(TextFile::isValidUtf8(QByteArray("\xC0\xAF")));     // overlong
    EXPECT_FALSE(TextFile::isValidUtf8(QByteArray("\xED\xA0\x80"))); // surrogate
}

} // namespace

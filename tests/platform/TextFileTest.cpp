#include "platform/TextFile.h"
#include "platform/SafeSave.h"
#include "support/FailingDisk.h"
#include "support/TempDataFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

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

// A file a Windows editor saved as "Unicode" is UTF-16 after its BOM, little or big endian; a file in
// an encoding that cannot be told (UTF-32, UTF-16 without its BOM) is not read at all, so that it is
// said as unreadable and never written over, rather than read as garbage with NULs or as nothing.
TEST(TextFile, ReadsUtf16AfterItsBomAndNothingItCannotTell)
{
    const QString text = QStringLiteral("\uFEFF港湾新報,港,日本語～\r\nBBC,News,\r\n");
    const auto encoded = [](QStringConverter::Encoding encoding, const QString &s) {
        return QByteArray(QStringEncoder(encoding, QStringConverter::Flag::Stateless)(s));
    };
    const struct {
        const char *name;
        QByteArray bytes;
        std::optional<QString> text;
        bool lossy;
    } cases[] = {
        {"UTF-16 LE", "\xFF\xFE" + encoded(QStringConverter::Utf16LE, text), text, false},
        {"UTF-16 BE", "\xFE\xFF" + encoded(QStringConverter::Utf16BE, text), text, false},
        {"UTF-16 LE with a lone surrogate",
         QByteArray("\xFF\xFE"
                    "a\0\x00\xD8",
                    6),
         QStringLiteral("a\uFFFD"), true},
        {"UTF-16 LE without its BOM", encoded(QStringConverter::Utf16LE, QStringLiteral("BBC,News,\r\n")), {}, false},
        {"UTF-32 LE", encoded(QStringConverter::Utf32LE, QStringLiteral("\uFEFFBBC")), {}, false},
        {"UTF-32 BE", encoded(QStringConverter::Utf32BE, QStringLiteral("\uFEFFBBC")), {}, false},
    };
    for (const auto &c : cases) {
        bool lossy = !c.lossy;
        EXPECT_EQ(TextFile::decode(c.bytes, &lossy), c.text) << c.name;
        if (c.text) {
            EXPECT_EQ(lossy, c.lossy) << c.name;
        }
    }
}

// A file merged from an old Shift_JIS one and a new UTF-8 one, or touched by another program: each
// line is read as what it is, and only the lines that are neither lose anything. Its Shift_JIS lines
// beside UTF-8 ones may be UTF-8 damaged into clean Shift_JIS: the file counts as not read whole, so
// that it is kept before a save writes them as other bytes.
TEST(TextFile, DecodesLineByLineWhenTheFileIsNotAllUtf8)
{
    const QByteArray utf8 = QStringLiteral("試験,ü").toUtf8();
    const QByteArray sjis("\x93\xFA\x96\x7B");
    const struct {
        const char *name;
        QByteArray bytes;
        QString text;
        bool lossy;
    } cases[] = {
        {"UTF-8 then Shift_JIS", utf8 + "\r\n" + sjis + "\r\n", QStringLiteral("試験,ü\r\n日本\r\n"), true},
        {"Shift_JIS then UTF-8, LF and CR", sjis + "\n" + utf8 + "\r" + sjis, QStringLiteral("日本\n試験,ü\r日本"),
         true},
        {"a BOM, then both", "\xEF\xBB\xBF" + utf8 + "\r\n" + sjis, QStringLiteral("試験,ü\r\n日本"), true},
        // A Latin-1 byte at a line's end is no character in either: it alone is lost.
        {"Latin-1", utf8 + "\r\ncaf\xE9\r\n", QStringLiteral("試験,ü\r\ncaf?\r\n"), true},
        // "日経新聞" in UTF-8 with one byte of "新" lost, which also reads as CP932 without a fault
        // ("譌･邨梧冶◇"): what is left of it is read, and the line counts as not read whole.
        {"damaged UTF-8", "\xE6\x97\xA5\xE7\xB5\x8C\xE6\x96\xE8\x81\x9E\r\n" + sjis, QStringLiteral("日経?聞\r\n日本"),
         true},
        // CP932 in which whole UTF-8 sequences happen to lie: a second-level kanji and a kana ("千両"),
        // half-width katakana ("ﾃｽﾄ"), kana whose second bytes begin sequences ("どんちょう").
        {"CP932 holding UTF-8 sequences",
         QByteArray("\x90\xE7\x97\xBC\r\n\xC3\xBD\xC4\r\n\x82\xC7\x82\xF1\x82\xBF\x82\xE5\x82\xA4"),
         QStringLiteral("千両\r\nﾃｽﾄ\r\nどんちょう"), false},
        // Only the file's own BOM goes; a U+FEFF that is text stays, at a line's start too.
        {"U+FEFF as text",
         "\xEF\xBB\xBF\xEF\xBB\xBF"
         "a\r\n\xEF\xBB\xBF"
         "b",
         QStringLiteral("\uFEFFa\r\n\uFEFFb"), false},
        {"U+FEFF in a mixed file",
         "\xEF\xBB\xBF\xEF\xBB\xBF"
         "a\r\n" +
             sjis,
         QStringLiteral("\uFEFFa\r\n日本"), true},
    };
    for (const auto &c : cases) {
        bool lossy = !c.lossy;
        EXPECT_EQ(TextFile::decode(c.bytes, &lossy), c.text) << c.name;
        EXPECT_EQ(lossy, c.lossy) << c.name;
    }
}

// Lines valid as UTF-8 and as CP932 alike, and UTF-8 lines damaged inside a character of any length.
TEST(TextFile, ReadsEachLineAsItsOwnBytesAndTheFilesOtherLinesTell)
{
    const QByteArray fuki("\xCC\xB7");         // "ﾌｷ", which is U+0337 in UTF-8
    const QByteArray hoshi("\xCE\xBC");        // "ﾎｼ", which is "μ"
    const QByteArray sjis("\x93\xFA\x96\x7B"); // "日本"
    const QByteArray emoji = QStringLiteral("S,🎌🩷🩷🎌,").toUtf8();
    const struct {
        const char *name;
        QByteArray bytes;
        QString text;
        bool lossy;
    } cases[] = {
        // Read as CP932, a line that is valid UTF-8 is written back as other bytes: the file is kept first.
        {"half-width katakana alone", fuki, QStringLiteral("ﾌｷ"), true},
        {"half-width katakana that read as a Greek letter", hoshi + "\r\n", QStringLiteral("ﾎｼ\r\n"), true},
        // Among Shift_JIS lines it is Shift_JIS, written back as the same text: no copy, no word.
        {"half-width katakana in an old file", sjis + "\r\n" + hoshi + "\r\n", QStringLiteral("日本\r\nﾎｼ\r\n"), false},
        // A Latin word an editor added in UTF-8 reads as katakana there: its bytes are kept.
        {"a UTF-8 Latin word in an old file", sjis + "\r\nCaf\xC3\xA9\r\n", QStringLiteral("日本\r\nCafﾃｩ\r\n"), true},
        {"a Greek word among ASCII lines", QStringLiteral("BBC,http://a/\r\nΩμέγα,http://b/").toUtf8(),
         QStringLiteral("BBC,http://a/\r\nﾎｩﾎｼﾎｭﾎｳﾎｱ,http://b/"), true},
        {"a pound sign among ASCII lines", QStringLiteral("News\r\nBills rise by £500").toUtf8(),
         QStringLiteral("News\r\nBills rise by ﾂ｣500"), true},
        // UTF-8 lines damaged into clean CP932, among UTF-8 lines: "東京" without its fourth byte, and
        // "🍣🍺" without its first (the rest of its bytes a kanji, a katakana, a character of the user's own).
        {"a kanji line that lost a byte into CP932", QByteArray("S,\xE7\xB5\x8C\xE6\xB8\x88\r\nS,\xE6\x9D\xB1\xBA\xAC"),
         QStringLiteral("S,経済\r\nS,譚ｱｺｬ"), true},
        {"an emoji line that lost a byte into CP932", QStringLiteral("S,経済\r\nS,🍣🍺,").toUtf8().remove(12, 1),
         QStringLiteral("S,経済\r\nS,沚｣\uE05E瑳,"), true},
        {"a Latin word in UTF-8", QStringLiteral("Café,Ωcafé").toUtf8(), QStringLiteral("Café,Ωcafé"), false},
        {"an address with an accented letter", QStringLiteral("URL=http://a/é").toUtf8(),
         QStringLiteral("URL=http://a/é"), false},
        {"Japanese in UTF-8 that is valid CP932 too", QStringLiteral("あい").toUtf8(), QStringLiteral("あい"), false},
        {"an emoji line that lost a byte", QByteArray(emoji).remove(7, 1), QStringLiteral("S,🎌?🩷🎌,"), true},
        {"an emoji line that lost a lead byte", QByteArray(emoji).remove(6, 1), QStringLiteral("S,🎌?🩷🎌,"),
         true},
        {"an emoji cut short", QStringLiteral("S,🎌").toUtf8().chopped(1) + ",", QStringLiteral("S,?,"), true},
        {"a Latin letter cut short", QByteArray("Caf\xC3\xA9,Z\xC3rich"), QStringLiteral("Café,Z?rich"), true},
        // The program writes UTF-8: beside its own lines, a line that reads either way is what it wrote.
        {"a sign among UTF-8 lines", QStringLiteral("日本\r\n°\r\nΩ\r\n¯").toUtf8(),
         QStringLiteral("日本\r\n°\r\nΩ\r\n¯"), false},
    };
    for (const auto &c : cases) {
        bool lossy = !c.lossy;
        EXPECT_EQ(TextFile::decode(c.bytes, &lossy), c.text) << c.name;
        EXPECT_EQ(lossy, c.lossy) << c.name;
    }
}

TEST(TextFile, ATextBeginningWithU_FEFFComesBackWhole)
{
    TempDataFolder dir;
    const QString path = dir.filePath(QStringLiteral("scrapbook.list"));
    for (const QString &text :
         {QStringLiteral("\uFEFFタイトル,a\r\n"), QStringLiteral("\uFEFF\uFEFF"), QStringLiteral("x")}) {
        ASSERT_TRUE(TextFile::write(path, text));
        EXPECT_EQ(TextFile::read(path).value_or(QString()), text);
    }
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

// A list kept on another disk through a link is written there: the link stays a link, and the file
// keeps who may read it.
TEST(TextFile, WritesThroughALinkAndKeepsThePermissions)
{
    TempDataFolder dir;
    QTemporaryDir elsewhere;
    const QString real = QDir(elsewhere.path()).filePath(QStringLiteral("scrapbook.list"));
    ASSERT_TRUE(TextFile::write(real, QStringLiteral("old")));
    ASSERT_TRUE(QFile::setPermissions(real, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
    ASSERT_TRUE(QFile::link(real, dir.filePath(QStringLiteral("scrapbook.list"))));

    ASSERT_TRUE(TextFile::write(dir.filePath(QStringLiteral("scrapbook.list")), QStringLiteral("new")));
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("scrapbook.list"))).isSymLink());
    EXPECT_EQ(TextFile::read(real).value_or(QString()), QStringLiteral("new"));
    EXPECT_EQ(QFile::permissions(real) & 0x0FFF,
              QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ReadGroup);
    EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"scrapbook.list"});
}

// A save killed half-way leaves the old file or the new one whole, and a temporary file of a name of
// its own that the next start removes, beside the file a link leads to as well. Nothing else goes.
TEST(TextFile, WhatAKilledSaveLeavesIsRemovedAtTheNextStart)
{
    TempDataFolder dir;
    QTemporaryDir elsewhere;
    const QByteArray old = QByteArray("old\r\n").repeated(1000);
    const QByteArray next = QByteArray(8 << 20, 'n');
    const QString real = QDir(elsewhere.path()).filePath(QStringLiteral("bookmark.list"));
    ASSERT_TRUE(TextFile::writeBytes(real, old));
    ASSERT_TRUE(QFile::link(real, dir.filePath(QStringLiteral("bookmark.list"))));
    dir.writeFile(QStringLiteral("scrapbook.list.backup"), "the user's");
    dir.writeFile(QStringLiteral(".scrapbook.list.tolvane-save-abc"), "the user's too");

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        for (;;)
            TextFile::writeBytes(dir.filePath(QStringLiteral("bookmark.list")), next);
    }
    // Killed while its temporary file is there.
    const QDir there(elsewhere.path());
    QElapsedTimer waited;
    waited.start();
    while (there.entryList(QDir::Files | QDir::Hidden).size() < 2 && waited.elapsed() < 20000) {
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ASSERT_EQ(there.entryList(QDir::Files | QDir::Hidden).size(), 2);
    const QString leftover = there.entryList(QDir::Files | QDir::Hidden).value(0);
    EXPECT_TRUE(SafeSave::isLeftover(leftover)) << leftover.toStdString();
    const QByteArray kept = dir.readFile(QStringLiteral("bookmark.list"));
    EXPECT_TRUE(kept == old || kept == next);

    EXPECT_EQ(SafeSave::removeLeftovers(dir.path(), {}, {}, {QStringLiteral("*.list")}), 1);
    EXPECT_EQ(there.entryList(QDir::Files | QDir::Hidden), QStringList{"bookmark.list"});
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{".scrapbook.list.tolvane-save-abc", "bookmark.list", "scrapbook.list.backup"}));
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

/*
 * Checks CStringTable loading caption.txt. Lines starting with # and blank lines are skipped
 * anywhere. Before the header, lines with no comma or with two are passed over, and the next line
 * with one comma gives the language and the font name. Each later line is a text, read by 1-based
 * index. A load needs exactly 54 texts; a failed load leaves a fresh table empty, while a failed
 * reload keeps what an earlier load held.
 */
#include "core/CStringTable.h"
#include "platform/AnsiCodec.h"
#include "support/TempDataFolder.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// A caption file: `head` lines, then texts "t1" .. "tN", all ended by `eol`.
QByteArray captionFile(const QStringList &head, int texts, const char *eol = "\r\n")
{
    QStringList lines = head;
    for (int i = 1; i <= texts; ++i)
        lines << QStringLiteral("t%1").arg(i);
    // The last line also gets eol, so the file ends with a line end.
    return (lines.join(QLatin1String(eol)) + QLatin1String(eol)).toUtf8();
}

TEST(CStringTable, SkipsCommentsAndBlankLinesAndReadsTheHeader)
{
    TempDataFolder folder;
    QStringList head = {QStringLiteral("# captions"),
                        QStringLiteral("#, a comment with a comma"),
                        QString(),
                        QStringLiteral("no comma before the header"),
                        QStringLiteral("two,commas,here"),
                        QStringLiteral("ja,IPA Gothic ")};
    QByteArray file = captionFile(head, 51);
    // The indented line is a text because # is not its first character; "\\r" puts a backslash and
    // r in the file, which the table reads as CR LF; commas and blanks inside a text are kept.
    file += "   \r\n# skipped anywhere\r\n  # indented, so a text\r\na\\rb\r\nwith, commas ,kept\r\n";
    folder.writeFile(QStringLiteral("caption.txt"), file);

    CStringTable table;
    ASSERT_TRUE(table.InitInstance());
    EXPECT_EQ(table.Get_Lang(), QStringLiteral("ja"));
    // The font name keeps its trailing blank.
    EXPECT_EQ(table.Get_FontName(), QStringLiteral("IPA Gothic "));
    EXPECT_EQ(table.Get_(1), QStringLiteral("t1"));
    EXPECT_EQ(table.Get_(51), QStringLiteral("t51"));
    EXPECT_EQ(table.Get_(52), QStringLiteral("  # indented, so a text"));
    EXPECT_EQ(table.Get_(53), QStringLiteral("a\r\nb"));
    EXPECT_EQ(table.Get_(54), QStringLiteral("with, commas ,kept"));
}

TEST(CStringTable, NeedsExactlyItsTexts)
{
    struct Case {
        int texts;
        bool loads;
    };
    // 54 texts load; 53, 55 or none fail, and a table that never loaded answers empty for texts
    // and language. Indexes 0 and 55 lie outside the texts in every case.
    for (const Case c : {Case{53, false}, Case{54, true}, Case{55, false}, Case{0, false}}) {
        TempDataFolder folder;
        folder.writeFile(QStringLiteral("caption.txt"), captionFile({QStringLiteral("ja,IPAGothic")}, c.texts));
        CStringTable table;
        EXPECT_EQ(table.InitInstance(), c.loads) << c.texts;
        EXPECT_EQ(table.Get_(1), c.loads ? QStringLiteral("t1") : QString()) << c.texts;
        EXPECT_EQ(table.Get_Lang(), c.loads ? QStringLiteral("ja") : QString()) << c.texts;
        EXPECT_EQ(table.Get_(0), QString());
        EXPECT_EQ(table.Get_(55), QString());
    }
}

TEST(CStringTable, ReadsLfLineEndsAndTheJapaneseCodePage)
{
    TempDataFolder folder;
    // LF line ends, 53 numbered texts plus one Japanese one, all saved in the Japanese code page
    // through AnsiCodec.
    QByteArray file = captionFile({QStringLiteral("ja,ＭＳ ゴシック")}, 53, "\n");
    file += QStringLiteral("戻りました\n").toUtf8();
    folder.writeFile(QStringLiteral("caption.txt"), AnsiCodec::toAnsi(QString::fromUtf8(file)));

    CStringTable table;
    ASSERT_TRUE(table.InitInstance());
    EXPECT_EQ(table.Get_FontName(), QStringLiteral("ＭＳ ゴシック"));
    EXPECT_EQ(table.Get_(53), QStringLiteral("t53"));
    EXPECT_EQ(table.Get_(54), QStringLiteral("戻りました"));
}

TEST(CStringTable, MissingFileLeavesTheTableAsItWas)
{
    TempDataFolder folder;
    folder.writeFile(QStringLiteral("caption.txt"), captionFile({QStringLiteral("en,Sans")}, 54));
    CStringTable table;
    ASSERT_TRUE(table.InitInstance());
    QFile::remove(folder.filePath(QStringLiteral("caption.txt")));

    // The failed reload keeps the earlier texts and language, where CMenuData empties its table.
    EXPECT_FALSE(table.InitInstance());
    EXPECT_EQ(table.Get_(2), QStringLiteral("t2"));
    EXPECT_EQ(table.Get_Lang(), QStringLiteral("en"));

    CStringTable fresh;
    EXPECT_FALSE(fresh.InitInstance());
    EXPECT_EQ(fresh.Get_(1), QString());
}

} // namespace

/*
 * Tests the reading dictionary end to end. Each test writes up to three table files into a
 * temporary data folder, lets InitInstance load them into one CShosaiYomi, and compares the
 * strings its three readers return with expected text. Get_ShosaiYomi reads text one character at
 * a time, Get_NamerakaYomi names symbols and counts runs, and Get_AsciiYomi reads one typed byte
 * code. The later tests feed in bad, missing, oversized and random files. They check that
 * InitInstance and loadLog report the problems while every character still reads as something.
 */
#include "speech/CShosaiYomi.h"
#include "platform/AnsiCodec.h"
#include "support/TempDataFolder.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// A few characters of each kind, enough to walk every branch of the readings.
const char *const kSingle = "A\tｱﾙﾌｧ\tｴｰ\t1\t4\n"
                            "a\tｱﾙﾌｧ\tｴｰ\t2\t4\n"
                            "1\t\tｲﾁ\t0\t7\n"
                            "ｱ\tｱｻﾋﾉｱ\tｱ\t0\t3\n"
                            "ｲ\tｲﾛﾊﾉｲ\tｲ\t0\t3\n"
                            "ﾝ\tｵｼﾏｲﾉﾝ\tﾝ\t0\t3\n"
                            "*\t\tｱｽﾀﾘｽｸ\t0\t13\n";
const char *const kDouble = "ア\tｱｻﾋﾉｱ\tｱ\t0\t3\n"
                            "ぁ\tｱｻﾋﾉｱ\tｱ\t2\t2\n"
                            "ぃ\tｲﾛﾊﾉｲ\tｲ\t2\t2\n"
                            "あ\tｱｻﾋﾉｱ\tｱ\t0\t2\n"
                            "ん\tｵｼﾏｲﾉﾝ\tﾝ\t0\t2\n"
                            "★\t\tｸﾛﾎﾞｼ\t0\t13\n"
                            "、\t\tﾃﾝ\t0\t11\n"
                            "「\t\tｶｷﾞｶｯｺ\t0\t10\n"
                            "〜\t\tﾅﾐ\t0\t13\n"
                            "Α\t\tｱﾙﾌｧ\t1\t5\n";
// Kanji lines are split by spaces. The 山ア cases below show the third field as the detailed reading
// (ヤマノサン) and the fourth field as the one used when normal is set (サン).
const char *const kKanji = "山 1 ヤマノサン サン\n";

class ShosaiYomi : public ::testing::Test
{
protected:
    // A null argument leaves that table unwritten, so a test can load with that file absent.
    void write(const char *single, const char *dbl, const char *kanji)
    {
        if (single)
            folder.writeFile(CShosaiYomi::SingleFile, single);
        if (dbl)
            folder.writeFile(CShosaiYomi::DoubleFile, dbl);
        if (kanji)
            folder.writeFile(CShosaiYomi::KanjiFile, kanji);
    }

    // Declared before yomi, so the folder is built before the dictionary and removed only after
    // the dictionary is destroyed.
    TempDataFolder folder;
    CShosaiYomi yomi;
};

TEST_F(ShosaiYomi, DetailedReadingSaysWidthKindAndSizeWhereTheyChange)
{
    write(kSingle, kDouble, kKanji);
    ASSERT_TRUE(yomi.InitInstance());
    struct Case {
        const char *text;
        bool phonetic, normal, vc;
        const char *expected;
    };
    // The flags are phonetic, normal and vc. With vc set, width changes become &&pitch; tags: ア
    // gives pitch 1, ｱ gives pitch 2, and 山 or an unknown emoji gives pitch 0. ｱｲ gets one tag
    // because the width never changes. Setting normal drops the | separators, so ｱｲ becomes
    // ﾊﾝｶｸｶﾀｶﾅｱｲ.
    const Case cases[] = {
        {"ア", false, false, true, "&&pitch;1ｱ|"},
        {"ア", false, false, false, "ｾﾞﾝｶｸｶﾀｶﾅｱ|"},
        {"ｱｲ", false, true, false, "ﾊﾝｶｸｶﾀｶﾅｱｲ"},
        {"ｱｲ", false, false, true, "&&pitch;2ｱ|ｲ|"},
        {"ぁぃあ", false, false, false, "ﾋﾗｶﾞﾅｺﾓｼﾞﾉｱ|ｲ|ｱ|"},
        // Alone, ん is told apart from its look-alikes by its phonetic reading; inside a word it is plain.
        {"ん", false, false, false, "ﾋﾗｶﾞﾅｵｼﾏｲﾉﾝ|"},
        {"あん", false, false, false, "ﾋﾗｶﾞﾅｱ|ﾝ|"},
        {"ﾝ", false, false, false, "ﾊﾝｶｸｶﾀｶﾅｵｼﾏｲﾉﾝ|"},
        {"Aa1", false, false, false, "ﾊﾝｶｸｵｵﾓｼﾞﾉ|ｴｰ|ｴｰ|ｲﾁ|"},
        {"Aa1", true, false, false, "ﾊﾝｶｸｵｵﾓｼﾞﾉ|ｱﾙﾌｧ|ｱﾙﾌｧ|ｲﾁ|"},
        {"山ア", false, false, true, "&&pitch;0ヤマノサン|&&pitch;1ｱ|"},
        {"山ア", false, true, true, "&&pitch;0サン&&pitch;1ｱ"},
        {"Α", false, false, false, "ｷﾞﾘｼｬｵｵﾓｼﾞﾉｱﾙﾌｧ|"},
        // The wave dash of Linux input methods and the full-width tilde are one CP932 character.
        {"〜", false, false, false, "ｾﾞﾝｶｸｷｺﾞｰﾅﾐ|"},
        {"～", false, false, false, "ｾﾞﾝｶｸｷｺﾞｰﾅﾐ|"},
        // Characters the tables do not know are read as themselves, a surrogate pair kept whole.
        {"ア☃", false, false, false, "ｾﾞﾝｶｸｶﾀｶﾅｱ|☃|"},
        {"😀ア", false, false, true, "&&pitch;0😀|&&pitch;1ｱ|"},
        {"", false, false, false, ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(yomi.Get_ShosaiYomi(QString::fromUtf8(c.text), c.phonetic, c.normal, c.vc),
                  QString::fromUtf8(c.expected))
            << c.text << " phonetic " << c.phonetic << " normal " << c.normal << " vc " << c.vc;
    }
}

TEST_F(ShosaiYomi, SmoothReadingNamesSymbolsOnRequestAndCountsRuns)
{
    write(kSingle, kDouble, kKanji);
    ASSERT_TRUE(yomi.InitInstance());
    struct Case {
        const char *text, *kuten, *kakko, *kigou, *expected;
    };
    // The arguments are kuten, kakko and kigou, each the string "0" or "1". With kigou on, five
    // stars become one name plus が5個, two stars are named one by one, and three stars before 山
    // give ｸﾛﾎﾞｼ|ｸﾛﾎﾞｼｸﾛﾎﾞｼ. With kigou off the stars stay as typed. 、 is named only when kuten is
    // on and 「 only when kakko is on, whatever kigou says.
    const Case cases[] = {
        {"★★★★★", "0", "0", "1", "ｸﾛﾎﾞｼ|が5個|"},       {"★★★★★", "0", "0", "0", "★★★★★"},
        {"★★", "0", "0", "1", "ｸﾛﾎﾞｼ|ｸﾛﾎﾞｼ"},           {"★★★山", "0", "0", "1", "ｸﾛﾎﾞｼ|ｸﾛﾎﾞｼｸﾛﾎﾞｼ山"},
        {"山、「山", "1", "0", "1", "山ﾃﾝ|「山"},       {"山、「山", "0", "1", "0", "山、ｶｷﾞｶｯｺ|山"},
        {"ああ**", "0", "0", "1", "ああｱｽﾀﾘｽｸ|ｱｽﾀﾘｽｸ"}, {"☃☃☃☃", "1", "1", "1", "☃☃☃☃"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(yomi.Get_NamerakaYomi(QString::fromUtf8(c.text), c.kuten, c.kakko, c.kigou),
                  QString::fromUtf8(c.expected))
            << c.text << " " << c.kuten << c.kakko << c.kigou;
    }
}

TEST_F(ShosaiYomi, TypedByteIsAlwaysHalfWidthAndSaysItsSize)
{
    write(kSingle, kDouble, kKanji);
    ASSERT_TRUE(yomi.InitInstance());
    struct Case {
        qint32 code;
        bool phonetic, vc;
        const char *expected;
    };
    // Codes 13, 10 and 9 have readings although none of the written tables lists them. 13 with vc
    // takes pitch 2, the same as half-width ｱ. 0xDD reads as the table's ﾝ, the CP932 byte for
    // that character. 'Z' has no entry and 256 and -1 lie outside a byte, so all three give an
    // empty string.
    const Case cases[] = {
        {13, false, true, "&&pitch;2ｶｲｷﾞｮｰ"},
        {10, false, false, "ﾊﾝｶｸｶｲｷﾞｮｰ"},
        {9, false, false, "ﾊﾝｶｸﾀﾌﾞ"},
        {'A', false, false, "ﾊﾝｶｸｵｵﾓｼﾞﾉ|ｴｰ"},
        {'A', true, false, "ﾊﾝｶｸｵｵﾓｼﾞﾉ|ｱﾙﾌｧ"},
        {'1', true, false, "ﾊﾝｶｸｲﾁ"},
        {0xDD, false, false, "ﾊﾝｶｸﾝ"},
        {'Z', false, false, ""},
        {256, false, false, ""},
        {-1, false, false, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(yomi.Get_AsciiYomi(c.code, c.phonetic, c.vc), QString::fromUtf8(c.expected)) << c.code;
}

TEST_F(ShosaiYomi, BadLinesAreSkippedAndTheLoadGoesOn)
{
    write("A\t\tｴｰ\t1\n"            // four fields: not an entry
          "B\t\tﾋﾞｰ\t1\t4\textra\n" // six fields
          "C\t\tｼｰ\tbig\t4\n"       // size not a number
          "D\t\tﾃﾞｨｰ\t1\t256\n"     // type past a byte
          "\t\tﾅｼ\t0\t13\n"         // no character
          "あ\t\tｱ\t0\t2\n"         // not single-byte
          "#\t\tｼｬｰﾌﾟ\t0\t20\n"     // a type with no name counts as a symbol
          "E\t\tｲｰ\t1\t4\n",
          "ア\t\tｱ\t0\t3\n"
          "ア\t\tｱｱ\t0\t3\n", // listed twice: the later entry holds
          "川 x カワノセン セン\n"
          "谷 タニノコク コク\n" // three fields
          "x y z w\n");
    // InitInstance returns false here, yet the lines it accepted stay loaded, as the lookups below
    // show.
    EXPECT_FALSE(yomi.InitInstance());
    EXPECT_EQ(yomi.loadLog().size(), 5) << yomi.loadLog().join('\n').toStdString();
    EXPECT_EQ(yomi.Get_AsciiYomi('E', false, false), "ﾊﾝｶｸｵｵﾓｼﾞﾉ|ｲｰ");
    for (char c : {'A', 'B', 'C', 'D'})
        EXPECT_EQ(yomi.Get_AsciiYomi(c, false, false), "") << c;
    EXPECT_EQ(yomi.Get_ShosaiYomi("#", false, false, false), "ｼｬｰﾌﾟ|");
    EXPECT_EQ(yomi.Get_NamerakaYomi("#", "0", "0", "1"), "ｼｬｰﾌﾟ|");
    EXPECT_EQ(yomi.Get_ShosaiYomi("ア", false, true, false), "ｾﾞﾝｶｸｶﾀｶﾅｱｱ");
    // 川 is loaded even though its second field is x. 谷, with only three fields, is not loaded and
    // is read as itself.
    EXPECT_EQ(yomi.Get_ShosaiYomi("川谷", false, false, false), "カワノセン|谷|");
    // The leading 3 is the same count an instance reaches when no file is written at all.
    EXPECT_EQ(yomi.entryCount(), 3 + 2 + 2 + 1);
}

TEST_F(ShosaiYomi, MissingFilesLeaveEveryCharacterReadable)
{
    // No files are written. Each of the three tables logs one line, three entries remain so 13
    // still reads, and any other text comes back unchanged.
    EXPECT_FALSE(yomi.InitInstance());
    EXPECT_EQ(yomi.loadLog().size(), 3);
    EXPECT_EQ(yomi.entryCount(), 3);
    EXPECT_EQ(yomi.Get_AsciiYomi(13, false, false), "ﾊﾝｶｸｶｲｷﾞｮｰ");
    EXPECT_EQ(yomi.Get_ShosaiYomi("山A", false, true, false), "山A");
    EXPECT_EQ(yomi.Get_NamerakaYomi("山、A", "1", "1", "1"), "山、A");
}

TEST_F(ShosaiYomi, EntriesPastTheCapAreSkippedWithOneLogLine)
{
    // The kanji file alone holds 100 lines more than MaxEntries, so loading has to stop at the
    // cap. The overflow is logged once rather than once per skipped line.
    QByteArray kanji;
    for (int i = 0; i < CShosaiYomi::MaxEntries + 100; ++i)
        kanji += "山 1 ヤマノサン サン\n";
    write(kSingle, kDouble, kanji.constData());
    EXPECT_FALSE(yomi.InitInstance());
    EXPECT_EQ(yomi.entryCount(), CShosaiYomi::MaxEntries);
    EXPECT_EQ(yomi.loadLog().size(), 1);
    EXPECT_EQ(yomi.Get_ShosaiYomi("山", false, true, false), "サン");
}

// Random bytes as CP932 and as UTF-8, 100,000 lines of each: what can be read is kept, and every
// character still reads as something.
TEST_F(ShosaiYomi, RandomFilesNeitherCrashNorSilenceACharacter)
{
    // A fixed seed makes every run see the same data, so a failure can be reproduced.
    QRandomGenerator random(37);
    QByteArray bytes;
    QString text;
    for (int line = 0; line < 100000; ++line) {
        const int n = random.bounded(1, 12);
        for (int i = 0; i < n; ++i) {
            const int pick = random.bounded(10);
            // One pick in ten is a tab and one is a space, so many lines split into fields and
            // reach the field checks rather than all failing on the field count.
            bytes += pick == 0 ? '\t' : pick == 1 ? ' ' : char(random.bounded(1, 256));
            // Code units run from 0x20 to below 0xD7FF, which stays under the surrogate range, so
            // text.toUtf8() is well-formed.
            text += pick == 0 ? QChar('\t') : pick == 1 ? QChar(' ') : QChar(char16_t(random.bounded(0x20, 0xD7FF)));
        }
        bytes += '\n';
        text += '\n';
    }
    // The same content goes into all three tables, first as raw bytes and then as UTF-8.
    for (const QByteArray &content : {bytes, text.toUtf8()}) {
        write(content.constData(), content.constData(), content.constData());
        // The return value is ignored because random lines are expected to be rejected; only the
        // cap and the readings are checked.
        yomi.InitInstance();
        EXPECT_LE(yomi.entryCount(), CShosaiYomi::MaxEntries);
        // The probe adds a surrogate-pair emoji for the smooth reader, while the loop above passes
        // single QChars.
        const QString probe = QStringLiteral("山A、ア★😀");
        for (const QChar c : QStringLiteral("山A、ア★"))
            EXPECT_FALSE(yomi.Get_ShosaiYomi(c, false, true, false).isEmpty()) << QString(c).toStdString();
        EXPECT_FALSE(yomi.Get_NamerakaYomi(probe, "1", "1", "1").isEmpty());
    }
}

} // namespace

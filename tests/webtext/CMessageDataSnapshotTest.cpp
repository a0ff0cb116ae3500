/*
 * Tests that a CMessageData snapshot taken with Get_ and restored with Set_ gives back the same
 * lines, types, positions and current index. It also checks that malformed snapshots load only as
 * far as their lists reach, and that ExitInstance empties the model. IsEnglish is checked too: it
 * counts double-byte characters and, given an empty string, repeats its last answer. That answer
 * is neither saved in a snapshot nor cleared by ExitInstance.
 */
#include "MessageModel.h"
#include "webtext/LineType.h"

#include <gtest/gtest.h>

namespace
{

// Compares two models through their public queries alone: counts, index, link number, joined text,
// each line's read text, type and position, and the paragraph and link searches from the current
// line in both directions.
void expectSameModel(CMessageData &a, CMessageData &b)
{
    // ASSERT stops the check on a count mismatch, so the per-line loop never reads a line that one
    // model lacks.
    ASSERT_EQ(a.Get_MessageMaxNum(), b.Get_MessageMaxNum());
    EXPECT_EQ(a.Get_Index(), b.Get_Index());
    EXPECT_EQ(a.Get_LinkNum(), b.Get_LinkNum());
    EXPECT_EQ(a.Get_OrgMessagesText(false), b.Get_OrgMessagesText(false));
    for (qint32 i = 1; i <= a.Get_MessageMaxNum(); ++i) {
        qint32 ia = i;
        qint32 ib = i;
        EXPECT_EQ(a.Get_ReadMessage(ia), b.Get_ReadMessage(ib));
        EXPECT_EQ(a.Get_LineType(i), b.Get_LineType(i));
        // The starting values differ, so a position that either model leaves unwritten shows up as
        // a mismatch.
        qint32 sa = -1, la = -1, sb = -2, lb = -2;
        a.Get_OrgMessagePos(sa, la, ia);
        b.Get_OrgMessagePos(sb, lb, ib);
        EXPECT_EQ(sa, sb);
        EXPECT_EQ(la, lb);
    }
    for (const bool back : {false, true}) {
        EXPECT_EQ(a.Get_NextParagraph(back), b.Get_NextParagraph(back));
        EXPECT_EQ(a.Get_NextLink(back), b.Get_NextLink(back));
    }
}

TEST(CMessageDataSnapshot, RestoresEveryLineAndTheCurrentPosition)
{
    CMessageData page;
    // The trailing 3 and 1 come back from Get_ as the index and the link number.
    loadLines(page,
              {textLine("Title\r\n\r\n", LineType::Text, true), ModelLine{QStringLiteral(u"〈a〉"), "http://a/", 101},
               textLine("q", 105, true), ModelLine{"", "top", LineType::Anchor}},
              3, 1);
    QStringList dtext, rtext, latr;
    qint32 line = 0, idx = 0, lnum = 0;
    page.Get_(dtext, rtext, latr, line, idx, lnum);
    EXPECT_EQ(line, 4);
    EXPECT_EQ(idx, 3);
    EXPECT_EQ(lnum, 1);
    // There are 5 entries for 4 lines, because the lists keep an entry 0 before the first line.
    EXPECT_EQ(dtext.size(), 5);
    // Each entry after the empty slot 0 reads length, type, flag and start: "Title\r\n\r\n" is 9
    // long at 0, 〈a〉 is 3 long at 9, q is 1 long at 12, and the empty anchor has type 4 and starts
    // at 13.
    EXPECT_EQ(latr, (QStringList{"", "9,0,True,0", "3,101,False,9", "1,105,True,12", "0,4,False,13"}));

    CMessageData history;
    history.Set_(dtext, rtext, latr, line, idx, lnum);
    expectSameModel(page, history);

    // The page object can be rebuilt meanwhile; the snapshot brings it back.
    loadLines(page, {textLine("other")});
    page.Set_(dtext, rtext, latr, line, idx, lnum);
    expectSameModel(page, history);
}

TEST(CMessageDataSnapshot, DoesNotCarryTheEnglishFlag)
{
    CMessageData model;
    EXPECT_TRUE(model.IsEnglish("This is an English sentence that is long enough."));
    QStringList dtext, rtext, latr;
    qint32 line = 0, idx = 0, lnum = 0;
    model.Get_(dtext, rtext, latr, line, idx, lnum);
    // Called between Get_ and Set_, this makes the remembered answer false.
    EXPECT_FALSE(model.IsEnglish(QStringLiteral(u"これは日本語の文章です。十分な長さがあります。")));
    model.Set_(dtext, rtext, latr, line, idx, lnum);
    // An empty string repeats the last answer, so false shows that Set_ restored none of it.
    EXPECT_FALSE(model.IsEnglish(""));
}

TEST(CMessageDataSnapshot, MalformedSnapshotsAreReadSafely)
{
    CMessageData model;
    // More lines claimed than texts given, attributes missing or unreadable.
    model.Set_({"", "a", "b"}, {""}, {"", "x,y", "1,2"}, 9, 1, 0);
    // Only the texts a and b exist, so the claimed 9 lines become 2.
    EXPECT_EQ(model.Get_MessageMaxNum(), 2);
    qint32 two = 2;
    EXPECT_EQ(model.Get_OrgMessage(two), "b");
    EXPECT_EQ(model.Get_ReadMessage(two), "");
    EXPECT_EQ(model.Get_LineType(1), 0);
    // "x,y" gives type 0, and "1,2" gives type 2 from its second field.
    EXPECT_EQ(model.Get_LineType(2), 2);
    qint16 type = -1;
    EXPECT_EQ(model.Get_Message(1, type, false, false, false), "");
    EXPECT_EQ(model.Get_Index(), 2);

    // An empty snapshot with a negative count loads no lines.
    model.Set_({}, {}, {}, -4, 0, 0);
    EXPECT_EQ(model.Get_MessageMaxNum(), 0);
    EXPECT_EQ(model.Get_Message(1, type, false, false, false), QStringLiteral(u"サイカギョー"));
}

TEST(CMessageData, ExitInstanceEmptiesTheModelButKeepsTheEnglishAnswer)
{
    CMessageData model;
    EXPECT_TRUE(model.IsEnglish("Plenty of plain English words in this line."));
    loadLines(model, {textLine("a"), textLine("b")}, 1, 2);
    model.ExitInstance();
    EXPECT_EQ(model.Get_MessageMaxNum(), 0);
    EXPECT_EQ(model.Get_Index(), 0);
    EXPECT_EQ(model.Get_LinkNum(), 0);
    qint16 type = 0;
    EXPECT_EQ(model.Get_Message(1, type, false, false, false), QStringLiteral(u"サイカギョー"));
    EXPECT_TRUE(model.IsEnglish(""));
}

struct EnglishCase {
    const char16_t *text;
    bool english;
};

class CMessageDataEnglish : public ::testing::TestWithParam<EnglishCase>
{
};

TEST_P(CMessageDataEnglish, CountsDoubleByteCharacters)
{
    CMessageData model;
    EXPECT_EQ(model.IsEnglish(QString::fromUtf16(GetParam().text)), GetParam().english);
    // Each parameter runs in a new model, so the empty string repeats the answer just given.
    EXPECT_EQ(model.IsEnglish(""), GetParam().english);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CMessageDataEnglish,
    ::testing::Values(EnglishCase{u"The quick brown fox jumps over the lazy dog.", true},
                      // Under 20 characters once blanks and marks are gone.
                      EnglishCase{u"Short text, really.", false},
                      EnglishCase{u"a b c d e f g h i j k l m n o p q r s", false},
                      // Link targets and marks do not count, link texts do.
                      EnglishCase{u"Hello&_rr;〈http://example.com/very/long/path/name〉&_rr;there", false},
                      EnglishCase{u"〈Read the whole story here〈http://x/〉", true},
                      // One double-byte character in forty is English, three are not.
                      EnglishCase{u"abcdefghijklmnopqrstuvwxyzabcdefghijklm。", true},
                      EnglishCase{u"abcdefghijklmnopqrstuvwxyzabcdefghijk。。。", false},
                      EnglishCase{u"日本語のニュースの本文がここに入ります。長い文章です。", false}));

} // namespace

/*
 * Tests how CMessageData moves through its lines and reports on them: relative and absolute moves
 * with Get_Message, peeks that change nothing, searches for links, paragraphs, headlines and
 * anchors, and the joined text. Lines are numbered from 1, and index 0 stands before the first
 * line; a move sets the index to the line it reads. The fixture loads an eleven-line page and
 * installs the Ctrl, settings and beep hooks through WebTextHooks. Tests can therefore flip Ctrl
 * or setting 55 between calls and count the beeps. TearDown clears the hooks after each test.
 */
#include "MessageModel.h"
#include "webtext/LineType.h"
#include "webtext/WebTextHooks.h"

#include <gtest/gtest.h>

#include <QMap>

namespace
{

// Get_Message returns this when no line can be read, as on an empty model or past the last line,
// so tests compare with it rather than with a line text.
const QString pastEnd = QStringLiteral(u"サイカギョー");
// The feed registration line shows this text between 〈 and 〉, but a read without link text gives
// the line's target instead.
const QString feedText = QStringLiteral(u"■ここでリターンキーを押すと拡張モジュールに登録■");

// The hooks the frame installs, set per test: Ctrl held or not, the settings, and a beep counter.
class CMessageDataNavigation : public ::testing::Test
{
protected:
    // The hooks reach ctrl, settings and beeps through this, so a test that changes ctrl or
    // settings between calls changes what the next move sees.
    void SetUp() override
    {
        WebTextHooks::setCtrlState([this] { return ctrl; });
        // QMap::value gives an empty string for an index never written, so setting 55 counts as
        // unset until a test writes it.
        WebTextHooks::setSettingReader([this](int index) { return settings.value(index); });
        WebTextHooks::setBeeper([this] { ++beeps; });
        // 1 title, 2 blank, 3 text, 4 link, 5 mail, 6 empty anchor, 7 headline, 8 feed registration,
        // 9 English link, 10 and 11 blank.
        loadLines(model, {
                             textLine("Title\r\n\r\n", LineType::Text, true),
                             textLine("\r\n"),
                             textLine("First.\r\n", LineType::Text, true),
                             ModelLine{QStringLiteral(u"〈Link〉"), "http://x/", LineType::Link},
                             ModelLine{QStringLiteral(u"《me》"), "me@x.jp", LineType::Mail},
                             ModelLine{"", "top", LineType::Anchor},
                             textLine("Heading\r\n", LineType::Headline, true),
                             ModelLine{QStringLiteral(u"〈") + feedText + QStringLiteral(u"〉"), "http://f/",
                                       LineType::FeedLink},
                             ModelLine{QStringLiteral(u"〈L2〉"), "http://y/", LineType::EnglishLink},
                             textLine(" \r\n"),
                             textLine(QStringLiteral(u"\u3000\t")),
                         });
    }
    // The installed lambdas hold this fixture, so they are reset before it is destroyed and no
    // later test calls into it.
    void TearDown() override { WebTextHooks::reset(); }

    bool ctrl = false;
    // Counts the beeper calls the model makes.
    int beeps = 0;
    QMap<int, QString> settings;
    CMessageData model;
};

TEST(CMessageDataEmpty, AnswersPastTheEndAndStaysBeforeTheFirstLine)
{
    CMessageData model;
    // Moves of -5, 0, 1 and 100, both relative and absolute, must all give the past-the-end
    // answer.
    for (const qint32 move : {-5, 0, 1, 100}) {
        for (const bool absolute : {false, true}) {
            // 77 is not a value the model writes here, so it shows the type is left alone when no
            // line is read.
            qint16 type = 77;
            EXPECT_EQ(model.Get_Message(move, type, absolute, false, false), pastEnd);
            EXPECT_EQ(type, 77);
            EXPECT_EQ(model.Get_Index(), 0);
        }
    }
    EXPECT_FALSE(model.Have_Message());
    EXPECT_EQ(model.Get_MessageMaxNum(), 0);
    EXPECT_EQ(model.Get_OrgMessagesText(false), "");
}

// A single move: the index set first, then the step, or the line number when absolute, then the
// two reading flags, then the expected text and the resulting index.
struct MoveCase {
    qint32 from;
    qint32 move;
    bool absolute;
    bool linktext;
    bool hl_jump;
    const char16_t *text;
    qint32 to;
};

class CMessageDataMoves : public CMessageDataNavigation, public ::testing::WithParamInterface<MoveCase>
{
};

TEST_P(CMessageDataMoves, LandsOnTheRightLine)
{
    const MoveCase &c = GetParam();
    model.Set_Index(c.from);
    qint16 type = -1;
    EXPECT_EQ(model.Get_Message(c.move, type, c.absolute, c.linktext, c.hl_jump), QString::fromUtf16(c.text));
    EXPECT_EQ(model.Get_Index(), c.to);
    // The type is only checked when a line was read, since past the end it need not be written.
    if (QString::fromUtf16(c.text) != pastEnd) {
        EXPECT_EQ(type, model.Get_LineType(c.to));
    }
    // Ctrl is up in every case, so no move may beep.
    EXPECT_EQ(beeps, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, CMessageDataMoves,
                         ::testing::Values(MoveCase{0, 1, false, false, false, u"Title\r\n\r\n", 1},
                                           // Blank lines are passed in the direction of the move.
                                           MoveCase{1, 1, false, false, false, u"First.\r\n", 3},
                                           MoveCase{3, -1, false, false, false, u"Title\r\n\r\n", 1},
                                           // The empty anchor line is blank too.
                                           MoveCase{5, 1, false, false, false, u"Heading\r\n", 7},
                                           // Trailing blank lines: reading stops on the last one.
                                           MoveCase{9, 1, false, false, false, u"\u3000\t", 11},
                                           MoveCase{11, 1, false, false, false, u"サイカギョー", 11},
                                           MoveCase{3, 12, true, false, false, u"サイカギョー", 11},
                                           MoveCase{5, -100, false, false, false, u"Title\r\n\r\n", 1},
                                           MoveCase{5, -3, true, false, false, u"Title\r\n\r\n", 1},
                                           // Move 0 on a blank line walks back, or on with the headline jump.
                                           MoveCase{2, 0, false, false, false, u"Title\r\n\r\n", 1},
                                           MoveCase{2, 0, false, false, true, u"First.\r\n", 3},
                                           MoveCase{6, 0, false, false, true, u"Heading\r\n", 7},
                                           // A link line speaks its target unless the link text is asked for.
                                           MoveCase{0, 4, true, false, false, u"http://x/", 4},
                                           MoveCase{0, 4, true, true, false, u"〈Link〉", 4},
                                           MoveCase{4, 1, false, true, false, u"《me》", 5},
                                           MoveCase{7, 1, false, false, false, u"http://f/", 8},
                                           MoveCase{8, 1, false, true, false, u"〈L2〉", 9}));

// A peek answers what the move would, from every line to every line, either way and with either
// text, and moves nothing.
TEST_F(CMessageDataNavigation, PeekAnswersWhatTheMoveWould)
{
    for (qint32 from = 0; from <= 11; ++from) {
        for (qint32 to = 0; to <= 13; ++to) {
            for (const bool linktext : {false, true}) {
                SCOPED_TRACE(QStringLiteral("from %1 to %2 linktext %3").arg(from).arg(to).arg(linktext).toStdString());
                // A backward move is a step back; a forward one names its line.
                const bool backward = to < from;
                model.Set_Index(from);
                qint16 peeked = -7;
                qint32 landed = -1;
                // Peek_Message takes the target line and the direction, and reports in landed the
                // index the move would reach.
                const QString peek = model.Peek_Message(to, backward, peeked, linktext, &landed);
                EXPECT_EQ(model.Get_Index(), from);
                qint16 moved = -7;
                // Backward, the peek is matched with a relative move of to - from; forward, with
                // an absolute move to line to. Neither uses the headline jump.
                const QString text = backward ? model.Get_Message(to - from, moved, false, linktext, false)
                                              : model.Get_Message(to, moved, true, linktext, false);
                EXPECT_EQ(peek, text);
                EXPECT_EQ(peeked, moved);
                // landed must equal the index the real move left, for every pair including those
                // past the end.
                EXPECT_EQ(landed, model.Get_Index());
            }
        }
    }
}

TEST_F(CMessageDataNavigation, AnchorLineSpeaksItsTextNeverItsName)
{
    // Replaces the fixture lines with three: a text, an anchor named top-name and an English
    // anchor named kop.
    loadLines(model, {textLine("a"), ModelLine{"Top", "top-name", LineType::Anchor},
                      ModelLine{"Kop", "kop", LineType::EnglishAnchor}});
    qint16 type = 0;
    EXPECT_EQ(model.Get_Message(2, type, true, false, false), "Top");
    EXPECT_EQ(model.Get_Message(1, type, false, false, false), "Kop");
    EXPECT_EQ(type, LineType::EnglishAnchor);
}

TEST_F(CMessageDataNavigation, BlankFirstLineStopsABackwardMove)
{
    loadLines(model, {textLine("\r\n"), textLine("b")});
    model.Set_Index(2);
    qint16 type = 5;
    EXPECT_EQ(model.Get_Message(-1, type, false, false, false), "\r\n");
    EXPECT_EQ(model.Get_Index(), 1);
    // The type is written as 0 for that line, replacing the 5 set beforehand.
    EXPECT_EQ(type, 0);
}

TEST_F(CMessageDataNavigation, CtrlSkipsLinkLinesButNotMailOrFeedLines)
{
    ctrl = true;
    // With setting 55 at "1", each skip also calls the beeper.
    settings[55] = "1";
    qint16 type = 0;
    model.Set_Index(3);
    // From 3 the Ctrl move passes the link at 4 and reads the mail line at 5 by its address.
    EXPECT_EQ(model.Get_Message(1, type, false, false, false), "me@x.jp");
    EXPECT_EQ(model.Get_Index(), 5);
    EXPECT_EQ(beeps, 1);

    // The feed registration line at 8 is read, not skipped, and gives its target.
    model.Set_Index(7);
    EXPECT_EQ(model.Get_Message(1, type, false, false, false), "http://f/");
    EXPECT_EQ(type, LineType::FeedLink);

    // The English link is skipped too, then the blank lines, up to the end.
    EXPECT_EQ(model.Get_Message(1, type, false, false, false), QStringLiteral(u"\u3000\t"));
    EXPECT_EQ(model.Get_Index(), 11);
    EXPECT_EQ(beeps, 2);

    model.Set_Index(5);
    // Backward, the link at 4 is passed as well, and the move lands on the text at 3.
    EXPECT_EQ(model.Get_Message(-1, type, false, false, false), "First.\r\n");
    EXPECT_EQ(beeps, 3);

    // Without setting 55 the skip stays silent; with Ctrl up links are read.
    settings[55] = "0";
    model.Set_Index(3);
    // The move still lands on the mail line: the skip happens and only the beep is gone.
    EXPECT_EQ(model.Get_Message(1, type, false, false, false), "me@x.jp");
    EXPECT_EQ(beeps, 3);
    ctrl = false;
    model.Set_Index(3);
    // With Ctrl up, the link at 4 is read by its target.
    EXPECT_EQ(model.Get_Message(1, type, false, false, false), "http://x/");
}

TEST_F(CMessageDataNavigation, CtrlSkipStopsOnALinkAtEitherEnd)
{
    ctrl = true;
    settings[55] = "1";
    loadLines(model, {ModelLine{"<L>", "http://a/", LineType::Link}, textLine("x"),
                      ModelLine{"<M>", "http://b/", LineType::Link}});
    qint16 type = 0;
    model.Set_Index(2);
    EXPECT_EQ(model.Get_Message(-1, type, false, false, false), "http://a/");
    EXPECT_EQ(model.Get_Index(), 1);
    // Forward by 2 lands on the last line, also a link, and reads it; each of these two moves
    // still beeps once.
    EXPECT_EQ(model.Get_Message(2, type, false, false, false), "http://b/");
    EXPECT_EQ(model.Get_Index(), 3);
    EXPECT_EQ(beeps, 2);
}

TEST_F(CMessageDataNavigation, HundredLineJumpWithCtrlStaysOnALink)
{
    QList<ModelLine> lines;
    for (int i = 1; i <= 150; ++i)
        lines.append(i == 104 ? ModelLine{"<L>", "http://l/", LineType::Link} : textLine(QString::number(i)));
    loadLines(model, lines);
    ctrl = true;
    settings[55] = "1";
    qint16 type = 0;
    model.Set_Index(4);
    // A relative move of exactly 100 lands on the link and reads it, forward from 4 or backward
    // from 204; so does the absolute jump to 104 below.
    EXPECT_EQ(model.Get_Message(100, type, false, false, false), "http://l/");
    model.Set_Index(204);
    EXPECT_EQ(model.Get_Message(-100, type, false, false, false), "http://l/");
    model.Set_Index(4);
    EXPECT_EQ(model.Get_Message(104, type, true, false, false), "http://l/");
    EXPECT_EQ(beeps, 0);
    // Any other distance skips it.
    model.Set_Index(5);
    // From 5, a move of 99 also reaches 104, but it passes the link, lands on 105 and beeps.
    EXPECT_EQ(model.Get_Message(99, type, false, false, false), "105");
    EXPECT_EQ(beeps, 1);
}

TEST_F(CMessageDataNavigation, LineQueriesAnswerForTheCurrentLineOrNothing)
{
    model.Set_Index(4);
    // idx -1 asks for the current line, and the call writes that line's number back into idx.
    qint32 idx = -1;
    EXPECT_EQ(model.Get_OrgMessage(idx), QStringLiteral(u"〈Link〉"));
    EXPECT_EQ(idx, 4);
    idx = -1;
    EXPECT_EQ(model.Get_ReadMessage(idx), "http://x/");
    EXPECT_EQ(idx, 4);
    // 0, 12 and other numbers outside 1 to 11 give an empty text and type 0, and leave the
    // position outputs unwritten; -1 is left out because it means the current line.
    for (qint32 bad : {0, 12, -2, 1 << 30}) {
        EXPECT_EQ(model.Get_OrgMessage(bad), "");
        EXPECT_EQ(model.Get_ReadMessage(bad), "");
        EXPECT_EQ(model.Get_LineType(bad), 0);
        qint32 start = 7;
        qint32 length = 7;
        model.Get_OrgMessagePos(start, length, bad);
        EXPECT_EQ(start, 7);
        EXPECT_EQ(length, 7);
    }
    qint32 start = 0;
    qint32 length = 0;
    idx = -1;
    model.Get_OrgMessagePos(start, length, idx);
    EXPECT_EQ(start, 9 + 2 + 8);
    EXPECT_EQ(length, 6);
    EXPECT_EQ(model.Get_CurrentLinePos(), 19);
    EXPECT_EQ(model.Get_OrgMessagesText(false).mid(start, length), QStringLiteral(u"〈Link〉"));
    EXPECT_TRUE(model.Have_Message());

    // The current line is set without a range test; queries about it then find no line.
    model.Set_Index(500);
    EXPECT_EQ(model.Get_CurrentLinePos(), 0);
    EXPECT_FALSE(model.Have_Message());
    idx = -1;
    EXPECT_EQ(model.Get_OrgMessage(idx), "");
    // idx is still replaced by the current index 500, although no text is found.
    EXPECT_EQ(idx, 500);
    model.Set_Index(0);
    // Rewinding at index 0 leaves it at 0.
    model.Rewind_Index();
    EXPECT_EQ(model.Get_Index(), 0);
    model.Set_Index(3);
    model.Rewind_Index();
    // Rewinding from 3 makes the current number 2.
    EXPECT_EQ(model.Get_MessageCurrentNum(), 2);
}

// Holds the expected answers from line from. Each pair is the forward then the backward result of
// one search, and 0 means no line of that kind was found.
struct SearchCase {
    qint32 from;
    qint32 nextLink;
    qint32 prevLink;
    qint32 nextPara;
    qint32 prevPara;
    qint32 nextHeadline;
    qint32 prevHeadline;
};

class CMessageDataSearches : public CMessageDataNavigation, public ::testing::WithParamInterface<SearchCase>
{
};

TEST_P(CMessageDataSearches, FindTheNearestLineOfTheKind)
{
    const SearchCase &c = GetParam();
    model.Set_Index(c.from);
    // The boolean asks for a backward search; the expected values assume the index stays at from
    // across these six calls.
    EXPECT_EQ(model.Get_NextLink(false), c.nextLink);
    EXPECT_EQ(model.Get_NextLink(true), c.prevLink);
    EXPECT_EQ(model.Get_NextParagraph(false), c.nextPara);
    EXPECT_EQ(model.Get_NextParagraph(true), c.prevPara);
    EXPECT_EQ(model.Get_NextHeadline(false), c.nextHeadline);
    EXPECT_EQ(model.Get_NextHeadline(true), c.prevHeadline);
}

INSTANTIATE_TEST_SUITE_P(Table, CMessageDataSearches,
                         ::testing::Values(SearchCase{0, 4, 0, 1, 0, 6, 0}, SearchCase{4, 5, 0, 7, 3, 6, 0},
                                           SearchCase{5, 8, 4, 7, 3, 6, 0}, SearchCase{9, 0, 8, 0, 7, 0, 7},
                                           // Backward, the empty anchor right above behind nothing visible
                                           // is passed over.
                                           SearchCase{7, 8, 5, 0, 3, 0, 0}, SearchCase{11, 0, 9, 0, 7, 0, 7},
                                           // A current line out of range searches the whole model.
                                           SearchCase{-7, 4, 0, 1, 0, 6, 0}, SearchCase{1 << 30, 0, 9, 0, 7, 0, 7}));

TEST_F(CMessageDataNavigation, BackwardHeadlineJumpPassesABlankAnchorRightAbove)
{
    loadLines(model, {textLine("H", LineType::Headline), textLine("text"), ModelLine{"", "a", LineType::Anchor},
                      textLine("\r\n"), textLine("here")});
    model.Set_Index(5);
    EXPECT_EQ(model.Get_NextHeadline(true), 1);
    model.Set_Index(1);
    // Forward from 1, that same anchor is the answer.
    EXPECT_EQ(model.Get_NextHeadline(false), 3);
}

TEST_F(CMessageDataNavigation, JumpsToTheAnchorOfAFragment)
{
    loadLines(model, {textLine("a"), ModelLine{"", "top", LineType::Anchor}, textLine("b"),
                      ModelLine{"X", "#top2", LineType::EnglishAnchor}, ModelLine{"", "s p", LineType::Anchor},
                      ModelLine{"", "t\r\nu", LineType::Anchor}, ModelLine{"", "link", LineType::Link}});
    struct Case {
        const char *url;
        qint32 line;
    };
    // Only the part after the last # is matched, after percent-decoding (%74 gives t, %20 a
    // space), and line breaks in names are ignored. Case matters, and a URL without a fragment, an
    // empty fragment and a link's name all miss.
    for (const Case &c :
         {Case{"http://x/p#top", 2}, Case{"#top2", 4}, Case{"http://x/#a#%74op", 2}, Case{"http://x/#s%20p", 5},
          Case{"#tu", 6}, Case{"#TOP", 0}, Case{"http://x/top", 0}, Case{"#link", 0}, Case{"#", 0}}) {
        model.Set_Index(9);
        EXPECT_EQ(model.Jump_AnchorIndex(c.url), c.line) << c.url;
        // A hit leaves the index one before the anchor line; a miss answers 0 and leaves the index
        // at 9.
        EXPECT_EQ(model.Get_Index(), c.line ? c.line - 1 : 9) << c.url;
    }
}

TEST_F(CMessageDataNavigation, WholeTextForTheWindowAndForTheViewer)
{
    loadLines(model, {textLine("T\r\n\r\n"), textLine("\r\nabc"), textLine("x")});
    // Without the flag, the stored texts are joined as they are.
    EXPECT_EQ(model.Get_OrgMessagesText(false), "T\r\n\r\n\r\nabcx");
    // For the viewer each model line ends in one CRLF, and the expected string fixes how the
    // breaks inside a line become spaces.
    EXPECT_EQ(model.Get_OrgMessagesText(true), "T    \r\nabc  \r\nx\r\n");
    QStringList items{"stale"};
    // The list is replaced rather than appended to, and holds one entry per line with no line
    // breaks.
    model.Get_OrgMessages(items);
    EXPECT_EQ(items, (QStringList{"T", "abc", "x"}));
}

} // namespace

/*
 * Tests how TextBoxTalk speaks an input-method composition. CImeManager::feed takes an Event
 * (preedit, cursor, clause segments, commit) and returns flags for a result, a composition and a
 * clear. The fixture passes those flags with the view to TextBoxTalk::composition and returns the
 * message. Settings come from a map whose missing keys read "0": key 16 holds the readout mode
 * that Ctrl+Alt+6 cycles, and key 24 set to "1" silences speech. Further tests cover keys pressed
 * while converting, the on/off announcement, and CImeManager's clause and byte-position queries.
 */
#include "core/VirtualKey.h"
#include "speech/CImeManager.h"
#include "speech/CTextBoxInfo.h"
#include "speech/TextBoxTalk.h"

#include <QMap>

#include <gtest/gtest.h>

namespace {

using Segment = CImeManager::Segment;

// A composition "私は学校へ" in three clauses, the target moving as the user converts.
CImeManager::Event converted(int target)
{
    // Each segment is {start, length, target}: clauses of 2, 2 and 1 characters. Only the clause
    // numbered by target, from 1 to 3, is marked.
    CImeManager::Event e;
    e.preedit = QStringLiteral("私は学校へ");
    e.segments = {{0, 2, target == 1}, {2, 2, target == 2}, {4, 1, target == 3}};
    return e;
}

CImeManager::Event typing(const QString &kana, qint32 cursor = -1)
{
    CImeManager::Event e;
    e.preedit = kana;
    e.cursor = cursor;
    // A single unconverted segment covers the whole kana, as while the user is still typing.
    e.segments = {{0, qint32(kana.size()), false}};
    return e;
}

// The input-method readout with every reading being the text itself.
class ImeReadout : public ::testing::Test
{
protected:
    // The setter always reports success. The last two services are left empty, so nothing here
    // reads a clipboard.
    ImeReadout()
        : talk(TextBoxTalk::Services{[this](int i) { return settings.value(i, QStringLiteral("0")); },
                                     [this](int i, const QString &v) {
                                         settings[i] = v;
                                         return true;
                                     },
                                     nullptr,
                                     {}})
    {
        talk.attached(true);
    }

    QString feed(const CImeManager::Event &e)
    {
        const CImeManager::Flags f = ime.feed(e);
        // "(nothing)" tells a feed that raised no flag apart from one whose message is empty.
        if (!f.result && !f.composition && !f.cleared)
            return QStringLiteral("(nothing)");
        return talk.composition(view, ime, f.result, f.composition).message;
    }
    QString keyUp(qint32 vk, bool shift = false)
    {
        // info is pointed at the current view before each key so its measures match the text under
        // test.
        info.setView(&view);
        // Keys are {ctrl, shift, alt}, matching kCtrl and kCtrlAlt in the other test file.
        return talk.keyUp(view, vk, {false, shift, false}, ime.hasComposition(), info).message;
    }

    QMap<int, QString> settings;
    TextBoxView view;
    CTextBoxInfo info;
    CImeManager ime;
    TextBoxTalk talk;
};

// The table shows what each mode reads. Mode 0 reads only the target clause, and mode 3 always
// reads the whole preedit. Mode 2 reads the whole only on the first conversion. Mode 1 keeps
// reading the whole until the target moves. In every mode the commit reads the typed kana, not the
// committed kanji.
TEST_F(ImeReadout, ModesDecideHowMuchOfAConversionIsRead)
{
    // Space, Space on the first clause, Right to the second, then the commit.
    struct Case {
        QString mode;
        QStringList said;
    };
    const QList<Case> cases = {
        {"0", {"私は", "私は", "学校", "わたしはがっこうへ"}},
        {"1", {"私は学校へ", "私は学校へ", "学校", "わたしはがっこうへ"}},
        {"2", {"私は学校へ", "私は", "学校", "わたしはがっこうへ"}},
        {"3", {"私は学校へ", "私は学校へ", "私は学校へ", "わたしはがっこうへ"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode.toStdString());
        settings[16] = c.mode;
        // The kana typed first is what the commit reads back. After each commit, converting() is
        // false, so the next mode starts from a fresh composition.
        feed(typing(QStringLiteral("わたしはがっこうへ")));
        QStringList said;
        said << feed(converted(1)) << feed(converted(1)) << feed(converted(2));
        CImeManager::Event commit;
        commit.commit = QStringLiteral("私は学校へ");
        said << feed(commit);
        EXPECT_EQ(said, c.said);
        EXPECT_FALSE(talk.converting());
    }
}

TEST_F(ImeReadout, ModeOneReadsTheTargetAloneOnceItCoversOtherKana)
{
    settings[16] = "1";
    feed(typing(QStringLiteral("わたしはがっこうへ")));
    const auto clauses = [](const QString &preedit, const QList<Segment> &segments) {
        CImeManager::Event e;
        e.preedit = preedit;
        e.segments = segments;
        return e;
    };
    // The first conversion, then another candidate for the first clause: everything, both times.
    EXPECT_EQ(feed(converted(1)), "私は学校へ");
    // The first clause of this candidate is three characters against two before, yet it is still
    // read whole: the clause's length alone does not trigger the clause-only reading.
    EXPECT_EQ(feed(clauses(QStringLiteral("渡しは学校へ"), {{0, 3, true}, {3, 2, false}, {5, 1, false}})),
              "渡しは学校へ");
    // The first clause made shorter, still three clauses: the clause itself.
    EXPECT_EQ(feed(clauses(QStringLiteral("私葉学校へ"), {{0, 1, true}, {1, 1, false}, {2, 3, false}})), "私");
    // Made longer, swallowing the second: the clause itself again.
    EXPECT_EQ(feed(clauses(QStringLiteral("私は学校へ"), {{0, 4, true}, {4, 1, false}})), "私は学校");
}

TEST_F(ImeReadout, KeysWaitWhileConvertingAndASpaceAfterTheCommitIsRead)
{
    settings[16] = "2";
    feed(typing(QStringLiteral("かんじ")));
    // The conversion's preedit is unrelated to the typed "かんじ", but the commit still reads "かんじ".
    // The reading comes from the kana typed before conversion.
    feed(converted(1));
    view.text = QStringLiteral("ab");
    info.setView(&view);
    // While converting, Backspace at key-down and Space at key-up say nothing, because the input
    // method is using those keys.
    EXPECT_EQ(talk.keyDown(view, VirtualKey::Back, {}, info).message, "");
    EXPECT_EQ(keyUp(VirtualKey::Space), "");
    CImeManager::Event commit;
    commit.commit = QStringLiteral("漢字");
    EXPECT_EQ(feed(commit), "かんじ");
    // The characters an input method may deliver after its commit are not echoed again.
    EXPECT_TRUE(talk.noEcho());
    EXPECT_EQ(talk.character(view, "a").message, "");
    // Outside a composition, Space reads the full-width space, and Shift+Space reads the ASCII
    // one.
    EXPECT_EQ(keyUp(VirtualKey::Space), "　");
    EXPECT_EQ(keyUp(VirtualKey::Space, true), " ");
}

TEST_F(ImeReadout, TypingAndRemovingKanaInsideAComposition)
{
    // Each event reads only what changed against the previous preedit. Adding "な" to "か" says "な",
    // and removing the last kana says "バック|" followed by it.
    EXPECT_EQ(feed(typing(QStringLiteral("か"))), "か");
    EXPECT_EQ(feed(typing(QStringLiteral("かな"))), "な");
    EXPECT_EQ(feed(typing(QStringLiteral("かなた"))), "た");
    // Backspace at the end, then the cursor moved left and a Delete.
    EXPECT_EQ(feed(typing(QStringLiteral("かな"))), "バック|た");
    // The same text with the cursor at 1 reads the character after the cursor. A removal after the
    // cursor then says "サクジョ|" and the removed kana.
    EXPECT_EQ(feed(typing(QStringLiteral("かな"), 1)), "な");
    EXPECT_EQ(feed(typing(QStringLiteral("か"), 1)), "サクジョ|な");
    CImeManager::Event cleared;
    // An event with no preedit, segments or commit clears a composition that was under way, and
    // the readout says "クリア".
    EXPECT_EQ(feed(cleared), "クリア");
    // An empty event with no composition under way is nothing to say.
    EXPECT_EQ(feed(cleared), "(nothing)");
}

TEST_F(ImeReadout, QuietModeStillFollowsTheConversion)
{
    // Key 24 set to "1" silences the message, but converting() still turns true, so the conversion
    // state stays current for later events.
    settings[24] = "1";
    feed(typing(QStringLiteral("かんじ")));
    EXPECT_EQ(feed(converted(1)), "");
    EXPECT_TRUE(talk.converting());
}

TEST_F(ImeReadout, TheOnOffStateIsSaidOnlyWhenKnownAndChanged)
{
    TextBoxAnswer a;
    // An unknown state (nullopt) counts as neither on nor off, so the later false is still treated
    // as a change and spoken.
    talk.imeState(std::nullopt, a);
    EXPECT_EQ(a.message, "");
    talk.imeState(false, a);
    EXPECT_EQ(a.message, "IMEオフ");
    // The answer is reset so the next check sees only what that call writes.
    a = {};
    talk.imeState(false, a);
    EXPECT_EQ(a.message, "");
    talk.imeState(true, a);
    EXPECT_EQ(a.message, "IMEオン");
}

// Positions count bytes: two for each kana and one for "a". With the cursor after two characters,
// Get_CurPos is 2 + 1 = 3 and the length is 2 + 1 + 2 = 5, so "い" starts at byte 3.
TEST(ImeManager, ClausesTargetAndBytePositions)
{
    CImeManager ime;
    ime.feed(typing(QStringLiteral("あaい"), 2));
    EXPECT_FALSE(ime.IsConverted());
    EXPECT_EQ(ime.Get_CurPos(), 3);
    EXPECT_EQ(ime.Get_Length(1), 5);
    EXPECT_EQ(ime.Get_Char(1, 3), "い");
    EXPECT_EQ(ime.Get_MidString(1, 2, 3), "a");
    ime.feed(converted(2));
    EXPECT_TRUE(ime.IsConverted());
    qint32 n = 0;
    qint32 target = 0;
    QStringList clauses;
    // The count is 3 clauses and the target is 2, the clause marked by converted(2).
    // Get_TargetClause returns its text "学校".
    ASSERT_TRUE(ime.Get_ClauseInfo(1, n, clauses, target));
    EXPECT_EQ(n, 3);
    EXPECT_EQ(target, 2);
    EXPECT_EQ(ime.Get_TargetClause(1), "学校");
    // Even after conversion, Get_String(2) still returns the text typed before it, not the
    // converted preedit.
    EXPECT_EQ(ime.Get_String(2), "あaい");
    qint32 num = 5;
    QStringList candidates{"x"};
    // No candidate is found, so the count is reset from 5 to 0.
    EXPECT_FALSE(ime.Get_Candidate("a", "a", num, candidates));
    EXPECT_EQ(num, 0);
}

} // namespace

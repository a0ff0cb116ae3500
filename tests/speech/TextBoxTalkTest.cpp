/*
 * Tests TextBoxTalk's readout for edit-box keys, Ctrl and Ctrl+Alt commands, quoting, and locked
 * and quiet boxes. It also covers CTextBoxInfo's caret measures and CWinVersion's version string.
 * A TextBoxView is a snapshot of the text, selection, multi-line and locked flags. It goes to
 * TextBoxTalk together with a CTextBoxInfo pointed at the same view. Each key returns a
 * TextBoxAnswer with a message, a stop request, and clipboard and selection changes. Message parts
 * are joined by "|", which finish either keeps or turns into spaces.
 */
#include "speech/TextBoxTalk.h"
#include "core/CSettings.h"
#include "core/VirtualKey.h"
#include "speech/CImeManager.h"
#include "speech/CTextBoxInfo.h"
#include "speech/CWinVersion.h"

#include <QFont>
#include <QMap>

#include <gtest/gtest.h>

namespace {

// The talking edit box's logic with every reading being the text itself, so the tests see the words
// and the structure of each answer; settings live in a map and every store is recorded.
class TextBoxLogic : public ::testing::Test
{
protected:
    TextBoxLogic()
        : talk(TextBoxTalk::Services{[this](int i) { return settings.value(i, QStringLiteral("0")); },
                                     [this](int i, const QString &v) {
                                         settings[i] = v;
                                         stored.append(i);
                                         // Returning storeWorks lets a test make every save fail
                                         // while the value still changes in the map.
                                         return storeWorks;
                                     },
                                     nullptr, [this] { return clipboard; }})
    {
        settings[16] = QStringLiteral("0");
        // Attaching drops the remembered caret position and any run of Backspace or Delete
        // presses, as the line-move and Backspace tests show.
        talk.attached(false);
    }

    // Boxes are multi-line unless a test asks otherwise.
    static TextBoxView box(const QString &text, qint32 selStart, qint32 selLength = 0, bool multi = true)
    {
        TextBoxView v;
        v.text = text;
        v.selStart = selStart;
        v.selLength = selLength;
        v.multiLine = multi;
        return v;
    }
    QString down(const TextBoxView &v, qint32 vk, TextBoxTalk::Keys keys = {})
    {
        info.setView(&v);
        return talk.keyDown(v, vk, keys, info).message;
    }
    QString up(const TextBoxView &v, qint32 vk, TextBoxTalk::Keys keys = {})
    {
        info.setView(&v);
        // The false tells keyUp that no input-method composition is under way.
        return talk.keyUp(v, vk, keys, false, info).message;
    }

    QMap<int, QString> settings;
    QList<int> stored;
    bool storeWorks = true;
    QString clipboard;
    CTextBoxInfo info;
    TextBoxTalk talk;
};

// Keys are {ctrl, shift, alt}; Ctrl+Shift+C below is {true, true, false}.
constexpr TextBoxTalk::Keys kCtrl{true, false, false};
constexpr TextBoxTalk::Keys kCtrlAlt{true, false, true};

// Each run is a sequence of presses. At caret 5 in "ab\r\ncd", Backspace removes "c" and lands at
// the start of a line, so the left edge is added. The next Backspace removes the CRLF as one unit
// and says "\n". In a run of Deletes the word "サクジョ" is said only on the first, and the Right key
// ends the run. A caret at the very start of a multi-line text says "ブントー". The emoji ends at
// UTF-16 offset 3, and Backspace takes both halves of it.
TEST_F(TextBoxLogic, BackspaceAndDeleteSayTheRunWordOnceAndTheEdges)
{
    struct Step {
        QString text;
        qint32 selStart;
        qint32 selLength;
        qint32 vk;
        QString said;
    };
    const QList<QList<Step>> runs = {
        // After the first character of the second line; then the line break goes.
        {{"ab\r\ncd", 5, 0, VirtualKey::Back, "バック|c|ヒダリハシ"}, {"ab\r\nd", 4, 0, VirtualKey::Back, "\n"}},
        // Delete, Delete, Right, Delete: the word on the first and the third Delete.
        {{"abcd", 0, 0, VirtualKey::Delete, "サクジョ|a"},
         {"bcd", 0, 0, VirtualKey::Delete, "b"},
         {"cd", 0, 0, VirtualKey::Right, ""},
         {"cd", 1, 0, VirtualKey::Delete, "サクジョ|d"}},
        // The first character of a one-line and of a multi-line box.
        {{"xy", 1, 0, VirtualKey::Back, "バック|x|ヒダリハシ"}},
        {{"xy\r\nz", 1, 0, VirtualKey::Back, "バック|x|ブントー"}},
        // An empty box, and the caret at the start of a text.
        {{"", 0, 0, VirtualKey::Back, "テキストはカラです"}, {"", 0, 0, VirtualKey::Delete, "テキストはカラです"}},
        {{"ab", 0, 0, VirtualKey::Back, ""}},
        // With a selection both keys remove it, and say so.
        {{"abcd", 1, 2, VirtualKey::Back, "バック|bc"}},
        {{"abcd", 1, 2, VirtualKey::Delete, "サクジョ|bc"}},
        // A surrogate pair goes whole.
        {{"a😀", 3, 0, VirtualKey::Back, "バック|😀"}},
    };
    for (const QList<Step> &run : runs) {
        // Each run starts from a fresh attach and a Home key, so the word said once per run is not
        // carried over from the previous run.
        talk.attached(false);
        down(box("", 0), VirtualKey::Home);
        for (const Step &s : run) {
            SCOPED_TRACE(s.text.toStdString());
            // A box is multi-line when the text has a line break or the expected message names the
            // start of the text.
            const bool multi = s.text.contains("\r\n") || s.said.contains("ブントー");
            EXPECT_EQ(down(box(s.text, s.selStart, s.selLength, multi), s.vk), s.vk == VirtualKey::Right ? "" : s.said);
        }
    }
}

TEST_F(TextBoxLogic, CtrlDigitsMeasureTheTextInCp932Bytes)
{
    struct Case {
        QString text;
        qint32 caret;
        qint32 vk;
        QString said;
    };
    const QList<Case> cases = {
        {"ab\r\nあいう\r\ncd", 7, '7', "2行目、7バイト目"},
        {"ab\r\ncd\r\nef", 8, '7', "3行目、1バイト目"},
        {"あい", 2, '7', "1行目、5バイト目"},
        {"abcd\r\nあいうえお\r\nかきくけこ", 0, '9', "最も長いギョーは2ギョーメ、10バイト"},
        {"あいう", 0, '0', "全1行、6バイト"},
        {"ab\r\nあい", 5, '8', "カレットギョーは2モジ、4バイト"},
        {"ab\r\nあい", 5, VirtualKey::Numpad0 + 4, "あい"},
        {"ab\r\nあい", 5, '5', "あ"},
        {"ab\r\nあい", 5, '6', "い"},
        {"ab\r\nあい", 5, '2', "ab\r\nあ"},
        {"ab\r\nあい", 5, '3', "い"},
        {"", 0, '0', ""},
        {"", 0, '9', ""},
        {"", 0, '4', ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " " + std::to_string(c.vk));
        EXPECT_EQ(down(box(c.text, c.caret), c.vk, kCtrl), c.said);
    }
}

// A line already quoted gains only ">" with no space ("> y" becomes ">> y"), while others gain ">
// ". A selection starting mid-line carries that line's existing prefix: selecting "a" after "> > "
// gives ">> > a". An empty selection gives an empty string.
TEST_F(TextBoxLogic, QuoteTextMarksEveryLineAndCarriesTheQuotePrefix)
{
    struct Case {
        QString boxText;
        qint32 selStart;
        QString selection;
        QString quoted;
    };
    const QList<Case> cases = {
        {"x\r\n> y", 0, "x\r\n> y", "> x\r\n>> y"},
        {"> > a\r\nb", 4, "a", ">> > a"},
        {"ab", 0, "", ""},
        {"ab", 0, "ab", "> ab"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.selection.toStdString());
        EXPECT_EQ(TextBoxTalk::Make_QuoteText(c.selection, c.boxText, c.selStart), c.quoted);
    }
    // Ctrl+Shift+C puts the quoted text on the clipboard and collapses the selection.
    const TextBoxView v = box("x\r\n> y", 0, 6);
    info.setView(&v);
    const TextBoxAnswer a = talk.keyUp(v, 'C', {true, true, false}, false, info);
    EXPECT_EQ(a.clipboard.value_or(QString()), "> x\r\n>> y");
    // 9 is the CP932 length of "> x\r\n>> y": 3 + 2 + 4 bytes. The selection then collapses to its
    // end, 0 + 6.
    EXPECT_EQ(a.message, "9バイト引用記号付きコピー ");
    EXPECT_TRUE(a.setSelection);
    EXPECT_EQ(a.selStart, 6);
    EXPECT_EQ(up(box("ab", 1), 'C', kCtrl), "0バイトコピー ");
}

TEST_F(TextBoxLogic, LineMovesReadTheLineAndSayWhenTheCaretStays)
{
    const QString text = "one\r\n\r\ntwo";
    // The first key-up after attaching (often the focus key's) is not a position to compare with.
    EXPECT_EQ(up(box(text, 7), VirtualKey::Down), "two");
    EXPECT_EQ(up(box(text, 7), VirtualKey::Down), "two");
    EXPECT_EQ(up(box(text, 7), VirtualKey::Down), "下にはいけません");
    EXPECT_EQ(up(box(text, 5), VirtualKey::Up), "クウギョー");
    EXPECT_EQ(up(box(text, 0), VirtualKey::Up), "one");
    EXPECT_EQ(up(box(text, 0), VirtualKey::Up), "上にはいけません");
    // Moving to position 10, the end of the text, says "カイギョー". After attaching again, the same
    // key at the same place says it again, because attaching drops the remembered position and so
    // nothing is compared.
    EXPECT_EQ(up(box(text, 10), VirtualKey::Down), "カイギョー");
    talk.attached(false);
    EXPECT_EQ(up(box(text, 10), VirtualKey::Down), "カイギョー");
    // A one-line box reads the whole text at key-down, its edges when empty.
    EXPECT_EQ(down(box("abc", 1, 0, false), VirtualKey::Up), "abc");
    EXPECT_EQ(down(box("", 0, 0, false), VirtualKey::Down), "ミギハシ");
    EXPECT_EQ(up(box("abc", 1, 0, false), VirtualKey::Down), "");
    // Left and Right say the character reached and the edges.
    EXPECT_EQ(up(box("ab\r\ncd", 4), VirtualKey::Left), "c|ヒダリハシ");
    EXPECT_EQ(up(box("ab", 2, 0, false), VirtualKey::Right), "|ミギハシ");
    EXPECT_EQ(up(box("ab", 0, 0, true), VirtualKey::Left), "a|ブントー");
}

TEST_F(TextBoxLogic, CtrlAltTogglesFlipAndStoreAtOnce)
{
    // Ctrl+Alt+1 on the top row or the numpad flips setting 13, and Ctrl+Alt+P flips 18. Each flip
    // is stored at once, as the recorded list 13, 13, 18 shows.
    EXPECT_EQ(down(box("", 0), '1', kCtrlAlt), "イチモジイドーフォネティックオン");
    EXPECT_EQ(settings[13], "1");
    EXPECT_EQ(down(box("", 0), VirtualKey::Numpad0 + 1, kCtrlAlt), "イチモジイドーフォネティックオフ");
    EXPECT_EQ(down(box("", 0), 'P', kCtrlAlt), "クテンヨミオン");
    EXPECT_EQ(stored, (QList<int>{13, 13, 18}));
    const QStringList modes = {"IME読み上げ範囲は変換時のみ全て読み上げる",
                               "IME読み上げ範囲は初回変換時のみ全て読み上げる", "IME読み上げ範囲は常に全て読み上げる",
                               "IME読み上げ範囲は注目文節のみ読み上げる"};
    // Ctrl+Alt+6 steps setting 16 through its four modes and is back at "0" after four presses. An
    // out-of-range value such as "7" makes it say nothing and leaves the value as it is.
    for (const QString &said : modes)
        EXPECT_EQ(down(box("", 0), '6', kCtrlAlt), said);
    EXPECT_EQ(settings[16], "0");
    settings[16] = "7";
    EXPECT_EQ(down(box("", 0), '6', kCtrlAlt), "");
    EXPECT_EQ(settings[16], "7");
    EXPECT_EQ(down(box("", 0), '0', kCtrlAlt), "");
    // A store that could not be saved is said so.
    storeWorks = false;
    // When the store fails, the toggle is still announced and the warning is added after a "|".
    EXPECT_EQ(down(box("", 0), '9', kCtrlAlt), "キゴーヨミオン|" + CSettings::NotSavedWarning);
}

TEST_F(TextBoxLogic, QuietModeStopsSpeechButKeepsCtrlReadingsAndSelectAll)
{
    settings[24] = "1";
    // Even with no view in info, the quiet key-up below asks for speech to stop.
    info.setView(nullptr);
    const TextBoxView v = box("ab", 1);
    EXPECT_TRUE(talk.keyUp(v, VirtualKey::Left, {}, false, info).stop);
    EXPECT_EQ(down(v, VirtualKey::Back), "");
    // In quiet mode Ctrl+1 still reads the text, but a Ctrl+Alt toggle says nothing and stores
    // nothing.
    EXPECT_EQ(down(v, '1', kCtrl), "ab");
    EXPECT_EQ(down(v, '1', kCtrlAlt), "");
    EXPECT_TRUE(stored.isEmpty());
    const TextBoxAnswer all = talk.keyDown(v, 'A', kCtrl, info);
    EXPECT_TRUE(all.setSelection);
    // Ctrl+A selects the whole two-character text without a message.
    EXPECT_EQ(all.selLength, 2);
    EXPECT_EQ(all.message, "");
    EXPECT_TRUE(talk.character(v, "a").stop);
}

TEST_F(TextBoxLogic, AReadOnlyBoxSaysNothingOfTypingAndThatNothingIsRemoved)
{
    TextBoxView v = box("abc", 1, 1);
    v.locked = true;
    // In a locked box, typing, Ctrl+X, Ctrl+Z and Ctrl+V with a clipboard all say nothing.
    EXPECT_EQ(talk.character(v, "x").message, "");
    EXPECT_EQ(down(v, 'X', kCtrl), "");
    EXPECT_EQ(down(v, 'Z', kCtrl), "");
    // Backspace and Delete remove nothing there, and say so, with or without a selection.
    for (const TextBoxView &at : {v, box("abc", 1), box("", 0)}) {
        TextBoxView locked = at;
        locked.locked = true;
        EXPECT_EQ(down(locked, VirtualKey::Back), "読み取り専用です");
        EXPECT_EQ(down(locked, VirtualKey::Delete), "読み取り専用です");
    }
    clipboard = "zz";
    EXPECT_EQ(up(v, 'V', kCtrl), "");
    v.locked = false;
    // Once unlocked, Ctrl+X says the 1-byte selection "b", and Ctrl+V reads the two-byte text
    // returned by the clipboard service.
    EXPECT_EQ(down(v, 'X', kCtrl), "1バイト切り取り b");
    EXPECT_EQ(down(v, 'Z', kCtrl), "元に戻す");
    EXPECT_EQ(up(v, 'V', kCtrl), "2バイト貼り付け zz");
}

TEST_F(TextBoxLogic, ProTalkerJoinsBlanksOthersHearSpaces)
{
    // With true, a run of blanks (space, ideographic space, tab) becomes a single "|". With false,
    // each "|" becomes a space.
    EXPECT_EQ(TextBoxTalk::finish("a b　\tc|ブントー", true), "a|b|c|ブントー");
    EXPECT_EQ(TextBoxTalk::finish("バック|x|ヒダリハシ", false), "バック x ヒダリハシ");
}

TEST(TextBoxInfo, CaretRowColumnAndLinesFromTheText)
{
    CTextBoxInfo info;
    info.Initialize(QFont());
    // A default QFont is enough to give a positive text height.
    EXPECT_GT(info.Get_TextHeight(), 0);
    struct Case {
        QString text;
        qint32 caret;
        qint32 row, col, lines;
    };
    // Rows and columns start at 1 and columns count CP932 bytes, so caret 2 in "あい" is column 4 +
    // 1 = 5. In the long case, caret 70002 has 69999 "x"s before it on row 2, giving column 70000.
    const QList<Case> cases = {
        {"ab\r\ncd\r\nef", 8, 3, 1, 3},
        {"あい", 2, 1, 5, 1},
        {"", 0, 1, 1, 1},
        // Past 64 KB the caret is still known.
        {"a\r\n" + QString(70000, 'x'), 70002, 2, 70000, 2},
    };
    for (const Case &c : cases) {
        TextBoxView v;
        v.text = c.text;
        v.selStart = c.caret;
        info.setView(&v);
        EXPECT_EQ(info.Get_CurrentRow(), c.row);
        EXPECT_EQ(info.Get_CurrentCol(), c.col);
        EXPECT_EQ(info.Get_LineNum(), c.lines);
        EXPECT_EQ(info.get_size(), 0);
    }
}

TEST(WinVersion, AlwaysTheNtFamilyAndItsName)
{
    EXPECT_EQ(CWinVersion::instance().Get_PlatformId(), 2);
    CWinVersion v;
    // The arguments are platform, major, minor, build and service-pack text, as the output shows.
    // Platform 2 gives "WinNT" with the version number, and the service pack is trimmed.
    v.setRecord(2, 5, 1, 2600, QStringLiteral(" SP "));
    EXPECT_EQ(v.Get_VersionInfo(), "WinNT5.1 build.2600 SP");
    v.setRecord(1, 4, 10, 1998, QString());
    // Platform 1 at 4.10 is named "Win98". An empty service pack leaves the trailing space after
    // the build.
    EXPECT_EQ(v.Get_VersionInfo(), "Win98 build.1998 ");
}

} // namespace

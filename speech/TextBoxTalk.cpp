/*
 * Answers the talking edit box's key-downs. Each call gets the box as it stands (text, selection,
 * lock, single or multi line), the key and its modifiers, and fills a TextBoxAnswer: what to say,
 * whether to stop the program's speech, and a selection to set. Readings go through the yomi
 * service: S reads running text with settings 18 to 20, and D reads one character in detail. The
 * Backspace and Delete run flags persist between calls, so the first press of a run names its key
 * and later presses give only the character; any other key ends the run.
 */
#include "speech/TextBoxTalk.h"

#include "core/CSettings.h"
#include "core/SettingsIndex.h"
#include "core/VirtualKey.h"
#include "platform/AnsiCodec.h"
#include "speech/CShosaiYomi.h"
#include "speech/CTextBoxInfo.h"

#include <QRegularExpression>

namespace {

// The character that starts at index `i` (a surrogate pair whole); empty past the text.
// The character that ends just before index `i`.
QString charBefore(const QString &text, qint32 i)
{
    // Nothing before the start or past the end. Example: in "a😀" (size 3), i = 3 finds a low
    // surrogate at 2 and a high one at 1, so it gives both units from 1.
    if (i <= 0 || i > text.size())
        return {};
    const bool pair = i >= 2 && text.at(i - 1).isLowSurrogate() && text.at(i - 2).isHighSurrogate();
    return text.mid(pair ? i - 2 : i - 1, pair ? 2 : 1);
}

qint32 referencePos(const TextBoxView &box)
{
    // With a selection the reference is its last character, not its start: selStart 4 and
    // selLength 3 give 6. With none it is the caret.
    return box.selLength == 0 ? box.selStart : box.selStart + box.selLength - 1;
}

QString selected(const TextBoxView &box)
{
    return box.text.mid(box.selStart, box.selLength);
}

// The top-row digits and the keypad digits both map to 0 to 9, so either row works with Ctrl; any
// other key gives -1.
int digitOf(qint32 vk)
{
    if (vk >= VirtualKey::Key0 && vk <= VirtualKey::Key9)
        return vk - VirtualKey::Key0;
    if (vk >= VirtualKey::Numpad0 && vk <= VirtualKey::Numpad9)
        return vk - VirtualKey::Numpad0;
    if (vk == 0x50) // P stands for 7
        return 7;
    return -1;
}

} // namespace

TextBoxTalk::TextBoxTalk(Services services) : m_s(std::move(services)) {}

bool TextBoxTalk::on(int index) const
{
    // A setting is on only when it is exactly "1"; with no setting service every setting is off.
    return m_s.setting && m_s.setting(index) == QLatin1String("1");
}

bool TextBoxTalk::quiet() const
{
    // When a screen reader reads the boxes, most answers either leave the message empty or ask the
    // program's speech to stop.
    return on(SettingsIndex::ScreenReaderReadsBoxes);
}

QString TextBoxTalk::S(const QString &text) const
{
    if (!m_s.yomi || !m_s.setting)
        return text;
    // Settings 18, 19 and 20 go to the reading as stored; ctrlAltToggle flips these same indices
    // with Ctrl+Alt+7 to 9.
    return m_s.yomi->Get_NamerakaYomi(text, m_s.setting(18), m_s.setting(19), m_s.setting(20));
}

QString TextBoxTalk::D(const QString &text, bool phonetic, bool normal, bool vc) const
{
    if (!m_s.yomi)
        return text;
    return m_s.yomi->Get_ShosaiYomi(text, phonetic, normal, vc);
}

QString TextBoxTalk::moveReading(const QString &ch) const
{
    // Setting 17 on turns the normal reading off for caret movement only; deleteReading always
    // passes true.
    return D(ch, on(13), !on(17), on(15));
}

QString TextBoxTalk::deleteReading(const QString &ch) const
{
    return D(ch, on(13), true, on(15));
}

QString TextBoxTalk::withRunWord(const QString &reading, const QString &word)
{
    // Matches a "&&pitch;" tag with one digit and the character after it. The word is put between
    // them, so it takes the reading's pitch. Example: "&&pitch;3ア" with "バック|" gives
    // "&&pitch;3バック|ア". With no tag the word goes in front; with several tags it goes after each
    // one.
    static const QRegularExpression mark(QStringLiteral("(&&pitch;[0-9])(.)"),
                                         QRegularExpression::DotMatchesEverythingOption);
    if (!reading.contains(mark))
        return word + reading;
    QString out = reading;
    out.replace(mark, QStringLiteral("\\1") + word + QStringLiteral("\\2"));
    return out;
}

void TextBoxTalk::attached(std::optional<bool> imeOpen)
{
    // A new box starts with no deletion run, so its first Backspace or Delete names its key; an
    // unknown input-method state counts as off.
    m_keyupSeen = false;
    m_prevPos = -1;
    m_backRun = false;
    m_delRun = false;
    m_imeOpen = imeOpen.value_or(false);
    // A composition never survives a change of focus here: the input method ends it as the old box
    // loses the focus, and a conversion left standing would keep the new box deaf to keys.
    resetComposition();
}

void TextBoxTalk::resetComposition()
{
    m_converting = false;
    m_lastComp.clear();
    m_lastCompPos = 0;
    m_lastClauseNo = 0;
    m_lastClause.clear();
}

void TextBoxTalk::imeState(std::optional<bool> open, TextBoxAnswer &a)
{
    // Only a change is announced. An unknown state, or one equal to the last one known, says
    // nothing and changes nothing.
    if (!open || *open == m_imeOpen)
        return;
    if (quiet())
        a.stop = true;
    else
        a.message = *open ? QStringLiteral("IMEオン") : QStringLiteral("IMEオフ");
    m_imeOpen = *open;
}

void TextBoxTalk::deletion(const TextBoxView &box, bool backspace, TextBoxAnswer &a)
{
    // A read-only box removes nothing: saying a character was removed would mislead.
    if (box.locked) {
        a.message = QStringLiteral("読み取り専用です");
        return;
    }
    if (box.text.isEmpty()) {
        a.message = QStringLiteral("テキストはカラです");
        return;
    }
    // The reference goes to the flag of the key pressed, so Backspace runs and Delete runs are
    // kept apart.
    bool &run = backspace ? m_backRun : m_delRun;
    const QString word = backspace ? QStringLiteral("バック|") : QStringLiteral("サクジョ|");
    if (box.selLength > 0) {
        // The key removes the selection: say that.
        const QString reading = S(selected(box));
        a.message = run ? reading : word + reading;
        run = true;
        return;
    }
    // Delete reads the character at the caret, which is the one it removes.
    if (!backspace) {
        const QString reading = deleteReading(TextBoxView::charAt(box.text, box.selStart));
        a.message = run ? reading : withRunWord(reading, word);
        run = true;
        return;
    }
    // Backspace at the very start removes nothing; it returns before marking a run, so the next
    // press still names the key.
    if (box.selStart <= 0)
        return;
    const QString reading = deleteReading(charBefore(box.text, box.selStart));
    a.message = run ? reading : withRunWord(reading, word);
    run = true;
    // After removing the first character, the caret is at the text's start: ブントー in a multi-line
    // box, ヒダリハシ otherwise. Example: in "ab\ncd" with the caret at 4, 'c' is removed, and text[2]
    // is a line feed, so ヒダリハシ is added.
    if (box.selStart == 1)
        a.message += box.multiLine ? QStringLiteral("|ブントー") : QStringLiteral("|ヒダリハシ");
    else if (box.text.at(box.selStart - 2) == QLatin1Char('\n'))
        a.message += QStringLiteral("|ヒダリハシ");
}

TextBoxAnswer TextBoxTalk::keyDown(const TextBoxView &box, qint32 vk, Keys keys, const CTextBoxInfo &info)
{
    TextBoxAnswer a;
    // Cleared on every key-down; composition sets it again after a commit.
    m_noEcho = false;
    // During a conversion the keys belong to the input method: the answer is empty, and the
    // deletion runs are left as they were.
    if (m_converting)
        return a;
    const qint32 p = referencePos(box);
    const bool quietNow = quiet();
    // Digits count only with Ctrl. Ctrl+Alt+digit flips a setting and stays silent when quiet;
    // Ctrl+digit reads part of the box even when quiet.
    const int digit = keys.ctrl ? digitOf(vk) : -1;
    if (digit >= 0) {
        if (keys.alt) {
            if (!quietNow)
                ctrlAltToggle(digit, a);
        } else {
            ctrlReading(box, digit, p, info, a);
        }
    } else {
        switch (vk) {
        case VirtualKey::Up:
        case VirtualKey::Down:
            // Only a single-line box answers Up and Down here. It reads the whole text, or, when
            // the reading is empty, names the end the key points to.
            if (box.multiLine)
                break;
            if (quietNow) {
                a.stop = true;
                break;
            }
            a.message = S(box.text);
            if (a.message.isEmpty())
                a.message = vk == VirtualKey::Up ? QStringLiteral("ヒダリハシ") : QStringLiteral("ミギハシ");
            break;
        case VirtualKey::Delete:
        case VirtualKey::Back:
            if (!quietNow)
                deletion(box, vk == VirtualKey::Back, a);
            break;
        // The selection is requested even when quiet; only the spoken confirmation depends on the
        // setting.
        case 0x41: // A
            if (keys.ctrl) {
                a.setSelection = true;
                a.selStart = 0;
                a.selLength = qint32(box.text.size());
                if (!quietNow)
                    a.message = QStringLiteral("全て選択");
            }
            break;
        case 0x58: // X
            if (keys.ctrl && !box.locked && !quietNow) {
                const QString t = selected(box);
                // Reads the selection and its byte length from the text before the box cuts it.
                a.message = QString::number(Get_ByteLen(t)) + QStringLiteral("バイト切り取り ") + t;
            }
            break;
        case 0x5A: // Z
            if (keys.ctrl && !box.locked && !quietNow)
                a.message = QStringLiteral("元に戻す");
            break;
        case VirtualKey::Home:
            if (!quietNow)
                a.message = keys.ctrl ? QStringLiteral("ブントー") : QStringLiteral("ヒダリハシ");
            break;
        case VirtualKey::End:
            if (!quietNow)
                a.message = keys.ctrl ? QStringLiteral("ブンマツ") : QStringLiteral("ミギハシ");
            break;
        default:
            break;
        }
    }
    // Any other key ends a Backspace or Delete run, so the next deletion names its key again.
    if (vk != VirtualKey::Back)
        m_backRun = false;
    if (vk != VirtualKey::Delete)
        m_delRun = false;
    return a;
}

void TextBoxTalk::ctrlAltToggle(int digit, TextBoxAnswer &a)
{
    struct Toggle {
        int setting;
        const char16_t *off;
        const char16_t *on;
    };
    // Indexed by the digit. 0 does nothing; 6 cycles setting 16 through four modes; each of the
    // others flips one on/off setting and says its new state.
    static const Toggle toggles[10] = {
        {0, nullptr, nullptr},
        {13, u"イチモジイドーフォネティックオフ", u"イチモジイドーフォネティックオン"},
        {15, u"イチモジイドーモジシュベツヨミ", u"イチモジイドーオンテイヨミ"},
        {17, u"イチモジイドーショーサイヨミオフ", u"イチモジイドーショーサイヨミオン"},
        {12, u"IMEフォネティックオフ", u"IMEフォネティックオン"},
        {14, u"IMEモジシュベツヨミ", u"IMEオンテイヨミ"},
        {16, nullptr, nullptr},
        {18, u"クテンヨミオフ", u"クテンヨミオン"},
        {19, u"カッコヨミオフ", u"カッコヨミオン"},
        {20, u"キゴーヨミオフ", u"キゴーヨミオン"},
    };
    const Toggle &t = toggles[digit];
    if (t.setting == 0)
        return;
    QString value;
    if (t.setting == 16) {
        static const char16_t *modes[4] = {
            u"IME読み上げ範囲は注目文節のみ読み上げる",
            u"IME読み上げ範囲は変換時のみ全て読み上げる",
            u"IME読み上げ範囲は初回変換時のみ全て読み上げる",
            u"IME読み上げ範囲は常に全て読み上げる",
        };
        const QString now = m_s.setting ? m_s.setting(16) : QString();
        bool ok = false;
        const int mode = now.toInt(&ok);
        // Only a stored single digit from 0 to 3 is cycled; any other value leaves the setting
        // alone and says nothing. Example: "3" becomes (3 + 1) % 4 = 0.
        if (!ok || now.size() != 1 || mode < 0 || mode > 3)
            return;
        const int next = (mode + 1) % 4;
        value = QString::number(next);
        a.message = QString::fromUtf16(modes[next]);
    } else {
        // Anything but "1" counts as off, so it becomes "1".
        value = on(t.setting) ? QStringLiteral("0") : QStringLiteral("1");
        a.message = QString::fromUtf16(value == QLatin1String("1") ? t.on : t.off);
    }
    // With no store service the new state is spoken but not saved; a failed save adds the warning
    // after a "|" pause.
    if (m_s.store && !m_s.store(t.setting, value))
        a.message += QLatin1Char('|') + CSettings::NotSavedWarning;
}

void TextBoxTalk::ctrlReading(const TextBoxView &box, int digit, qint32 p, const CTextBoxInfo &info,
                              TextBoxAnswer &a) const
{
    const QString &text = box.text;
    const qint32 len = qint32(text.size());
    // 2 reads the text before the reference position and 3 reads from it to the end. 4 to 6 pass
    // line modes 0 to 2 to Get_LineText, and 8 measures mode 0 as the caret's line.
    switch (digit) {
    case 1:
        a.message = S(text);
        break;
    case 2:
        if (p > 0)
            a.message = S(text.left(p));
        break;
    case 3:
        if (p < len)
            a.message = S(text.mid(p));
        break;
    case 4:
    case 5:
    case 6:
        if (len > 0)
            a.message = S(Get_LineText(text, p, digit - 4));
        break;
    case 7:
        a.message = QString::number(info.Get_CurrentRow()) + QStringLiteral("行目、") +
                    QString::number(info.Get_CurrentCol()) + QStringLiteral("バイト目");
        break;
    case 8:
        if (len > 0) {
            const QString l = Get_LineText(text, p, 0);
            a.message = QStringLiteral("カレットギョーは") + QString::number(l.size()) + QStringLiteral("モジ、") +
                        QString::number(Get_ByteLen(l)) + QStringLiteral("バイト");
        }
        break;
    case 9:
        if (len > 0) {
            qint32 line = 0;
            qint32 best = 0;
            qint32 bestLine = 0;
            qsizetype from = 0;
            while (true) {
                ++line;
                const qsizetype cr = text.indexOf(TextBoxView::LineBreak, from);
                const qint32 bytes = Get_ByteLen(text.mid(from, (cr < 0 ? len : cr) - from));
                if (best < bytes) {
                    best = bytes;
                    bestLine = line;
                }
                if (cr < 0)
                    break;
                from = cr + 2;
            }
            a.message = QStringLiteral("最も長いギョーは") + QString::number(bestLine) + QStringLiteral("ギョーメ、") +
                        QString::number(best) + QStringLiteral("バイト");
        }
        break;
    case 0:
        if (len > 0)
            a.message = QStringLiteral("全") + QString::number(info.Get_LineNum()) + QStringLiteral("行、") +
                        QString::number(Get_ByteLen(text)) + QStringLiteral("バイト");
        break;
    default:
        break;
    }
}

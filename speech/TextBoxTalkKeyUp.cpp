/*
 * Works out what a talking text box says when a key is let go or a character is typed, and returns
 * it as a TextBoxAnswer for the caller to act on: words to speak, a stop, clipboard text or a new
 * selection. Positions and readings are worked on the CR LF form of the text. keyUp stores the
 * caret in m_curPos and, from the second key-up on, copies it into m_prevPos, which lineMove
 * compares to tell an Up or Down that did not move. Static helpers cut a line into parts, build
 * quote-marked copy text, and ready a message for the voice by turning its '|' separators into
 * spaces, or blank runs into '|'.
 */
#include "speech/TextBoxTalk.h"

#include "core/VirtualKey.h"
#include "platform/AnsiCodec.h"
#include "speech/CShosaiYomi.h"
#include "speech/CTextBoxInfo.h"

#include <QRegularExpression>

namespace {

} // namespace

// Reads from the caret to the end of its line, the line's CR LF included, so an empty line shows
// as a bare break; a caret that stayed where the last key-up left it replaces whatever was read.
void TextBoxTalk::lineMove(const TextBoxView &box, bool up, TextBoxAnswer &a) const
{
    const QString &text = box.text;
    const qsizetype e = text.indexOf(TextBoxView::LineBreak, m_curPos);
    const QString line = e >= 0 ? text.mid(m_curPos, e + 2 - m_curPos) : text.mid(m_curPos);
    a.message = S(line);
    a.kind = 0;
    if (a.message.isEmpty() || a.message == TextBoxView::LineBreak) {
        // The line counts as empty when the caret is at the text's start or just after a '\n';
        // otherwise the caret sits on the break that ends a line, and the other word is said.
        // m_curPos of 0 is tested first, so index -1 is never read.
        const bool empty = m_curPos == 0 || (m_curPos <= text.size() && text.at(m_curPos - 1) == QLatin1Char('\n'));
        a.message = empty ? QStringLiteral("クウギョー") : QStringLiteral("カイギョー");
    } else if (a.message.endsWith(TextBoxView::LineBreak)) {
        // The line's own break has nothing to say.
        a.message.chop(2);
    }
    // keyUp updates m_prevPos only after this runs, so an equal position means Up or Down did not
    // move the caret.
    if (m_curPos == m_prevPos)
        a.message = up ? QStringLiteral("上にはいけません") : QStringLiteral("下にはいけません");
}

// Caret, selection and clipboard words come only while no composition or conversion is under way;
// the space check below runs whether or not a composition is.
TextBoxAnswer TextBoxTalk::keyUp(const TextBoxView &box, qint32 vk, Keys keys, bool composing, const CTextBoxInfo &info)
{
    TextBoxAnswer a;
    const bool quietNow = quiet();
    if (!composing && !m_converting) {
        if (info.Get_CurrentCol() < 0) {
            a.message = QStringLiteral("カレット位置が64キロバイトを超えています");
        } else {
            const bool back = vk == VirtualKey::Left || vk == VirtualKey::Up;
            // Left, Up or no selection read the selection start; otherwise the last selected unit
            // is read, e.g. selStart 3 and selLength 4 give 6. The bound lets m_curPos equal the
            // text's length, where charAt finds no character.
            m_curPos = (box.selLength == 0 || back) ? box.selStart : box.selStart + box.selLength - 1;
            m_curPos = qBound(0, m_curPos, qint32(box.text.size()));
            switch (vk) {
            case VirtualKey::Left:
                // In quiet mode a move only stops the speech under way instead of reading.
                if (quietNow) {
                    a.stop = true;
                    break;
                }
                a.message = moveReading(TextBoxView::charAt(box.text, m_curPos));
                // '|' separates the edge word from the reading; finish keeps it for ProTalker and
                // makes it a space for other voices.
                if (box.selStart == 0)
                    a.message += box.multiLine ? QStringLiteral("|ブントー") : QStringLiteral("|ヒダリハシ");
                else if (box.text.at(box.selStart - 1) == QLatin1Char('\n'))
                    a.message += QStringLiteral("|ヒダリハシ");
                break;
            case VirtualKey::Right:
                if (quietNow) {
                    a.stop = true;
                    break;
                }
                a.message = moveReading(TextBoxView::charAt(box.text, m_curPos));
                if (box.selStart == box.text.size())
                    a.message += box.multiLine ? QStringLiteral("|ブンマツ") : QStringLiteral("|ミギハシ");
                break;
            case VirtualKey::Up:
            case VirtualKey::Down:
                // A one-line box has no lines to move between, so Up and Down say nothing there.
                if (!box.multiLine)
                    break;
                if (quietNow)
                    a.stop = true;
                else
                    lineMove(box, vk == VirtualKey::Up, a);
                break;
            case 0x43: // C
                if (keys.ctrl) {
                    QString t = box.text.mid(box.selStart, box.selLength);
                    if (keys.shift) {
                        // Ctrl+Shift+C puts quote-marked text in the answer for the caller to
                        // place on the clipboard; plain Ctrl+C sets no clipboard text here.
                        t = Make_QuoteText(t, box.text, box.selStart);
                        a.clipboard = t;
                        if (!quietNow)
                            a.message = QString::number(Get_ByteLen(t)) + QStringLiteral("バイト引用記号付きコピー ");
                    } else if (!quietNow) {
                        a.message = QString::number(Get_ByteLen(t)) + QStringLiteral("バイトコピー ") + t;
                    }
                    // Either copy collapses the selection to its end.
                    a.setSelection = true;
                    a.selStart = box.selStart + box.selLength;
                    a.selLength = 0;
                }
                break;
            case 0x58: // X
                if (keys.ctrl) {
                    a.setSelection = true;
                    a.selStart = box.selStart + box.selLength;
                    a.selLength = 0;
                }
                break;
            case 0x56: // V
                // Paste is spoken only for an editable box; a missing clipboard service reads as
                // empty text of 0 bytes.
                if (keys.ctrl && !box.locked && !quietNow) {
                    const QString c = m_s.clipboardText ? m_s.clipboardText() : QString();
                    a.message = QString::number(Get_ByteLen(c)) + QStringLiteral("バイト貼り付け ") + c;
                }
                break;
            case VirtualKey::Shift:
                // Releasing Shift reads the text now selected.
                if (!quietNow && box.selLength > 0)
                    a.message = box.text.mid(box.selStart, box.selLength);
                break;
            default:
                break;
            }
        }
    }
    // A space typed while the input method is on and nothing is being converted.
    if (vk == VirtualKey::Space && m_imeOpen && !m_converting) {
        if (quietNow)
            a.stop = true;
        else
            a.message = D(keys.shift ? QStringLiteral(" ") : QStringLiteral("　"), on(12), true, on(14));
    }
    // The first key-up leaves m_prevPos as it was; from then on each key-up stores the caret for
    // the next lineMove.
    if (!m_keyupSeen)
        m_keyupSeen = true;
    else
        m_prevPos = m_curPos;
    return a;
}

TextBoxAnswer TextBoxTalk::character(const TextBoxView &box, const QString &ch)
{
    TextBoxAnswer a;
    // A typed character is echoed when the input method is off, or when it is Return even with it
    // on, unless echo is off or the box is read-only.
    if ((ch == QLatin1String("\r") || !m_imeOpen) && !m_noEcho && !box.locked) {
        if (quiet())
            a.stop = true;
        else if (m_s.yomi)
            a.message = m_s.yomi->Get_TypedYomi(ch, false, true);
    }
    return a;
}

QString TextBoxTalk::finish(const QString &message, bool proTalker)
{
    if (proTalker) {
        // For ProTalker each run of spaces, ideographic spaces or tabs becomes one '|'; other
        // voices get every '|' as a space, e.g. "ア|イ" becomes "ア イ".
        static const QRegularExpression blanks(QStringLiteral("[ 　\\t]+"));
        return QString(message).replace(blanks, QStringLiteral("|"));
    }
    return QString(message).replace(QLatin1Char('|'), QLatin1Char(' '));
}

// Mode 0 gives the whole line around pos, 1 the part before pos, 2 the part from pos; any other
// mode gives nothing. E.g. "ab\r\ncd" with pos 5: start 4, end 6, so "cd", "c" and "d".
QString TextBoxTalk::Get_LineText(const QString &text, qint32 pos, int mode)
{
    const qint32 len = qint32(text.size());
    pos = qBound(0, pos, len);
    qint32 start = 0;
    if (pos >= 2) {
        // Searching back from pos - 2 still finds a break that ends right at pos, so a caret at a
        // line's start belongs to that line.
        const qsizetype cr = text.lastIndexOf(TextBoxView::LineBreak, pos - 2);
        start = cr < 0 ? 0 : qint32(cr + 2);
    }
    const qsizetype found = text.indexOf(TextBoxView::LineBreak, pos);
    const qint32 end = found < 0 ? len : qint32(found);
    switch (mode) {
    case 0:
        return text.mid(start, qMax(0, end - start));
    case 1:
        return text.mid(start, qMax(0, pos - start));
    case 2:
        return text.mid(pos, qMax(0, end - pos));
    default:
        return {};
    }
}

QString TextBoxTalk::Make_QuoteText(const QString &text, const QString &boxText, qint32 selStart)
{
    if (text.isEmpty())
        return {};
    // Group 1 is the first '>' with the blanks and '>' after it; replacing the match with it keeps
    // the line's quote marks and drops the text after them.
    static const QRegularExpression quoted(QStringLiteral("(>[ 　\\t>]*)(.*)"));
    const QString l = Get_LineText(boxText, selStart, 0);
    QString out;
    if (l.contains(QLatin1Char('>')))
        out = TextBoxView::LineBreak + QString(l).replace(quoted, QStringLiteral("\\1")) + text;
    else
        out = TextBoxView::LineBreak + text;
    // Each line, the first included through the leading break, gets "> "; a line already quoted
    // then joins its marks, e.g. the line "> hi" and the text "yo\r\nno" give ">> yo\r\n> no".
    out.replace(TextBoxView::LineBreak, TextBoxView::LineBreak + QStringLiteral("> "));
    out.replace(TextBoxView::LineBreak + QStringLiteral("> >"), TextBoxView::LineBreak + QStringLiteral(">>"));
    // Dropping two units removes the leading break that gave the first line its mark.
    return out.mid(2);
}

qint32 TextBoxTalk::Get_ByteLen(const QString &text)
{
    // The text's length in bytes as AnsiCodec encodes it, reported by the copy and paste messages.
    return qint32(AnsiCodec::byteLength(text));
}

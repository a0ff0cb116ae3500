#include "menu/VoiceMenu.h"

#include "core/GlobalState.h"
#include "core/SettingsIndex.h"
#include "menu/IMenuHost.h"
#include "menu/MenuTexts.h"
#include "speech/SpeakRoutine.h"
#include "webtext/CMessageData.h"

// The jumps inside an open article or page: by paragraph, by link and by headline, each forward or
// back, heard as the line reached; and the hints that have the answers to the moves ready.

namespace {

QString notFound(bool back_search, const QString &what)
{
    return (back_search ? QStringLiteral("これより前に") : QStringLiteral("これよりあとに")) + what +
           QStringLiteral("はありません");
}

// How many lines a paragraph jump passed, said before the line reached.
QString skipped(qint32 lines, bool back_search, bool english)
{
    const QString n = QString::number(lines);
    if (english)
        return (back_search ? QStringLiteral("Skipped minus ") : QStringLiteral("Skipped ")) + n +
               QStringLiteral("sentences, ");
    return (back_search ? QStringLiteral("マイナス") : QString()) + n + QStringLiteral("文スキップ、");
}

// The line a move to `line` lands on: the first from it that is not blank.
qint32 landing(const CMessageData &lines, qint32 line)
{
    qint16 kind = 0;
    qint32 at = line;
    lines.Peek_Message(line, false, kind, false, &at);
    return at;
}

// The paragraph before the current line. A paragraph that begins with blank lines is heard from
// its first line with text; going back from there, the paragraph before it is the one meant, or the
// jump would land on the same line again and again.
qint32 previousParagraph(CMessageData &lines)
{
    const qint32 from = lines.Get_Index();
    qint32 found = lines.Get_NextParagraph(true);
    while (found > 0 && landing(lines, found) >= from) {
        lines.Set_Index(found);
        found = lines.Get_NextParagraph(true);
    }
    lines.Set_Index(from);
    return found;
}

} // namespace

void VoiceMenu::jumpToLine(qint32 line, bool back_search, bool hl_jump)
{
    Select_(line, true, false, hl_jump);
    if (!m_reading)
        m_host.Update_List();
    Stop_AutoRead(back_search);
}

void VoiceMenu::Jump_NextParagraph(bool back_search)
{
    if (!m_ready || m_menu != ReadingView || !m_mdata || refuseWhileLoading())
        return;
    const qint32 from = m_mdata->Get_Index();
    const qint32 to = back_search ? previousParagraph(*m_mdata) : m_mdata->Get_NextParagraph(false);
    if (to == 0) {
        m_text = notFound(back_search, QStringLiteral("段落"));
        speak(m_text);
        return;
    }
    // The language of the whole text, as the last build found it.
    m_prefix = skipped(qAbs(to - from), back_search, m_mdata->IsEnglish(QString()));
    jumpToLine(to, back_search, false);
}

void VoiceMenu::Jump_NextLink(bool back_search)
{
    if (!m_ready || m_menu != ReadingView || !m_mdata || refuseWhileLoading())
        return;
    const qint32 to = m_mdata->Get_NextLink(back_search);
    if (to == 0) {
        m_text = notFound(back_search, QStringLiteral("リンク"));
        speak(m_text);
        return;
    }
    jumpToLine(to, back_search, false);
}

void VoiceMenu::Jump_NextHeadline(bool back_search)
{
    if (!m_ready || m_menu != ReadingView || !m_mdata || refuseWhileLoading())
        return;
    const qint32 to = m_mdata->Get_NextHeadline(back_search);
    if (to == 0) {
        m_text = notFound(back_search, QStringLiteral("見出し"));
        speak(m_text);
        return;
    }
    jumpToLine(to, back_search, true);
}

void VoiceMenu::prepareLineMoves(const std::optional<GlobalDef::SpeakHint> &next)
{
    GlobalState &g = GlobalState::instance();
    // ProTALKER's lines are said with pauses put in; no hint would match them.
    if (m_menu != ReadingView || !m_mdata || m_mdata->Get_MessageMaxNum() <= 0 || g.ProTalkerEngine)
        return;
    CMessageData &lines = *m_mdata;
    const bool linktext = MenuTexts::isOn(SettingsIndex::LinkForm);
    const qint32 current = lines.Get_Index();
    // A move says the line it lands on in that line's kind (past the last line the kind stays), or
    // where it goes from a blank line at an end of the text.
    const qint32 last = lines.Get_MessageMaxNum();
    QList<GlobalDef::SpeakHint> hints;
    if (next)
        hints.append(*next);
    const auto hintLine = [&](const QString &prefix, qint32 line, bool backward, bool absolute) {
        qint16 kind = g.CurLineType;
        qint32 landed = 0;
        QString text = lines.Peek_Message(line, backward, kind, linktext, &landed);
        if (CMessageData::IsBlankText(lines.Get_OrgMessage(landed))) {
            const qint32 to = pastBlankEnd(lines, landed, backward, absolute);
            text = lines.Peek_Message(to, to < landed, kind, linktext);
        }
        hints.append({prefix + text, kind});
    };
    // The likeliest first: Down, Up, then Space, Tab, End and Home.
    hintLine(QString(), current + 1, false, false);
    hintLine(QString(), current - 1, true, false);
    if (const qint32 to = lines.Get_NextParagraph(false); to == 0)
        hints.append({notFound(false, QStringLiteral("段落")), 0});
    else
        hintLine(skipped(to - current, false, lines.IsEnglish(QString())), to, false, true);
    if (const qint32 to = lines.Get_NextLink(false); to == 0)
        hints.append({notFound(false, QStringLiteral("リンク")), 0});
    else
        hintLine(QString(), to, false, true);
    hintLine(QString(), last, false, true);
    hintLine(QString(), 1, false, true);
    GlobalDef::Prepare_Speak(hints);
}

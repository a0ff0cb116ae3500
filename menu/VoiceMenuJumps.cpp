#include "menu/VoiceMenu.h"

#include "menu/IMenuHost.h"
#include "webtext/CMessageData.h"

// The jumps inside an open article or page: by paragraph, by link and by headline, each forward or
// back, heard as the line reached.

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

// A line the line model passes over when the cursor lands on it.
bool isBlank(const QString &text)
{
    for (QChar c : text) {
        if (c != u'\r' && c != u'\n' && c != u' ' && c != QChar(0x3000) && c != u'\t')
            return false;
    }
    return true;
}

// The line a move to `line` lands on: the first from it that is not blank.
qint32 landing(CMessageData &lines, qint32 line)
{
    qint32 at = line;
    for (qint32 idx = at; at < lines.Get_MessageMaxNum() && isBlank(lines.Get_OrgMessage(idx)); idx = ++at) {
    }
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

#include "menu/VoiceMenu.h"

#include "core/CSettings.h"
#include "core/GlobalState.h"
#include "core/SettingsIndex.h"
#include "menu/FixedGuard.h"
#include "menu/IMenuHost.h"
#include "menu/MenuTexts.h"
#include "platform/RegExp.h"
#include "sources/BookmarkList.h"
#include "speech/SpeakRoutine.h"
#include "webtext/CMessageData.h"
#include "webtext/CSimpleBrowser.h"
#include "webtext/LineType.h"

#include <algorithm>

// The reading view: an article or page as lines, read one line a tick of the main loop while
// reading is on, and the two lists that open straight into it (the scrapbook and the page
// bookmarks).

namespace {

using MenuTexts::isOn;
using MenuTexts::kParseFailed;
using MenuTexts::kReadingStopped;
using MenuTexts::kTooLong;

const QString kReadingStarted = QStringLiteral("読み上げ開始");
const QString kReadingDone = QStringLiteral("読み上げ完了");
const QString kNothingLeft = QStringLiteral("これ以上の読み上げ行はありません");

} // namespace

IMessageLines *VoiceMenu::messageLines()
{
    if (!m_mdata)
        return nullptr;
    if (!m_lines)
        m_lines = std::make_unique<MessageLinesOf<CMessageData>>(*m_mdata);
    return m_lines.get();
}

void VoiceMenu::buildReadingView(VoiceMenu &m)
{
    m.m_text.clear();
    if (!m.m_mdata) {
        m.m_items.clear();
        m.m_cursor = 0;
        return;
    }
    CMessageData &lines = *m.m_mdata;
    const qint32 count = lines.Get_MessageMaxNum();
    m.m_cursor = std::clamp(lines.Get_MessageCurrentNum(), 0, std::max(count, 0));
    lines.Get_OrgMessages(m.m_items);
    if (m.IsAllRead() ? isOn(SettingsIndex::AnnounceAllRead) : isOn(SettingsIndex::Announce)) {
        // No article chosen: a page, or a scrap, is announced with its links.
        if (m.IsBrowser() && m.m_browser->IsInPage())
            m.m_text = QStringLiteral("ページ内リンクへジャンプ");
        else if (m.IsBrowser() || m.m_article < 1)
            m.m_text = QStringLiteral("このページは") + QString::number(count) + QStringLiteral("文、リンク数") +
                       QString::number(lines.Get_LinkNum()) + QStringLiteral("です。");
        else
            m.m_text = QStringLiteral("この記事は") + QString::number(count) + QStringLiteral("文です。");
    }
    m.m_host.setMessageText(lines.Get_OrgMessagesText(false));
}

qint32 VoiceMenu::pastBlankEnd(const CMessageData &lines, qint32 landed, bool back, bool absolute)
{
    if (back)
        return landed + 1;
    return absolute ? landed - 1 : lines.Get_MessageMaxNum() + 1;
}

bool VoiceMenu::moveLine(VoiceMenu &m, bool absolute, bool hl_jump)
{
    if (!m.m_mdata || m.m_mdata->Get_MessageMaxNum() <= 0)
        return false;
    GlobalState &g = GlobalState::instance();
    // The line model passes blank lines in the direction of a relative move, but always downward for
    // a line named outright: an upward move is handed over as a step back, or Up would land on a
    // blank line, be carried down again to where it began, and never get past it.
    const qint64 step = qint64(m.m_cursor) - m.m_mdata->Get_MessageCurrentNum();
    CMessageData &lines = *m.m_mdata;
    const bool linktext = isOn(SettingsIndex::LinkForm);
    if (step < 0)
        g.CurLineText = lines.Get_Message(qint32(step), g.CurLineType, false, linktext, hl_jump);
    else
        g.CurLineText = lines.Get_Message(m.m_cursor, g.CurLineType, true, linktext, hl_jump);
    // Off a blank line at an end, by a step towards the line it names.
    qint32 landed = -1;
    if (CMessageData::IsBlankText(lines.Get_OrgMessage(landed))) {
        const qint32 to = pastBlankEnd(lines, landed, step < 0, absolute);
        g.CurLineText = lines.Get_Message(to - landed, g.CurLineType, false, linktext, false);
    }
    m.m_text = m.m_prefix + g.CurLineText;
    m.m_prefix.clear();
    m.m_cursor = m.m_mdata->Get_MessageCurrentNum();
    return true;
}

EntryEnd VoiceMenu::enterReadingView(VoiceMenu &m, qint32, bool, bool)
{
    GlobalState &g = GlobalState::instance();
    if (m.m_readable) {
        if (!m.m_mdata)
            return EntryEnd::SpokeItself;
        g.CurLineText = m.m_mdata->Get_Message(0, g.CurLineType, false, false, false);
        QString text = g.CurLineText;
        text.remove(QStringLiteral("\r\n"));
        m.Do_ReadingAction(text.trimmed(), g.CurLineType, false);
        return EntryEnd::SpokeItself;
    }
    // The screen reader's user reads with the arrows; Enter only repeats what was said.
    if (g.ScreenReaderMode)
        return EntryEnd::Common;
    m.m_readable = true;
    m.m_text = kReadingStarted;
    // The next step reads the current line again.
    if (m.m_mdata)
        m.m_mdata->Rewind_Index();
    return EntryEnd::Common;
}

void VoiceMenu::backFromReadingView(VoiceMenu &m)
{
    if (m.IsBrowser()) {
        m.backFromPage();
    } else if (m.m_readable) {
        m.stopWalkAtMove();
        m.m_text = kReadingStopped;
    } else {
        // Back to the headline list: shown as it was, the opened article's mark gone.
        if (m.m_depth > 0 && m.m_stack_menu.value(m.m_depth - 1) == HeadlineList)
            m.m_use_saved = true;
        m.Set_Menu(-1);
        m.m_use_saved = false;
    }
    m.m_readable = false;
    m.m_reading = false;
}

bool VoiceMenu::Read_Message()
{
    GlobalState &g = GlobalState::instance();
    // News found by the start-up check, said once what was being said has been heard.
    if (m_ready && !m_announcement.isEmpty() && !m_fixed) {
        speak(m_announcement);
        m_announcement.clear();
        return false;
    }
    if (g.ScreenReaderMode) {
        if (IsAllRead())
            Stop_AllRead(true);
        return false;
    }
    if (!m_ready || !m_mdata)
        return false;
    const bool allRead = IsAllRead();
    if (m_mdata->Have_Message() && m_readable) {
        const QString choice =
            CSettings::instance().Get_(allRead ? SettingsIndex::LinkTextAllRead : SettingsIndex::LinkText);
        const auto spoken = [&](QString text, qint16 kind) {
            if (LineType::isLink(kind)) {
                if (choice == QLatin1String("1")) {
                    m_regexp->Pattern = QStringLiteral("([a-z]+)://.+");
                    text = m_regexp->Replace(text, QStringLiteral("$1"));
                } else if (choice == QLatin1String("2")) {
                    text.clear();
                }
            } else if (LineType::isMail(kind)) {
                if (choice == QLatin1String("1"))
                    text = QStringLiteral("mailto");
                else if (choice == QLatin1String("2"))
                    text.clear();
            }
            return text;
        };
        const QString line = m_mdata->Get_Message(1, g.CurLineType, false, isOn(SettingsIndex::LinkForm), false);
        g.CurLineText = spoken(line, g.CurLineType);
        speak(g.CurLineText, false, g.CurLineType);
        // The line after it, the likeliest of all, so the engine can make it ready while this one is
        // heard.
        qint16 nextKind = 0;
        const QString next = m_mdata->Peek_NextMessage(nextKind, isOn(SettingsIndex::LinkForm));
        std::optional<GlobalDef::SpeakHint> following;
        if (!next.isEmpty())
            following = GlobalDef::SpeakHint{spoken(next, nextKind), nextKind};
        prepareLineMoves(following);
        m_cursor = m_mdata->Get_MessageCurrentNum();
        if (!m_reading) {
            m_reading = true;
            m_host.setMessageText(m_mdata->Get_OrgMessagesText(false));
        }
        return true;
    }
    if (!m_mdata->Have_Message() && m_readable) {
        if (m_reading)
            m_text = (allRead ? isOn(SettingsIndex::DoneMessageAllRead) : isOn(SettingsIndex::DoneMessage))
                         ? kReadingDone
                         : QString();
        else
            m_text = kNothingLeft;
        speak(m_text);
        m_readable = false;
    }
    m_reading = false;
    return false;
}

void VoiceMenu::Read_AllInfo()
{
    if (!m_ready || m_cursor == 0)
        return;
    const QString item = Get_Item(m_cursor);
    if (m_menu == ReadingView) {
        GlobalState &g = GlobalState::instance();
        g.CurLineType = m_mdata ? m_mdata->Get_LineType(m_cursor) : qint16(0);
        if (m_mdata && (LineType::isLink(g.CurLineType) || LineType::isMail(g.CurLineType))) {
            qint32 current = -1;
            m_text = m_mdata->Get_ReadMessage(current);
        } else {
            m_text = QString::number(m_cursor) + QStringLiteral("文目") + item;
        }
    } else if ((m_menu >= VolumeMenu && m_menu <= Voice2EngineMenu) || m_menu == FontSizeMenu) {
        m_text = item;
    } else {
        m_text = QString::number(m_cursor) + QLatin1Char(' ') + item;
    }
    speak(m_text);
}

void VoiceMenu::buildScrapbook(VoiceMenu &m)
{
    m.m_items = m.m_scrapbook ? m.m_scrapbook->Get_Items(3) : QStringList();
}

EntryEnd VoiceMenu::enterScrap(VoiceMenu &m, qint32 k, bool, bool)
{
    if (!m.m_scrapbook || !m.m_mdata)
        return EntryEnd::Common;
    const FixedGuard busy(m.m_fixed);
    const qint16 built = m.buildLines(m.m_scrapbook->Get_Param(k, 3), m.m_scrapbook->Get_Param(k, 4), QString());
    if (built < 0) {
        m.m_text = kParseFailed;
        return EntryEnd::Common;
    }
    m.Set_Menu(ReadingView);
    m.m_readable = true;
    if (built == 1)
        m.m_text = kTooLong + m.m_text;
    // The line model stays before line 1: a scrap is read from its title.
    m.m_reading = true;
    return EntryEnd::Common;
}

void VoiceMenu::buildPageBookmarks(VoiceMenu &m)
{
    m.m_items = m.m_bbmlist ? m.m_bbmlist->Get_Items(1) : QStringList();
}

EntryEnd VoiceMenu::enterPageBookmark(VoiceMenu &m, qint32 k, bool, bool)
{
    if (!m.m_bbmlist)
        return EntryEnd::Common;
    // The page, or the failure to load it, is announced by the load itself.
    m.Go_URL(m.m_bbmlist->Get_Param(k, 2), m.m_bbmlist->Get_Param(k, 1), true);
    return EntryEnd::SpokeItself;
}

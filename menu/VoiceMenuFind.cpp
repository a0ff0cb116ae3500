#include "menu/VoiceMenu.h"

#include "core/GlobalState.h"
#include "menu/FindPattern.h"
#include "menu/IMenuDialogs.h"
#include "menu/IMenuHost.h"
#include "menu/MenuTexts.h"
#include "platform/RegExp.h"
#include "webtext/CMessageData.h"

// Find: the items of the current menu, or the lines of the article or page on view, that hold a
// typed text, romaji also finding the Japanese words it stands for. Several hits become menu 67,
// whose Enter, double Enter and D act on the hit's item in the menu it was found in.

namespace {

const QString kNotFound = QStringLiteral("見つかりません");
const QString kHits = QStringLiteral("件です");
const QString kItemGone = QStringLiteral("項目が見つかりません");

} // namespace

void VoiceMenu::find()
{
    if (!m_ready || refuseWhileLoading() || m_menu == FindResults || Get_ItemNum() == 0)
        return;
    m_readable = false;
    m_host.Open_Dlg();
    m_dialogs.FindDlg();
    m_host.Close_Dlg();

    GlobalState &g = GlobalState::instance();
    if (MenuTexts::isCancel(g.DlgResult2)) {
        g.DlgResult2.clear();
        m_text = MenuTexts::kCancel;
        speak(m_text);
        return;
    }
    m_find_menu = m_menu;
    // An empty entry searches the last text again, in the menu now current.
    if (!g.DlgResult2.isEmpty())
        m_find_text = g.DlgResult2;
    if (m_find_text.isEmpty())
        return;

    Set_Menu(FindResults);
    if (!buildFindResults())
        speak(m_text);
    m_host.Update_List();
}

bool VoiceMenu::buildFindResults()
{
    m_find_hits.clear();
    QStringList texts;
    if (m_find_menu == ReadingView && m_mdata)
        m_mdata->Get_OrgMessages(texts);
    else
        texts = m_items;
    m_find_count = qint32(texts.size());

    const GlobalState &g = GlobalState::instance();
    m_regexp->Pattern = FindPattern::make(m_find_text, g.MigemoHandle, g.MigemoAnswered);
    m_regexp->IgnoreCase = true;
    QStringList hitTexts;
    for (qint32 i = 0; i < m_find_count; ++i) {
        if (m_regexp->Test(FindPattern::withoutLoneSurrogates(texts.at(i)))) {
            hitTexts.append(texts.at(i));
            m_find_hits.append(i + 1);
        }
    }

    if (m_find_hits.isEmpty()) {
        Set_Menu(-1);
        m_text = kNotFound;
        return false;
    }
    if (m_find_hits.size() == 1) {
        Set_Menu(-1);
        Select_(m_find_hits.first(), true, false, false);
        return true;
    }
    m_items = hitTexts;
    m_text = QString::number(m_find_hits.size()) + kHits;
    return false;
}

EntryEnd VoiceMenu::enterFindHit(VoiceMenu &m, qint32 k, bool, bool)
{
    // Enter goes on in the searched menu as if it had been pressed there.
    return m.backToHit(k) ? EntryEnd::NewDispatch : EntryEnd::SpokeItself;
}

bool VoiceMenu::backToHit(qint32 k)
{
    const QString hitText = Get_Item(k);
    const qint32 hit = m_find_hits.value(k - 1);
    Set_Menu(-1);
    return placeOnHit(hit, hitText);
}

bool VoiceMenu::placeOnHit(qint32 hit, const QString &text)
{
    const qint32 count = qint32(m_items.size());
    qint32 target = 0;
    if (count == m_find_count && hit >= 1 && hit <= count) {
        target = hit;
    } else {
        for (qint32 i = 0; i < count && target == 0; ++i) {
            if (m_items.at(i).compare(text, Qt::CaseInsensitive) == 0)
                target = i + 1;
        }
    }
    if (target == 0) {
        m_text = kItemGone;
        speak(m_text);
        return false;
    }
    if (m_menu == ReadingView && m_mdata) {
        m_mdata->Set_Index(target);
        m_cursor = target;
    } else {
        placeCursor(target);
    }
    return true;
}

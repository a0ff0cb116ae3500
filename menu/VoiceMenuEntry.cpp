#include "menu/VoiceMenu.h"

#include "menu/MenuTexts.h"
#include "webtext/CSimpleBrowser.h"

namespace {

// A find hit hands Enter on to the menu it was found in, which never hands it on again; the bound
// only keeps a faulty menu from handing it round for ever.
constexpr int kMaxDispatches = 4;
constexpr qint16 kGoOn = 1;
constexpr qint16 kEndProgram = 0;

} // namespace

qint16 VoiceMenu::Entry(bool jump, bool no_speak)
{
    if (!m_ready || refuseWhileLoading())
        return kGoOn;

    m_force_text = false;
    EntryEnd end = EntryEnd::NewDispatch;
    for (int round = 0; end == EntryEnd::NewDispatch && round < kMaxDispatches; ++round) {
        if (m_menu != ReadingView && m_cursor == 0) {
            speak(MenuTexts::kChooseItem);
            return kGoOn;
        }
        end = runEnter(jump, no_speak);
    }

    switch (end) {
    case EntryEnd::SpokeItself:
        return kGoOn;
    case EntryEnd::EndProgram:
        if (!no_speak)
            speak(m_text + m_extra, m_force_text);
        m_extra.clear();
        return kEndProgram;
    case EntryEnd::Common:
    case EntryEnd::NewDispatch:
        break;
    }
    if (!no_speak) {
        speak(m_text + m_extra, m_force_text);
        prepareNeighbours(row());
    }
    m_extra.clear();
    return kGoOn;
}

EntryEnd VoiceMenu::runEnter(bool jump, bool no_speak)
{
    const MenuRow &r = row();
    const qint32 k = m_cursor;
    // An item acting by itself never leads to the menu its number would give.
    if (const MenuRow::DirectItem *direct = r.directItem(k))
        return direct->act ? direct->act(*this, k, jump, no_speak) : EntryEnd::Common;
    if (r.enter)
        return r.enter(*this, k, jump, no_speak);
    if (r.childOffset != MenuRow::NoChild) {
        const qint64 child = qint64(k) + r.childOffset;
        if (child > 0 && child < MenuCount && !(*m_table)[child].neverEntered)
            Set_Menu(qint16(child));
    }
    // A menu without an action of its own repeats what was said last.
    return EntryEnd::Common;
}

void VoiceMenu::GoBack()
{
    if (!m_ready || refuseWhileLoading())
        return;
    Return_Setting(true);
    const MenuRow &r = row();
    if (r.back)
        r.back(*this);
    else
        Set_Menu(-1);
    if (m_menu != ReadingView)
        clearBrowser();
    m_extra.clear();
    speak(m_text);
    prepareNeighbours(row());
}

void VoiceMenu::GoMain()
{
    if (!m_ready || refuseWhileLoading())
        return;
    // While browsing, a double Back leaves the browse at once: back to its first page, then out.
    if (IsBrowser()) {
        m_browser->BackTop();
        m_readable = false;
        GoBack();
        return;
    }
    Return_Setting(false);
    Set_Menu(MainMenu);
    m_readable = false;
    m_reading = false;
    m_extra.clear();
    speak(m_text);
    prepareNeighbours(row());
}

void VoiceMenu::Return_Setting(bool no_browser)
{
    if (const MenuRow::UndoHook undo = row().undo)
        undo(*this);
    if (!no_browser)
        clearBrowser();
}

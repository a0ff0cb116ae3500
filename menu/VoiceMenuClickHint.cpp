#include "menu/VoiceMenu.h"

#include "menu/MenuTexts.h"
#include "speech/SpeakRoutine.h"

// While the double-press timer waits to see whether a second Enter or Back follows, what the single
// press will say is handed to the voice as a hint, so its sound is ready when the timer lets the key
// act. Only what is known without doing anything: "choose an item", or the title of a menu whose
// build fills its items and nothing else. A guess that turns out wrong costs the voice some work and
// nothing more, since it never plays a sound for a text other than the one it was made for.

void VoiceMenu::prepareClick(bool enter)
{
    if (!m_ready || m_fixed || m_list_loading)
        return;
    const QString text = enter ? foreseenEntry() : foreseenBack();
    // Enter and Back speak as the menus do, with the first voice's plain kind.
    if (!text.isEmpty())
        GlobalDef::Prepare_Speak({{text, 0}});
}

QString VoiceMenu::foreseenEntry() const
{
    // The reading view acts on its lines, and reads them.
    if (m_menu == ReadingView)
        return {};
    if (m_cursor == 0)
        return MenuTexts::kChooseItem;
    const MenuRow &r = row();
    if (r.directItem(m_cursor))
        return {};
    qint64 child = -1;
    // A source's categories are announced whether or not they had to be fetched first.
    if (r.enter == &VoiceMenu::enterSource)
        child = CategoryList;
    else if (!r.enter && r.childOffset != MenuRow::NoChild)
        child = qint64(m_cursor) + r.childOffset;
    if (child <= 0 || child >= MenuCount)
        return {};
    const MenuRow &to = (*m_table)[child];
    if (to.neverEntered || !keepsTitle(to))
        return {};
    return title(qint16(child));
}

QString VoiceMenu::foreseenBack() const
{
    const MenuRow &r = row();
    // The reading view has a Back of its own; undoing a preview may change the voice itself.
    if (r.back || r.undo)
        return {};
    // Back from the main menu builds it again.
    const qint16 to = m_depth > 0 ? m_stack_menu.value(m_depth - 1, -1) : m_menu;
    if (to < 0 || to >= MenuCount || !keepsTitle((*m_table)[to]))
        return {};
    return title(to);
}

bool VoiceMenu::keepsTitle(const MenuRow &row)
{
    return row.build == nullptr || row.keepsTitle;
}

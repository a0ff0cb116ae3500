#include "menu/VoiceMenu.h"

// Continuous reading, the jump to the next unread article and the one-key commands. They need
// commands that are not part of the program yet: until then each does nothing and answers the value
// that changes nothing.

void VoiceMenu::Start_AllRead() {}

void VoiceMenu::Stop_AllRead(bool) {}

void VoiceMenu::Next_AllRead() {}

qint32 VoiceMenu::Get_NextUnread(qint16, qint16 &, qint32 &)
{
    return 0;
}

qint16 VoiceMenu::Get_NextUnreadCategory(qint16, qint16 &, qint32 &, bool)
{
    return 0;
}

qint32 VoiceMenu::Get_NextUnreadBkIdx(qint32 &, qint16 &, qint16 &, qint32 &, bool)
{
    return 0;
}

void VoiceMenu::Jump_NextUnread(bool back_search)
{
    // On a web page there are no unread articles: the same keys move by headlines.
    if (m_ready && IsBrowser())
        Jump_NextHeadline(back_search);
}

bool VoiceMenu::Move_BM(qint32)
{
    return false;
}

void VoiceMenu::JumpAudioConfig(qint16) {}

void VoiceMenu::Special() {}

void VoiceMenu::Help() {}

void VoiceMenu::Add() {}

void VoiceMenu::Clip() {}

void VoiceMenu::Clip_TitleURL() {}

void VoiceMenu::Delete() {}

void VoiceMenu::edit() {}

void VoiceMenu::find() {}

void VoiceMenu::JumpNewsSource() {}

void VoiceMenu::JumpConfig() {}

void VoiceMenu::Change_ReadState() {}

void VoiceMenu::Reload() {}

void VoiceMenu::Add_ScrapBook() {}

void VoiceMenu::Jump_URLInput() {}

void VoiceMenu::Open_EditModeViewer() {}

void VoiceMenu::Jump_Google() {}

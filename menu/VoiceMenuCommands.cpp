#include "menu/VoiceMenu.h"

// The line actions, continuous reading, the remaining jumps and the one-key commands. They need the
// built-in browser and commands that are not part of the program yet: until then each does nothing
// and answers the value that changes nothing.

void VoiceMenu::Do_ReadingAction(const QString &, qint16, bool) {}

void VoiceMenu::Open_URL(const QString &, bool) {}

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

void VoiceMenu::Jump_NextLink(bool) {}

void VoiceMenu::Jump_NextParagraph(bool) {}

void VoiceMenu::Jump_NextUnread(bool) {}

void VoiceMenu::Jump_NextHeadline(bool) {}

void VoiceMenu::Go_URL(const QString &, const QString &, bool) {}

bool VoiceMenu::IsBrowser() const
{
    return false;
}

bool VoiceMenu::Move_BM(qint32)
{
    return false;
}

void VoiceMenu::JumpAudioConfig(qint16) {}

void VoiceMenu::Special() {}

void VoiceMenu::Help() {}

void VoiceMenu::Add() {}

void VoiceMenu::Open_HonbunURL() {}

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

#include "menu/VoiceMenu.h"

// The one-key commands. They need commands that are not part of the program yet: until then each
// does nothing and answers the value that changes nothing.

bool VoiceMenu::Move_BM(qint32)
{
    return false;
}

void VoiceMenu::JumpAudioConfig(qint16) {}

void VoiceMenu::Special() {}

void VoiceMenu::Clip() {}

void VoiceMenu::Clip_TitleURL() {}

void VoiceMenu::Delete() {}

void VoiceMenu::find() {}

void VoiceMenu::JumpNewsSource() {}

void VoiceMenu::JumpConfig() {}

void VoiceMenu::Jump_URLInput() {}

void VoiceMenu::Jump_Google() {}

#include "menu/VoiceMenu.h"

// The one-key commands. They need commands that are not part of the program yet: until then each
// does nothing and answers the value that changes nothing.

void VoiceMenu::Help() {}

void VoiceMenu::Add() {}

void VoiceMenu::edit() {}

void VoiceMenu::Change_ReadState() {}

void VoiceMenu::Reload() {}

void VoiceMenu::Add_ScrapBook() {}

void VoiceMenu::Open_EditModeViewer() {}

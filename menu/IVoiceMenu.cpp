/*
 * Gives the voice-menu interface its one out-of-line member, the virtual destructor.
 */
#include "menu/IVoiceMenu.h"

IVoiceMenu::~IVoiceMenu() = default;

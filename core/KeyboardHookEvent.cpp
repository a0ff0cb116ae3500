/*
 * Fires the key signal and returns the Cancel flag the handlers set.
 */
#include "core/KeyboardHookEvent.h"

bool KeyboardHookEvent::FireGetMessage(qint32 KeyCode, bool KeyDown, bool Extension, bool Alt)
{
    bool Cancel = false;
    emit OnKeyEvent(KeyCode, KeyDown, Extension, Alt, Cancel);
    return Cancel;
}

#pragma once

#include <QObject>

// The event object of the keyboard hook. The window that installed the hook handles OnKeyEvent; the
// handler runs before the key reaches any control and sets Cancel to swallow it. An object whose hook
// was removed or replaced is simply never fired again.
class KeyboardHookEvent : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Raises OnKeyEvent with Cancel false and answers the Cancel the handler left.
    bool FireGetMessage(qint32 KeyCode, bool KeyDown, bool Extension, bool Alt);

signals:
    // KeyCode: the virtual-key code. KeyDown: a press or an auto-repeat, false for a release.
    // Extension: a key of the extended block. Alt: Alt is held. Handlers must be connected directly.
    void OnKeyEvent(qint32 KeyCode, bool KeyDown, bool Extension, bool Alt, bool &Cancel);
};

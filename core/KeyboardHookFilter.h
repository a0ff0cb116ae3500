#pragma once

#include <QObject>

#include <optional>

class QKeyEvent;

// The application-wide event filter behind mKeyboardHook. Qt shows one key press several times (as a
// shortcut probe to the focused control and its parents, then at the window, then at the focused control
// and its parents); the hook fires once per press, at the first of these, so it runs before any shortcut
// and any control, and a cancelled press reaches neither.
class KeyboardHookFilter : public QObject
{
public:
    using QObject::QObject;

    // A key as the hook was handed it, kept to be handed to a hook again later.
    struct Recorded {
        qint32 code = 0;
        bool down = false;
        bool extension = false;
        bool alt = false;
        Qt::KeyboardModifiers modifiers;
    };

    // The modifiers of the key event being handed to the hook, if one is.
    std::optional<Qt::KeyboardModifiers> deliveringModifiers() const { return m_delivering; }
    // Hands a key to the hook in place now, with the modifiers it came with; true when the hook
    // swallowed it.
    bool fireRecorded(const Recorded &key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool fire(const QKeyEvent &event, bool down);
    bool isPending(const QKeyEvent &event) const;

    // The press already handed to the hook at its shortcut probe, and whether the hook cancelled it.
    struct Pending {
        bool valid = false;
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        bool cancel = false;
    };
    Pending m_pending;
    std::optional<Qt::KeyboardModifiers> m_delivering;
};

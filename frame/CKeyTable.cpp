/*
 * Maps key names such as CTRL, A, F5 or 7 to key codes and back, and plays a key sequence by
 * posting Qt key events to the focused window. InitInstance must run first; until then the table
 * is empty, every name lookup gives 0 and every code lookup an empty name. A command is names
 * joined by '+', such as "CTRL+SHIFT+F5", matched without regard to case; playing it presses the
 * keys in order and releases them in reverse.
 */
#include "frame/CKeyTable.h"

#include "core/VirtualKey.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>

#include <limits>

namespace {

// Only the three modifier keys change the held set; any other code gives NoModifier, which the |=
// and &= ~ below leave unchanged.
Qt::KeyboardModifier modifierOf(qint32 code)
{
    switch (code) {
    case VirtualKey::Shift:
        return Qt::ShiftModifier;
    case VirtualKey::Control:
        return Qt::ControlModifier;
    case VirtualKey::Menu:
        return Qt::AltModifier;
    default:
        return Qt::NoModifier;
    }
}

// Synthesised keys go to the program's window in front, as queued input, so they arrive through the
// keyboard hook like typed keys. `held` carries the modifiers pressed earlier in the same sequence.
void sendKey(qint32 code, bool down, Qt::KeyboardModifiers &held)
{
    // A key event carries the modifiers held before it, as the platforms deliver them; Qt itself adds a
    // modifier key's own change when it is read.
    const Qt::KeyboardModifiers before = held;
    // The held set is updated even when the event is not sent, so later keys still see the right
    // modifiers. For Ctrl then A: Ctrl's press carries no modifier, A's press and Ctrl's release
    // carry Control, and afterwards nothing is held.
    if (down)
        held |= modifierOf(code);
    else
        held &= ~modifierOf(code);
    const VirtualKey::QtKey key = VirtualKey::toQt(code);
    QWindow *window = QGuiApplication::focusWindow();
    if (!window || key.key == 0)
        return;
    QCoreApplication::postEvent(window, new QKeyEvent(down ? QEvent::KeyPress : QEvent::KeyRelease, key.key,
                                                      before | key.modifiers, 0, quint32(code), 0));
}

} // namespace

void CKeyTable::InitInstance()
{
    m_entries = {{VirtualKey::Control, QStringLiteral("CTRL")},
                 {VirtualKey::Shift, QStringLiteral("SHIFT")},
                 {VirtualKey::Menu, QStringLiteral("ALT")},
                 {VirtualKey::Pause, QStringLiteral("PAUSE")}};
    // Each letter and digit is named by the single character whose code is its key code.
    for (qint32 code = VirtualKey::KeyA; code <= VirtualKey::KeyZ; ++code)
        m_entries.append({code, QString(QChar(code))});
    // F1 to F12 take the twelve codes counting up from VirtualKey::F1.
    for (int n = 1; n <= 12; ++n)
        m_entries.append({VirtualKey::F1 + n - 1, QStringLiteral("F%1").arg(n)});
    for (qint32 code = VirtualKey::Key0; code <= VirtualKey::Key9; ++code)
        m_entries.append({code, QString(QChar(code))});
}

bool CKeyTable::Get_VtKeys(const QString &command, qint16 &num, QList<qint32> &vt_keys) const
{
    if (command.isEmpty())
        return false;
    // An empty part, as in "CTRL+", finds no name and so fails the whole command.
    for (const QString &part : command.split(QLatin1Char('+'))) {
        const qint32 code = Get_VtKey(part);
        // Codes appended before a failing part stay in vt_keys, and num stays raised; the count
        // stops before it would pass the qint16 maximum.
        if (code == 0 || num < 0 || num == std::numeric_limits<qint16>::max())
            return false;
        ++num;
        // resize makes the list exactly num long, so a list passed in longer than num is cut
        // before the new code goes last.
        vt_keys.resize(num);
        vt_keys[num - 1] = code;
    }
    return true;
}

QString CKeyTable::Get_Commands(qint16 num, const QList<qint32> &vt_key) const
{
    QString result;
    for (int i = 1; i <= num; ++i) {
        const QString name = Get_Command(vt_key.value(i - 1, 0));
        result += (name.isEmpty() ? QStringLiteral("??") : name) + QLatin1Char('+');
    }
    result.chop(1);
    return result;
}

QString CKeyTable::Get_Commands2(bool ctrl, bool shift, bool alt, qint32 vt_key) const
{
    QString result;
    // Modifiers always come in the order CTRL, SHIFT, ALT, before the key's name.
    if (ctrl)
        result += QStringLiteral("CTRL+");
    if (shift)
        result += QStringLiteral("SHIFT+");
    if (alt)
        result += QStringLiteral("ALT+");
    const QString name = Get_Command(vt_key);
    return result + (name.isEmpty() ? QStringLiteral("??") : name);
}

qint32 CKeyTable::Get_VtKey(const QString &command) const
{
    // The stored names are upper case, so upper-casing the input makes "ctrl" match CTRL; the
    // first match wins.
    const QString wanted = command.toUpper();
    for (const Entry &e : m_entries) {
        if (e.name == wanted)
            return e.code;
    }
    return 0;
}

QString CKeyTable::Get_Command(qint32 vt_key) const
{
    for (const Entry &e : m_entries) {
        if (e.code == vt_key)
            return e.name;
    }
    return {};
}

void CKeyTable::Emit_Command(const QString &command) const
{
    qint16 num = 0;
    QList<qint32> codes;
    // A command with any unknown name sends nothing, not even its known keys.
    if (Get_VtKeys(command, num, codes))
        Emit_VtKeys(num, codes);
}

void CKeyTable::Emit_Command2(qint32 vt_key, bool ctrl, bool shift, bool alt) const
{
    Qt::KeyboardModifiers held;
    if (ctrl)
        sendKey(VirtualKey::Control, true, held);
    if (shift)
        sendKey(VirtualKey::Shift, true, held);
    if (alt)
        sendKey(VirtualKey::Menu, true, held);
    // Wait_Emit does nothing, so the key events are posted straight after the modifiers.
    Wait_Emit(10);
    sendKey(vt_key, true, held);
    sendKey(vt_key, false, held);
    // Modifiers are released in the reverse of their press order.
    if (alt)
        sendKey(VirtualKey::Menu, false, held);
    if (shift)
        sendKey(VirtualKey::Shift, false, held);
    if (ctrl)
        sendKey(VirtualKey::Control, false, held);
}

void CKeyTable::Emit_VtKeys(qint16 num, const QList<qint32> &vt_keys) const
{
    Qt::KeyboardModifiers held;
    for (int i = 1; i <= num; ++i)
        sendKey(vt_keys.value(i - 1, 0), true, held);
    Wait_Emit(10);
    // Released in reverse order: "CTRL+A" gives Ctrl down, A down, A up, Ctrl up.
    for (int i = num; i >= 1; --i)
        sendKey(vt_keys.value(i - 1, 0), false, held);
}

void CKeyTable::Wait_Emit(int) const {}

#pragma once

#include <QList>
#include <QString>

// Key names and their virtual-key codes, and key presses the program sends to its own window.
class CKeyTable
{
public:
    // Fills the table: CTRL, SHIFT, ALT, PAUSE, A to Z, F1 to F12, 0 to 9.
    void InitInstance();

    // Splits `command` (names joined by "+") and appends the code of each name to `vt_keys`, counting in
    // `num`; neither is reset. False for an empty command or at the first unknown name, keeping the
    // codes appended before it.
    bool Get_VtKeys(const QString &command, qint16 &num, QList<qint32> &vt_keys) const;
    // The names of the first `num` codes of `vt_key`, joined by "+"; "??" for an unknown code.
    QString Get_Commands(qint16 num, const QList<qint32> &vt_key) const;
    // "CTRL+", "SHIFT+", "ALT+" as asked, then the key's name ("??" when it has none).
    QString Get_Commands2(bool ctrl, bool shift, bool alt, qint32 vt_key) const;
    // The code of a name in any letter case; 0 when unknown.
    qint32 Get_VtKey(const QString &command) const;
    // The name of a code; "" when unknown.
    QString Get_Command(qint32 vt_key) const;

    // Presses the keys of `command` in order and releases them in reverse.
    void Emit_Command(const QString &command) const;
    // Presses the modifiers asked for, presses and releases `vt_key`, then releases the modifiers.
    void Emit_Command2(qint32 vt_key, bool ctrl, bool shift, bool alt) const;

    qint16 count() const { return qint16(m_entries.size()); }

private:
    struct Entry {
        qint32 code;
        QString name;
    };

    void Emit_VtKeys(qint16 num, const QList<qint32> &vt_keys) const;
    // No pause is needed between synthesised keys: they are queued in order.
    void Wait_Emit(int ms) const;

    QList<Entry> m_entries;
};

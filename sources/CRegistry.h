#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class QSettings;

// A small registry-style store of keys and typed values. Set the root (`ClassKey`), the key path
// below it (`SectionKey`, levels joined by "\") and the value name (`ValueKey`, "" for the key's
// default value), then read or change. The current user's root is the program's per-user key
// (platform/UserKey); the other roots have nothing behind them, so they read as missing and refuse
// changes. Members answer false on failure and leave the reason in `LastError`.
//
// Value types survive in the INI file as: text as written (a text holding "%" and a second "%" at
// least two characters further on is expandable: %NAME% becomes the environment variable), binary
// as a byte array, and a double word as "dword:" followed by eight hex digits.
class CRegistry
{
public:
    static constexpr qint32 HKEY_CLASSES_ROOT = qint32(0x80000000u);
    static constexpr qint32 HKEY_CURRENT_USER = qint32(0x80000001u);
    static constexpr qint32 HKEY_LOCAL_MACHINE = qint32(0x80000002u);

    enum : qint32 {
        REG_NONE = 0,
        REG_SZ = 1,
        REG_EXPAND_SZ = 2,
        REG_BINARY = 3,
        REG_DWORD = 4,
        REG_DWORD_BIG_ENDIAN = 5,
        REG_MULTI_SZ = 7
    };

    static constexpr qint32 ErrorKey = 26001;
    static constexpr qint32 ErrorSetValue = qint32(0x800469A9u);
    static constexpr qint32 ErrorEnumerate = qint32(0x800469AAu);

    struct Error {
        qint32 Number = 0;
        QString Description;
        // The program's name followed by ".cRegistry".
        QString Source;
    };

    bool KeyExists() const;
    // Makes the key (kept across restarts) when it is missing.
    bool CreateKey();
    // Deletes the key with everything below it. The root itself is never deleted.
    bool DeleteKey();
    bool DeleteValue();

    // The value, typed by what is stored (and `ValueType` set to that type); `Default` when the value
    // cannot be read. Never fails.
    QVariant Value();
    // Makes the key when missing and writes the value in the form `ValueType` asks for: text for
    // REG_SZ and REG_EXPAND_SZ, a byte array for REG_BINARY, a 16- or 32-bit integer for REG_DWORD
    // and REG_DWORD_BIG_ENDIAN (another variant writes nothing there).
    bool setValue(const QVariant &vValue);

    // The names of the key's values (the default value as ""); none when the key cannot be opened.
    bool EnumerateValues(QStringList &sKeyNames, qint32 &iKeyCount) const;
    // The names of the key's sub-keys; false when the key cannot be opened.
    bool EnumerateSections(QStringList &sSect, qint32 &iSectCount);

    qint32 ValueType() const { return m_valueType; }
    void setValueType(qint32 eValueType) { m_valueType = eValueType; }
    qint32 ClassKey() const { return m_classKey; }
    void setClassKey(qint32 eKey) { m_classKey = eKey; }
    QString SectionKey() const { return m_sectionKey; }
    void setSectionKey(const QString &sSectionKey) { m_sectionKey = sSectionKey; }
    QString ValueKey() const { return m_valueKey; }
    void setValueKey(const QString &sValueKey) { m_valueKey = sValueKey; }
    QVariant Default() const { return m_default; }
    void setDefault(const QVariant &vDefault) { m_default = vDefault; }

    // Why the last member that failed did so; Number 0 after a success.
    const Error &LastError() const { return m_error; }

private:
    std::unique_ptr<QSettings> openKey() const;
    bool keyExists(QSettings &key) const;
    QString group() const;
    QString valueName() const;
    bool fail(qint32 number, const QString &description);
    QString where() const;
    QString setValueText(const QString &prefix, const QVariant &vValue) const;

    qint32 m_classKey = HKEY_CURRENT_USER;
    QString m_sectionKey;
    QString m_valueKey;
    qint32 m_valueType = REG_NONE;
    QVariant m_default;
    Error m_error;
};

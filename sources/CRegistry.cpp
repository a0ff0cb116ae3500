/*
 * Emulates a registry key of the current user on the settings file that UserKey opens: the section
 * path becomes a settings group, each value becomes an entry in it, and a value's kind is read
 * from the form it is stored in. Value records that kind in m_valueType, and setValue writes by
 * m_valueType, so reading a value first makes a later write keep its kind. The members that can
 * fail clear m_error first and, on failure, fill it through fail and answer false.
 */
#include "sources/CRegistry.h"

#include "platform/UserKey.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

#include <optional>

namespace {

// The key's default value. A key made empty holds it unset, since the INI file keeps no key
// without an entry.
const QString kDefaultValue = QStringLiteral("@");
// A DWORD value is kept as text: this prefix followed by eight hexadecimal digits.
const QString kDwordPrefix = QStringLiteral("dword:");

// True only when a second '%' comes at least two characters after the first, so that a name can
// lie between them: "%A%" is expandable, "%%" is not.
bool isExpandable(const QString &text)
{
    const qsizetype first = text.indexOf(QLatin1Char('%'));
    return first >= 0 && text.indexOf(QLatin1Char('%'), first + 2) >= 0;
}

// %NAME% becomes the environment variable's value; a name that is not set stays as written.
QString expand(const QString &text)
{
    QString out;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('%'), i);
        const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char('%'), open + 1);
        // With no closing '%', the rest of the text is copied unchanged.
        if (close < 0) {
            out += text.mid(i);
            break;
        }
        out += text.mid(i, open - i);
        const QString name = text.mid(open + 1, close - open - 1);
        if (!name.isEmpty() && qEnvironmentVariableIsSet(name.toLocal8Bit().constData())) {
            out += qEnvironmentVariable(name.toLocal8Bit().constData());
            i = close + 1;
        } else {
            out += QLatin1Char('%') + name;
            i = close;
        }
    }
    return out;
}

std::optional<qint32> dword(const QString &text)
{
    // Exactly eight hexadecimal digits are accepted; the unsigned result is narrowed to qint32, so
    // "dword:ffffffff" reads as -1.
    static const QRegularExpression form(QStringLiteral("\\Adword:([0-9a-fA-F]{8})\\z"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    return qint32(m.captured(1).toUInt(nullptr, 16));
}

} // namespace

std::unique_ptr<QSettings> CRegistry::openKey() const
{
    // Only the current user's key is kept, so any other class key opens nothing; its values read
    // as the default and its changes fail.
    if (m_classKey != HKEY_CURRENT_USER)
        return nullptr;
    return UserKey::open();
}

QString CRegistry::group() const
{
    // The section key uses backslashes as separators; they become group separators, and separators
    // at either end are dropped, so "\Software\App\" becomes "Software/App".
    QString g = m_sectionKey;
    g.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (g.startsWith(QLatin1Char('/')))
        g.remove(0, 1);
    while (g.endsWith(QLatin1Char('/')))
        g.chop(1);
    return g;
}

// A value name holding a separator would reach into a sub-key, so it names no value.
QString CRegistry::valueName() const
{
    if (m_valueKey.contains(QLatin1Char('/')) || m_valueKey.contains(QLatin1Char('\\')))
        return QString();
    return m_valueKey.isEmpty() ? kDefaultValue : m_valueKey;
}

bool CRegistry::keyExists(QSettings &key) const
{
    // An empty group is the root of the file, which always counts as existing.
    if (group().isEmpty())
        return true;
    key.beginGroup(group());
    // A group exists only while it holds an entry or a sub-group, because the file keeps no empty
    // group.
    const bool exists = !key.childKeys().isEmpty() || !key.childGroups().isEmpty();
    key.endGroup();
    return exists;
}

bool CRegistry::fail(qint32 number, const QString &description)
{
    // The error source is the program's file name followed by ".cRegistry", or just ".cRegistry"
    // when there is no application object.
    const QString program =
        QCoreApplication::instance() ? QFileInfo(QCoreApplication::applicationFilePath()).fileName() : QString();
    m_error = {number, description, program + QStringLiteral(".cRegistry")};
    return false;
}

QString CRegistry::where() const
{
    return QString::number(m_classKey) + QStringLiteral("',Section: '") + m_sectionKey;
}

QString CRegistry::setValueText(const QString &prefix, const QVariant &vValue) const
{
    return prefix + where() + QStringLiteral("',Key: '") + m_valueKey + QStringLiteral("' to value: '") +
           vValue.toString() + QLatin1Char('\'');
}

bool CRegistry::KeyExists() const
{
    const auto key = openKey();
    return key && keyExists(*key);
}

bool CRegistry::CreateKey()
{
    m_error = Error();
    const auto key = openKey();
    if (key && keyExists(*key))
        return true;
    // Writes an unset default value into the group, which is enough to make the key exist.
    const auto create = [this](QSettings &k) { k.setValue(group() + QLatin1Char('/') + kDefaultValue, QVariant()); };
    if (!key || !UserKey::change(create))
        return fail(ErrorKey, QStringLiteral("Failed to create registry Key: '") + m_sectionKey);
    return true;
}

bool CRegistry::DeleteKey()
{
    m_error = Error();
    const auto key = openKey();
    // The root, an empty group, can never be deleted.
    if (key && !group().isEmpty() && keyExists(*key) && UserKey::change([this](QSettings &k) { k.remove(group()); }))
        return true;
    return fail(ErrorKey, QStringLiteral("Failed to delete registry Key: '") + where());
}

bool CRegistry::DeleteValue()
{
    m_error = Error();
    const auto key = openKey();
    if (!key || !keyExists(*key))
        return fail(ErrorKey, QStringLiteral("Failed to open key '") + where() + QStringLiteral("' for delete access"));
    const QString failed =
        QStringLiteral("Failed to delete registry Key: '") + where() + QStringLiteral("',Key: '") + m_valueKey;
    const QString name = valueName();
    key->beginGroup(group());
    // The value must hold something; the unset default placeholder counts as absent.
    if (name.isEmpty() || !key->value(name).isValid())
        return fail(ErrorKey, failed);
    // Deleting the default value only unsets its entry rather than removing it.
    const bool written = UserKey::change([this, &name](QSettings &k) {
        k.beginGroup(group());
        // The key stays when its last value goes.
        if (name == kDefaultValue || k.childKeys().size() + k.childGroups().size() == 1)
            k.setValue(kDefaultValue, QVariant());
        if (name != kDefaultValue)
            k.remove(name);
        k.endGroup();
    });
    return written || fail(ErrorKey, failed);
}

QVariant CRegistry::Value()
{
    const auto key = openKey();
    const QString name = valueName();
    if (!key || name.isEmpty() || !keyExists(*key))
        return m_default;
    key->beginGroup(group());
    const QVariant stored = key->value(name);
    if (!stored.isValid())
        return m_default;
    // A byte array is read as binary, and a string list as a multi-string whose parts are joined
    // by NUL characters.
    if (stored.typeId() == QMetaType::QByteArray) {
        m_valueType = REG_BINARY;
        return stored;
    }
    if (stored.typeId() == QMetaType::QStringList) {
        m_valueType = REG_MULTI_SZ;
        return stored.toStringList().join(QChar(0));
    }
    const QString text = stored.toString();
    if (const std::optional<qint32> number = dword(text)) {
        m_valueType = REG_DWORD;
        return *number;
    }
    // Expansion happens only when reading; the stored text keeps its %NAME% markers.
    if (isExpandable(text)) {
        m_valueType = REG_EXPAND_SZ;
        return expand(text);
    }
    m_valueType = REG_SZ;
    return text;
}

bool CRegistry::setValue(const QVariant &vValue)
{
    m_error = Error();
    const QString name = valueName();
    if (name.isEmpty() || !CreateKey())
        return fail(ErrorKey, setValueText(QStringLiteral("Failed to set registry Value Key: '"), vValue));
    QVariant stored;
    // The stored form follows m_valueType, not the type of vValue.
    switch (m_valueType) {
    case REG_SZ:
    case REG_EXPAND_SZ:
        stored = vValue.toString();
        break;
    case REG_BINARY:
        if (vValue.typeId() != QMetaType::QByteArray)
            return fail(ErrorKey, setValueText(QStringLiteral("Failed to set registry Value Key: '"), vValue));
        stored = vValue;
        break;
    case REG_DWORD:
    case REG_DWORD_BIG_ENDIAN:
        if (vValue.typeId() != QMetaType::Short && vValue.typeId() != QMetaType::Int)
            return true;
        // Written as eight zero-padded lowercase hex digits, so -1 becomes "dword:ffffffff"; a
        // big-endian DWORD is stored in the same form and reads back as REG_DWORD.
        stored = kDwordPrefix + QStringLiteral("%1").arg(quint32(vValue.toInt()), 8, 16, QLatin1Char('0'));
        break;
    // Any other kind, a multi-string included, is refused with ErrorSetValue.
    default:
        return fail(ErrorSetValue, setValueText(QStringLiteral("Failed to set registry value Key: '"), vValue));
    }
    const bool written = UserKey::change([this, &name, &stored](QSettings &k) {
        k.beginGroup(group());
        k.setValue(name, stored);
        // The key now has a value of its own to keep it.
        if (name != kDefaultValue && k.contains(kDefaultValue) && !k.value(kDefaultValue).isValid())
            k.remove(kDefaultValue);
        k.endGroup();
    });
    if (!written)
        return fail(ErrorSetValue, setValueText(QStringLiteral("Failed to set registry value Key: '"), vValue));
    return true;
}

bool CRegistry::EnumerateValues(QStringList &sKeyNames, qint32 &iKeyCount) const
{
    sKeyNames.clear();
    const auto key = openKey();
    if (key && keyExists(*key)) {
        key->beginGroup(group());
        // The default entry is listed as an empty name only when it holds a value; the unset
        // placeholder that keeps the key is left out.
        for (const QString &name : key->childKeys()) {
            if (name != kDefaultValue)
                sKeyNames.append(name);
            else if (key->value(name).isValid())
                sKeyNames.append(QString());
        }
    }
    // A missing key still answers true, with an empty list and a count of 0.
    iKeyCount = qint32(sKeyNames.size());
    return true;
}

bool CRegistry::EnumerateSections(QStringList &sSect, qint32 &iSectCount)
{
    m_error = Error();
    sSect.clear();
    iSectCount = 0;
    const auto key = openKey();
    if (!key || !keyExists(*key))
        return fail(ErrorEnumerate,
                    QStringLiteral("The system cannot find the key '") + m_sectionKey + QStringLiteral("'."));
    key->beginGroup(group());
    // Only the direct sub-keys are listed.
    sSect = key->childGroups();
    iSectCount = qint32(sSect.size());
    return true;
}

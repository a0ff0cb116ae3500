#include "core/CSettings.h"

#include "core/GlobalState.h"
#include "core/SettingsIndex.h"
#include "platform/TextFile.h"

#include <algorithm>
#include <optional>

namespace {

// clang-format off
const char *const kDefaults[CSettings::Count] = {
    // 1 to 10: the two voices, exit mode, arrow keys
    "10", "5", "5", "", "10", "5", "5", "1", "1", "0",
    // 11 to 20: the talking edit box
    "0", "0", "0", "1", "1", "2", "1", "0", "0", "1",
    // 21 to 30: display, screen reader, proxy
    "11", "1", "2", "0", "0", "0", "0", "", "0", "1",
    // 31 to 40: reading
    "0", "1", "0", "0", "2", "1", "1", "1", "1", "1",
    // 41 to 50: reading, display, colours, browser
    "0", "0", "1", "ＭＳ ゴシック", "16777215", "8388608", "65535", "16711680", "0", "1",
    // 51 to 60: sentences, page extensions, links, frames
    "1", "html,htm,cgi,shtml,asp,aspx,php,php3,jsp,pl,txt,rss,rdf,xml,opml,atom", "1", "0", "0", "1", "1", "0", "0",
    "1",
};
// clang-format on

} // namespace

const QString CSettings::FileName = QStringLiteral("option.ini");
const QString CSettings::NotSavedWarning = QStringLiteral("設定を保存できませんでした。今回だけ使います");
const QString CSettings::SpokenName = QStringLiteral("設定");
const QString CSettings::OverlongNotice =
    QStringLiteral("option.ini に長すぎる値があったため、その設定は最初の値に戻して使います");
const QString CSettings::UnreadableNotice =
    QStringLiteral("設定を読み込めませんでした。option.ini を確かめて起動し直すまで、設定は今回だけ使い、保存しません");

CSettings &CSettings::instance()
{
    static CSettings settings;
    return settings;
}

QString CSettings::defaultValue(int index)
{
    if (index < 1 || index > Count)
        return {};
    return QString::fromUtf8(kDefaults[index - 1]);
}

QString CSettings::defaultLine()
{
    QString line;
    for (int i = 1; i <= Count; ++i)
        line += QLatin1Char(';') + defaultValue(i);
    return line;
}

bool CSettings::isStorable(const QString &value)
{
    return value.size() <= MaxValueLength && !value.contains(QLatin1Char(';')) && !value.contains(QLatin1Char('\r')) &&
           !value.contains(QLatin1Char('\n')) && !value.contains(QChar(0));
}

void CSettings::InitInstance()
{
    m_values.clear();
    m_values.append(QString());
    m_held.clear();
    m_file.setFile(FileName, SpokenName);

    // Only where nothing stands is this a first start: a link that leads nowhere, a FIFO or a folder
    // is a file that cannot be read, and is never written over.
    const std::optional<QByteArray> bytes = m_file.read();
    if (!bytes && !m_file.isUnreadable()) {
        fillFromDefaults(1);
        Save_Settings();
    } else {
        bool lossy = false;
        const std::optional<QString> text = bytes ? TextFile::decode(*bytes, &lossy) : std::nullopt;
        // The line ends at CR LF, LF or a CR alone, whatever wrote the file: no value holds either.
        const auto isLineEnd = [](QChar c) { return c == u'\r' || c == u'\n'; };
        const QStringView all = text ? QStringView(*text) : QStringView();
        const QStringView first = all.first(std::find_if(all.cbegin(), all.cend(), isLineEnd) - all.cbegin());
        const QStringView rest = all.sliced(first.size());
        // What the one line of Count values cannot hold is kept in a copy before the first save.
        const bool moreLines = !std::all_of(rest.cbegin(), rest.cend(), isLineEnd);
        if (!text) {
            // There but unreadable: run on the defaults, and never write over what we cannot see.
            m_file.setUnreadable();
            fillFromDefaults(1);
            GlobalState::instance().noteFile(UnreadableNotice);
        } else if (first.isEmpty()) {
            fillFromDefaults(1);
            if (lossy || moreLines)
                m_file.setLossy();
            Save_Settings();
        } else {
            m_values = first.toString().split(QLatin1Char(';'));
            const bool moreValues = std::any_of(m_values.cbegin() + qMin<qsizetype>(Count + 1, m_values.size()),
                                                m_values.cend(), [](const QString &s) { return !s.isEmpty(); });
            const bool tooLong = dropOverlongValues();
            if (lossy || moreLines || moreValues || tooLong)
                m_file.setLossy();
            if (tooLong)
                GlobalState::instance().noteFile(OverlongNotice);
            if (m_values.size() - 1 < Count) {
                fillFromDefaults(int(m_values.size()));
                Save_Settings();
            }
        }
    }
    // The list of page extensions the browser reads as text is not the user's to keep.
    m_values[SettingsIndex::TextExtensions] = defaultValue(SettingsIndex::TextExtensions);
}

bool CSettings::dropOverlongValues()
{
    bool dropped = false;
    for (int i = 1; i <= Count && i < m_values.size(); ++i) {
        if (m_values.at(i).size() > MaxValueLength) {
            m_values[i] = defaultValue(i);
            dropped = true;
        }
    }
    return dropped;
}

void CSettings::fillFromDefaults(int firstIndex)
{
    while (m_values.size() < firstIndex)
        m_values.append(QString());
    for (int i = firstIndex; i <= Count; ++i) {
        if (i < m_values.size())
            m_values[i] = defaultValue(i);
        else
            m_values.append(defaultValue(i));
    }
}

QString CSettings::Get_(int index) const
{
    if (index < 1 || index > Count || index >= m_values.size())
        return {};
    return m_values.at(index);
}

bool CSettings::Set_(int index, const QString &Value, bool no_save)
{
    // Before loading there is nothing to write back but the defaults, which would wipe the user's file.
    if (index < 1 || index > Count || m_values.size() <= Count || !isStorable(Value))
        return false;
    m_values[index] = Value;
    if (!no_save)
        return Save_Settings();
    return true;
}

void CSettings::holdBack(int index)
{
    if (index >= 1 && index <= Count && index < m_values.size() && !m_held.contains(index))
        m_held.insert(index, m_values.at(index));
}

bool CSettings::storeHeld()
{
    if (m_held.isEmpty())
        return true;
    m_held.clear();
    return Save_Settings();
}

bool CSettings::Save_Settings()
{
    QString line;
    for (int i = 1; i <= Count; ++i)
        line += QLatin1Char(';') + m_held.value(i, m_values.at(i));
    // A failed write leaves the old file whole; the values stay in memory for this run.
    return m_file.save({(line + QStringLiteral("\r\n")).toUtf8()});
}

/*
 * Reads a rule file line by line into a source's settings. read() drops the old values and loads
 * the lines, and readLine() sends each line by the section its last header chose: to the
 * [NewsSource], [Category] and [Replace] readers, or to readOwnLine() for a format's own sections.
 * Every pattern is tried on the shared m_regex as it comes, so one bad expression stops the whole
 * reading with a message. Only after all lines are taken are the list page URLs checked for their
 * scheme.
 */
#include "plugins/rulefile/RuleFileReader.h"

#include "platform/TextFile.h"
#include "plugins/kit/PluginMessages.h"

#include <QtDebug>

namespace {

const QString kReplaceRule = QStringLiteral("/([^/]+)/([^/]*)/");
const QString kSlashMark = QStringLiteral("&sla;");

} // namespace

QString RuleFileReader::valueOf(const QString &line, const QString &key)
{
    if (!line.startsWith(key))
        return QString();
    // Never null, so an empty value still tells that the key was there.
    const QString value = line.mid(key.size());
    return value.isNull() ? QStringLiteral("") : value;
}

// Only space characters are cut, not tabs, so " a\t " gives "a\t".
QString RuleFileReader::trimmed(const QString &value)
{
    qsizetype first = 0;
    qsizetype last = value.size();
    while (first < last && value.at(first) == u' ')
        ++first;
    while (last > first && value.at(last - 1) == u' ')
        --last;
    return value.mid(first, last - first);
}

bool RuleFileReader::isFetchableListUrl(const QString &url)
{
    for (const QLatin1String scheme : {QLatin1String("http://"), QLatin1String("https://"), QLatin1String("file://")}) {
        if (url.startsWith(scheme, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

std::optional<RuleFileReader::ReplaceRule> RuleFileReader::parseReplaceRule(const QString &line)
{
    if (trimmed(line).isEmpty())
        return std::nullopt;
    // Escaped slashes are hidden behind the marker first, so the rule pattern does not split on
    // them, and the \r, \n and \t escapes become control characters; "/a\/b/x\ty/" gives from
    // "a/b" and to "x<tab>y".
    QString text = line;
    text.replace(QLatin1String("\\/"), kSlashMark);
    text.replace(QLatin1String("\\r"), QLatin1String("\r"));
    text.replace(QLatin1String("\\n"), QLatin1String("\n"));
    text.replace(QLatin1String("\\t"), QLatin1String("\t"));
    RegExp rule;
    rule.Global = true;
    rule.IgnoreCase = true;
    // The from part must hold at least one character and the to part may be empty: "/a//" deletes
    // each match of a, while "//b/" does not match and is skipped.
    rule.Pattern = kReplaceRule;
    if (!rule.Test(text))
        return std::nullopt;
    // Text around the slashes stays in both halves: a well-formed line holds nothing else.
    QString from = rule.Replace(text, QStringLiteral("$1"));
    QString to = rule.Replace(text, QStringLiteral("$2"));
    return ReplaceRule{from.replace(kSlashMark, QLatin1String("/")), to.replace(kSlashMark, QLatin1String("/"))};
}

bool RuleFileReader::read(const QString &fname)
{
    // A reading that stops part way keeps the values it took up to that line.
    clear();
    m_fname = fname;
    m_regex.Global = true;
    m_regex.IgnoreCase = true;
    const std::optional<QStringList> lines = TextFile::readLines(fname, FileDoor::RuleMaxBytes);
    if (!lines) {
        // There but not to be read (a FIFO, a folder, a file too large): no source, and the host
        // says so and keeps what the user kept for it.
        if (!TextFile::isMissing(fname))
            PluginMessages::tellUnreadable(fname);
        return false;
    }
    for (const QString &line : *lines) {
        if (!readLine(line))
            return false;
    }
    // This runs after all lines are read, so a refused URL fails the file even though its other
    // values stay set.
    for (const QString &url : std::as_const(m_listUrls)) {
        if (!isFetchableListUrl(url)) {
            qWarning().noquote() << "Rule file" << fname << "refused: the list page URL" << url
                                 << "is not http://, https:// or file://";
            return false;
        }
    }
    return true;
}

void RuleFileReader::clear()
{
    m_sourceName.clear();
    m_sortType.clear();
    m_listUrls.clear();
    m_categoryRegExp.clear();
    m_categoryUrl.clear();
    m_categoryName.clear();
    m_replaceFrom.clear();
    m_replaceTo.clear();
    m_section = None;
    clearOwn();
}

bool RuleFileReader::readLine(const QString &line)
{
    // Only the very first character counts: an indented "#" or "[" is a key line.
    if (line.isEmpty() || line.startsWith(u'#'))
        return true;
    if (line.startsWith(u'['))
        return readHeader(line);
    // Lines before the first recognised header fall under None and are skipped.
    switch (m_section) {
    case None:
        return true;
    case NewsSource:
        readSourceLine(line);
        return true;
    case Category:
        return readCategoryLine(line);
    case Replace:
        return readReplaceLine(line);
    default:
        return readOwnLine(m_section, line);
    }
}

bool RuleFileReader::readHeader(const QString &line)
{
    const QString header = trimmed(line);
    // A line such as "[]" or "[News" is ignored. So is an unknown name: the current section stays,
    // and the keys that follow go to the section before it.
    if (header.size() < 3 || !header.endsWith(u']'))
        return true;
    const QString name = header.mid(1, header.size() - 2);
    if (name == QLatin1String("NewsSource"))
        m_section = NewsSource;
    else if (name == QLatin1String("Category"))
        m_section = Category;
    else if (name == QLatin1String("Replace"))
        m_section = Replace;
    else if (const int own = int(ownSections().indexOf(name)); own >= 0)
        m_section = own;
    return true;
}

void RuleFileReader::readSourceLine(const QString &line)
{
    if (const QString v = valueOf(line, QStringLiteral("SourceName=")); !v.isNull())
        m_sourceName = trimmed(v);
    else if (const QString v = valueOf(line, QStringLiteral("SortType=")); !v.isNull())
        m_sortType = trimmed(v);
}

bool RuleFileReader::readCategoryLine(const QString &line)
{
    if (const QString v = valueOf(line, QStringLiteral("ListURL=")); !v.isNull()) {
        // The URLs themselves are not trimmed: "a, b" gives " b", which the final check refuses.
        const QStringList urls = trimmed(v).split(u',', Qt::SkipEmptyParts);
        for (const QString &url : urls) {
            if (m_listUrls.size() < kMaxEntries)
                m_listUrls.append(url);
        }
    } else if (const QString v = valueOf(line, QStringLiteral("RegExp=")); !v.isNull()) {
        const QString pattern = trimmed(v);
        if (!checkPattern(pattern, QStringLiteral("Category")))
            return false;
        m_categoryRegExp = pattern;
    } else if (const QString v = valueOf(line, QStringLiteral("URL=")); !v.isNull()) {
        m_categoryUrl = trimmed(v);
    } else if (const QString v = valueOf(line, QStringLiteral("Name=")); !v.isNull()) {
        m_categoryName = trimmed(v);
    }
    return true;
}

bool RuleFileReader::readReplaceLine(const QString &line)
{
    // A blank or malformed rule line is skipped and does not stop the file.
    const std::optional<ReplaceRule> rule = parseReplaceRule(line);
    if (!rule)
        return true;
    m_regex.Pattern = rule->from;
    if (!m_regex.IsValid()) {
        // The number in the message is the rule's place among the rules kept so far, plus one.
        PluginMessages::show(m_sourceName + QStringLiteral("モジュールのNewsセクションの") +
                             QString::number(m_replaceFrom.size() + 1) +
                             QStringLiteral("番目の本文置換表現に文法エラーがあります"));
        return false;
    }
    // The pattern is checked before this cap, so a bad rule beyond kMaxEntries still stops the
    // reading.
    if (m_replaceFrom.size() < kMaxEntries) {
        m_replaceFrom.append(rule->from);
        m_replaceTo.append(rule->to);
    }
    return true;
}

bool RuleFileReader::checkPattern(const QString &pattern, const QString &section)
{
    // Every check shares m_regex. The message names the source read so far, so the name is empty
    // when [NewsSource] comes later in the file.
    m_regex.Pattern = pattern;
    if (m_regex.IsValid())
        return true;
    PluginMessages::show(m_sourceName + QStringLiteral("モジュールの") + section +
                         QStringLiteral("セクションの正規表現に文法エラーがあります"));
    return false;
}

#include "webtext/CModuleParam4.h"

#include "platform/TextFile.h"
#include "webtext/TextTrim.h"
#include "webtext/WebTextHooks.h"

namespace {

const QString kSlashMark = QStringLiteral("&sla;");
const QString kSpokenName = QStringLiteral("フィードの設定ファイル");

// Only blanks count: a tab at either end of a value is part of it.
using TextTrim::trimSpaces;

// A value that reaches the file from a feed or a dialog must not carry a line end, or it would add
// lines (and sections) of its own. A tab cannot end a line, so markers may keep theirs.
QString oneLine(QString text, bool keepTabs)
{
    for (QChar &c : text) {
        if (c.category() == QChar::Other_Control && !(keepTabs && c == u'\t'))
            c = u' ';
    }
    return text;
}

QStringList splitLines(const QString &text)
{
    // CR LF, CR alone, and LF alone from a file edited on this system.
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < size && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines.append(text.mid(start));
    return lines;
}

// The comment lines a save writes at the top of the file: the rest of a file's comments are its
// writer's own, which a save would drop.
bool isOwnComment(const QString &line)
{
    return line == QLatin1String("# made by tolvane.exe") ||
           (line.startsWith(QLatin1String("# ")) && line.endsWith(QLatin1String(" param4 module ver.0.01")));
}

QString escapeRulePart(const QString &text)
{
    QString out = text;
    out.replace(u'/', QLatin1String("\\/"));
    out.replace(u'\r', QLatin1String("\\r"));
    out.replace(u'\n', QLatin1String("\\n"));
    out.replace(u'\t', QLatin1String("\\t"));
    return out;
}

} // namespace

void CModuleParam4::clear()
{
    m_source_name.clear();
    m_rss.clear();
    m_sort_type.clear();
    m_webpage.clear();
    m_starts.clear();
    m_ends.clear();
    m_body_num = 0;
    m_froms.clear();
    m_tos.clear();
    m_replace_num = 0;
}

bool CModuleParam4::InitInstance(const QString &FName)
{
    clear();
    m_regex.IgnoreCase = true;
    m_regex.Global = true;

    bool complete = true;
    // A file that is there but cannot be read (a FIFO, a folder of that name, no permission, too
    // large) is no feed and not read whole; a missing one is a feed file yet to be written.
    m_file.setFile(FName, kSpokenName, FileDoor::RuleMaxBytes);
    const std::optional<QByteArray> bytes = m_file.read();
    bool lossy = false;
    const std::optional<QString> text = bytes ? TextFile::decode(*bytes, &lossy) : std::nullopt;
    if (bytes && !text)
        m_file.setUnreadable();
    if (lossy)
        m_file.setLossy();
    m_read_whole = !m_file.isUnreadable();
    m_dropped = false;
    if (text) {
        Section section = Section::None;
        for (const QString &line : splitLines(*text)) {
            if (!readLine(line, section)) {
                complete = false;
                m_read_whole = false;
                break;
            }
        }
    }
    // A line the settings hold no place for (a comment of the file's writer, a key or section of
    // another program) is not written back: the file as it was is kept before the first save.
    if (m_dropped)
        m_file.setLossy();
    return complete && isAcceptedUrl(m_rss);
}

bool CModuleParam4::isAcceptedUrl(const QString &url)
{
    RegExp scheme;
    scheme.IgnoreCase = true;
    scheme.Pattern = QStringLiteral("^(https?|ftp|file|feed):///?");
    return scheme.Test(url);
}

bool CModuleParam4::readLine(const QString &line, Section &section)
{
    if (line.isEmpty())
        return true;
    if (line.startsWith(u'#')) {
        m_dropped = m_dropped || !isOwnComment(line);
        return true;
    }
    if (line.startsWith(u'[')) {
        const QString header = trimSpaces(line);
        if (header == QLatin1String("[NewsSource]"))
            section = Section::NewsSource;
        else if (header == QLatin1String("[Body]"))
            section = Section::Body;
        else if (header == QLatin1String("[Replace]"))
            section = Section::Replace;
        else
            m_dropped = true;
        return true;
    }
    switch (section) {
    case Section::NewsSource:
        m_dropped = !readNewsSourceLine(line) || m_dropped;
        return true;
    case Section::Body:
        m_dropped = !readBodyLine(line) || m_dropped;
        return true;
    case Section::Replace:
        return readReplaceLine(line);
    case Section::None:
        break;
    }
    m_dropped = m_dropped || !trimSpaces(line).isEmpty();
    return true;
}

bool CModuleParam4::readNewsSourceLine(const QString &line)
{
    static const QString sourceName = QStringLiteral("SourceName=");
    static const QString rss = QStringLiteral("RSS=");
    static const QString sortType = QStringLiteral("SortType=");
    static const QString webPage = QStringLiteral("WebPage=");
    if (line.startsWith(sourceName))
        m_source_name = trimSpaces(line.mid(sourceName.size()));
    else if (line.startsWith(rss))
        m_rss = trimSpaces(line.mid(rss.size()));
    else if (line.startsWith(sortType))
        m_sort_type = trimSpaces(line.mid(sortType.size()));
    else if (line.startsWith(webPage))
        m_webpage = trimSpaces(line.mid(webPage.size()));
    else
        return trimSpaces(line).isEmpty();
    return true;
}

bool CModuleParam4::readBodyLine(const QString &line)
{
    static const QString startEnd = QStringLiteral("StartEnd=");
    if (!line.startsWith(startEnd))
        return trimSpaces(line).isEmpty();
    const QString value = line.mid(startEnd.size());
    const qsizetype comma = value.indexOf(u',');
    if (comma < 0)
        return false;
    m_starts.append(value.left(comma));
    m_ends.append(value.mid(comma + 1));
    ++m_body_num;
    return true;
}

bool CModuleParam4::readReplaceLine(const QString &raw)
{
    if (trimSpaces(raw).isEmpty())
        return true;
    QString line = raw;
    line.replace(QLatin1String("\\/"), kSlashMark);
    line.replace(QLatin1String("\\r"), QLatin1String("\r"));
    line.replace(QLatin1String("\\n"), QLatin1String("\n"));
    line.replace(QLatin1String("\\t"), QLatin1String("\t"));

    m_regex.Pattern = QStringLiteral("/([^/]+)/([^/]*)/");
    if (!m_regex.Test(line)) {
        m_dropped = true;
        return true;
    }
    QString from = m_regex.Replace(line, QStringLiteral("$1"));
    QString to = m_regex.Replace(line, QStringLiteral("$2"));
    from.replace(kSlashMark, QLatin1String("/"));
    to.replace(kSlashMark, QLatin1String("/"));

    m_regex.Pattern = from;
    if (!m_regex.IsValid()) {
        WebTextHooks::showMessage(m_source_name + QStringLiteral("モジュールのNewsセクションの") +
                                  QString::number(m_replace_num + 1) +
                                  QStringLiteral("番目の本文置換表現に文法エラーがあります"));
        return false;
    }
    m_froms.append(from);
    m_tos.append(to);
    ++m_replace_num;
    return true;
}

qint16 CModuleParam4::Get_BodyNum() const
{
    return qint16(qMin(m_body_num, qint32(INT16_MAX)));
}

QString CModuleParam4::Get_BodyStart(qint16 idx) const
{
    return idx >= 1 && idx <= m_body_num ? m_starts.at(idx - 1) : QString();
}

QString CModuleParam4::Get_BodyEnd(qint16 idx) const
{
    return idx >= 1 && idx <= m_body_num ? m_ends.at(idx - 1) : QString();
}

QString CModuleParam4::Get_ReplaceFrom(qint32 idx) const
{
    return idx >= 1 && idx <= m_replace_num ? m_froms.at(idx - 1) : QString();
}

QString CModuleParam4::Get_ReplaceTo(qint32 idx) const
{
    return idx >= 1 && idx <= m_replace_num ? m_tos.at(idx - 1) : QString();
}

bool CModuleParam4::Set_Value(const QString &name, const QString &url, const QString &body1, const QString &body2,
                              const QString &web_page)
{
    if (url.isEmpty() || name.isEmpty())
        return false;
    m_source_name = oneLine(name, false);
    m_rss = oneLine(url, false);
    if (!body1.isEmpty() || !body2.isEmpty()) {
        if (m_body_num == 0) {
            m_starts.append(QString());
            m_ends.append(QString());
            m_body_num = 1;
        }
        m_starts[0] = oneLine(body1, true);
        m_ends[0] = oneLine(body2, true);
    } else {
        m_starts.clear();
        m_ends.clear();
        m_body_num = 0;
    }
    m_webpage = oneLine(web_page, false);
    return Save_Param();
}

bool CModuleParam4::Save_Param()
{
    QStringList lines;
    lines << QStringLiteral("# ") + oneLine(m_source_name, false) + QStringLiteral(" param4 module ver.0.01")
          << QStringLiteral("# made by tolvane.exe") << QString() << QStringLiteral("[NewsSource]")
          << QStringLiteral("SourceName=") + oneLine(m_source_name, false)
          << QStringLiteral("RSS=") + oneLine(m_rss, false);
    if (m_webpage == QLatin1String("1"))
        lines << QStringLiteral("WebPage=1");
    if (!m_sort_type.isEmpty())
        lines << QStringLiteral("SortType=") + oneLine(m_sort_type, false);
    if (m_body_num > 0) {
        lines << QString() << QStringLiteral("[Body]");
        for (qint32 i = 0; i < m_body_num; ++i)
            lines << QStringLiteral("StartEnd=") + oneLine(m_starts.at(i), true) + u',' + oneLine(m_ends.at(i), true);
    }
    if (m_replace_num > 0) {
        lines << QString() << QStringLiteral("[Replace]");
        for (qint32 i = 0; i < m_replace_num; ++i) {
            // Other control characters cannot end a line once CR and LF are escaped.
            lines << u'/' + escapeRulePart(m_froms.at(i)) + u'/' + escapeRulePart(m_tos.at(i)) + u'/';
        }
    }
    QString text;
    for (const QString &line : std::as_const(lines))
        text += line + QStringLiteral("\r\n");
    // Bytes read as "?", or read in a way the rewrite changes, or what another program wrote since,
    // are kept as they were first.
    return m_file.save({text.toUtf8()});
}

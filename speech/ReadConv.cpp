/*
 * Rules are read from the file by InitInstance, each rule line becoming a case-sensitive regular
 * expression with its replacement, and Convert runs them in list order. reloadIfChanged compares
 * the file's date with the one last seen and calls InitInstance only when it differs.
 */
#include "speech/ReadConv.h"

#include "platform/TextFile.h"

#include <QFileInfo>

const QString ReadConv::FileName = QStringLiteral("readconv.txt");

void ReadConv::InitInstance()
{
    m_rules.clear();
    const std::optional<QStringList> lines = TextFile::readLines(FileName);
    if (!lines)
        return;
    for (const QString &line : *lines) {
        QString pattern;
        QString replacement;
        if (!parseLine(line, &pattern, &replacement))
            continue;
        Rule rule;
        rule.regexp.Pattern = pattern;
        // Global makes every match in the text be replaced, not only the first.
        rule.regexp.Global = true;
        rule.regexp.IgnoreCase = false;
        rule.replacement = replacement;
        m_rules.append(rule);
    }
}

QString ReadConv::Convert(const QString &message)
{
    QString text = message;
    for (Rule &rule : m_rules)
        text = rule.regexp.Replace(text, rule.replacement);
    return text;
}

void ReadConv::ExitInstance()
{
    m_rules.clear();
}

bool ReadConv::reloadIfChanged()
{
    const QFileInfo info(FileName);
    if (!info.exists())
        return false;
    const QDateTime date = info.lastModified();
    if (!date.isValid())
        return false;
    if (!m_fileDate.isValid()) {
        m_fileDate = date;
        return false;
    }
    if (date == m_fileDate)
        return false;
    m_fileDate = date;
    InitInstance();
    return true;
}

bool ReadConv::parseLine(const QString &line, QString *pattern, QString *replacement)
{
    if (!line.startsWith(QLatin1Char('/')))
        return false;
    // A slash right after a backslash belongs to its field; the pair "\/" stays in the field as
    // written, so in a pattern it matches a slash.
    // The empty field before the leading slash, then the pattern being gathered.
    QStringList fields{QString(), QString()};
    for (qsizetype i = 1; i < line.size(); ++i) {
        const QChar c = line.at(i);
        // Only the character just before is looked at, so a slash after any backslash stays in the
        // field.
        if (c == QLatin1Char('/') && line.at(i - 1) != QLatin1Char('\\'))
            fields.append(QString());
        else
            fields.last().append(c);
    }
    // With the leading slash skipped and two fields to start, "/a\/b/x/note" gives "", "a\/b",
    // "x", "note", which is four and a rule; "/a/b" gives three and is not, nor is "/a/b/c/d" with
    // five.
    if (fields.size() != 4)
        return false;
    *pattern = fields.at(1);
    *replacement = fields.at(2);
    return true;
}

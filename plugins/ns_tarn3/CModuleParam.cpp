/*
 * Reads the NewsPart and News sections of an inline-article rule file into the members the getters
 * answer from. Each line of an own section arrives here with its section's index in ownSections,
 * and clearFormat empties all four members.
 */
#include "plugins/ns_tarn3/CModuleParam.h"

namespace InlineArticle {

namespace {

// The order must match ownSections, because readOwnLine takes the section index as one of these
// values: 0 is NewsPart and 1 is News.
enum Own { NewsPart, News };

} // namespace

QStringList CModuleParam::ownSections() const
{
    return {QStringLiteral("NewsPart"), QStringLiteral("News")};
}

void CModuleParam::clearFormat()
{
    m_partStart.clear();
    m_partEnd.clear();
    m_delimiter.clear();
    m_newsBody.clear();
}

bool CModuleParam::readOwnLine(int index, const QString &line)
{
    if (index == News)
        return readNewsLine(line);
    readPartLine(line);
    return true;
}

void CModuleParam::readPartLine(const QString &line)
{
    if (const QString v = valueOf(line, QStringLiteral("StartEnd=")); !v.isNull()) {
        const qsizetype comma = v.indexOf(u',');
        // For example, "StartEnd=<td>,</td>,x" keeps "<td>" and "</td>,x". A value without a
        // comma, or one past kMaxEntries, adds nothing, so both lists stay the same length.
        if (comma < 0 || m_partStart.size() >= kMaxEntries)
            return;
        m_partStart.append(v.left(comma));
        m_partEnd.append(v.mid(comma + 1));
    } else if (const QString v = valueOf(line, QStringLiteral("Delimiter=")); !v.isNull()) {
        m_delimiter = trimmed(v);
    }
}

void CModuleParam::readNewsKey(const QString &line)
{
    if (const QString v = valueOf(line, QStringLiteral("Body=")); !v.isNull())
        m_newsBody = trimmed(v);
}

} // namespace InlineArticle

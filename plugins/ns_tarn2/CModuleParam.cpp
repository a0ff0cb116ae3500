/*
 * Reads the [News] and [Body] sections of a category-list rule file on top of CategoryRuleFile's
 * shared sections. readOwnLine picks a reader by the index of a section in ownSections' list.
 */
#include "plugins/ns_tarn2/CModuleParam.h"

namespace CategoryList {

namespace {

// These values are indices into ownSections' list, so both must keep the same order.
enum Own { News, Body };

} // namespace

QStringList CModuleParam::ownSections() const
{
    return {QStringLiteral("News"), QStringLiteral("Body")};
}

void CModuleParam::clearFormat()
{
    m_newsUrl.clear();
    m_newsDate.clear();
    m_bodyStart.clear();
    m_bodyEnd.clear();
}

bool CModuleParam::readOwnLine(int index, const QString &line)
{
    if (index == News)
        return readNewsLine(line);
    // Any index other than News is read as a Body line.
    readBodyLine(line);
    return true;
}

void CModuleParam::readNewsKey(const QString &line)
{
    if (const QString v = valueOf(line, QStringLiteral("URL=")); !v.isNull())
        m_newsUrl = trimmed(v);
    else if (const QString v = valueOf(line, QStringLiteral("Date=")); !v.isNull())
        m_newsDate = trimmed(v);
}

void CModuleParam::readBodyLine(const QString &line)
{
    const QString value = valueOf(line, QStringLiteral("StartEnd="));
    const qsizetype comma = value.indexOf(u',');
    // "<p>,</p>" gives start "<p>" and end "</p>". A pair beyond kMaxEntries is dropped whole, so
    // both lists stay the same length.
    if (comma < 0 || m_bodyStart.size() >= kMaxEntries)
        return;
    // A key cannot hold a comma: the ones after the first are dropped from the end key.
    m_bodyStart.append(value.left(comma));
    m_bodyEnd.append(value.mid(comma + 1).remove(u','));
}

} // namespace CategoryList

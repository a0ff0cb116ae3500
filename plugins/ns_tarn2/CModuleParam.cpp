#include "plugins/ns_tarn2/CModuleParam.h"

namespace CategoryList {

namespace {

enum Own { News, Body };

} // namespace

QStringList CModuleParam::ownSections() const
{
    return {QStringLiteral("News"), QStringLiteral("Body")};
}

void CModuleParam::clearOwn()
{
    m_newsRegExp.clear();
    m_newsTitle.clear();
    m_newsUrl.clear();
    m_newsDate.clear();
    m_bodyStart.clear();
    m_bodyEnd.clear();
}

bool CModuleParam::readOwnLine(int index, const QString &line)
{
    if (index == News)
        return readNewsLine(line);
    readBodyLine(line);
    return true;
}

bool CModuleParam::readNewsLine(const QString &line)
{
    if (const QString v = valueOf(line, QStringLiteral("RegExp=")); !v.isNull()) {
        const QString pattern = trimmed(v);
        if (!checkPattern(pattern, QStringLiteral("News")))
            return false;
        m_newsRegExp = pattern;
    } else if (const QString v = valueOf(line, QStringLiteral("Title=")); !v.isNull()) {
        m_newsTitle = trimmed(v);
    } else if (const QString v = valueOf(line, QStringLiteral("URL=")); !v.isNull()) {
        m_newsUrl = trimmed(v);
    } else if (const QString v = valueOf(line, QStringLiteral("Date=")); !v.isNull()) {
        m_newsDate = trimmed(v);
    }
    return true;
}

void CModuleParam::readBodyLine(const QString &line)
{
    const QString value = valueOf(line, QStringLiteral("StartEnd="));
    const qsizetype comma = value.indexOf(u',');
    if (comma < 0 || m_bodyStart.size() >= kMaxEntries)
        return;
    // A key cannot hold a comma: the ones after the first are dropped from the end key.
    m_bodyStart.append(value.left(comma));
    m_bodyEnd.append(value.mid(comma + 1).remove(u','));
}

} // namespace CategoryList

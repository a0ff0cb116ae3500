/*
 * Reads the RegExp= and Title= keys of [News], passing any other key to the format, and clears
 * both values together with the format's own.
 */
#include "plugins/rulefile/CategoryRuleFile.h"

bool CategoryRuleFile::readNewsLine(const QString &line)
{
    if (const QString v = valueOf(line, QStringLiteral("RegExp=")); !v.isNull()) {
        // A pattern refused by checkPattern stops the reading and leaves the earlier RegExp= value
        // in place.
        const QString pattern = trimmed(v);
        if (!checkPattern(pattern, QStringLiteral("News")))
            return false;
        m_newsRegExp = pattern;
    } else if (const QString v = valueOf(line, QStringLiteral("Title=")); !v.isNull()) {
        m_newsTitle = trimmed(v);
    } else {
        readNewsKey(line);
    }
    return true;
}

void CategoryRuleFile::clearOwn()
{
    m_newsRegExp.clear();
    m_newsTitle.clear();
    clearFormat();
}

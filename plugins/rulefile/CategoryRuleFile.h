#pragma once

#include "plugins/rulefile/RuleFileReader.h"

#include <QString>
#include <QStringList>

// The interface both category-list and inline-article rule files give their plug-in: the shared
// sections, and the RegExp= and Title= keys of [News]. A format reads its further [News] keys in
// readNewsKey() and its own values in clearFormat(). Numbers at the interface are 1-based; out of
// range answers "".
class CategoryRuleFile : public RuleFileReader
{
public:
    // True when the file was read and every list page URL is http, https or file.
    bool InitInstance(const QString &fname) { return read(fname); }

    QString Get_SourceName() const { return sourceName(); }
    QString Get_SortType() const { return sortType(); }
    qint32 Get_ListNum() const { return qint32(listUrls().size()); }
    QString Get_CategoryListURL(qint32 idx) const { return at(listUrls(), idx); }
    QString Get_CategoryRegExp() const { return categoryRegExp(); }
    QString Get_CategoryURL() const { return categoryUrl(); }
    QString Get_CategoryName() const { return categoryName(); }
    QString Get_NewsRegExp() const { return m_newsRegExp; }
    QString Get_NewsTitle() const { return m_newsTitle; }
    qint32 Get_ReplaceNum() const { return qint32(replaceFrom().size()); }
    QString Get_ReplaceFrom(qint32 idx) const { return at(replaceFrom(), idx); }
    QString Get_ReplaceTo(qint32 idx) const { return at(replaceTo(), idx); }

protected:
    static QString at(const QStringList &list, qint32 idx)
    {
        return idx >= 1 && idx <= list.size() ? list.at(idx - 1) : QString();
    }

    // A key line of [News]; false stops the reading (an expression that does not compile).
    bool readNewsLine(const QString &line);
    // A [News] key line other than RegExp= and Title=.
    virtual void readNewsKey(const QString &line) = 0;

    void clearOwn() final;
    // Drops the format's values beyond RegExp= and Title= of [News].
    virtual void clearFormat() = 0;

private:
    QString m_newsRegExp;
    QString m_newsTitle;
};

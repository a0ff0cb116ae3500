#pragma once

#include "plugins/rulefile/RuleFileReader.h"

#include <QString>
#include <QStringList>

namespace CategoryList {

// The rules of one category-list rule file (param/ns_*.param2), on top of the shared sections:
//
//   [News]     RegExp= (one match is one headline), Title=, URL= (blank: the match's href), Date=
//   [Body]     StartEnd=start,end   one cut of the article page a line, not trimmed; a value
//              without "," is ignored, the start key ends at the first "," and the end key is the
//              rest with its further commas removed
//
// URL= in [Category] is the category URL template, in [News] the article URL template. Numbers at
// the interface are 1-based; out of range answers "".
class CModuleParam : public RuleFileReader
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
    QString Get_NewsURL() const { return m_newsUrl; }
    QString Get_NewsDate() const { return m_newsDate; }
    qint32 Get_BodyNum() const { return qint32(m_bodyStart.size()); }
    QString Get_BodyStart(qint32 idx) const { return at(m_bodyStart, idx); }
    QString Get_BodyEnd(qint32 idx) const { return at(m_bodyEnd, idx); }
    qint32 Get_ReplaceNum() const { return qint32(replaceFrom().size()); }
    QString Get_ReplaceFrom(qint32 idx) const { return at(replaceFrom(), idx); }
    QString Get_ReplaceTo(qint32 idx) const { return at(replaceTo(), idx); }

protected:
    QStringList ownSections() const override;
    bool readOwnLine(int index, const QString &line) override;
    void clearOwn() override;

private:
    static QString at(const QStringList &list, qint32 idx)
    {
        return idx >= 1 && idx <= list.size() ? list.at(idx - 1) : QString();
    }
    bool readNewsLine(const QString &line);
    void readBodyLine(const QString &line);

    QString m_newsRegExp;
    QString m_newsTitle;
    QString m_newsUrl;
    QString m_newsDate;
    QStringList m_bodyStart;
    QStringList m_bodyEnd;
};

} // namespace CategoryList

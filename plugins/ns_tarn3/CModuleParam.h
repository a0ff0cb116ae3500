#pragma once

#include "plugins/rulefile/RuleFileReader.h"

#include <QString>
#include <QStringList>

namespace InlineArticle {

// The rules of one inline-article rule file (param/ns_*.param3), on top of the shared sections:
//
//   [NewsPart]  StartEnd=start,end   one part of the category page a line, not trimmed; the start
//                                    key ends at the first ",", the end key is the rest, commas kept;
//                                    a value without "," is ignored
//               Delimiter=           where a part is cut into chunks (the last one counts)
//   [News]      RegExp= (a chunk it matches is one article), Title=, Body=
//
// Numbers at the interface are 1-based; out of range answers "".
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
    qint16 Get_NewsPartNum() const { return qint16(m_partStart.size()); }
    QString Get_NewsPartStart(qint16 idx) const { return at(m_partStart, idx); }
    QString Get_NewsPartEnd(qint16 idx) const { return at(m_partEnd, idx); }
    QString Get_NewsPageDelimiter() const { return m_delimiter; }
    QString Get_NewsRegExp() const { return m_newsRegExp; }
    QString Get_NewsTitle() const { return m_newsTitle; }
    QString Get_NewsBody() const { return m_newsBody; }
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
    void readPartLine(const QString &line);
    bool readNewsLine(const QString &line);

    QStringList m_partStart;
    QStringList m_partEnd;
    QString m_delimiter;
    QString m_newsRegExp;
    QString m_newsTitle;
    QString m_newsBody;
};

} // namespace InlineArticle

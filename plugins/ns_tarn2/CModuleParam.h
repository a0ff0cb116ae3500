#pragma once

#include "plugins/rulefile/CategoryRuleFile.h"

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
class CModuleParam : public CategoryRuleFile
{
public:
    QString Get_NewsURL() const { return m_newsUrl; }
    QString Get_NewsDate() const { return m_newsDate; }
    qint32 Get_BodyNum() const { return qint32(m_bodyStart.size()); }
    QString Get_BodyStart(qint32 idx) const { return at(m_bodyStart, idx); }
    QString Get_BodyEnd(qint32 idx) const { return at(m_bodyEnd, idx); }

protected:
    QStringList ownSections() const override;
    bool readOwnLine(int index, const QString &line) override;
    void readNewsKey(const QString &line) override;
    void clearFormat() override;

private:
    void readBodyLine(const QString &line);

    QString m_newsUrl;
    QString m_newsDate;
    QStringList m_bodyStart;
    QStringList m_bodyEnd;
};

} // namespace CategoryList

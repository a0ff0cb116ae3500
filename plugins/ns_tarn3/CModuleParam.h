#pragma once

#include "plugins/rulefile/CategoryRuleFile.h"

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
class CModuleParam : public CategoryRuleFile
{
public:
    qint16 Get_NewsPartNum() const { return qint16(m_partStart.size()); }
    QString Get_NewsPartStart(qint16 idx) const { return at(m_partStart, idx); }
    QString Get_NewsPartEnd(qint16 idx) const { return at(m_partEnd, idx); }
    QString Get_NewsPageDelimiter() const { return m_delimiter; }
    QString Get_NewsBody() const { return m_newsBody; }

protected:
    QStringList ownSections() const override;
    bool readOwnLine(int index, const QString &line) override;
    void readNewsKey(const QString &line) override;
    void clearFormat() override;

private:
    void readPartLine(const QString &line);

    QStringList m_partStart;
    QStringList m_partEnd;
    QString m_delimiter;
    QString m_newsBody;
};

} // namespace InlineArticle

#include "menu/mFontInfo.h"

#include <QFontDatabase>

namespace mFontInfo {

namespace {

struct FontList {
    QStringList names;
    FamilySource source;
};

FontList &fonts()
{
    static FontList list;
    return list;
}

QFontDatabase::WritingSystem writingSystem(qint32 charset)
{
    switch (charset) {
    case 128:
        return QFontDatabase::Japanese;
    case 129:
        return QFontDatabase::Korean;
    case 134:
        return QFontDatabase::SimplifiedChinese;
    case 136:
        return QFontDatabase::TraditionalChinese;
    case 0:
        return QFontDatabase::Latin;
    default:
        return QFontDatabase::Any;
    }
}

QStringList databaseFamilies(qint32 charset)
{
    return QFontDatabase::families(writingSystem(charset));
}

} // namespace

qint32 Enum_Fonts(qint32 charset, const QString &face)
{
    FontList &list = fonts();
    list.names.clear();
    const QStringList families = list.source ? list.source(charset) : databaseFamilies(charset);
    for (const QString &family : families) {
        if (family.isEmpty() || family.startsWith(QLatin1Char('@')))
            continue;
        if (!face.isEmpty() && family.compare(face, Qt::CaseInsensitive) != 0)
            continue;
        list.names.append(family);
    }
    return list.names.isEmpty() ? 0 : 1;
}

qint32 Get_FontNum()
{
    return qint32(fonts().names.size());
}

QStringList Get_FontNames()
{
    return fonts().names;
}

void setFamilySource(FamilySource source)
{
    fonts().source = std::move(source);
    fonts().names.clear();
}

} // namespace mFontInfo

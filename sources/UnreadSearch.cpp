#include "sources/UnreadSearch.h"

#include "sources/CNewsSource.h"
#include "sources/HostHooks.h"

qint32 UnreadSearch::nextItem(CNewsSource &host, qint16 source, qint16 category, qint32 idx, bool back_search)
{
    const qint32 count = host.Get_NewsNum(source, category);
    if (idx < 0 || qint64(idx) > qint64(count) + 1)
        return 0;
    HostHooks::Stop_Speak();
    const qint32 step = back_search ? -1 : 1;
    for (qint64 i = qint64(idx) + step; i >= 1 && i <= count; i += step) {
        if (host.IsRead(source, category, qint32(i)) == 0)
            return qint32(i);
    }
    return 0;
}

qint16 UnreadSearch::nextCategory(CNewsSource &host, qint16 source, qint16 idx, bool back_search)
{
    const qint16 count = host.Get_CategoryNum(source, QString());
    if (idx < 0 || idx > count + 1)
        return 0;
    const int step = back_search ? -1 : 1;
    for (int c = idx + step; c >= 1 && c <= count; c += step) {
        const qint16 category = qint16(c);
        if (host.Get_NewsNum(source, category) == 0)
            host.Make_NewsList(source, category);
        for (qint32 j = host.Get_NewsNum(source, category); j >= 1; --j) {
            if (host.IsRead(source, category, j) == 0)
                return category;
        }
    }
    return 0;
}

/*
 * The collator is built once, on the first call, from the system locale of that moment.
 */
#include "plugins/kit/SortType.h"

#include <QCollator>
#include <QLocale>

int SortType::compareTitles(const QString &a, const QString &b)
{
    static const QCollator collator = [] {
        QCollator c(QLocale::system());
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator.compare(a, b);
}

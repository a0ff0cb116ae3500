#include "platform/ScanNotice.h"

#include <QCoreApplication>
#include <QVariant>

namespace {

constexpr const char *kCount = "tolvaneScansCutShort";

quint64 &fallback()
{
    static quint64 count = 0;
    return count;
}

} // namespace

namespace ScanNotice {

quint64 count()
{
    if (const QCoreApplication *app = QCoreApplication::instance())
        return app->property(kCount).toULongLong();
    return fallback();
}

void noteIncomplete()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->setProperty(kCount, QVariant::fromValue(count() + 1));
    else
        ++fallback();
}

} // namespace ScanNotice

/*
 * Keeps the count of cut-short pages as one number stored on AppWide, raised by one per notice.
 */
#include "platform/ScanNotice.h"

#include "platform/AppWide.h"

namespace {

constexpr const char *kCount = "tolvaneScansCutShort";

} // namespace

namespace ScanNotice {

quint64 count()
{
    return AppWide::number(kCount);
}

void noteIncomplete()
{
    AppWide::setNumber(kCount, count() + 1);
}

} // namespace ScanNotice

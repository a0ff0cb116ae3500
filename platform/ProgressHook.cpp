#include "platform/ProgressHook.h"

namespace GlobalDef_ex {

namespace {
ProgressReporter &reporter()
{
    static ProgressReporter r;
    return r;
}
} // namespace

void Report_Progress(qint64 done, qint64 total)
{
    if (reporter())
        reporter()(done, total);
}

void setProgressReporter(ProgressReporter r)
{
    reporter() = std::move(r);
}

} // namespace GlobalDef_ex

/*
 * Passes progress to the installed reporter, or nowhere when none is set; while a ProgressPart
 * lives, each report is mapped into that part's span and given in thousandths. One static part is
 * shared, so a new part replaces the last.
 */
#include "platform/ProgressHook.h"

#include <algorithm>
#include <cmath>

namespace GlobalDef_ex {

namespace {

// Reports in parts are passed on in thousandths of the whole.
constexpr qint64 kWhole = 1000;

ProgressReporter &reporter()
{
    static ProgressReporter r;
    return r;
}

struct Part {
    double from = 0;
    double to = 1;
    bool active = false;
};

Part &part()
{
    static Part p;
    return p;
}

} // namespace

void Report_Progress(qint64 done, qint64 total)
{
    if (!reporter())
        return;
    const Part &p = part();
    if (!p.active || total <= 0) {
        reporter()(done, total);
        return;
    }
    // For a part from 0.5 to 1, 30 of 60 gives share 0.5 and reports 750 of 1000.
    const double share = std::clamp(double(done) / double(total), 0.0, 1.0);
    reporter()(std::llround((p.from + (p.to - p.from) * share) * kWhole), kWhole);
}

void setProgressReporter(ProgressReporter r)
{
    reporter() = std::move(r);
}

ProgressPart::ProgressPart(double from, double to)
{
    part() = {from, to, true};
}

ProgressPart::~ProgressPart()
{
    part() = Part();
}

} // namespace GlobalDef_ex

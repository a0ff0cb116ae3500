#pragma once

#include <QtGlobal>

#include <functional>

// Downloads and article builds report how far they are through here. The program installs its
// reporter (progress bar and spoken percentage) at start-up; inside a plug-in nothing is installed
// and reports go nowhere.
namespace GlobalDef_ex {

using ProgressReporter = std::function<void(qint64 done, qint64 total)>;

void Report_Progress(qint64 done, qint64 total);
void setProgressReporter(ProgressReporter reporter);

// While one lives, what is reported is one part of a larger whole, from `from` to `to` (fractions
// of it): a page's download and then its build are said as one progress, rising, and not as a
// download that ends at 100 percent followed by a build that starts again from 1. Parts do not nest.
class ProgressPart
{
public:
    ProgressPart(double from, double to);
    ~ProgressPart();
    ProgressPart(const ProgressPart &) = delete;
    ProgressPart &operator=(const ProgressPart &) = delete;
};

} // namespace GlobalDef_ex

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

} // namespace GlobalDef_ex

#include "platform/DownloadCancel.h"

#include "platform/AppWide.h"

namespace {

constexpr const char *kGeneration = "tolvaneDownloadCancel";
constexpr const char *kRefusing = "tolvaneDownloadsRefused";

} // namespace

namespace DownloadCancel {

quint64 generation()
{
    return AppWide::number(kGeneration);
}

void request()
{
    AppWide::setNumber(kGeneration, generation() + 1);
}

void refuseAll()
{
    AppWide::setNumber(kRefusing, 1);
    request();
}

bool refusing()
{
    return AppWide::number(kRefusing) != 0;
}

bool stoppedSince(quint64 noted)
{
    return refusing() || generation() != noted;
}

void reset()
{
    AppWide::setNumber(kRefusing, 0);
}

} // namespace DownloadCancel

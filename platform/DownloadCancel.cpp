/*
 * Keeps the stop requests, the refusal and the start of a key's work under way as numbers on the
 * shared application object, so every copy of this library reads and changes the same ones.
 */
#include "platform/DownloadCancel.h"

#include "platform/AppWide.h"

namespace {

constexpr const char *kGeneration = "tolvaneDownloadCancel";
constexpr const char *kRefusing = "tolvaneDownloadsRefused";
// The requests there were when the key's work under way began, plus one; 0 outside any.
constexpr const char *kWorkStart = "tolvaneKeyWorkStart";

quint64 requests()
{
    return AppWide::number(kGeneration);
}

} // namespace

namespace DownloadCancel {

quint64 generation()
{
    const quint64 workStart = AppWide::number(kWorkStart);
    // Inside work begun after 3 requests, kWorkStart holds 4 and this gives 3, so a later request
    // makes stoppedSince(3) true.
    return workStart != 0 ? workStart - 1 : requests();
}

void request()
{
    AppWide::setNumber(kGeneration, requests() + 1);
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
    return refusing() || requests() != noted;
}

void reset()
{
    AppWide::setNumber(kRefusing, 0);
}

// Saves the enclosing work's start for the destructor to restore; the +1 keeps 0 meaning no work.
KeyWork::KeyWork() : m_outer(AppWide::number(kWorkStart))
{
    AppWide::setNumber(kWorkStart, requests() + 1);
}

KeyWork::~KeyWork()
{
    AppWide::setNumber(kWorkStart, m_outer);
}

} // namespace DownloadCancel

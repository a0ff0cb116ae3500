/*
 * Keeps the replaceable hooks in one function-local static, which exists before the first call and
 * can be swapped out whole by reset. Each entry point calls its hook when one is set, and
 * otherwise logs and exits or sleeps. Stopping speech has no fallback and is held back while the
 * SpeechKept count is above zero.
 */
#include "sources/HostHooks.h"

#include <QThread>
#include <QtDebug>

#include <cstdlib>

namespace {

struct Hooks {
    std::function<void(const QString &)> fatal;
    std::function<void(int)> pause;
    std::function<void()> stopSpeak;
    int speechKept = 0;
};

Hooks &hooks()
{
    static Hooks h;
    return h;
}

} // namespace

void HostHooks::fatalMessage(const QString &text)
{
    if (hooks().fatal) {
        hooks().fatal(text);
        return;
    }
    qCritical().noquote() << text;
    // _Exit ends the process without running exit handlers or static destructors.
    std::_Exit(EXIT_FAILURE);
}

void HostHooks::setFatalMessage(std::function<void(const QString &)> hook)
{
    hooks().fatal = std::move(hook);
}

void HostHooks::pause(int ms)
{
    if (hooks().pause)
        hooks().pause(ms);
    else
        QThread::msleep(ulong(ms));
}

void HostHooks::setPause(std::function<void(int)> hook)
{
    hooks().pause = std::move(hook);
}

void HostHooks::Stop_Speak()
{
    if (hooks().stopSpeak && hooks().speechKept == 0)
        hooks().stopSpeak();
}

HostHooks::SpeechKept::SpeechKept()
{
    ++hooks().speechKept;
}

HostHooks::SpeechKept::~SpeechKept()
{
    --hooks().speechKept;
}

void HostHooks::setStopSpeak(std::function<void()> hook)
{
    hooks().stopSpeak = std::move(hook);
}

void HostHooks::reset()
{
    hooks() = Hooks();
}

#include "frame/ProgramEnd.h"

#include "frame/SingleCopy.h"
#include "speech/SpeakRoutine.h"

#include <cstdio>
#include <cstdlib>

namespace {

std::function<void(int)> &handler()
{
    static std::function<void(int)> h;
    return h;
}

} // namespace

void ProgramEnd::setHandler(std::function<void(int)> h)
{
    handler() = std::move(h);
}

void ProgramEnd::atOnce(int exitCode)
{
    if (handler()) {
        handler()(exitCode);
        return;
    }
    // The voices' helper processes too, or a loaded one would outlive the program.
    GlobalDef::End_Speech();
    SingleCopy::release();
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(exitCode);
}

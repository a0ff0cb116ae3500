/*
 * One program-wide state; reset rebuilds it from defaults and clears FileNotices, which the two
 * notice methods pass through to.
 */
#include "core/GlobalState.h"

#include "platform/FileNotices.h"

GlobalState &GlobalState::instance()
{
    static GlobalState state;
    return state;
}

void GlobalState::reset()
{
    instance() = GlobalState();
    FileNotices::clear();
}

void GlobalState::noteFile(const QString &text)
{
    FileNotices::note(text);
}

QString GlobalState::takeFileNotices()
{
    return FileNotices::take();
}

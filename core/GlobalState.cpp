#include "core/GlobalState.h"

GlobalState &GlobalState::instance()
{
    static GlobalState state;
    return state;
}

void GlobalState::reset()
{
    instance() = GlobalState();
}

#include "PowerCommand.h"

#include <cstdint>

// The library's four calls, bound by name. Each answers 0 on success, else the command's exit
// status or the error number. Any non-zero force flag counts as on.
#define POWERDOWN_EXPORT extern "C" __attribute__((visibility("default")))

POWERDOWN_EXPORT int32_t wsLogoff(int32_t force)
{
    return PowerCommand::perform(PowerCommand::Action::Logoff, force);
}

POWERDOWN_EXPORT int32_t wsReboot(int32_t force)
{
    return PowerCommand::perform(PowerCommand::Action::Reboot, force);
}

POWERDOWN_EXPORT int32_t wsShutdown(int32_t force)
{
    return PowerCommand::perform(PowerCommand::Action::Shutdown, force);
}

POWERDOWN_EXPORT int32_t wsPoweroff(int32_t force)
{
    return PowerCommand::perform(PowerCommand::Action::Poweroff, force);
}

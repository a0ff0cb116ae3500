#pragma once

#include <optional>

// The fcitx5 input method's controller on the session bus: whether the input method is on for the
// focused window, and switching it. Without fcitx5 (or without a session bus) nothing is known.
namespace Fcitx5Control {

// On or off; none when fcitx5 does not answer within a short time.
std::optional<bool> state();
// Switches it; false when fcitx5 did not take it.
bool setOpen(bool open);

} // namespace Fcitx5Control

#pragma once

#include <QDBusConnection>

#include <functional>
#include <optional>

// The fcitx5 input method's controller on the session bus: whether the input method is on for the
// focused window, and switching it. Without fcitx5 (or without a session bus) nothing is known.
//
// The state is asked at every key of a talking box, so it is never waited for: state() answers
// with what fcitx5 said last and asks again in the background, one question at a time. A fcitx5
// that hangs leaves the keys as quick as ever; its answer, when it comes, goes to the listener.
namespace Fcitx5Control {

// On or off as last heard; none before fcitx5 has answered.
std::optional<bool> state();
// Called on the UI thread when an answer of fcitx5 differs from what was known before.
void setListener(std::function<void(bool open)> listener);
// Asks fcitx5 to switch it, without waiting for the answer; false when there is no bus to ask on.
bool setOpen(bool open);

// The bus fcitx5 is asked on (the session bus unless set); forgets what was heard.
void setBus(const QDBusConnection &bus);

} // namespace Fcitx5Control

#include "speech/Fcitx5Control.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <memory>

namespace Fcitx5Control {

namespace {

const QString kService = QStringLiteral("org.fcitx.Fcitx5");
const QString kPath = QStringLiteral("/controller");
const QString kInterface = QStringLiteral("org.fcitx.Fcitx.Controller1");
// A question left unanswered this long is given up, and the next key asks again.
constexpr int kAnswerMs = 2000;

struct Control {
    std::unique_ptr<QDBusConnection> bus;
    std::optional<bool> last;
    std::function<void(bool)> listener;
    int generation = 0;
    bool asking = false;

    QDBusConnection connection() { return bus ? *bus : QDBusConnection::sessionBus(); }
};

Control &control()
{
    static Control c;
    return c;
}

QDBusMessage request(const QString &method)
{
    QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    // Asking must not start an input method the user does not run.
    message.setAutoStartService(false);
    return message;
}

void heard(std::optional<bool> open)
{
    Control &c = control();
    const std::optional<bool> before = c.last;
    c.last = open;
    if (open && before != open && c.listener)
        c.listener(*open);
}

void ask()
{
    Control &c = control();
    QDBusConnection bus = c.connection();
    if (c.asking || !bus.isConnected())
        return;
    c.asking = true;
    const int generation = c.generation;
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(request(QStringLiteral("State")), kAnswerMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [generation](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        Control &c = control();
        if (generation != c.generation)
            return;
        c.asking = false;
        const QDBusPendingReply<int> reply = *w;
        // 0: no input context, 1: the input method is off, 2: on.
        if (reply.isError() || reply.value() == 0)
            heard(std::nullopt);
        else
            heard(reply.value() == 2);
    });
}

} // namespace

std::optional<bool> state()
{
    ask();
    return control().last;
}

void setListener(std::function<void(bool)> listener)
{
    control().listener = std::move(listener);
}

bool setOpen(bool open)
{
    Control &c = control();
    QDBusConnection bus = c.connection();
    if (!bus.isConnected())
        return false;
    // Sent and not waited for: the switch comes from a dialog closing or opening, and a fcitx5 that
    // hangs must not hold it. Its answer, when it comes, is what the box says at its next key.
    const int generation = c.generation;
    auto *watcher = new QDBusPendingCallWatcher(
        bus.asyncCall(request(open ? QStringLiteral("Activate") : QStringLiteral("Deactivate")), kAnswerMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [generation, open](QDBusPendingCallWatcher *w) {
                         w->deleteLater();
                         if (generation == control().generation && !w->isError())
                             control().last = open;
                     });
    return true;
}

void setBus(const QDBusConnection &bus)
{
    Control &c = control();
    c.bus = std::make_unique<QDBusConnection>(bus);
    c.last.reset();
    c.asking = false;
    ++c.generation;
}

} // namespace Fcitx5Control

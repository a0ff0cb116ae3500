#include "speech/Fcitx5Control.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

namespace Fcitx5Control {

namespace {

const QString kService = QStringLiteral("org.fcitx.Fcitx5");
const QString kPath = QStringLiteral("/controller");
const QString kInterface = QStringLiteral("org.fcitx.Fcitx.Controller1");
// Asked at every key of a talking box: a bus that hangs must not hold the keys up.
constexpr int kTimeoutMs = 250;

std::optional<QDBusMessage> call(const QString &method)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return std::nullopt;
    QDBusMessage request = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    // Asking must not start an input method the user does not run.
    request.setAutoStartService(false);
    const QDBusMessage reply = bus.call(request, QDBus::Block, kTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return std::nullopt;
    return reply;
}

} // namespace

std::optional<bool> state()
{
    // 0: no input context, 1: the input method is off, 2: on.
    const std::optional<QDBusMessage> reply = call(QStringLiteral("State"));
    if (!reply || reply->arguments().isEmpty())
        return std::nullopt;
    bool ok = false;
    const int s = reply->arguments().constFirst().toInt(&ok);
    if (!ok || s == 0)
        return std::nullopt;
    return s == 2;
}

bool setOpen(bool open)
{
    return call(open ? QStringLiteral("Activate") : QStringLiteral("Deactivate")).has_value();
}

} // namespace Fcitx5Control

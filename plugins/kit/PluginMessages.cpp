/*
 * Two function-local handlers receive messages and unreadable-file reports; each call goes to its
 * installed handler, or to qWarning with the title in front when none is set.
 */
#include "plugins/kit/PluginMessages.h"

#include <QtDebug>

namespace {

PluginMessages::Handler &handler()
{
    static PluginMessages::Handler h;
    return h;
}

PluginMessages::UnreadableHandler &unreadableHandler()
{
    static PluginMessages::UnreadableHandler h;
    return h;
}

} // namespace

QString PluginMessages::title()
{
    return QStringLiteral("Tidewell");
}

void PluginMessages::show(const QString &text)
{
    if (handler())
        handler()(title(), text);
    else
        qWarning().noquote() << title() << text;
}

void PluginMessages::setHandler(Handler h)
{
    // Installing an empty function sends messages back to the log.
    handler() = std::move(h);
}

void PluginMessages::tellUnreadable(const QString &path)
{
    if (unreadableHandler())
        unreadableHandler()(path);
    else
        qWarning().noquote() << title() << "cannot read" << path;
}

void PluginMessages::setUnreadableHandler(UnreadableHandler h)
{
    unreadableHandler() = std::move(h);
}

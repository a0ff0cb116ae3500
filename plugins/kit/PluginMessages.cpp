#include "plugins/kit/PluginMessages.h"

#include <QtDebug>

namespace {

PluginMessages::Handler &handler()
{
    static PluginMessages::Handler h;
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
    handler() = std::move(h);
}

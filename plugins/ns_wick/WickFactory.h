#pragma once

#include "plugins/ISourcePlugin.h"

#include <QObject>

// The root object of ns_wick.so: makes the announcements source.
class WickFactory : public QObject, public ISourcePlugin::Factory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ISourcePlugin_Factory_iid FILE "ns_wick.json")
    Q_INTERFACES(ISourcePlugin::Factory)
public:
    QObject *create() override;
};

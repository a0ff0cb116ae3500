#pragma once

#include "plugins/ISourcePlugin.h"

#include <QObject>

// The root object of the test plug-in. Each build names its class in its own metadata file
// (TEST_PLUGIN_CLASS); the legacy build makes LegacySource objects.
class TestFactory : public QObject, public ISourcePlugin::Factory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ISourcePlugin_Factory_iid FILE "testplugin.json")
    Q_INTERFACES(ISourcePlugin::Factory)
public:
    QObject *create() override;
};

#pragma once

#include "plugins/ISourcePlugin.h"

#include <QObject>

// The root object of ns_tarn.so: makes one site source per rule file.
class TarnFactory : public QObject, public ISourcePlugin::Factory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ISourcePlugin_Factory_iid FILE "ns_tarn.json")
    Q_INTERFACES(ISourcePlugin::Factory)
public:
    QObject *create() override;
};

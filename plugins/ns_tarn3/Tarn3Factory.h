#pragma once

#include "plugins/ISourcePlugin.h"

#include <QObject>

// The root object of ns_tarn3.so: makes one inline-article source per rule file.
class Tarn3Factory : public QObject, public ISourcePlugin::Factory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ISourcePlugin_Factory_iid FILE "ns_tarn3.json")
    Q_INTERFACES(ISourcePlugin::Factory)
public:
    QObject *create() override;
};

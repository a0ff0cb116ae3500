#pragma once

#include "plugins/ISourcePlugin.h"

#include <QObject>

// The root object of ns_tarn4.so: makes the feed source.
class Tarn4Factory : public QObject, public ISourcePlugin::Factory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ISourcePlugin_Factory_iid FILE "ns_tarn4.json")
    Q_INTERFACES(ISourcePlugin::Factory)
public:
    QObject *create() override;
};

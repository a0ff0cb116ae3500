#pragma once

#include "plugins/ISourcePlugin.h"

#include <QObject>

// The root object of ns_tarn2.so: makes one category-list source per rule file.
class Tarn2Factory : public QObject, public ISourcePlugin::Factory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ISourcePlugin_Factory_iid FILE "ns_tarn2.json")
    Q_INTERFACES(ISourcePlugin::Factory)
public:
    QObject *create() override;
};

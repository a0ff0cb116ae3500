#pragma once

#include "plugins/ISourcePlugin.h"

#include <QObject>
#include <QString>
#include <QStringList>

// Checks a news-source plug-in against the interface through Qt's meta-object data: the library's
// metadata, its factory and every member of the objects it makes, by name, signature and result
// type. Each check answers the problems found, one line each; an empty list means the plug-in
// conforms. Every plug-in's tests run it on the built library.
class PluginConformance
{
public:
    static QStringList checkLibrary(const QString &path, ISourcePlugin::Kind kind);
    static QStringList checkObject(const QObject &object, ISourcePlugin::Kind kind);
};

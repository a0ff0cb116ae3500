#pragma once

#include <QObject>
#include <QPluginLoader>
#include <QString>

#include <map>
#include <memory>

// Loads news-source plug-in libraries by absolute path and makes source objects from them. A
// library stays loaded for the life of this object, since objects made from it may still live.
class PluginLibraries
{
public:
    // A new source object from the library at `path`, whose metadata must name the class of the
    // ProgID `wanted` ("Tidewell." and the class name) and whose root object must be a source
    // factory. Nothing when the library cannot be loaded, names another class or gives no object;
    // a later call reads the file afresh.
    std::unique_ptr<QObject> create(const QString &path, const QString &wanted);

    // The ProgID of the class a library's metadata names, read without loading it; "" when it
    // names none.
    static QString progId(const QPluginLoader &loader);

private:
    std::map<QString, std::unique_ptr<QPluginLoader>> m_loaded;
};

/*
 * Reads a plug-in's ProgID from its metadata and makes source objects, keeping each QPluginLoader
 * by path once its library has loaded. A new path is checked against the wanted ProgID before
 * loading, so a library that names another class is never loaded; a path already kept is reused
 * without that check.
 */
#include "sources/PluginLibraries.h"

#include "plugins/ISourcePlugin.h"

#include <QJsonObject>

QString PluginLibraries::progId(const QPluginLoader &loader)
{
    const QJsonObject meta = loader.metaData();
    // Only libraries built for the source factory interface have a ProgID.
    if (meta.value(QLatin1String("IID")).toString() != QLatin1String(ISourcePlugin_Factory_iid))
        return QString();
    const QJsonObject own = meta.value(QLatin1String("MetaData")).toObject();
    const QString className = own.value(QLatin1String(ISourcePlugin::ClassNameKey)).toString();
    return className.isEmpty() ? QString() : QLatin1String(ISourcePlugin::ProgIdPrefix) + className;
}

std::unique_ptr<QObject> PluginLibraries::create(const QString &path, const QString &wanted)
{
    auto found = m_loaded.find(path);
    if (found == m_loaded.end()) {
        auto loader = std::make_unique<QPluginLoader>(path);
        if (wanted.isEmpty() || progId(*loader) != wanted || !loader->load())
            return nullptr;
        found = m_loaded.emplace(path, std::move(loader)).first;
    }
    auto *factory = qobject_cast<ISourcePlugin::Factory *>(found->second->instance());
    if (!factory) {
        // Forget the loader, so that a retry reads the file again.
        m_loaded.erase(found);
        return nullptr;
    }
    try {
        // An exception thrown by the factory gives nothing.
        return std::unique_ptr<QObject>(factory->create());
    } catch (...) {
        return nullptr;
    }
}

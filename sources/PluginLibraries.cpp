#include "sources/PluginLibraries.h"

#include "plugins/ISourcePlugin.h"

#include <QJsonObject>

QString PluginLibraries::className(const QPluginLoader &loader)
{
    const QJsonObject meta = loader.metaData();
    if (meta.value(QLatin1String("IID")).toString() != QLatin1String(ISourcePlugin_Factory_iid))
        return QString();
    return meta.value(QLatin1String("MetaData"))
        .toObject()
        .value(QLatin1String(ISourcePlugin::ClassNameKey))
        .toString();
}

std::unique_ptr<QObject> PluginLibraries::create(const QString &path, const QString &name)
{
    auto found = m_loaded.find(path);
    if (found == m_loaded.end()) {
        auto loader = std::make_unique<QPluginLoader>(path);
        if (name.isEmpty() || className(*loader) != name || !loader->load())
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
        return std::unique_ptr<QObject>(factory->create());
    } catch (...) {
        return nullptr;
    }
}

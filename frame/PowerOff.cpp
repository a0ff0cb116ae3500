#include "frame/PowerOff.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

#include <cstdint>

namespace {

struct State {
    QString folder;
    std::function<qint32(qint32)> handler;
};

State &state()
{
    static State s;
    return s;
}

} // namespace

void PowerOff::setProgramFolder(const QString &folder)
{
    state().folder = folder;
}

void PowerOff::setHandler(std::function<qint32(qint32)> handler)
{
    state().handler = std::move(handler);
}

std::optional<qint32> PowerOff::wsPoweroff(qint32 force)
{
    if (state().handler)
        return state().handler(force);
    const QString folder = state().folder.isEmpty() ? QCoreApplication::applicationDirPath() : state().folder;
    // By absolute path, so a library of that name elsewhere on the search path is never taken.
    QLibrary library(QDir(folder).absoluteFilePath(QStringLiteral("powerdown")));
    using Function = std::int32_t (*)(std::int32_t);
    auto function = reinterpret_cast<Function>(library.resolve("wsPoweroff"));
    if (!function)
        return std::nullopt;
    return function(force);
}

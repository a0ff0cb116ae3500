#include "platform/DownloadCancel.h"

#include <QCoreApplication>
#include <QVariant>

namespace {

constexpr const char *kGeneration = "tolvaneDownloadCancel";
constexpr const char *kRefusing = "tolvaneDownloadsRefused";

// Without an application object there is only this copy of the library to reach.
struct Fallback {
    quint64 generation = 0;
    bool refusing = false;
};

Fallback &fallback()
{
    static Fallback state;
    return state;
}

} // namespace

namespace DownloadCancel {

quint64 generation()
{
    if (const QCoreApplication *app = QCoreApplication::instance())
        return app->property(kGeneration).toULongLong();
    return fallback().generation;
}

void request()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->setProperty(kGeneration, QVariant::fromValue(generation() + 1));
    else
        ++fallback().generation;
}

void refuseAll()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->setProperty(kRefusing, true);
    else
        fallback().refusing = true;
    request();
}

bool refusing()
{
    if (const QCoreApplication *app = QCoreApplication::instance())
        return app->property(kRefusing).toBool();
    return fallback().refusing;
}

void reset()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->setProperty(kRefusing, QVariant());
    fallback().refusing = false;
}

} // namespace DownloadCancel

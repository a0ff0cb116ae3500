#include "platform/UserKey.h"

#include <QSettings>

const QString UserKey::AppName = QStringLiteral("tolvane");

std::unique_ptr<QSettings> UserKey::open()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, AppName, AppName);
}

/*
 * Forwards reads and edits to UserKey and turns backslash-separated section names into QSettings
 * group paths.
 */
#include "core/ProgramKey.h"

#include "platform/UserKey.h"

#include <QSettings>

std::unique_ptr<QSettings> ProgramKey::open(const QString &appName)
{
    return UserKey::open(appName);
}

bool ProgramKey::change(const QString &appName, const std::function<void(QSettings &)> &edit)
{
    return UserKey::change(edit, appName);
}

QString ProgramKey::group(const QString &section)
{
    QString g = section;
    // "View\Main" becomes "View/Main", the separator QSettings uses between nested groups.
    g.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return g;
}

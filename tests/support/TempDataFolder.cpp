/*
 * The constructor records the current folder and TOLVANE_HOME, then points both at the temporary
 * folder; the destructor restores them, unsetting TOLVANE_HOME when it was not set before.
 */
#include "support/TempDataFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TempDataFolder::TempDataFolder()
{
    m_oldCurrent = QDir::currentPath();
    // Kept apart from the value, since an empty variable and an unset one are restored
    // differently.
    m_hadHome = qEnvironmentVariableIsSet("TOLVANE_HOME");
    m_oldHome = qgetenv("TOLVANE_HOME");
    qputenv("TOLVANE_HOME", m_dir.path().toLocal8Bit());
    QDir::setCurrent(m_dir.path());
}

TempDataFolder::~TempDataFolder()
{
    QDir::setCurrent(m_oldCurrent);
    if (m_hadHome)
        qputenv("TOLVANE_HOME", m_oldHome);
    else
        qunsetenv("TOLVANE_HOME");
}

void TempDataFolder::writeFile(const QString &name, const QByteArray &bytes) const
{
    const QString path = m_dir.filePath(name);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

QByteArray TempDataFolder::readFile(const QString &name) const
{
    QFile file(m_dir.filePath(name));
    // A missing or unreadable file reads as empty bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

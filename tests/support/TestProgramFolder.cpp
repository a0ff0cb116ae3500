/*
 * Copies test plug-in builds and other files into a temporary folder that serves as the program
 * folder.
 */
#include "support/TestProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

bool TestProgramFolder::addPlugin(const QString &build, const QString &fileName) const
{
    const QString target = filePath(fileName.isEmpty() ? build + QStringLiteral(".so") : fileName);
    // Removed first because QFile::copy does not overwrite, so adding a second time replaces the
    // earlier copy.
    QFile::remove(target);
    return QFile::copy(pluginBuild(build), target);
}

void TestProgramFolder::writeFile(const QString &name, const QByteArray &bytes) const
{
    const QString path = filePath(name);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

QString TestProgramFolder::pluginBuilds()
{
    // A path fixed by the build through TOLVANE_TEST_PLUGINS.
    return QStringLiteral(TOLVANE_TEST_PLUGINS);
}

QString TestProgramFolder::pluginBuild(const QString &build)
{
    return QDir(pluginBuilds()).filePath(build + QStringLiteral(".so"));
}

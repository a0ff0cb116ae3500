#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A temporary program folder for the plug-in host, filled with builds of the test plug-in.
class TestProgramFolder
{
public:
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    // Copies the test plug-in built as `build` (for example "ns_tarn") in as `fileName` (the
    // build's own file name when empty). False when the build is missing.
    bool addPlugin(const QString &build, const QString &fileName = QString()) const;
    void writeFile(const QString &name, const QByteArray &bytes) const;

    // The folder the test plug-in builds are in, and one build's path.
    static QString pluginBuilds();
    static QString pluginBuild(const QString &build);

private:
    QTemporaryDir m_dir;
};

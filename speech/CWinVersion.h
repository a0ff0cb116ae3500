#pragma once

#include <QString>
#include <QtGlobal>

// The platform's version as the talking edit box asks for it. This program always runs on what the
// version record calls the NT family (platform id 2), so the steps meant for the older family are
// never taken.
class CWinVersion
{
public:
    static CWinVersion &instance();

    bool Initialize();
    qint32 Get_PlatformId() const { return m_platformId; }
    qint32 Get_MajorVersion() const { return m_major; }
    qint32 Get_MinorVersion() const { return m_minor; }
    qint32 Get_BuildNumber() const { return m_build; }
    QString Get_CSDVersion() const { return m_csd.trimmed(); }
    QString Get_VersionInfo() const;

    // For tests of the name.
    void setRecord(qint32 platformId, qint32 major, qint32 minor, qint32 build, const QString &csd);

private:
    qint32 m_platformId = 0;
    qint32 m_major = 0;
    qint32 m_minor = 0;
    qint32 m_build = 0;
    QString m_csd;
};

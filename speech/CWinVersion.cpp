/*
 * Fills the version record from the running kernel's version string, always as platform id 2, and
 * builds a display name from it. setRecord overrides the record. instance() initializes the shared
 * record once, on first use.
 */
#include "speech/CWinVersion.h"

#include <QStringList>
#include <QSysInfo>

CWinVersion &CWinVersion::instance()
{
    static CWinVersion version = [] {
        CWinVersion v;
        v.Initialize();
        return v;
    }();
    return version;
}

bool CWinVersion::Initialize()
{
    const QStringList parts = QSysInfo::kernelVersion().split(QLatin1Char('.'));
    m_platformId = 2;
    m_major = parts.value(0).toInt();
    m_minor = parts.value(1).toInt();
    // The build is the third dotted part cut at its first '-', so "1.2.3-4" gives 1, 2 and 3.
    // Missing or non-numeric parts read as 0.
    m_build = parts.value(2).section(QLatin1Char('-'), 0, 0).toInt();
    m_csd = QString();
    return true;
}

void CWinVersion::setRecord(qint32 platformId, qint32 major, qint32 minor, qint32 build, const QString &csd)
{
    m_platformId = platformId;
    m_major = major;
    m_minor = minor;
    m_build = build;
    m_csd = csd;
}

QString CWinVersion::Get_VersionInfo() const
{
    QString name;
    switch (m_platformId) {
    case 0:
        name = QStringLiteral("Win3.1");
        break;
    case 1:
        name = m_minor != 0 ? QStringLiteral("Win98") : QStringLiteral("Win95");
        break;
    case 2:
        name = QStringLiteral("WinNT%1.%2").arg(m_major).arg(m_minor);
        break;
    default:
        break;
    }
    return name + QStringLiteral(" build.") + QString::number(m_build) + QLatin1Char(' ') + Get_CSDVersion();
}

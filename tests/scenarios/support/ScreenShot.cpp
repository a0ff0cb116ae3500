/*
 * Takes a picture of a whole X display by running ImageMagick's import and reading the PNG it
 * writes to standard output. keepAs() saves the picture when a folder is configured, and share()
 * measures how much of it is one colour. take() clears the previous picture first, so after a
 * failed take() share() returns 0.
 */
#include "ScreenShot.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

bool ScreenShot::take(const QString &display)
{
    m_image = QImage();
    if (display.isEmpty()) {
        m_failure = QStringLiteral("no X display to take a picture of");
        return false;
    }
    if (QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty()) {
        m_failure = QStringLiteral("ImageMagick's import is not installed (scripts/setup.sh --tests installs it)");
        return false;
    }
    QProcess import;
    // PNG on standard output: nothing to clean up afterwards.
    import.start(QStringLiteral("import"), {QStringLiteral("-display"), display, QStringLiteral("-window"),
                                            QStringLiteral("root"), QStringLiteral("png:-")});
    // Waits up to thirty seconds. A timeout, a crash or a nonzero exit fails the call, and kill()
    // ends an import that is still running.
    if (!import.waitForFinished(30000) || import.exitStatus() != QProcess::NormalExit || import.exitCode() != 0) {
        import.kill();
        m_failure = QStringLiteral("import failed: ") + QString::fromLocal8Bit(import.readAllStandardError());
        return false;
    }
    if (!m_image.loadFromData(import.readAllStandardOutput(), "PNG")) {
        m_failure = QStringLiteral("import gave no PNG picture");
        return false;
    }
    // RGB32 stores one QRgb per pixel, which is the layout share() reads scan lines in.
    m_image = m_image.convertToFormat(QImage::Format_RGB32);
    return true;
}

bool ScreenShot::keepAs(const QString &name) const
{
    const QString folder = qEnvironmentVariable("TOLVANE_SHOT_DIR");
    // Without the variable nothing is saved, and the call still succeeds.
    if (folder.isEmpty())
        return true;
    return QDir().mkpath(folder) && m_image.save(QDir(folder).filePath(name + QStringLiteral(".png")), "PNG");
}

double ScreenShot::share(const QColor &colour) const
{
    if (m_image.isNull())
        return 0;
    const QRgb wanted = colour.rgb();
    qint64 same = 0;
    for (int y = 0; y < m_image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(m_image.constScanLine(y));
        for (int x = 0; x < m_image.width(); ++x)
            same += (line[x] | 0xff000000) == (wanted | 0xff000000);
    }
    return double(same) / (double(m_image.width()) * m_image.height());
}

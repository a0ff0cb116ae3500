#pragma once

#include <QColor>
#include <QImage>
#include <QString>

// A picture of a whole X display, taken with ImageMagick's `import` (scripts/setup.sh installs it).
class ScreenShot
{
public:
    // Takes the picture of `display` (":<n>"); false, with the reason in failure(), when it failed.
    bool take(const QString &display);
    const QImage &image() const { return m_image; }
    QString failure() const { return m_failure; }

    // Saves the picture as `<folder>/<name>.png` when the environment variable TOLVANE_SHOT_DIR
    // names a folder (made if need be); true when there was nothing to save or it was saved.
    bool keepAs(const QString &name) const;

    // The share of the picture's pixels of exactly this colour, 0 to 1.
    double share(const QColor &colour) const;

private:
    QImage m_image;
    QString m_failure;
};

#pragma once

#include <QProcess>
#include <QString>

// A private X server (Xvfb) on a free display number, ended with the object.
class XvfbDisplay
{
public:
    XvfbDisplay() = default;
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay &) = delete;
    XvfbDisplay &operator=(const XvfbDisplay &) = delete;

    // Starts the server and waits until it takes clients; false, with the reason in failure(), when not.
    bool start();
    // ":<n>", the value DISPLAY takes.
    QString display() const { return m_display; }
    QString failure() const { return m_failure; }

private:
    QProcess m_process;
    QString m_display;
    QString m_failure;
};

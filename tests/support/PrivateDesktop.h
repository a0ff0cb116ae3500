#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

// A private X server (Xvfb, on a free display) with a small window manager (openbox) on it, as a
// user's desktop has: windows get the focus and the input method sees a focused window. Both end
// with the object.
class PrivateDesktop
{
public:
    PrivateDesktop() = default;
    ~PrivateDesktop();
    PrivateDesktop(const PrivateDesktop &) = delete;
    PrivateDesktop &operator=(const PrivateDesktop &) = delete;

    // Starts both and waits until the window manager runs; false, with the reason in failure(), when not.
    bool start(const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment());
    // ":<n>", the value DISPLAY takes.
    QString display() const { return m_display; }
    QString failure() const { return m_failure; }

private:
    bool startServer();
    bool startWindowManager(QProcessEnvironment env);

    QProcess m_server;
    QProcess m_windowManager;
    QString m_display;
    QString m_failure;
};

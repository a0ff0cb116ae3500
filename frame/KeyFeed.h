#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QLocalSocket;

// Keys for whole-program tests on a platform without a keyboard (offscreen). When the environment
// variable TOLVANE_KEY_FEED names a local socket, the program connects to it and presses and releases
// each key named on a line it reads ("Down", "Return", "Esc", "Ctrl+Shift+Q") in the window in front,
// through the same application event filter real keys pass; "repeat:Down" is a press and release of
// a key held down, flagged as the platform's key repeat flags them. Without the variable it does
// nothing.
class KeyFeed : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *Variable = "TOLVANE_KEY_FEED";
    static inline const QString RepeatPrefix = QStringLiteral("repeat:");

    // Connects when the variable is set; `fallback` receives the keys while no window has the focus.
    static void startIfAsked(QWidget *fallback);

private:
    KeyFeed(const QString &name, QWidget *fallback);
    void readLines();
    void pressNext();
    void press(const QString &line);

    QLocalSocket *m_socket;
    QPointer<QWidget> m_fallback;
    // Keys read but not pressed yet, oldest first.
    QStringList m_pending;
};

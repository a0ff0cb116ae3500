#pragma once

#include <QObject>
#include <QTimer>

// A repeating timer whose time is read from Clock, so a test that fixes the clock decides when it fires.
// In the running program it behaves like a QTimer of the same interval. Like the timers of the original
// window framework it repeats until stopped; start() on a running timer starts its interval again.
class ClockTimer : public QObject
{
    Q_OBJECT
public:
    explicit ClockTimer(int intervalMs, QObject *parent = nullptr);
    ~ClockTimer() override;

    void setInterval(int ms);
    int interval() const { return m_interval; }
    void start();
    void stop();
    bool isActive() const { return m_active; }

    // Fires every running timer whose time has come by the clock. Tests call it after moving the clock.
    static void fireDue();

signals:
    void timeout();

private:
    void check();
    void arm(qint64 delayMs);

    QTimer m_timer;
    int m_interval;
    bool m_active = false;
    qint64 m_due = 0;
};

#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>

class QThread;
class SpeechdClient;

// A connection of the program's to speech-dispatcher that comes back by itself. Every libspeechd call
// runs in order on a thread of the connection's own (SpeechdClient), so the UI thread never waits on
// the daemon.
//
// A call that fails (the daemon gone: libspeechd answers at once) or is not answered within the call
// limit (a stopped daemon) loses the connection: down() is told once, and a new connection is made
// at once on a new thread, the stuck one cut off and left to end when its call does. An attempt that
// fails is made again a moment later, for as long as it takes; one not answered counts as a loss once
// past its limit and is waited for a few seconds more (a stopped daemon answers when it goes on)
// before a new one is made. Each new connection runs the set-up given to start() before any call,
// and is told by up().
class SpeechdLink : public QObject
{
    Q_OBJECT
public:
    // Runs on the connection's thread; false when the daemon refused it.
    using Call = std::function<bool(SpeechdClient *)>;

    explicit SpeechdLink(const QString &threadName, QObject *parent = nullptr);
    ~SpeechdLink() override;

    // How long a call, and an attempt to connect after the first, may go unanswered.
    void setCallLimitMs(int ms) { m_callLimitMs = ms; }
    // Connects, the first attempt given `firstLimitMs`; `setUp` runs after each connection is made,
    // and `firstAnswer` on the connection's thread once the first attempt has ended, made or not.
    void start(Call setUp, int firstLimitMs, std::function<void()> firstAnswer = {});
    bool isUp() const { return m_up; }
    // Queues a call on the connection; false (and nothing made) while it is not up. `taken` runs
    // once the call has returned true.
    bool post(Call call, std::function<void()> taken = {});

signals:
    // The daemon began (finished false) or ended text `id` on the connection that is up.
    void reported(quint64 id, bool finished);
    void up();
    void down();

private:
    void attempt();
    void attempted(bool ok);
    void callDone(bool ok);
    void watchFired();
    void lose();
    // A new thread and client in place of the current ones, which end once their call returns.
    void renew();
    void retire();
    void run(Call call, bool attempt);

    QString m_threadName;
    QThread *m_thread = nullptr;
    SpeechdClient *m_client = nullptr;
    int m_generation = 0;
    Call m_setUp;
    std::function<void()> m_firstAnswer;
    bool m_up = false;
    bool m_attempting = false;
    bool m_downTold = false;
    // What runs for each call in flight once it returns true, in the order they run.
    QList<std::function<void()>> m_taken;
    int m_backoffMs = 0;
    int m_firstLimitMs = 0;
    int m_callLimitMs = 3000;
    QElapsedTimer m_attemptClock;
    QTimer m_watch;
    QTimer m_retry;
};

#pragma once

#include <QByteArray>
#include <QList>
#include <QLocalSocket>
#include <QString>

// A client of the private speech-dispatcher (SPEECHD_ADDRESS) that speaks under the name another
// program gives itself, as Orca does ("<user>:orca:default", at priority "message"), and hears
// what the daemon does to its speech.
class SsipStandIn
{
public:
    // Connects and names itself `user:application:component`; why() says what failed.
    explicit SsipStandIn(const QByteArray &name, const QByteArray &priority = "message");
    QString why() const { return m_why; }
    // The daemon's number of this client.
    int clientId() const { return m_clientId; }

    // Queues `text`, forgetting the events heard so far; true when the daemon took it.
    bool speak(const QString &text);
    // Waits up to `ms` for an event of the daemon since the last text: "701" began, "702" ended,
    // "703" cancelled.
    bool waitFor(const char *code, int ms);
    bool heard(const char *code) const;
    // The events heard since the last text, for failure messages.
    QByteArray events() const { return m_events.join(" / "); }

private:
    bool command(const QByteArray &text, QList<QByteArray> *data = nullptr);
    bool readLine(QByteArray *line, int ms);

    QLocalSocket m_socket;
    QList<QByteArray> m_events; // the closing line of each event, "701 BEGIN"
    int m_clientId = 0;
    QString m_why;
};

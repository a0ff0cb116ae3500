/*
 * Speaks SSIP over a local socket. The constructor connects, names the client, turns every
 * notification on and asks for its client id, and each later call writes one command and reads
 * reply lines up to the final one. Event lines, whose code starts with 7, can arrive among
 * replies, so command and waitFor both keep their closing lines in m_events; speak clears that
 * list, and heard only searches it.
 */
#include "support/speech/SsipStandIn.h"

#include <QDeadlineTimer>

SsipStandIn::SsipStandIn(const QByteArray &name, const QByteArray &priority)
{
    const QByteArray address = qgetenv("SPEECHD_ADDRESS");
    if (!address.startsWith("unix_socket:")) {
        m_why = QStringLiteral("no private speech-dispatcher");
        return;
    }
    // mid(12) drops the "unix_socket:" prefix and leaves the socket path.
    m_socket.connectToServer(QString::fromUtf8(address.mid(12)));
    QList<QByteArray> data;
    if (!m_socket.waitForConnected(5000) || !command("SET SELF CLIENT_NAME " + name) ||
        !command("SET SELF NOTIFICATION ALL on") || !command("SET SELF PRIORITY " + priority) ||
        !command("HISTORY GET CLIENT_ID", &data) || data.isEmpty()) {
        m_why = QStringLiteral("the stand-in client could not talk to speech-dispatcher");
        return;
    }
    // The id follows the three-digit code and dash of the reply's data line, and mid(4) drops that
    // prefix.
    m_clientId = data.first().mid(4).toInt();
}

bool SsipStandIn::speak(const QString &text)
{
    m_events.clear();
    // command appends "\r\n" here too, so the data ends with a line holding only a dot; both
    // replies must start with 2.
    return command("SPEAK") && command(text.toUtf8() + "\r\n.");
}

bool SsipStandIn::heard(const char *code) const
{
    for (const QByteArray &event : m_events) {
        if (event.startsWith(code))
            return true;
    }
    return false;
}

bool SsipStandIn::waitFor(const char *code, int ms)
{
    QDeadlineTimer deadline(ms);
    QByteArray line;
    while (!heard(code)) {
        if (!readLine(&line, int(deadline.remainingTime())))
            return false;
        // Lines that are not events, and event continuation lines with a dash at index 3, are
        // dropped here.
        if (line.startsWith('7') && line.size() > 3 && line.at(3) == ' ')
            m_events.append(line);
    }
    return true;
}

bool SsipStandIn::command(const QByteArray &text, QList<QByteArray> *data)
{
    m_socket.write(text + "\r\n");
    QByteArray line;
    while (readLine(&line, 5000)) {
        if (line.size() < 4)
            return false;
        // Events arrive between the answers.
        if (line.startsWith('7')) {
            if (line.at(3) == ' ')
                m_events.append(line);
            continue;
        }
        // A dash at index 3 marks a data line; a space there marks the final reply, which counts
        // as success when its code starts with 2.
        if (line.at(3) == '-') {
            if (data)
                data->append(line);
            continue;
        }
        return line.startsWith('2');
    }
    return false;
}

bool SsipStandIn::readLine(QByteArray *line, int ms)
{
    QDeadlineTimer deadline(qMax(ms, 0));
    while (!m_socket.canReadLine()) {
        // The wait never drops below 1 ms, so a remaining time rounded down to zero still waits
        // briefly.
        if (deadline.hasExpired() || !m_socket.waitForReadyRead(int(qMax<qint64>(deadline.remainingTime(), 1))))
            return false;
    }
    *line = m_socket.readLine().trimmed();
    return true;
}

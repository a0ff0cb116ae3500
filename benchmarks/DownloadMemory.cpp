// Memory a download takes when the server sends without end: the program's own HTTP client against
// a server in a process of its own (this program, started with --serve), so that only the client's
// memory is counted. Prints the resident size at rest and the peak above it, for the text download
// the program makes (Get2) and for the bytes alone (Get_Binary2).
//
//   build/benchmarks/bench_download_memory
#include "webtext/CHttp.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <cstdio>

namespace {

constexpr qint64 kGiveUpBytes = qint64(2) * 1024 * 1024 * 1024;

// "VmRSS" or "VmHWM" of this process, in bytes.
qint64 statusBytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field) + 1).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// The server: every request gets a head without a length and then a body that never ends, written
// as fast as the client takes it.
int serve()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 1;
    std::printf("%d\n", server.serverPort());
    std::fflush(stdout);
    const QByteArray block(64 * 1024, 'x');
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        QTcpSocket *socket = server.nextPendingConnection();
        auto feed = [socket, block] {
            while (socket->bytesToWrite() < 4 * block.size())
                socket->write(block);
        };
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, feed] {
            if (!socket->property("answered").toBool() && socket->readAll().contains("\r\n\r\n")) {
                socket->setProperty("answered", true);
                socket->write("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n");
                feed();
            }
        });
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [socket, feed] {
            if (socket->property("answered").toBool())
                feed();
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    });
    return QCoreApplication::exec();
}

// One download of the endless body; the peak resident size above `idle` while it ran.
void measure(const char *what, CHttp &http, const QString &url, bool text)
{
    qint64 worst = 0;
    bool gaveUp = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        worst = qMax(worst, statusBytes("VmRSS:"));
        if (worst > kGiveUpBytes && !gaveUp) {
            gaveUp = true;
            http.Cancel();
        }
    });
    watch.start(20);
    resetPeak();
    const qint64 idle = statusBytes("VmRSS:");
    QElapsedTimer clock;
    clock.start();
    QString location;
    QString option;
    const qint64 got =
        text ? http.Get2(url, QString(), location, option).size() : http.Get_Binary2(url, QString(), location).size();
    watch.stop();
    const qint64 peak = qMax(worst, statusBytes("VmHWM:"));
    std::printf("%-12s idle %6.1f MB, peak %6.1f MB above it%s; result %lld units in %.1f s\n", what, idle / 1e6,
                (peak - idle) / 1e6, gaveUp ? " (given up at 2 GB)" : "", static_cast<long long>(got),
                clock.elapsed() / 1000.0);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (app.arguments().contains(QStringLiteral("--serve")))
        return serve();

    QProcess server;
    server.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--serve")});
    if (!server.waitForStarted() || !server.waitForReadyRead(10000))
        return 1;
    const QString url = QStringLiteral("http://127.0.0.1:%1/endless").arg(server.readLine().trimmed().toInt());

    CHttp http(CHttp::BuildOptions{10240, false, true});
    http.InitInstance(QStringLiteral("bench"), QString(), 2000, 8000, 8000);
    // A first small exchange loads what every download shares, so that it is not counted.
    QString location;
    http.Get_Binary2(QStringLiteral("http://127.0.0.1:1/"), QString(), location);
    measure("Get_Binary2", http, url, false);
    measure("Get2", http, url, true);
    server.kill();
    server.waitForFinished();
    return 0;
}

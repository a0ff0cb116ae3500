// What a category-list or inline-article source whose list host accepts connections and never
// answers costs the user: how long start-up takes, how long Enter on the source in the source list
// keeps the user waiting before the failure is said (the list page waiting out the receive
// time-out), and, with Esc pressed as soon as the notice that the categories are coming is heard,
// how long the answer to Esc takes. The program's own connection values are used. A measurement,
// not a test.
// Usage: bench_hanging_list_host   (prints seconds and the connections the host received)

#include "benchmarks/MenuTables.h"
#include "benchmarks/QuietMenuHost.h"
#include "menu/VoiceMenu.h"
#include "platform/DownloadCancel.h"
#include "support/TempDataFolder.h"
#include "support/TestProgramFolder.h"
#include "support/menu/CancelledDialogs.h"
#include "support/speech/SpeechRig.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <cstdio>

namespace {

double seconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TempDataFolder data;
    loadMenuTables(data.path());

    // Accepts every connection, reads the request and never answers.
    QTcpServer silent;
    QList<QTcpSocket *> held;
    QObject::connect(&silent, &QTcpServer::newConnection, [&] {
        while (QTcpSocket *s = silent.nextPendingConnection())
            held.append(s);
    });
    if (!silent.listen(QHostAddress::LocalHost)) {
        std::fprintf(stderr, "cannot listen\n");
        return 1;
    }
    const QByteArray list = "http://127.0.0.1:" + QByteArray::number(silent.serverPort()) + "/lists.html";
    const QByteArray category = "RegExp=<a href=\"([^\"]+)\">([^<]+)</a>\nURL=$1\nName=$2\n";
    data.writeFile(QStringLiteral("param/ns_hang.param2"),
                   "[NewsSource]\nSourceName=HangingList\n[Category]\nListURL=" + list + "\n" + category);
    data.writeFile(QStringLiteral("param/ns_hang.param3"),
                   "[NewsSource]\nSourceName=HangingInline\n[Category]\nListURL=" + list + "\n" + category);
    TestProgramFolder program;
    if (!QFile::copy(QStringLiteral(TOLVANE_NS_TARN2), program.filePath(QStringLiteral("ns_tarn2.so"))) ||
        !QFile::copy(QStringLiteral(TOLVANE_NS_TARN3), program.filePath(QStringLiteral("ns_tarn3.so")))) {
        std::fprintf(stderr, "the plug-ins are not built\n");
        return 1;
    }

    SpeechRig rig;
    QuietMenuHost host;
    CancelledDialogs dialogs;
    MenuServices services;
    services.programFolder = program.path();
    services.networkReachable = [] { return true; };
    services.playSound = [](const QString &) {};
    services.openExternal = [](const QUrl &) { return true; };

    QElapsedTimer timer;
    timer.start();
    VoiceMenu menu(host, dialogs, services);
    if (!menu.Initialize())
        return 1;
    std::printf("start-up: %.2f s, connections to the list host: %lld\n", seconds(timer), qlonglong(held.size()));

    const auto choose = [&](qint32 k) {
        menu.Select_(k, true, true, false);
        menu.Entry(false, false);
    };
    choose(1);
    for (qint32 source = 1; source <= 2; ++source) {
        const qsizetype before = held.size();
        rig.engine.clearRecord();
        timer.restart();
        choose(source);
        const double waited = seconds(timer);
        std::printf("Enter on source %d: %.2f s until \"%s\", list host connections: %lld\n", source, waited,
                    qPrintable(rig.engine.texts().value(rig.engine.texts().size() - 1)),
                    qlonglong(held.size() - before));
        // Entered all the same (an empty category menu): a move there, and back.
        if (menu.Get_MenuNo() != 1) {
            timer.restart();
            menu.Select_(1, false, false, false);
            std::printf("  then Down: %.2f s until \"%s\"\n", seconds(timer),
                        qPrintable(rig.engine.texts().value(rig.engine.texts().size() - 1)));
            menu.GoBack();
        }
    }

    // Esc (as the key table sends it: every running download is asked to stop) once the notice is heard.
    const QString notice = QStringLiteral("カテゴリリストをダウンロード中です");
    for (qint32 source = 1; source <= 2; ++source) {
        const qsizetype before = held.size();
        rig.engine.clearRecord();
        double noticeAt = -1;
        QElapsedTimer sinceEsc;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (sinceEsc.isValid() || !rig.engine.texts().contains(notice))
                return;
            noticeAt = seconds(timer);
            sinceEsc.start();
            DownloadCancel::request();
        });
        poll.start(1);
        timer.restart();
        menu.Select_(source, true, true, false);
        menu.Entry(false, false);
        poll.stop();
        std::printf("Enter on source %d, Esc after the notice (heard at %.2f s): %.3f s from Esc until \"%s\", "
                    "list host connections: %lld\n",
                    source, noticeAt, sinceEsc.isValid() ? seconds(sinceEsc) : -1.0,
                    qPrintable(rig.engine.texts().value(rig.engine.texts().size() - 1)),
                    qlonglong(held.size() - before));
        if (menu.Get_MenuNo() != 1)
            menu.GoBack();
    }
    return 0;
}

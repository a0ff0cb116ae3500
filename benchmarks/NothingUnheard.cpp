// Every key heard, as a user hears it: the whole program with its own default voice (Open JTalk) on
// a private PulseAudio null sink whose monitor is recorded, each key timed to the first sound after it.
//  - voiceless: three articles whose one body line has nothing Open JTalk can say (100 emoji,
//    "★☆→※" five times, 200 combining accents): the article opened and read, then Home and Down onto
//    that line;
//  - hang: an open_jtalk that never ends put first on PATH: the greeting from the start, then Down
//    and Up through the main menu, each heard to its end;
//  - pace: the same open_jtalk, and Down every 1.5 s from the greeting's end, never waiting for a
//    sound: each key timed to the start of the first sound before the next (keys 2 on; the first
//    is what the hang is found on), with the keys never heard counted;
//  - endless: an open_jtalk that writes a WAV header and then bytes without end, never reading its
//    text: the program's resident memory at the greeting's first sound, 8 s and 25 s after the start;
//  - signals: SIGTERM, SIGHUP and SIGINT while the greeting is said, timed to the program's end, and
//    the open_jtalk processes still there a second later.
// Usage: bench_nothing_unheard [rounds] [--only=voiceless|hang|pace|endless|signals]

#include "LatencyReport.h"
#include "ProgramListener.h"
#include "support/ProgramRun.h"
#include "support/SymbolSite.h"
#include "support/speech/PrivatePulse.h"
#include "support/speech/SinkRecording.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <vector>

#include <sys/prctl.h>
#include <sys/wait.h>

namespace {

bool failed(const char *what, ProgramRun &run)
{
    std::fprintf(stderr, "%s\n%s\n", what, qPrintable(run.report()));
    return false;
}

bool voiceless(int rounds, std::vector<double> &ms)
{
    SymbolSite site;
    for (int r = 0; r < rounds; ++r) {
        ProgramRun run(ProgramRun::Screen::Offscreen);
        run.useDefaultVoice();
        run.writeHomeFile(QStringLiteral("param/ns_loopback.param4"), site.feedFile());
        ProgramListener listener(run);
        listener.start();
        if (!listener.why().isEmpty() || !run.start() || listener.soundAfter(0) < 0)
            return failed("the greeting was not heard", run);
        // The news sources, the feed's category, the feed's headlines.
        for (const char *key : {"Home", "Return", "Down", "Return", "Down", "Return"}) {
            if (listener.press(QLatin1String(key)) < 0)
                return failed(key, run);
        }
        for (int article = 0; article < SymbolSite::lines().size(); ++article) {
            // The article opened and read to its end, then its first line and the voiceless one.
            for (const char *key : {"Return", "Home"}) {
                if (listener.press(QLatin1String(key)) < 0)
                    return failed(key, run);
            }
            const double heard = listener.press(QStringLiteral("Down"));
            if (heard < 0)
                return failed("the voiceless line was not heard", run);
            ms.push_back(heard);
            for (const char *key : {"Escape", "Down"}) {
                if (listener.press(QLatin1String(key)) < 0)
                    return failed(key, run);
            }
        }
    }
    return true;
}

// The program with its default voice and `script` standing in for open_jtalk first on its PATH,
// started and listened to.
bool startWith(const QByteArray &script, QTemporaryDir &bin, ProgramRun &run, ProgramListener &listener)
{
    QFile file(bin.filePath(QStringLiteral("open_jtalk")));
    if (!file.open(QIODevice::WriteOnly) || file.write(script) != script.size())
        return false;
    file.close();
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    run.setEnvironment(QStringLiteral("PATH"), bin.path() + QLatin1Char(':') + qEnvironmentVariable("PATH"));
    run.useDefaultVoice();
    listener.start();
    if (!listener.why().isEmpty() || !run.start())
        return failed("the program did not start", run);
    return true;
}

const QByteArray kHanging = "#!/bin/sh\nexec sleep 600\n";

bool hang(int rounds, std::vector<double> &greeting, std::vector<double> &keys)
{
    QTemporaryDir bin;
    for (int r = 0; r < rounds; ++r) {
        ProgramRun run(ProgramRun::Screen::Offscreen);
        ProgramListener listener(run);
        if (!startWith(kHanging, bin, run, listener))
            return false;
        const double first = listener.soundAfter(0);
        if (first < 0)
            return failed("the greeting was not heard", run);
        greeting.push_back(first);
        // Down from the greeting, then Up back to the first item.
        for (int i = 0; i < 11; ++i) {
            const double heard = listener.press(QLatin1String(i < 6 ? "Down" : "Up"));
            if (heard < 0) {
                std::fprintf(stderr, "key %d of round %d: ", i + 1, r + 1);
                return failed("a key was not heard", run);
            }
            keys.push_back(heard);
        }
    }
    return true;
}

bool pace(int rounds, std::vector<double> &keys, int &unheard)
{
    constexpr int kPaceMs = 1500;
    QTemporaryDir bin;
    for (int r = 0; r < rounds; ++r) {
        ProgramRun run(ProgramRun::Screen::Offscreen);
        // The fastest speech, so each item has ended before the next key.
        run.writeHomeFile(QStringLiteral("option.ini"), QByteArrayLiteral(";10;10;5;1"));
        ProgramListener listener(run);
        if (!startWith(kHanging, bin, run, listener))
            return false;
        if (listener.soundAfter(0) < 0)
            return failed("the greeting was not heard", run);
        for (int i = 0; i < 12; ++i) {
            QElapsedTimer clock;
            clock.start();
            const double heard = listener.startAfter(QStringLiteral("Down"), kPaceMs - 50);
            if (i > 0) {
                if (heard < 0)
                    ++unheard;
                else
                    keys.push_back(heard);
            }
            QThread::msleep(ulong(qMax<qint64>(0, kPaceMs - clock.elapsed())));
        }
    }
    return true;
}

qint64 residentMb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() / 1024;
    }
    return -1;
}

bool endless(int rounds)
{
    // A header that announces a WAV stream, then zeros for ever, before the text is read at all.
    const QByteArray script = "#!/bin/sh\nprintf 'RIFF\\377\\377\\377\\377WAVEfmt '\nexec cat /dev/zero\n";
    QTemporaryDir bin;
    for (int r = 0; r < rounds; ++r) {
        ProgramRun run(ProgramRun::Screen::Offscreen);
        ProgramListener listener(run);
        if (!startWith(script, bin, run, listener))
            return false;
        QElapsedTimer clock;
        clock.start();
        const double first = listener.soundAfter(0);
        const qint64 atGreeting = residentMb(run.processId());
        qint64 peak = atGreeting;
        std::vector<qint64> at;
        for (const qint64 mark : {8000, 25000}) {
            while (clock.elapsed() < mark && run.isRunning()) {
                QThread::msleep(100);
                peak = std::max(peak, residentMb(run.processId()));
            }
            at.push_back(residentMb(run.processId()));
        }
        std::printf("endless output, round %d: greeting heard after %.0f ms; resident %lld MB then, %lld MB at 8 s, "
                    "%lld MB at 25 s, %lld MB at most\n",
                    r + 1, first, qlonglong(atGreeting), qlonglong(at[0]), qlonglong(at[1]), qlonglong(peak));
    }
    return true;
}

int voiceProcesses(qint64 parent)
{
    return int(ProgramRun::childrenNamed("open_jtalk", parent).size());
}

bool endedBySignals(int rounds)
{
    // What the program leaves is taken in here, so it can be counted.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    const qint64 me = QCoreApplication::applicationPid();
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        std::vector<double> ended;
        int left = 0;
        for (int r = 0; r < rounds; ++r) {
            ProgramRun run(ProgramRun::Screen::Offscreen);
            run.useDefaultVoice();
            if (!run.start())
                return failed("the program did not start", run);
            const qint64 program = run.processId();
            QElapsedTimer waited;
            waited.start();
            while (voiceProcesses(program) == 0 && waited.elapsed() < 20000)
                QThread::msleep(5);
            QElapsedTimer clock;
            clock.start();
            ::kill(pid_t(program), signal);
            if (!run.waitForExit(20000))
                return failed("the program did not end", run);
            ended.push_back(double(clock.nsecsElapsed()) / 1e6);
            QThread::msleep(1000);
            left += voiceProcesses(me) + voiceProcesses(program);
            while (::waitpid(-1, nullptr, WNOHANG) > 0) {
            }
        }
        const QByteArray what = QByteArray(strsignal(signal)) + " to the program's end";
        reportLatency(what.constData(), ended, 1000);
        std::printf("%-28s open_jtalk left a second later: %d\n", "", left);
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int rounds = 3;
    QString only;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg.startsWith(QLatin1String("--only=")))
            only = arg.mid(7);
        else
            rounds = std::max(1, arg.toInt());
    }
    PrivatePulse pulse;
    if (!pulse.why().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(pulse.why()));
        return 1;
    }
    if (only.isEmpty() || only == QLatin1String("voiceless")) {
        std::vector<double> ms;
        if (!voiceless(rounds, ms))
            return 1;
        reportLatency("voiceless article line heard", ms, 1000);
    }
    if (only.isEmpty() || only == QLatin1String("hang")) {
        std::vector<double> greeting, keys;
        if (!hang(rounds, greeting, keys))
            return 1;
        reportLatency("hanging open_jtalk: greeting", greeting, 2500);
        reportLatency("hanging open_jtalk: keys", keys, 2500);
    }
    if (only.isEmpty() || only == QLatin1String("pace")) {
        std::vector<double> keys;
        int unheard = 0;
        if (!pace(rounds, keys, unheard))
            return 1;
        reportLatency("hanging, keys 1.5 s apart", keys, 1400);
        std::printf("%-28s keys 2 to 12 never heard before the next: %d\n", "", unheard);
    }
    if ((only.isEmpty() || only == QLatin1String("endless")) && !endless(rounds))
        return 1;
    if ((only.isEmpty() || only == QLatin1String("signals")) && !endedBySignals(rounds))
        return 1;
    return 0;
}

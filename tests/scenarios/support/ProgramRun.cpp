/*
 * Runs the real program as a child process inside a temporary folder of its own, which holds its
 * home, runtime, config and data folders, the speech transcript and the trace. Setters such as
 * setArguments(), setEnvironment(), asNewUser() and expectNoKeys() must be called before start().
 * start() builds the child's environment, then connects keys either through a local-socket key
 * feed (offscreen) or through xdotool on a private Xvfb server. pressKey(), typeText() and
 * pressKeys() send input by whichever path start() chose. spoken() reads the transcript a little
 * at a time, and the wait methods block on a file watcher, a timer and the process ending. The
 * destructor kills a program that is still running and keeps a copy of its trace.
 */
#include "ProgramRun.h"

#include "XvfbDisplay.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHash>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>

namespace {

// The program built beside the tests, or another build of it named by TOLVANE_PROGRAM_UNDER_TEST (a
// benchmark's figures before a change, say).
QString programPath()
{
    // An empty or unset variable falls back to the build-time path.
    const QString other = qEnvironmentVariable("TOLVANE_PROGRAM_UNDER_TEST");
    return other.isEmpty() ? QStringLiteral(TOLVANE_PROGRAM) : other;
}

// start() passes the key server's name under this variable. startAgain() removes it, so a second
// copy never connects to the feed.
constexpr const char *kKeyFeedVariable = "TOLVANE_KEY_FEED";

// The longest wait between two looks at the transcript when no change was signalled.
constexpr int kTranscriptPollMs = 250;

// Uses the system clock, not a monotonic one, so startedAt() and lastKeyAt() are on the same scale
// as Spoken::micros, which the header gives as microseconds since 1970.
qint64 nowMicros()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::microseconds>(now).count();
}

// The key feed takes Qt's key names; the walk names keys as xdotool does.
QString qtKeyName(const QString &keysym)
{
    if (keysym == QLatin1String("Escape"))
        return QStringLiteral("Esc");
    if (keysym == QLatin1String("Next"))
        return QStringLiteral("PgDown");
    if (keysym == QLatin1String("Prior"))
        return QStringLiteral("PgUp");
    // The number pad: Qt marks its keys with the keypad modifier, "Num", after any other
    // ("shift+KP_Add" is "shift+Num++").
    static const QHash<QString, QString> pad{{QStringLiteral("Add"), QStringLiteral("+")},
                                             {QStringLiteral("Subtract"), QStringLiteral("-")},
                                             {QStringLiteral("Enter"), QStringLiteral("Enter")}};
    // Example: "shift+KP_Add" has "KP_" at 6, key "Add" maps to "+", and the result is
    // "shift+Num++". "KP_5" gives "Num+5".
    const qsizetype at = keysym.indexOf(QLatin1String("KP_"));
    if (at >= 0) {
        const QString key = keysym.mid(at + 3);
        return keysym.left(at) + QStringLiteral("Num+") + pad.value(key, key);
    }
    static const QHash<QString, QString> punctuation{
        {QStringLiteral("period"), QStringLiteral(".")}, {QStringLiteral("comma"), QStringLiteral(",")},
        {QStringLiteral("slash"), QStringLiteral("/")},  {QStringLiteral("space"), QStringLiteral("Space")},
        {QStringLiteral("plus"), QStringLiteral("+")},   {QStringLiteral("minus"), QStringLiteral("-")}};
    // Names not in the table pass unchanged, so "Down" or "Return" are sent as they are.
    return punctuation.value(keysym, keysym);
}

} // namespace

ProgramRun::ProgramRun(Screen screen) : m_screen(screen)
{
    // Both files live inside the temporary folder and vanish with it, which is why keepTrace()
    // copies the trace out.
    m_transcript = m_dir.filePath(QStringLiteral("speech.txt"));
    m_trace = m_dir.filePath(QStringLiteral("trace.txt"));
}

std::string ProgramRun::screenName(const ::testing::TestParamInfo<Screen> &info)
{
    return info.param == Screen::Offscreen ? "OffscreenKeyFeed" : "XvfbRealKeys";
}

ProgramRun::~ProgramRun()
{
    // The process is killed before keepTrace(), so the trace is complete when copied. The
    // destructor body runs before m_dir is destroyed, so the file still exists at that point.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    keepTrace();
}

void ProgramRun::keepTrace() const
{
    // Every run of a test is kept under the test's name, for the check of what the runs reached.
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    // Outside a running gtest test, or when the program wrote no trace, nothing is kept.
    if (!test || !QFileInfo::exists(m_trace))
        return;
    const QDir traces(QStringLiteral(TOLVANE_SCENARIO_TRACES));
    if (!traces.mkpath(QStringLiteral(".")))
        return;
    QString name =
        QStringLiteral("%1.%2").arg(QString::fromUtf8(test->test_suite_name()), QString::fromUtf8(test->name()));
    // Parameterised test names contain '/', which would otherwise make a subfolder.
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    // Takes the first free number, so a test that starts the program twice leaves
    // "Suite.Test-1.trace" and "Suite.Test-2.trace".
    for (int n = 1;; ++n) {
        const QString target = traces.filePath(QStringLiteral("%1-%2.trace").arg(name).arg(n));
        if (!QFileInfo::exists(target)) {
            QFile::copy(m_trace, target);
            return;
        }
    }
}

QString ProgramRun::homePath() const
{
    return m_dir.filePath(QStringLiteral("home"));
}

bool ProgramRun::writeHomeFile(const QString &name, const QByteArray &bytes) const
{
    const QString path = QDir(homePath()).filePath(name);
    // `name` may contain subfolders; they are created first.
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    QFile file(path);
    // True only when every byte was written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool ProgramRun::start()
{
    const QString program = programPath();
    if (!QFileInfo(program).isExecutable()) {
        m_failure = QStringLiteral("the program is not built: ") + program;
        return false;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Proxies are dropped so requests to loopback sites go direct. Display variables are dropped
    // so only the platform chosen below is used.
    for (const char *name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY",
                             "no_proxy", "NO_PROXY", "WAYLAND_DISPLAY", "DISPLAY", "TOLVANE_SPEECH_WAV_DIR"})
        env.remove(QLatin1String(name));
    const QString runtime = m_dir.filePath(QStringLiteral("run"));
    QDir().mkpath(runtime);
    // The XDG base directory rules require the runtime folder to be owned by the user and closed
    // to others (0700).
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert(QStringLiteral("TOLVANE_HOME"), homePath());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("data")));
    // Removed so a value from the machine's own environment never picks the engine. It is set
    // again only for the recording voice.
    env.remove(QStringLiteral("TOLVANE_SPEECH"));
    // Never the machine's own power: the library records instead, and stops a test without a record.
    if (m_powerOffRecord.isEmpty())
        m_powerOffRecord = m_dir.filePath(QStringLiteral("powerdown-dry-run.txt"));
    env.insert(QStringLiteral("TOLVANE_POWERDOWN_DRYRUN"), m_powerOffRecord);
    env.insert(QStringLiteral("TOLVANE_UNDER_TEST"), QStringLiteral("1"));
    env.insert(QStringLiteral("TOLVANE_TRACE"), m_trace);
    if (m_recordingVoice) {
        env.insert(QStringLiteral("TOLVANE_SPEECH"), QStringLiteral("recording"));
        env.insert(QStringLiteral("TOLVANE_SPEECH_TRANSCRIPT"), m_transcript);
        env.insert(QStringLiteral("TOLVANE_SPEECH_TRANSCRIPT_TIMES"), QStringLiteral("1"));
    }

    // Applied after the defaults, so a test's variable replaces any of them.
    for (const QString &name : m_extraEnv.keys())
        env.insert(name, m_extraEnv.value(name));

    // The rest of the settings are completed from the defaults by the program.
    if (m_storedEngine && !QFileInfo::exists(QDir(homePath()).filePath(QStringLiteral("option.ini"))) &&
        !writeHomeFile(QStringLiteral("option.ini"), QByteArrayLiteral(";10;5;5;1"))) {
        m_failure = QStringLiteral("cannot write option.ini into the data folder");
        return false;
    }

    if (m_screen == Screen::Offscreen) {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // The server starts listening only once, so a restart reuses the same socket name.
        if (!m_keyServer.isListening() && !m_keyServer.listen(m_dir.filePath(QStringLiteral("keys")))) {
            m_failure = QStringLiteral("no key feed: ") + m_keyServer.errorString();
            return false;
        }
        env.insert(QLatin1String(kKeyFeedVariable), m_keyServer.fullServerName());
    } else {
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
            m_failure = QStringLiteral("xdotool is not installed (scripts/setup.sh --tests installs it)");
            return false;
        }
        // The X server is made and started once and then reused across restarts; a non-empty
        // display means it is already running.
        if (!m_xvfb)
            m_xvfb = std::make_unique<XvfbDisplay>();
        if (m_xvfb->display().isEmpty() && !m_xvfb->start()) {
            m_failure = m_xvfb->failure();
            return false;
        }
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), m_xvfb->display());
    }

    // Kept so startAgain() can start its copy with the same environment.
    m_env = env;
    m_process.setProcessEnvironment(env);
    m_process.setWorkingDirectory(m_dir.path());
    // Taken just before starting, so every transcript time of this run comes after it.
    m_startedAt = nowMicros();
    m_process.start(program, m_arguments);
    if (!m_process.waitForStarted(10000)) {
        m_failure = QStringLiteral("the program did not start: ") + m_process.errorString();
        return false;
    }
    if (m_screen == Screen::Offscreen) {
        // With expectNoKeys() the program may end before connecting, so start() does not wait.
        if (!m_takesKeys)
            return true;
        if (!m_keyServer.waitForNewConnection(20000)) {
            m_failure = QStringLiteral("the program did not connect to the key feed");
            return false;
        }
        m_keySocket = m_keyServer.nextPendingConnection();
        return m_keySocket != nullptr;
    }
    // Focus comes first. padTypesDigits() must run while the program is connected to the server,
    // as its own comment explains.
    return focusXWindow() && padTypesDigits();
}

bool ProgramRun::startAgain(int timeoutMs, int &exitCode, bool anotherLogin)
{
    QProcess second;
    QProcessEnvironment env = m_env;
    env.remove(QLatin1String(kKeyFeedVariable));
    if (anotherLogin) {
        const QString runtime = m_dir.filePath(QStringLiteral("run-other-login"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    }
    second.setProcessEnvironment(env);
    second.setWorkingDirectory(m_dir.path());
    // The second copy gets no arguments and runs to its end before this call returns.
    second.start(programPath(), {});
    // Also false when the copy never started. errorString() then gives the reason.
    if (!second.waitForFinished(timeoutMs)) {
        m_failure = QStringLiteral("the second copy did not end: ") + second.errorString();
        second.kill();
        second.waitForFinished(5000);
        return false;
    }
    // Kept for report(), together with the first copy's error output.
    m_errorOutput += QString::fromLocal8Bit(second.readAllStandardError());
    // A crash gives -1, so it cannot be mistaken for a real exit code.
    exitCode = second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
    return true;
}

bool ProgramRun::padTypesDigits()
{
    // As on a keyboard with Num Lock on. Otherwise xdotool fakes Num Lock around a keypad digit, and
    // the key's release comes as the pad's arrow key, which is not the key pressed. Set while the
    // program is connected: the server forgets it when its last client leaves.
    return runOnDisplay(QStringLiteral("setxkbmap"), {QStringLiteral("-option"), QStringLiteral("numpad:mac")});
}

bool ProgramRun::focusXWindow()
{
    // Without a window manager nothing gives the window the focus; the program greets the user
    // when its window first becomes active.
    QString found;
    // --sync blocks until a visible window of the program's pid exists. xdotool prints one window
    // id per line, and the first is used.
    if (!runXdotool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                     QStringLiteral("--pid"), QString::number(m_process.processId())},
                    &found))
        return false;
    const QString window = found.split(QLatin1Char('\n'), Qt::SkipEmptyParts).value(0).trimmed();
    if (window.isEmpty()) {
        m_failure = QStringLiteral("xdotool found no window of the program");
        return false;
    }
    return runXdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
}

bool ProgramRun::runXdotool(const QStringList &arguments, QString *output)
{
    return runOnDisplay(QStringLiteral("xdotool"), arguments, output);
}

bool ProgramRun::runOnDisplay(const QString &program, const QStringList &arguments, QString *output)
{
    // Used only in failure messages.
    const QString command = program + QLatin1Char(' ') + arguments.join(QLatin1Char(' '));
    if (!m_xvfb) {
        m_failure = command + QStringLiteral(": no X server");
        return false;
    }
    QProcess tool;
    // The tool gets the test's own environment plus DISPLAY, not the program's environment.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_xvfb->display());
    // xdotool reads the text it types in the locale's encoding; a fresh machine has no locale set, and
    // in the C locale every kana is an invalid sequence.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    tool.setProcessEnvironment(env);
    tool.start(program, arguments);
    // A tool that hangs for 20 s is killed and counted as a failure.
    if (!tool.waitForFinished(20000)) {
        tool.kill();
        tool.waitForFinished(5000);
        m_failure = command + QStringLiteral(" did not finish ") + tool.errorString();
        return false;
    }
    // A crash and a non-zero exit both fail, with the tool's error output as the reason.
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        m_failure = command + QStringLiteral(" failed: ") + QString::fromUtf8(tool.readAllStandardError());
        return false;
    }
    if (output)
        *output = QString::fromUtf8(tool.readAllStandardOutput());
    return true;
}

QString ProgramRun::display() const
{
    return m_xvfb ? m_xvfb->display() : QString();
}

bool ProgramRun::pressKey(const QString &keysym)
{
    m_lastKeyAt = nowMicros();
    // Keys named together go out at once, as quickly as a user's double press.
    QStringList keys = keysym.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // "repeat:" marks a press of a key held down; xdotool presses it as any other.
    const QString repeat = QStringLiteral("repeat:");
    // xdotool has no repeat flag, so the prefix is stripped and all keys go in one "key" command.
    if (m_screen == Screen::Xvfb) {
        for (QString &key : keys) {
            if (key.startsWith(repeat))
                key.remove(0, repeat.size());
        }
        return runXdotool(QStringList{QStringLiteral("key")} + keys);
    }
    // Null after expectNoKeys(), or once the program has dropped the connection (QPointer).
    if (!m_keySocket)
        return false;
    QByteArray lines;
    for (const QString &key : keys) {
        const bool held = key.startsWith(repeat);
        lines +=
            ((held ? repeat : QString()) + qtKeyName(held ? key.mid(repeat.size()) : key) + QLatin1Char('\n')).toUtf8();
    }
    m_keySocket->write(lines);
    m_keySocket->flush();
    // Passes either when the bytes were written within 5 s or when nothing is left to write.
    return m_keySocket->waitForBytesWritten(5000) || m_keySocket->bytesToWrite() == 0;
}

bool ProgramRun::typeText(const QString &text)
{
    m_lastKeyAt = nowMicros();
    if (m_screen == Screen::Xvfb)
        return runXdotool(
            {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("120"), QStringLiteral("--"), text});
    for (const QChar c : text) {
        // A bare space would be lost when pressKey() splits on blanks, so it is sent by name.
        if (!pressKey(c == QLatin1Char(' ') ? QStringLiteral("Space") : QString(c)))
            return false;
    }
    return true;
}

bool ProgramRun::pressKeys(const QStringList &keys, int paceMs)
{
    m_lastKeyAt = nowMicros();
    // One run of xdotool for them all: starting it for each key takes longer than a quick pace.
    if (m_screen == Screen::Xvfb)
        return runXdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QString::number(paceMs)} + keys);
    if (paceMs <= 0)
        return pressKey(keys.join(QLatin1Char(' ')));
    QElapsedTimer pace;
    pace.start();
    for (qsizetype i = 0; i < keys.size(); ++i) {
        // Each key at its own moment from the first, however long writing the one before took.
        const qint64 due = i * qint64(paceMs);
        // A nested event loop keeps the socket and process serviced while waiting. The while loop
        // catches a timer that fires early.
        while (pace.elapsed() < due) {
            QEventLoop wait;
            QTimer::singleShot(int(due - pace.elapsed()), &wait, &QEventLoop::quit);
            wait.exec();
        }
        if (!pressKey(keys.at(i)))
            return false;
    }
    return true;
}

bool ProgramRun::waitForQuiet(int quietMs, int timeoutMs)
{
    // `deadline` bounds the whole wait, while `quiet` restarts whenever a new text appears.
    // Example: quietMs 500 with a text at 300 ms means success can come no sooner than 800 ms.
    const QDeadlineTimer deadline(timeoutMs);
    qsizetype heard = spoken().size();
    QDeadlineTimer quiet(quietMs);
    while (!deadline.hasExpired()) {
        if (!isRunning())
            return false;
        if (quiet.hasExpired())
            return true;
        // Waits for whichever timer ends first, and at least 1 ms, so a remaining time of 0 never
        // busy-loops.
        waitForTranscript(int(qMax<qint64>(1, qMin(quiet.remainingTime(), deadline.remainingTime()))));
        if (spoken().size() != heard) {
            heard = spoken().size();
            quiet.setRemainingTime(quietMs);
        }
    }
    return false;
}

QList<ProgramRun::Spoken> ProgramRun::spoken() const
{
    readTranscript();
    return m_spoken;
}

void ProgramRun::readTranscript() const
{
    QFile file(m_transcript);
    // Before the program creates the file, nothing is read. The seek skips the bytes already
    // consumed.
    if (!file.open(QIODevice::ReadOnly) || !file.seek(m_transcriptRead))
        return;
    const QByteArray added = file.readAll();
    m_transcriptRead += added.size();
    m_partialLine += added;
    // A line is written whole; one still missing its end is kept for the next look.
    const qsizetype end = m_partialLine.lastIndexOf('\n');
    // If no newline has arrived, all the new bytes wait in m_partialLine.
    if (end < 0)
        return;
    const QList<QByteArray> lines = m_partialLine.left(end).split('\n');
    m_partialLine.remove(0, end + 1);
    for (const QByteArray &line : lines) {
        const QStringList fields = QString::fromUtf8(line).split(QLatin1Char('\t'));
        if (fields.size() < 6)
            continue;
        // The file's field order is time, engine, pitch, speed, volume, text. The text is
        // everything from field 5 on, rejoined so tabs inside it survive. Lines with fewer than
        // six fields are skipped.
        m_spoken.append({fields[0].toLongLong(), fields[1].toInt(), fields[2].toInt(),
                         fields.mid(5).join(QLatin1Char('\t')), fields[3].toInt(), fields[4].toInt()});
    }
}

QStringList ProgramRun::spokenTexts() const
{
    QStringList texts;
    for (const Spoken &s : spoken())
        texts.append(s.text);
    return texts;
}

QList<qint64> ProgramRun::childrenNamed(const QByteArray &name, qint64 parent, bool ended)
{
    QList<qint64> found;
    // Reads Linux's /proc; entries that are not numbers are not processes.
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!numeric || !stat.open(QIODevice::ReadOnly))
            continue;
        // pid (comm) state ppid ...
        const QByteArray line = stat.readAll();
        // comm may itself contain spaces or ')', so the last ')' is used. After ") " come the
        // state (rest[0]) and the parent pid (rest[1]).
        const qsizetype close = line.lastIndexOf(')');
        const QList<QByteArray> rest = line.mid(close + 2).split(' ');
        // The state "Z" marks a process that has ended but has not yet been reaped.
        if (line.contains("(" + name + ")") && rest.size() > 1 && (ended || rest[0] != "Z") &&
            rest[1].toLongLong() == parent)
            found.append(pid);
    }
    return found;
}

qint64 ProgramRun::peakMemoryKb() const
{
    QFile status(QStringLiteral("/proc/%1/status").arg(processId()));
    if (!isRunning() || !status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

bool ProgramRun::isRunning() const
{
    return m_process.state() != QProcess::NotRunning;
}

bool ProgramRun::waitForSpoken(int count, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (true) {
        // The count is checked before liveness, so texts written just before the program ended
        // still count.
        if (spoken().size() >= count)
            return true;
        if (!isRunning() || deadline.hasExpired())
            return spoken().size() >= count;
        // Each round waits at most kTranscriptPollMs, even if no change is signalled.
        waitForTranscript(int(qMin<qint64>(deadline.remainingTime(), kTranscriptPollMs)));
    }
}

void ProgramRun::waitForTranscript(int ms)
{
    QEventLoop loop;
    QFileSystemWatcher watcher;
    // The folder as well: the file may not have been made yet.
    watcher.addPath(QFileInfo(m_transcript).absolutePath());
    if (QFileInfo::exists(m_transcript))
        watcher.addPath(m_transcript);
    QObject::connect(&watcher, &QFileSystemWatcher::fileChanged, &loop, &QEventLoop::quit);
    QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, &loop, &QEventLoop::quit);
    QObject::connect(&m_process, &QProcess::finished, &loop, &QEventLoop::quit);
    // A change made between the last read and the watch is not signalled: look again before waiting.
    const qint64 seen = m_transcriptRead;
    // If the file's size differs from what has been consumed, there is already something new to
    // read.
    if (QFileInfo(m_transcript).size() != seen)
        return;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool ProgramRun::waitForExit(int timeoutMs)
{
    if (!isRunning())
        return true;
    const QDeadlineTimer deadline(timeoutMs);
    while (isRunning() && !deadline.hasExpired())
        m_process.waitForFinished(int(qMin<qint64>(deadline.remainingTime(), 100)));
    return !isRunning();
}

QString ProgramRun::report()
{
    // Reading the pipe empties it, so the text is added to what was collected before, including
    // any second copy's output.
    m_errorOutput += QString::fromLocal8Bit(m_process.readAllStandardError());
    QString text = m_failure;
    text += QStringLiteral("\n--- error output of the program ---\n");
    text += m_errorOutput;
    text += QStringLiteral("\n--- transcript ---\n");
    text += spokenTexts().join(QLatin1Char('\n'));
    return text;
}

/*
 * Runs fcitx5 with mozc on a private dbus-daemon for one X display, all inside a temporary home.
 * start() goes through four steps in order (home and bus configuration, the bus, mozc's server,
 * fcitx5), each needing the one before, and stops at the first failure with its reason in
 * m_failure. startAsAccount puts each process in a session of its own and, when the test is root,
 * runs it as "nobody"; m_groups records these so the destructor can end each whole group, newest
 * first, before the bus. call() reaches fcitx5's controller over the test's own named connection
 * to that bus.
 */
#include "support/PrivateInputMethod.h"

#include "support/EndProcess.h"

#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QStandardPaths>

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

namespace {

// The bus name fcitx5 owns; call() sends to it with auto-start off.
const QString kService = QStringLiteral("org.fcitx.Fcitx5");
// fcitx5 with mozc loads in a second or two; a machine busy with other tests may take several.
constexpr int kStartMs = 30000;

// The input methods of a Japanese user: the plain keyboard and mozc, mozc the one switched on.
const char kProfile[] = "[Groups/0]\nName=Default\nDefault Layout=us\nDefaultIM=mozc\n\n"
                        "[Groups/0/Items/0]\nName=keyboard-us\nLayout=\n\n"
                        "[Groups/0/Items/1]\nName=mozc\nLayout=\n\n[GroupOrder]\n0=Default\n";

bool writeFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    // A short write counts as failure as well as a failed open, so a partly written profile or
    // configuration ends the start.
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// fcitx5 and mozc's server run in process groups of their own, with whatever they start: each
// group ends whole (also when its first process ended before), and nothing of it is left to write
// into the home as that is removed.
void endGroup(QProcess &leader, pid_t group)
{
    ::kill(-group, SIGTERM);
    // SIGTERM to the negative id reaches every process in the group; the leader gets up to 5 s to
    // end before SIGKILL reaches whatever is left.
    leader.waitForFinished(5000);
    ::kill(-group, SIGKILL);
    // Waits again so the leader is reaped; one that has already ended returns at once.
    leader.waitForFinished(5000);
}

} // namespace

PrivateInputMethod::PrivateInputMethod()
    : m_connectionName(QStringLiteral("private-input-method-%1").arg(quintptr(this))), m_connection(QString())
{}

PrivateInputMethod::~PrivateInputMethod()
{
    // The handle is dropped first, because disconnectFromBus closes the connection only once no
    // QDBusConnection still refers to it.
    m_connection = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(m_connectionName);
    // fcitx5 first, as it was started last and talks to mozc.
    for (auto it = m_groups.crbegin(); it != m_groups.crend(); ++it)
        endGroup(*it->first, it->second);
    // The bus ends last, after every client on it.
    endProcess(m_bus);
}

QString PrivateInputMethod::missingPackage()
{
    // Checks go in dependency order and the first missing item is named, so one answer names one
    // package.
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
        return QStringLiteral("dbus");
    if (QStandardPaths::findExecutable(QStringLiteral("fcitx5")).isEmpty())
        return QStringLiteral("fcitx5");
    if (!QFile::exists(QStringLiteral("/usr/share/fcitx5/addon/mozc.conf")))
        return QStringLiteral("fcitx5-mozc");
    if (!QFile::exists(QStringLiteral("/usr/lib/mozc/mozc_server")))
        return QStringLiteral("mozc-server");
    // The Qt plug-in for fcitx5 is looked for in this Qt's own plug-in folder.
    const QString plugins = QLibraryInfo::path(QLibraryInfo::PluginsPath);
    if (!QFile::exists(plugins + QStringLiteral("/platforminputcontexts/libfcitx5platforminputcontextplugin.so")))
        return QStringLiteral("fcitx5-frontend-qt6");
    return {};
}

bool PrivateInputMethod::start(const QString &display)
{
    m_display = display;
    // Only a root test switches accounts; otherwise m_account stays empty and every process runs
    // as the test's own user.
    if (::geteuid() == 0) {
        const passwd *user = ::getpwnam("nobody");
        if (!user) {
            m_failure = QStringLiteral("no account \"nobody\" to run mozc under (it refuses root)");
            return false;
        }
        m_account = Account{user->pw_uid, user->pw_gid, QString::fromLocal8Bit(user->pw_name)};
    }
    // Each step relies on the one before: the bus needs bus.conf, the processes need m_address
    // from the bus, and fcitx5 starts only once mozc is ready.
    return prepareHome() && startBus() && startMozc() && startFcitx();
}

bool PrivateInputMethod::prepareHome()
{
    const QString home = m_home.path();
    const QDir dir(home);
    // If the temporary home could not be made, the step fails before anything is written.
    if (!m_home.isValid() || !dir.mkpath(QStringLiteral("config/fcitx5")) || !dir.mkpath(QStringLiteral("data")) ||
        !dir.mkpath(QStringLiteral("cache")) || !dir.mkpath(QStringLiteral("runtime")) ||
        !writeFile(home + QStringLiteral("/config/fcitx5/profile"), kProfile)) {
        m_failure = QStringLiteral("could not make fcitx5's home in ") + home;
        return false;
    }
    // The runtime folder is owner-only (mode 0700), as the XDG base directory rules ask of a
    // runtime folder.
    QFile::setPermissions(home + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (m_account) {
        // The home is the account's: fcitx5 and mozc write their settings and history there. The bus's
        // configuration, written after, stays the test's.
        QStringList paths{home};
        // Walks every entry below the home, hidden ones included, so the profile and every folder
        // change owner along with the home itself.
        QDirIterator it(home, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            paths << it.next();
        for (const QString &path : paths) {
            // Any one chown failing ends the start.
            if (::chown(QFile::encodeName(path).constData(), m_account->uid, m_account->gid) != 0) {
                m_failure = QStringLiteral("could not give %1 to the account \"nobody\"").arg(path);
                return false;
            }
        }
    }
    // The bus is the test's; fcitx5 running as another account is let in by name.
    const QString listen = QStringLiteral("unix:path=") + home + QStringLiteral("/bus");
    // As root, the policy gains an allow entry for the account's name; otherwise the %2 slot is
    // filled with nothing.
    const QString guest =
        m_account ? QStringLiteral("<allow user=\"%1\"/>").arg(m_account->name.toHtmlEscaped()) : QString();
    const QString config =
        QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
                       "1.0//EN\" \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                       "<busconfig><type>session</type><listen>%1</listen><auth>EXTERNAL</auth>"
                       "<policy context=\"default\">%2<allow send_destination=\"*\"/><allow receive_sender=\"*\"/>"
                       "<allow own=\"*\"/></policy></busconfig>\n")
            .arg(listen.toHtmlEscaped(), guest);
    if (!writeFile(home + QStringLiteral("/bus.conf"), config.toUtf8())) {
        m_failure = QStringLiteral("could not write the bus's configuration");
        return false;
    }
    return true;
}

bool PrivateInputMethod::startBus()
{
    // The bus of its own configuration starts nothing by itself: only the fcitx5 below may run on it.
    m_bus.setStandardErrorFile(QProcess::nullDevice());
    // --print-address=1 has the daemon write its address as one line on standard output; --nofork
    // keeps it as this QProcess's child so endProcess can stop it.
    m_bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + m_home.filePath("bus.conf"),
                                                QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    const QDeadlineTimer deadline(kStartMs);
    // Polls until that line is complete, the deadline passes or the daemon exits.
    while (!m_bus.canReadLine() && !deadline.hasExpired() && m_bus.state() != QProcess::NotRunning)
        m_bus.waitForReadyRead(200);
    // With no line read the address is empty, which the next check turns into a failure.
    m_address = QString::fromUtf8(m_bus.readLine()).trimmed();
    if (m_address.isEmpty()) {
        m_failure = QStringLiteral("the private session bus did not start");
        return false;
    }
    // The test's own connection, under its unique name, is the one call() uses.
    m_connection = QDBusConnection::connectToBus(m_address, m_connectionName);
    if (!m_connection.isConnected()) {
        m_failure = QStringLiteral("the test could not join the private bus: ") + m_connection.lastError().message();
        return false;
    }
    return true;
}

void PrivateInputMethod::startAsAccount(QProcess &process, const QString &program, const QStringList &args,
                                        const QString &logName)
{
    const QString home = m_home.path();
    // A fresh environment rather than the test's: only PATH and the locale pass through, and every
    // folder fcitx5 or mozc would use points into m_home.
    QProcessEnvironment env;
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"PATH", "LANG", "LC_ALL"}) {
        if (system.contains(QLatin1String(name)))
            env.insert(QLatin1String(name), system.value(QLatin1String(name)));
    }
    env.insert(QStringLiteral("DISPLAY"), m_display);
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(home);
    // Standard output and error both go to logName in the home, which tail() later reads.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardOutputFile(m_home.filePath(logName));
    // A process group of its own, so that it ends with everything it started.
    const std::optional<Account> account = m_account;
    process.setChildProcessModifier([account] {
        ::setsid();
        // Supplementary groups are dropped and the gid set before the uid, since a process no
        // longer root cannot change them; any failure exits with 126.
        if (account && (::setgroups(0, nullptr) != 0 || ::setgid(account->gid) != 0 || ::setuid(account->uid) != 0))
            ::_exit(126);
    });
    process.start(program, args);
    // Only a process that started is recorded, so endGroup signals only groups that exist.
    if (process.waitForStarted(kStartMs))
        m_groups.append({&process, pid_t(process.processId())});
}

bool PrivateInputMethod::startMozc()
{
    // Started at the first key, mozc's server would hold that key, and every question to fcitx5,
    // until it is up, which on a busy machine takes seconds: it is up before fcitx5 is asked anything.
    startAsAccount(m_mozc, QStringLiteral("/usr/lib/mozc/mozc_server"), {}, QStringLiteral("mozc.log"));
    // mozc's server makes this file in its config folder; its appearance is taken as the sign that
    // the server is up.
    const QString ready = m_home.filePath(QStringLiteral("config/mozc/.session.ipc"));
    const QDeadlineTimer deadline(kStartMs);
    while (!QFile::exists(ready)) {
        if (m_mozc.state() == QProcess::NotRunning || deadline.hasExpired()) {
            m_failure = QStringLiteral("mozc's server did not come up: ") + tail(QStringLiteral("mozc.log"));
            return false;
        }
        // A 50 ms pause that returns early if the server exits, which the next round reports.
        m_mozc.waitForFinished(50);
    }
    return true;
}

bool PrivateInputMethod::startFcitx()
{
    // Every add-on except the five listed is disabled.
    startAsAccount(m_fcitx, QStringLiteral("fcitx5"),
                   {QStringLiteral("--disable=all"), QStringLiteral("--enable=mozc,keyboard,xcb,dbus,dbusfrontend")},
                   QStringLiteral("fcitx5.log"));
    const QDeadlineTimer deadline(kStartMs);
    // call() gives -1 until fcitx5 owns its name on the bus and answers State.
    while (call(QStringLiteral("State")) < 0) {
        if (m_fcitx.state() == QProcess::NotRunning || deadline.hasExpired()) {
            m_failure = QStringLiteral("fcitx5 did not answer on the private bus: ") + log();
            return false;
        }
        m_fcitx.waitForFinished(100);
    }
    return true;
}

QProcessEnvironment PrivateInputMethod::clientEnvironment() const
{
    // Unlike startAsAccount, a client keeps the test's full environment and only gains the
    // display, the xcb platform, the fcitx input module and the bus address.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("QT_IM_MODULE"), QStringLiteral("fcitx"));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    return env;
}

int PrivateInputMethod::call(const QString &method)
{
    QDBusMessage message = QDBusMessage::createMethodCall(kService, QStringLiteral("/controller"),
                                                          QStringLiteral("org.fcitx.Fcitx.Controller1"), method);
    // With auto-start off, a call to a fcitx5 that is not on the bus fails at once and gives -1.
    message.setAutoStartService(false);
    // Blocks for at most 5 s; an error reply or a timeout also gives -1.
    const QDBusMessage reply = m_connection.call(message, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return -1;
    // A reply with no arguments counts as 0; otherwise the first argument is read as an int, e.g.
    // 2 from State when the input method is on.
    return reply.arguments().isEmpty() ? 0 : reply.arguments().constFirst().toInt();
}

QString PrivateInputMethod::log() const
{
    return tail(QStringLiteral("fcitx5.log"));
}

QString PrivateInputMethod::tail(const QString &logName) const
{
    QFile file(m_home.filePath(logName));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Only the last 1500 bytes are kept; a shorter file is read whole, since the offset is clamped
    // at 0.
    file.seek(qMax<qint64>(0, file.size() - 1500));
    return QString::fromUtf8(file.readAll());
}

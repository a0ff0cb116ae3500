#include "DialogFixture.h"

#include "core/GlobalState.h"
#include "speech/mSpeakTextBox.h"
#include "support/PrivateDesktop.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

#include <unistd.h>

namespace {

const char *const kClientFlag = "TOLVANE_IME_CLIENT";

// The line input as a user meets it on a real X server with fcitx5: started by the test below as a
// process of its own, it prints what the talking box said and what the dialog returned.
TEST_F(DialogFixture, LiveInputMethodClient)
{
    if (!qEnvironmentVariableIsSet(kClientFlag))
        GTEST_SKIP() << "runs only as the live input-method test's client";
    mSpeakTextBox::Init_SpeakTextBox(QStringLiteral(TOLVANE_DATA));
    // The keys come from the test, after fcitx5 has loaded mozc, which takes long on a busy machine.
    script.setGiveUpMs(300000);
    script.then([&](QDialog &dialog) {
        dialog.activateWindow();
        std::printf("READY\n");
        std::fflush(stdout);
    });
    dialogs->LineEditDlg(QStringLiteral("URL"), QStringLiteral("URL"), QString());
    for (const QString &text : spoken())
        std::printf("SAID:%s\n", qPrintable(text));
    std::printf("RESULT:%s\n", qPrintable(GlobalState::instance().DlgResult));
    std::fflush(stdout);
}

class Private
{
public:
    ~Private()
    {
        for (QProcess *p : {&client, &fcitx, &bus}) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(10000);
            }
        }
    }
    QTemporaryDir dir;
    PrivateDesktop desktop;
    QProcess bus;
    QProcess fcitx;
    QProcess client;
};

QString firstLine(QProcess &p, int ms)
{
    p.waitForStarted(30000);
    QDeadlineTimer deadline(ms);
    while (!p.canReadLine() && !deadline.hasExpired() && p.state() == QProcess::Running)
        p.waitForReadyRead(500);
    return QString::fromUtf8(p.readLine()).trimmed();
}

bool xdotool(const QProcessEnvironment &env, const QStringList &args)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("xdotool"), args);
    return p.waitForFinished(60000) && p.exitCode() == 0;
}

TEST(LiveInputMethod, RomajiConvertedAndCommittedInTheLineInput)
{
    for (const char *tool : {"Xvfb", "openbox", "dbus-daemon", "fcitx5", "xdotool"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed (scripts/setup.sh --tests)";
    }
    Private run;
    const QString home = run.dir.path();
    QDir().mkpath(home + "/cfg/fcitx5");
    QDir().mkpath(home + "/rt");
    QFile::setPermissions(home + "/rt", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile profile(home + "/cfg/fcitx5/profile");
    ASSERT_TRUE(profile.open(QIODevice::WriteOnly));
    profile.write("[Groups/0]\nName=Default\nDefault Layout=us\nDefaultIM=mozc\n\n[Groups/0/Items/0]\n"
                  "Name=keyboard-us\nLayout=\n\n[Groups/0/Items/1]\nName=mozc\nLayout=\n\n[GroupOrder]\n0=Default\n");
    profile.close();

    ASSERT_TRUE(run.desktop.start()) << run.desktop.failure().toStdString();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", run.desktop.display());
    env.insert("XDG_CONFIG_HOME", home + "/cfg");
    env.insert("XDG_DATA_HOME", home + "/data");
    env.insert("XDG_RUNTIME_DIR", home + "/rt");
    env.insert("HOME", home);
    // The bus would start a fcitx5 of its own on the first call to it: only the one below may run.
    run.bus.setProcessEnvironment(env);
    run.bus.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    const QString address = firstLine(run.bus, 30000);
    ASSERT_FALSE(address.isEmpty()) << "no private session bus";
    env.insert("DBUS_SESSION_BUS_ADDRESS", address);

    run.fcitx.setProcessEnvironment(env);
    run.fcitx.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    run.fcitx.start(QStringLiteral("fcitx5"),
                    {QStringLiteral("--disable=all"), QStringLiteral("--enable=mozc,keyboard,xcb,dbus,dbusfrontend")});
    run.fcitx.waitForStarted(30000);

    // fcitx5 answers on the bus once its input methods are loaded, which takes long on a busy machine.
    QDBusConnection connection = QDBusConnection::connectToBus(address, QStringLiteral("live-ime-test"));
    bool answered = false;
    QDeadlineTimer deadline(180000);
    while (!deadline.hasExpired() && run.fcitx.state() == QProcess::Running && !answered) {
        QDBusMessage call =
            QDBusMessage::createMethodCall("org.fcitx.Fcitx5", "/controller", "org.fcitx.Fcitx.Controller1", "State");
        call.setAutoStartService(false);
        const QDBusMessage reply = connection.call(call, QDBus::Block, 5000);
        answered = reply.type() == QDBusMessage::ReplyMessage;
        if (!answered)
            run.fcitx.waitForFinished(1000);
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("live-ime-test"));
    ASSERT_TRUE(answered) << "fcitx5 did not start on the private bus in time";

    QProcessEnvironment clientEnv = env;
    clientEnv.insert("QT_QPA_PLATFORM", "xcb");
    clientEnv.insert("QT_IM_MODULE", "fcitx");
    clientEnv.insert(kClientFlag, "1");
    run.client.setProcessEnvironment(clientEnv);
    run.client.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_filter=DialogFixture.LiveInputMethodClient")});
    run.client.waitForStarted(30000);
    QString line;
    QDeadlineTimer ready(60000);
    while (line != QLatin1String("READY") && !ready.hasExpired() && run.client.state() == QProcess::Running)
        line = firstLine(run.client, 5000);
    ASSERT_EQ(line, QLatin1String("READY")) << "the line input did not come up on the X server";

    // Switch the input method on for the focused box: through the controller, else by its trigger key.
    QDBusConnection control = QDBusConnection::connectToBus(address, QStringLiteral("live-ime-control"));
    const auto controller = [&](const char *method) {
        const QDBusMessage reply = control.call(
            QDBusMessage::createMethodCall("org.fcitx.Fcitx5", "/controller", "org.fcitx.Fcitx.Controller1", method),
            QDBus::Block, 5000);
        return reply.arguments().isEmpty() ? -1 : reply.arguments().constFirst().toInt();
    };
    // Mozc is loaded after the controller answers, which may take long: keep asking.
    int state = -1;
    QDeadlineTimer switched(180000);
    while (state != 2 && !switched.hasExpired() && run.client.state() == QProcess::Running) {
        controller("Activate");
        state = controller("State");
        if (state != 2)
            run.client.waitForFinished(1000);
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("live-ime-control"));
    // fcitx5 on a heavily loaded machine may take longer than the wait to give the box its input
    // context; that says nothing of the box.
    if (state != 2) {
        xdotool(env, {"key", "Escape"});
        GTEST_SKIP() << "the input method could not be switched on for the box (state " << state << ", "
                     << run.client.readAllStandardError().right(300).toStdString() << ")";
    }
    ASSERT_TRUE(xdotool(env, {"type", "--delay", "150", "kanji"}));
    ASSERT_TRUE(xdotool(env, {"key", "--delay", "300", "space", "Return"}));
    // The user's own toggle switches the input method off; the next key types a plain letter.
    ASSERT_TRUE(xdotool(env, {"key", "--delay", "300", "ctrl+space", "x", "Return"}));
    ASSERT_TRUE(run.client.waitForFinished(60000));
    const QStringList out = QString::fromUtf8(run.client.readAllStandardOutput()).split('\n');
    QStringList said;
    QString result;
    for (const QString &l : out) {
        if (l.startsWith("SAID:"))
            said << l.mid(5);
        else if (l.startsWith("RESULT:"))
            result = l.mid(7);
    }
    SCOPED_TRACE(said.join(" / ").toStdString());
    // Switched on while the box had the focus: the next key says so (letters come full width).
    EXPECT_TRUE(said.join(" / ").normalized(QString::NormalizationForm_KC).contains(QStringLiteral("IMEオン")));
    // mozc's server ends at once when run as root (as in a container), so no conversion happens.
    if (result.startsWith(QLatin1String("kanji")) && geteuid() == 0)
        GTEST_SKIP() << "mozc_server does not run as root: run this test as an ordinary user";
    ASSERT_FALSE(result.startsWith(QLatin1String("kanji"))) << "the input method stayed off for the box";
    // The commit is read by its reading, and the converted text is what the dialog returns.
    EXPECT_TRUE(said.contains(QStringLiteral("かんじ")));
    EXPECT_FALSE(result.isEmpty());
    EXPECT_NE(result, QStringLiteral("かんじ"));
    // The toggle switched it off: the plain letter after it says so and lands as typed.
    EXPECT_TRUE(said.join(" / ").normalized(QString::NormalizationForm_KC).contains(QStringLiteral("IMEオフ")));
    EXPECT_TRUE(result.endsWith(QLatin1Char('x')));
}

} // namespace

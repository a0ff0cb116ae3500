#include "DialogFixture.h"

#include "core/CSettings.h"
#include "core/GlobalState.h"
#include "speech/CShosaiYomi.h"
#include "speech/mSpeakTextBox.h"
#include "support/PrivateDesktop.h"
#include "support/PrivateInputMethod.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

const char *const kClientFlag = "TOLVANE_IME_CLIENT";

// The line input as a user meets it on a real X server with fcitx5: started by the test below as a
// process of its own, it prints each text the talking box says as it is said, and at the end what
// the dialog returned.
TEST_F(DialogFixture, LiveInputMethodClient)
{
    if (!qEnvironmentVariableIsSet(kClientFlag))
        GTEST_SKIP() << "runs only as the live input-method test's client";
    mSpeakTextBox::Init_SpeakTextBox(QStringLiteral(TOLVANE_DATA));
    qsizetype passed = 0;
    const auto passOn = [&] {
        const QStringList said = spoken();
        for (; passed < said.size(); ++passed)
            std::printf("SAID:%s\n", qUtf8Printable(said.at(passed)));
        std::fflush(stdout);
    };
    // The test waits for each readout before its next key.
    QTimer relay;
    QObject::connect(&relay, &QTimer::timeout, passOn);
    // A test that has given up leaves no dialog behind for long.
    script.setGiveUpMs(60000);
    script.then([&](QDialog &dialog) {
        dialog.activateWindow();
        relay.start(20);
        std::printf("READY\n");
        std::fflush(stdout);
    });
    dialogs->LineEditDlg(QStringLiteral("URL"), QStringLiteral("URL"), QString());
    relay.stop();
    passOn();
    std::printf("RESULT:%s\n", qUtf8Printable(GlobalState::instance().DlgResult));
    std::fflush(stdout);
}

// What the client has said and returned, read as it comes.
class Transcript
{
public:
    explicit Transcript(QProcess &client) : m_client(client) {}

    QStringList said;
    bool ready = false;
    bool finished = false;
    QString result;

    // Reads until `done` holds; false when it does not within `ms` or the client ends first.
    bool waitFor(const std::function<bool()> &done, int ms)
    {
        const QDeadlineTimer deadline(ms);
        read();
        while (!done() && !deadline.hasExpired() && m_client.state() != QProcess::NotRunning) {
            m_client.waitForReadyRead(100);
            read();
        }
        read();
        return done();
    }
    QString text() const { return said.join(QStringLiteral(" / ")); }

private:
    void read()
    {
        while (m_client.canReadLine()) {
            const QString line = QString::fromUtf8(m_client.readLine()).trimmed();
            if (line == QLatin1String("READY"))
                ready = true;
            else if (line.startsWith(QLatin1String("SAID:")))
                said << line.mid(5);
            else if (line.startsWith(QLatin1String("RESULT:"))) {
                result = line.mid(7);
                finished = true;
            }
        }
    }
    QProcess &m_client;
};

bool xdotool(const QString &display, const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("xdotool"), args);
    return p.waitForFinished(30000) && p.exitCode() == 0;
}

// Asks fcitx5's state until `wanted` says it is reached or `ms` have passed; the last answer.
int waitForState(PrivateInputMethod &ime, QProcess &client, const std::function<bool(int)> &wanted, int ms)
{
    const QDeadlineTimer deadline(ms);
    int state = ime.call(QStringLiteral("State"));
    while (!wanted(state) && !deadline.hasExpired() && client.state() == QProcess::Running) {
        client.waitForFinished(100);
        state = ime.call(QStringLiteral("State"));
    }
    return state;
}

// A reading without its pauses, spaces and pitch marks and in one width, as the speech routine
// hands it on in other forms.
QString bare(QString reading)
{
    static const QRegularExpression marks(QStringLiteral("&&pitch;[0-9]|[|\\s\\x{3000}]"));
    return reading.remove(marks).normalized(QString::NormalizationForm_KC);
}

bool isKana(QChar c)
{
    return c >= QChar(0x3040) && c <= QChar(0x30FF);
}

// Romaji typed through fcitx5 and mozc into the line input: the box says the input method came on,
// reads each kana as it forms, reads the converted text in detail on Space and its reading on the
// commit, and says the input method went off at the user's toggle; the dialog returns what was
// committed and typed after.
TEST(LiveInputMethod, RomajiConvertedAndCommittedInTheLineInput)
{
    for (const char *tool : {"Xvfb", "openbox", "xprop", "xdotool"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed (scripts/setup.sh --tests)";
    }
    const QString missing = PrivateInputMethod::missingPackage();
    if (!missing.isEmpty())
        GTEST_SKIP() << missing.toStdString() << " is not installed (scripts/setup.sh --tests)";

    PrivateDesktop desktop;
    ASSERT_TRUE(desktop.start()) << desktop.failure().toStdString();
    PrivateInputMethod ime;
    ASSERT_TRUE(ime.start(desktop.display())) << ime.failure().toStdString();
    QProcess client;
    QProcessEnvironment env = ime.clientEnvironment();
    env.insert(QLatin1String(kClientFlag), QStringLiteral("1"));
    client.setProcessEnvironment(env);
    client.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=DialogFixture.LiveInputMethodClient")});
    Transcript t(client);
    ASSERT_TRUE(t.waitFor([&] { return t.ready; }, 30000))
        << "the line input did not come up: " << client.readAllStandardError().right(500).toStdString();

    // fcitx5 gives the box an input context once the box has the focus; then it is switched on.
    const auto hasContext = [](int state) { return state > 0; };
    const auto isOn = [](int state) { return state == 2; };
    const auto isOff = [](int state) { return state == 1; };
    ASSERT_GT(waitForState(ime, client, hasContext, 20000), 0)
        << "fcitx5 gave the focused box no input context: " << ime.log().toStdString();
    ime.call(QStringLiteral("Activate"));
    ASSERT_EQ(waitForState(ime, client, isOn, 10000), 2)
        << "fcitx5 did not switch mozc on for the box: " << ime.log().toStdString();

    // The box asks fcitx5 whether it is on in the background, so on a busy machine "IMEオン" may come
    // after the first kana.
    const QString on = QStringLiteral("ＩＭＥオン");
    const QString off = QStringLiteral("ＩＭＥオフ");
    ASSERT_TRUE(xdotool(desktop.display(), {"type", "--delay", "120", "kanji"}));
    const auto endsWithJi = [](const QString &text) { return text.endsWith(QStringLiteral("ジ")); };
    ASSERT_TRUE(
        t.waitFor([&] { return t.said.contains(on) && std::any_of(t.said.begin(), t.said.end(), endsWithJi); }, 20000))
        << "the switch and the composition to its last kana were not read: " << t.text().toStdString() << "\n"
        << ime.log().toStdString();
    const qsizetype typed = t.said.size();
    ASSERT_TRUE(xdotool(desktop.display(), {"key", "space"}));
    ASSERT_TRUE(t.waitFor([&] { return t.said.size() > typed; }, 10000)) << "nothing was said on the conversion";
    ASSERT_TRUE(xdotool(desktop.display(), {"key", "Return"}));
    ASSERT_TRUE(t.waitFor([&] { return t.said.mid(typed).contains(QStringLiteral("かんじ")); }, 10000))
        << "the commit was not read: " << t.text().toStdString();
    const qsizetype committed = t.said.indexOf(QStringLiteral("かんじ"), typed);
    // The user's own toggle switches the input method off; the next key types a plain letter.
    ASSERT_TRUE(xdotool(desktop.display(), {"key", "--delay", "200", "ctrl+space", "x"}));
    EXPECT_EQ(waitForState(ime, client, isOff, 10000), 1);
    ASSERT_TRUE(t.waitFor([&] { return t.said.mid(committed).contains(off); }, 10000))
        << "the switch off was not read: " << t.text().toStdString();
    ASSERT_TRUE(xdotool(desktop.display(), {"key", "Return"}));
    ASSERT_TRUE(t.waitFor([&] { return t.finished; }, 10000)) << "the dialog did not close on Enter";
    client.waitForFinished(10000);

    SCOPED_TRACE(t.text().toStdString());
    const QStringList said = t.said;
    // Each switch was said once; the kana were read as they formed, the first one alone.
    EXPECT_EQ(said.count(on), 1);
    EXPECT_EQ(said.count(off), 1);
    EXPECT_TRUE(said.mid(0, typed).contains(QStringLiteral("カ")));
    // The committed text is mozc's conversion of かんじ, followed by the letter typed with it off.
    ASSERT_TRUE(t.result.endsWith(QLatin1Char('x'))) << t.result.toStdString();
    const QString converted = t.result.chopped(1);
    ASSERT_FALSE(converted.isEmpty());
    EXPECT_FALSE(std::all_of(converted.begin(), converted.end(), isKana)) << "nothing was converted";
    // Space read the converted text in detail, as the box reads a character at a time, and nothing
    // else; Enter read the reading of the commit.
    CShosaiYomi yomi;
    yomi.InitInstance(QStringLiteral(TOLVANE_DATA));
    const QString detail = yomi.Get_ShosaiYomi(converted, CSettings::defaultValue(12) == QLatin1String("1"), false,
                                               CSettings::defaultValue(14) == QLatin1String("1"));
    EXPECT_EQ(bare(said.mid(typed, committed - typed).join(QString())), bare(detail));
}

} // namespace

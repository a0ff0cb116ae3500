#include "DialogFixture.h"

#include "dialogs/DialogSeams.h"
#include "speech/Fcitx5Control.h"
#include "speech/mSpeakTextBox.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>

namespace {

// fcitx5's controller as a hung fcitx5 is: it takes every question and answers none until told.
class SilentController : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.fcitx.Fcitx.Controller1")
public:
    QList<QDBusMessage> questions;

    void answer(int state)
    {
        QDBusConnection bus(QStringLiteral("hung-fcitx5"));
        for (const QDBusMessage &q : std::as_const(questions))
            bus.send(q.createReply(state));
        questions.clear();
    }

    QList<QDBusMessage> switches;

public slots:
    int State()
    {
        setDelayedReply(true);
        questions.append(message());
        return 0;
    }
    void Deactivate()
    {
        setDelayedReply(true);
        switches.append(message());
    }
};

class HungInputMethod : public DialogFixture
{
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            GTEST_SKIP() << "dbus-daemon is not installed (scripts/setup.sh)";
        bus.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        ASSERT_TRUE(bus.waitForStarted(10000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return bus.canReadLine(); }, 10000));
        const QString address = QString::fromUtf8(bus.readLine()).trimmed();
        QDBusConnection service = QDBusConnection::connectToBus(address, QStringLiteral("hung-fcitx5"));
        ASSERT_TRUE(service.registerService(QStringLiteral("org.fcitx.Fcitx5")));
        ASSERT_TRUE(
            service.registerObject(QStringLiteral("/controller"), &controller, QDBusConnection::ExportAllSlots));
        mSpeakTextBox::Init_SpeakTextBox(QStringLiteral(TOLVANE_DATA));
        Fcitx5Control::setBus(QDBusConnection::connectToBus(address, QStringLiteral("hung-fcitx5-client")));

        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        window.show();
        window.activateWindow();
        edit->setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        DialogSeams::attachTalkingBox(edit, &window);
        forget();
    }
    void TearDown() override
    {
        DialogSeams::detachTalkingBox();
        Fcitx5Control::setBus(QDBusConnection::sessionBus());
        QDBusConnection::disconnectFromBus(QStringLiteral("hung-fcitx5"));
        QDBusConnection::disconnectFromBus(QStringLiteral("hung-fcitx5-client"));
        bus.kill();
        bus.waitForFinished(10000);
    }

    QProcess bus;
    SilentController controller;
    QWidget window;
    QPlainTextEdit *edit = new QPlainTextEdit(&window);
};

// Every key is answered at once though fcitx5 answers nothing: one question waits, not one a key,
// and the answer, when it comes, is said.
TEST_F(HungInputMethod, KeysAreNotHeldByAnInputMethodThatDoesNotAnswer)
{
    QTest::keyClick(edit, Qt::Key_A);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller.questions.isEmpty(); }, 10000));
    for (const Qt::Key key : {Qt::Key_B, Qt::Key_C, Qt::Key_D, Qt::Key_E})
        QTest::keyClick(edit, key);
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("abcde"));
    // Each key echoed, none of them waiting for the state.
    EXPECT_EQ(spoken().size(), 5) << spoken().join(QLatin1Char('/')).toStdString();
    QCoreApplication::processEvents();
    EXPECT_EQ(controller.questions.size(), 1);

    // Switched on meanwhile (the state the box came up with was never heard, so this is news).
    forget();
    controller.answer(1);
    // The next question goes out once the answer is in, as the next key would ask it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            Fcitx5Control::state();
            return !controller.questions.isEmpty();
        },
        10000));
    controller.answer(2);
    // The speech path gives letters their full width: compare without it.
    const auto saidOn = [&] {
        return spoken()
            .join(QLatin1Char('/'))
            .normalized(QString::NormalizationForm_KC)
            .contains(QStringLiteral("IMEオン"));
    };
    EXPECT_TRUE(QTest::qWaitFor(saidOn, 10000)) << spoken().join(QLatin1Char('/')).toStdString();
}

// A dialog closing switches the input method off: that does not wait for an fcitx5 that does not
// answer, and the switch reaches it all the same.
TEST_F(HungInputMethod, SwitchingOffWaitsForNoAnswer)
{
    controller.switches.clear();
    QElapsedTimer clock;
    clock.start();
    mSpeakTextBox::Close_Ime();
    EXPECT_LT(clock.elapsed(), 200);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !controller.switches.isEmpty(); }, 10000));
}

} // namespace

#include "HungInputMethodTest.moc"

#include "platform/ChildProcess.h"
#include "support/LeakyDescriptors.h"

#include <QFile>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

namespace {

const QList<int> kStandardThree = {0, 1, 2};

// The descriptors `program` holds once it runs, as soon as it holds the standard three alone or
// after a few seconds: just after its exec a program opens files of its own for a moment (the loader
// its libraries, setlocale its aliases), whereas one it was handed stays for good.
QMap<int, QString> heldOnceStarted(qint64 pid, const QString &program)
{
    QMap<int, QString> held = LeakyDescriptors::heldOnceRunning(pid, program);
    if (held.isEmpty())
        return held;
    [[maybe_unused]] const bool settled = QTest::qWaitFor(
        [&] {
            held = LeakyDescriptors::heldBy(pid);
            return held.keys() == kStandardThree;
        },
        5000);
    return held;
}

// Whatever the program holds open without close-on-exec stays with the program: a child, waited for
// or left to run, starts with standard input, output and error alone.
TEST(ChildProcess, AStartedChildHoldsNoDescriptorButTheStandardThree)
{
    const LeakyDescriptors leaks;
    ASSERT_TRUE(leaks.isOpen());

    QProcess waited;
    // The caller's own step in the child runs too.
    ChildProcess::guard(waited, [] { ::setsid(); });
    waited.start(QStringLiteral("/bin/cat"), {});
    ASSERT_TRUE(waited.waitForStarted());
    EXPECT_EQ(heldOnceStarted(waited.processId(), QStringLiteral("/bin/cat")).keys(), kStandardThree);
    EXPECT_EQ(::getsid(pid_t(waited.processId())), pid_t(waited.processId()));
    waited.closeWriteChannel();
    EXPECT_TRUE(waited.waitForFinished());

    qint64 pid = 0;
    ASSERT_TRUE(ChildProcess::startDetached(QStringLiteral("/bin/sleep"), {QStringLiteral("30")}, &pid));
    const QMap<int, QString> held = heldOnceStarted(pid, QStringLiteral("/bin/sleep"));
    const pid_t session = ::getsid(pid_t(pid));
    ::kill(pid_t(pid), SIGKILL);
    EXPECT_EQ(held.keys(), kStandardThree);
    EXPECT_EQ(held.value(0), QStringLiteral("/dev/null"));
    // Its own session: a terminal's signals to the program do not reach it.
    EXPECT_NE(session, ::getsid(0));
}

// The program ignores SIGPIPE while a screen reader's daemon may go away; a program it starts for the
// user (the desktop's opener, and the browser it starts) takes the signal as programs do.
TEST(ChildProcess, ADetachedChildTakesSigpipeAsProgramsDo)
{
    struct IgnoredHere {
        const sighandler_t before = std::signal(SIGPIPE, SIG_IGN);
        ~IgnoredHere() { std::signal(SIGPIPE, before); }
    } ignored;
    qint64 pid = 0;
    ASSERT_TRUE(ChildProcess::startDetached(QStringLiteral("/bin/sleep"), {QStringLiteral("30")}, &pid));
    ASSERT_FALSE(LeakyDescriptors::heldOnceRunning(pid, QStringLiteral("/bin/sleep")).isEmpty());
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    const bool read = status.open(QIODevice::ReadOnly);
    const QByteArray text = status.readAll();
    ::kill(pid_t(pid), SIGKILL);
    ASSERT_TRUE(read);
    const qsizetype at = text.indexOf("SigIgn:");
    ASSERT_GE(at, 0);
    bool ok = false;
    const qulonglong ignoredSignals = text.mid(at + 7, text.indexOf('\n', at) - at - 7).trimmed().toULongLong(&ok, 16);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ignoredSignals & (1ULL << (SIGPIPE - 1)), 0ULL);
}

// Closing the program's descriptors leaves the word of a failed exec intact.
TEST(ChildProcess, AProgramThatCannotStartIsAFailedStart)
{
    // There, but no program: only the exec itself finds out.
    const QString notAProgram = QStringLiteral("/etc/passwd");
    QProcess waited;
    ChildProcess::guard(waited);
    waited.start(notAProgram, {});
    EXPECT_FALSE(waited.waitForStarted());
    EXPECT_EQ(waited.error(), QProcess::FailedToStart);

    qint64 pid = -1;
    EXPECT_FALSE(ChildProcess::startDetached(notAProgram, {}, &pid));
    EXPECT_FALSE(ChildProcess::startDetached(QStringLiteral("/nonexistent/program"), {}, &pid));
    EXPECT_EQ(pid, -1);
}

} // namespace

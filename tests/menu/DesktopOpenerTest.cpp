#include "menu/MenuServices.h"
#include "support/LeakyDescriptors.h"
#include "support/PrivateDesktop.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

const char *const kTargetVariable = "TOLVANE_OPEN_TARGET";
const char *const kLeakVariable = "TOLVANE_OPEN_LEAK";

// Run as a child of the test below, on a real X server: hands the file to the desktop's opener
// while it holds a file open without close-on-exec, as a library might.
TEST(DesktopOpenerChild, OpensTheTarget)
{
    const QString target = qEnvironmentVariable(kTargetVariable);
    if (target.isEmpty())
        GTEST_SKIP() << "only run by DesktopOpener";
    const LeakyDescriptors leaks(qEnvironmentVariable(kLeakVariable));
    ASSERT_TRUE(leaks.isOpen());
    MenuServices::desktopOpen(QUrl::fromLocalFile(target));
}

// A rule file whose name a shell would split and run: the desktop's opener (a stand-in first on
// the PATH, recording its arguments one a line) gets its address as one argument, and nothing runs.
// The opener holds none of the program's descriptors.
TEST(DesktopOpener, GivesXdgOpenTheFileAsOneArgument)
{
    PrivateDesktop desktop;
    ASSERT_TRUE(desktop.start()) << desktop.failure().toStdString();
    const QString display = desktop.display();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString log = dir.filePath(QStringLiteral("arguments.txt"));
    QDir(dir.path()).mkdir(QStringLiteral("bin"));
    QFile opener(dir.filePath(QStringLiteral("bin/xdg-open")));
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    opener.write("#!/bin/sh\nls -l /proc/$$/fd/ > \"$OPENER_LOG.fds\"\n"
                 "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$OPENER_LOG.part\"\n"
                 "mv \"$OPENER_LOG.part\" \"$OPENER_LOG\"\n");
    opener.close();
    opener.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString target = dir.filePath(QStringLiteral("my rule; $(touch ran).param"));
    QFile(target).open(QIODevice::WriteOnly);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("PATH"), dir.filePath(QStringLiteral("bin")) + u':' + env.value(QStringLiteral("PATH")));
    env.insert(QLatin1String(kTargetVariable), target);
    env.insert(QStringLiteral("OPENER_LOG"), log);
    const QString leak = dir.filePath(QStringLiteral("held-by-the-program"));
    env.insert(QLatin1String(kLeakVariable), leak);
    env.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
    env.remove(QStringLiteral("DESKTOP_SESSION"));
    env.remove(QStringLiteral("BROWSER"));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setWorkingDirectory(dir.path());
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=DesktopOpenerChild.OpensTheTarget")});
    ASSERT_TRUE(child.waitForFinished(60000));
    ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();

    // The opener runs detached; its record appears when it is done.
    const QDeadlineTimer deadline(30000);
    while (!QFile::exists(log) && !deadline.hasExpired())
        QThread::msleep(20);
    QFile record(log);
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    const QList<QByteArray> arguments = record.readAll().split('\n');
    EXPECT_EQ(arguments, (QList<QByteArray>{QUrl::fromLocalFile(target).toEncoded(), QByteArray()}));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("ran"))));
    QFile descriptors(log + QStringLiteral(".fds"));
    ASSERT_TRUE(descriptors.open(QIODevice::ReadOnly));
    const QString held = QString::fromUtf8(descriptors.readAll());
    EXPECT_TRUE(held.contains(QStringLiteral(" 2 -> "))) << qPrintable(held);
    EXPECT_FALSE(held.contains(leak)) << qPrintable(held);
}

} // namespace

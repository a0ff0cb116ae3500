#include "PowerCommand.h"
#include "support/LeakyDescriptors.h"
#include "support/NativeLibrary.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdlib>

namespace {

using Export = int32_t (*)(int32_t);

// Every test here records what would run into a file of its own. The library stops a test process
// that loads it without the dry run; this fixture refuses to go on without one too.
class Powerdown : public ::testing::Test
{
protected:
    Powerdown()
    {
        if (!qEnvironmentVariableIsSet(PowerCommand::kUnderTestVariable))
            std::abort();
        qputenv(PowerCommand::kDryRunVariable, record().toLocal8Bit());
        if (qEnvironmentVariable(PowerCommand::kDryRunVariable) != record())
            std::abort();
        oldSession = qgetenv("XDG_SESSION_ID");
        hadSession = qEnvironmentVariableIsSet("XDG_SESSION_ID");
        qputenv("XDG_SESSION_ID", "c2");
    }
    ~Powerdown() override
    {
        if (hadSession)
            qputenv("XDG_SESSION_ID", oldSession);
        else
            qunsetenv("XDG_SESSION_ID");
        // Left pointing at a folder that is gone: a stray call can record nothing and run nothing.
        qputenv(PowerCommand::kDryRunVariable, dir.filePath(QStringLiteral("gone/none")).toLocal8Bit());
    }
    QString record() const { return dir.filePath(QStringLiteral("dry-run.txt")); }
    QStringList recorded() const
    {
        QFile file(record());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    Export exported(const char *name)
    {
        EXPECT_TRUE(library.load());
        return library.resolve<Export>(name);
    }

    QTemporaryDir dir;
    QByteArray oldSession;
    bool hadSession = false;
    NativeLibrary library{QStringLiteral(TOLVANE_POWERDOWN)};
};

// Forced or not, every call asks for the same orderly stop that other programs can hold up.
TEST_F(Powerdown, EachCallAndForceFlagRecordsItsArgumentList)
{
    const QString orderly = QStringLiteral(" --no-ask-password --check-inhibitors=yes");
    struct Case {
        const char *name;
        int32_t force;
        QString line;
    };
    const QList<Case> cases = {
        {"wsPoweroff", -1, "/usr/bin/systemctl poweroff" + orderly},
        {"wsPoweroff", 0, "/usr/bin/systemctl poweroff" + orderly},
        {"wsReboot", 1, "/usr/bin/systemctl reboot" + orderly},
        {"wsReboot", 0, "/usr/bin/systemctl reboot" + orderly},
        {"wsShutdown", -1, "/usr/bin/systemctl halt" + orderly},
        {"wsShutdown", 0, "/usr/bin/systemctl halt" + orderly},
        {"wsLogoff", 4, "/usr/bin/loginctl --no-ask-password terminate-session -- c2"},
        {"wsLogoff", 0, "/usr/bin/loginctl --no-ask-password terminate-session -- c2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.force));
        QFile::remove(record());
        const Export call = exported(c.name);
        ASSERT_TRUE(call);
        EXPECT_EQ(call(c.force), 0);
        EXPECT_EQ(recorded(), QStringList{c.line});
    }
}

// A session id is passed to loginctl as one argument; anything but a plain name runs nothing.
TEST_F(Powerdown, ABadSessionIdRunsNothing)
{
    const Export logoff = exported("wsLogoff");
    ASSERT_TRUE(logoff);
    for (const char *id : {"c2; reboot", "c 2", "", "../1", "--help", "c2\n"}) {
        SCOPED_TRACE(id);
        qputenv("XDG_SESSION_ID", id);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(logoff(-1), EINVAL);
        EXPECT_NE(::testing::internal::GetCapturedStderr().find("powerdown: "), std::string::npos);
        EXPECT_TRUE(recorded().isEmpty());
    }
    qunsetenv("XDG_SESSION_ID");
    EXPECT_EQ(logoff(0), EINVAL);
    EXPECT_TRUE(recorded().isEmpty());
    EXPECT_TRUE(PowerCommand::isValidSessionId("session_12-a"));
}

// The runner's own answers: the exit status, 128 and the signal, or the error number.
TEST(PowerRunner, AFailingCommandsCodeComesBack)
{
    struct Case {
        std::vector<std::string> arguments;
        int32_t code;
    };
    const QList<Case> cases = {
        {{"/bin/sh", "-c", "exit 0"}, 0},
        {{"/bin/sh", "-c", "exit 3"}, 3},
        {{"/bin/sh", "-c", "kill -9 $$"}, 128 + 9},
        {{"/nonexistent/systemctl"}, ENOENT},
        {{}, EINVAL},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PowerCommand::run(c.arguments), c.code) << (c.arguments.empty() ? "" : c.arguments.back());
}

// The command holds none of the program's descriptors, whatever a library opened without
// close-on-exec: it lists its own into a file.
TEST(PowerRunner, TheCommandHoldsNoneOfTheProgramsDescriptors)
{
    const LeakyDescriptors leaks;
    ASSERT_TRUE(leaks.isOpen());
    QTemporaryDir dir;
    const QString listing = dir.filePath(QStringLiteral("descriptors.txt"));
    ASSERT_EQ(PowerCommand::run({"/bin/sh", "-c", "ls -l /proc/self/fd/ > \"$0\"", listing.toStdString()}), 0);
    QFile file(listing);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString held = QString::fromUtf8(file.readAll());
    ASSERT_TRUE(held.contains(QStringLiteral(" 2 -> "))) << qPrintable(held);
    for (const QString &target : leaks.targets())
        EXPECT_FALSE(held.contains(target)) << qPrintable(target);
}

// With the record file out of reach, the call fails with the error number and says so.
TEST_F(Powerdown, ARecordThatCannotBeWrittenIsAFailure)
{
    qputenv(PowerCommand::kDryRunVariable, dir.filePath(QStringLiteral("missing/dry-run.txt")).toLocal8Bit());
    const Export poweroff = exported("wsPoweroff");
    ASSERT_TRUE(poweroff);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(poweroff(-1), ENOENT);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("could not record"), std::string::npos);
}

TEST_F(Powerdown, LoadingTheLibraryRunsNothingAndItExportsFourCalls)
{
    ASSERT_TRUE(library.load());
    EXPECT_FALSE(QFile::exists(record()));
    const NativeLibrary::Symbols symbols = NativeLibrary::dynamicSymbols(QStringLiteral(TOLVANE_POWERDOWN));
    ASSERT_TRUE(symbols.read) << symbols.error.toStdString();
    EXPECT_EQ(symbols.defined, (QStringList{"wsLogoff", "wsPoweroff", "wsReboot", "wsShutdown"}));
}

// A test process that forgot the dry run is stopped before anything runs.
TEST(PowerdownGuard, ATestWithoutTheDryRunIsStopped)
{
    ASSERT_TRUE(qEnvironmentVariableIsSet(PowerCommand::kUnderTestVariable));
    EXPECT_DEATH(
        {
            qunsetenv(PowerCommand::kDryRunVariable);
            PowerCommand::dryRunTarget();
        },
        "is not set in a test");
}

} // namespace

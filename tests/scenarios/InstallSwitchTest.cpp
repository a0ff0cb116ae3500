/*
 * Runs the built program with the -INS switch and checks its standard output, exit status,
 * recorded settings and speech transcript, then checks that near-miss command lines start the
 * program as usual. The first test starts the program itself with QProcess, in an environment
 * whose home, config, data and runtime folders all lie in one temporary folder, with no display.
 * The second test leaves that setup to ProgramRun, greeting and quitting by key.
 */
#include "support/ProgramRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr int kRunTimeoutMs = 60000;

// The install switch on the program folder as built: every plug-in beside the program loads, the
// folder is recorded under the per-user key, one line says so for each, and the program ends at
// once with status 0, without opening its window or saying anything.
TEST(InstallSwitch, ChecksThePluginsOfTheBuiltFolderAndEnds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString runtime = dir.filePath(QStringLiteral("run"));
    ASSERT_TRUE(QDir().mkpath(runtime));
    // The runtime folder is limited to its owner, the mode the XDG base directory rules ask of
    // XDG_RUNTIME_DIR.
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With no display variables and the offscreen platform, any window the program opened could
    // reach no real screen.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TOLVANE_HOME"), dir.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("TOLVANE_POWERDOWN_DRYRUN"), dir.filePath(QStringLiteral("powerdown.txt")));
    env.insert(QStringLiteral("TOLVANE_UNDER_TEST"), QStringLiteral("1"));
    // Speech goes to the transcript file, whose size is checked below to show the switch said
    // nothing.
    env.insert(QStringLiteral("TOLVANE_SPEECH"), QStringLiteral("recording"));
    const QString transcript = dir.filePath(QStringLiteral("speech.txt"));
    env.insert(QStringLiteral("TOLVANE_SPEECH_TRANSCRIPT"), transcript);

    QProcess program;
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(dir.path());
    program.start(QStringLiteral(TOLVANE_PROGRAM), {QStringLiteral("-INS")});
    // waitForFinished returns false on a timeout or a failed start, and errorString tells which.
    ASSERT_TRUE(program.waitForFinished(kRunTimeoutMs)) << program.errorString().toStdString();
    const QString output = QString::fromUtf8(program.readAllStandardOutput());
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << output.toStdString() << errors.toStdString();

    // The recorded path is compared in cleaned form, so the expected folder is cleaned the same
    // way.
    const QString folder = QFileInfo(QStringLiteral(TOLVANE_PROGRAM)).absolutePath();
    const QStringList expected{
        QStringLiteral("ns_tarn.so: 読み込めました (loads)"),
        QStringLiteral("ns_tarn2.so: 読み込めました (loads)"),
        QStringLiteral("ns_tarn3.so: 読み込めました (loads)"),
        QStringLiteral("ns_tarn4.so: 読み込めました (loads)"),
        QStringLiteral("ns_wick.so: 読み込めました (loads)"),
        QStringLiteral("プログラムフォルダ %1 を記録しました (program folder recorded)").arg(QDir::cleanPath(folder)),
    };
    // SkipEmptyParts drops the empty piece after the last newline; the list compares in order,
    // five plug-in lines then the folder line.
    EXPECT_EQ(output.split(QLatin1Char('\n'), Qt::SkipEmptyParts), expected) << errors.toStdString();

    // The settings file lies under the XDG_CONFIG_HOME given to the program above.
    QSettings key(dir.filePath(QStringLiteral("config/tolvane/tolvane.ini")), QSettings::IniFormat);
    EXPECT_EQ(key.value(QStringLiteral("Install/Path")).toString(), QDir::cleanPath(folder));
    // A missing transcript has size 0, so this passes whether the file is absent or empty.
    EXPECT_FALSE(QFileInfo(transcript).size() > 0) << "the install switch spoke";
}

// A switch counts only as the whole command line, letter case included: anything else starts the
// program as usual, which greets with its own voice and ends on Q.
TEST(InstallSwitch, AnythingButAWholeSwitchStartsAsUsual)
{
    // Lower case, another switch, and a right switch followed by a second argument each start the
    // program as usual.
    const QStringList commandLines[] = {
        {QStringLiteral("-ins")},
        {QStringLiteral("-SRM")},
        {QStringLiteral("-INS"), QStringLiteral("-srm")},
    };
    for (const QStringList &arguments : commandLines) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        ProgramRun run(ProgramRun::Screen::Offscreen);
        run.setArguments(arguments);
        ASSERT_TRUE(run.start()) << run.report().toStdString();
        ASSERT_TRUE(run.waitForSpoken(1, kRunTimeoutMs)) << run.report().toStdString();
        // first() is safe here because the wait above asserted at least one spoken line.
        EXPECT_TRUE(run.spokenTexts().first().startsWith(QStringLiteral("Tolvaneへようこそ。")));
        ASSERT_TRUE(run.pressKey(QStringLiteral("q")));
        ASSERT_TRUE(run.waitForExit(kRunTimeoutMs)) << run.report().toStdString();
        EXPECT_EQ(run.exitCode(), 0);
    }
}

} // namespace

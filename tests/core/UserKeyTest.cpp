#include "platform/UserKey.h"
#include "core/ProgramKey.h"
#include "support/FailingDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace {

// What stands where the key belongs and is no file QSettings could read without waiting or without
// end: a FIFO nobody writes, a link to an endless device, a file far larger than any key. It is read
// as an empty key at once, said, and never written over.
TEST(UserKey, WhatIsNoKeyFileIsSaidAndNeverWaitedForNorWrittenOver)
{
    const struct {
        const char *name;
        std::function<void(const QString &path)> make;
    } cases[] = {
        {"a FIFO", [](const QString &path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); }},
        {"a link to /dev/zero",
         [](const QString &path) { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path)); }},
        {"a file of 64 MB",
         [](const QString &path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             ASSERT_TRUE(file.resize(qint64(64) * 1024 * 1024));
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir config;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        ASSERT_TRUE(QDir(config.path()).mkpath(UserKey::AppName));
        const QString path = UserKey::fileName();
        ASSERT_TRUE(path.startsWith(config.path()));
        c.make(path);
        const QFileInfo before(path);

        EXPECT_TRUE(UserKey::open()->allKeys().isEmpty());
        EXPECT_FALSE(UserKey::change([](QSettings &key) { key.setValue(QStringLiteral("Install/Path"), 1); }));
        EXPECT_TRUE(UserKey::problem().contains(path)) << UserKey::problem().toStdString();
        const QFileInfo after(path);
        EXPECT_EQ(after.isSymLink(), before.isSymLink());
        EXPECT_EQ(after.size(), before.size());
        EXPECT_EQ(after.lastModified(), before.lastModified());
    }
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class UserKeyOnAFailingDisk : public ::testing::TestWithParam<FailingDisk::Fault>
{
};

// The key holds the install record, the voices and the window placements: a change that cannot be
// written whole answers false and leaves every one of them in the file, byte for byte.
TEST_P(UserKeyOnAFailingDisk, AChangeThatCannotBeWrittenLeavesTheKeyAsItWas)
{
    QTemporaryDir config;
    FailingDisk disk(GetParam(), config.path());
    if (!disk.skipReason().isEmpty())
        GTEST_SKIP() << disk.skipReason().toStdString();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    const QString top = QStringLiteral("FormLocation/MainForm/Top");
    ASSERT_TRUE(UserKey::change([&](QSettings &key) {
        key.setValue(QStringLiteral("Install/Path"), QStringLiteral("/opt/トルベイン"));
        key.setValue(QStringLiteral("Speech/Voices"), QStringList{QStringLiteral("Open JTalk"), QStringLiteral("en")});
        key.setValue(top, QStringLiteral("40"));
    }));
    const QString file = UserKey::fileName();
    const QByteArray before = bytesOf(file);
    ASSERT_FALSE(before.isEmpty());

    ASSERT_TRUE(disk.fail());
    EXPECT_FALSE(ProgramKey::change(QStringLiteral("tolvane"), [&](QSettings &key) { key.setValue(top, 120); }));
    EXPECT_EQ(bytesOf(file), before);
    disk.heal();
    // Nothing of the failed change is written behind the user's back once the disk works again.
    EXPECT_EQ(bytesOf(file), before);
    EXPECT_EQ(UserKey::open()->value(top).toString(), QStringLiteral("40"));
    EXPECT_EQ(bytesOf(file), before);

    EXPECT_TRUE(ProgramKey::change(QStringLiteral("tolvane"), [&](QSettings &key) { key.setValue(top, 120); }));
    const auto key = UserKey::open();
    EXPECT_EQ(key->value(top).toString(), QStringLiteral("120"));
    EXPECT_EQ(key->value(QStringLiteral("Install/Path")).toString(), QStringLiteral("/opt/トルベイン"));
    EXPECT_EQ(key->value(QStringLiteral("Speech/Voices")).toStringList().size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Faults, UserKeyOnAFailingDisk,
                         ::testing::Values(FailingDisk::Fault::DiskFull, FailingDisk::Fault::ReadOnly,
                                           FailingDisk::Fault::CutShort),
                         FailingDisk::name);

} // namespace

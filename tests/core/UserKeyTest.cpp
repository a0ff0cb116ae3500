#include "platform/UserKey.h"
#include "core/ProgramKey.h"
#include "support/FailingDisk.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The stores below the frame read the program's per-user key through their own accessor.
TEST(UserKey, IsTheFramesProgramKey)
{
    EXPECT_EQ(UserKey::open()->fileName(), ProgramKey::open(QStringLiteral("tolvane"))->fileName());
    EXPECT_EQ(UserKey::fileName(), UserKey::open()->fileName());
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
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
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

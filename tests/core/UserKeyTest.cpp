#include "platform/UserKey.h"
#include "core/GlobalState.h"
#include "core/ProgramKey.h"
#include "platform/KeptCopy.h"
#include "support/FailingDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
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

void put(const QString &path, const QByteArray &bytes)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

const QString kFavourites = QStringLiteral("Favorites/Path");
const QString kVoices = QStringLiteral("Speech/Voices");

// A key an editor saved with a BOM (Notepad's UTF-8) or as UTF-16 is read as what it says, and
// changed: the voices are recorded beside the favourites' folder.
TEST(UserKey, AKeyWithABomIsReadAndChanged)
{
    const QString text = QStringLiteral("[Favorites]\r\nPath=/home/you/お気に入り\r\n");
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"UTF-8 with a BOM", "\xEF\xBB\xBF" + text.toUtf8()},
        {"UTF-16 LE", "\xFF\xFE" + QStringEncoder(QStringConverter::Utf16LE)(text)},
        {"UTF-16 BE", "\xFE\xFF" + QStringEncoder(QStringConverter::Utf16BE)(text)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir config;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        ASSERT_NO_FATAL_FAILURE(put(UserKey::fileName(), c.bytes));
        EXPECT_EQ(UserKey::open()->value(kFavourites).toString(), QStringLiteral("/home/you/お気に入り"));
        ASSERT_TRUE(UserKey::change([](QSettings &key) { key.setValue(kVoices, QStringList{"Open JTalk", "en"}); }));
        const auto key = UserKey::open();
        EXPECT_EQ(key->value(kFavourites).toString(), QStringLiteral("/home/you/お気に入り"));
        EXPECT_EQ(key->value(kVoices).toStringList(), (QStringList{"Open JTalk", "en"}));
    }
}

// Without a temporary folder to make its private copy in (TMPDIR names no folder, or a full one), the
// key is not taken for an empty one: that is said, and the key is left as it is. So is a first
// change with no key yet, whose empty copy a full folder still takes.
TEST(UserKey, ATemporaryFolderThatCannotBeUsedIsSaidAndTheKeyLeftAsItIs)
{
    for (const auto &[full, bytes] :
         {std::pair{false, QByteArray("[Favorites]\nPath=/home/you/Favorites\n")},
          std::pair{true, QByteArray("[Favorites]\nPath=/home/you/Favorites\n")}, std::pair{true, QByteArray()}}) {
        SCOPED_TRACE(std::string(full ? "a full temporary folder" : "a file named as the temporary folder") +
                     (bytes.isEmpty() ? ", no key yet" : ""));
        QTemporaryDir config;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        GlobalState::reset();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(UserKey::fileName()).path()));
        if (!bytes.isEmpty()) {
            ASSERT_NO_FATAL_FAILURE(put(UserKey::fileName(), bytes));
        }
        const QString tmp = QDir(config.path()).filePath(QStringLiteral("tmp"));
        std::unique_ptr<FailingDisk> disk;
        if (full) {
            disk = std::make_unique<FailingDisk>(FailingDisk::Fault::DiskFull, tmp);
            if (!disk->skipReason().isEmpty())
                GTEST_SKIP() << disk->skipReason().toStdString();
            ASSERT_TRUE(disk->fail());
        } else {
            ASSERT_NO_FATAL_FAILURE(put(tmp, "a file"));
        }
        const QByteArray oldTmp = qgetenv("TMPDIR");
        const bool hadTmp = qEnvironmentVariableIsSet("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(tmp));
        const auto key = UserKey::open();
        const bool changed = UserKey::change([](QSettings &k) { k.setValue(kVoices, QStringList{"espeak"}); });
        if (hadTmp)
            qputenv("TMPDIR", oldTmp);
        else
            qunsetenv("TMPDIR");
        EXPECT_TRUE(key->allKeys().isEmpty());
        EXPECT_FALSE(changed);
        EXPECT_TRUE(GlobalState::instance().takeFileNotices().startsWith(QStringLiteral("一時フォルダ ") + tmp));
        EXPECT_EQ(bytesOf(UserKey::fileName()), bytes);
    }
}

// Another program that writes the key while the program runs (an editor, with a comment QSettings
// would drop): the change is made on the key as it is now, and the file as that program wrote it is
// kept beside it first, and said.
TEST(UserKey, WhatAnotherProgramWroteIsKeptBeforeTheNextChange)
{
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    GlobalState::reset();
    ASSERT_TRUE(UserKey::change([](QSettings &key) { key.setValue(kVoices, QStringList{"Open JTalk", "en"}); }));
    ASSERT_FALSE(UserKey::open()->contains(kFavourites));
    const QByteArray theirs = bytesOf(UserKey::fileName()) + "; my favourites\n[Favorites]\nPath=/home/you/Fav\n";
    ASSERT_NO_FATAL_FAILURE(put(UserKey::fileName() + QStringLiteral(".new"), theirs));
    ASSERT_EQ(std::rename(QFile::encodeName(UserKey::fileName() + QStringLiteral(".new")).constData(),
                          QFile::encodeName(UserKey::fileName()).constData()),
              0);

    ASSERT_TRUE(UserKey::change([](QSettings &key) { key.setValue(QStringLiteral("Install/Path"), "/opt/t"); }));
    const QString copy = UserKey::fileName() + QStringLiteral(".元のまま");
    EXPECT_EQ(bytesOf(copy), theirs);
    EXPECT_EQ(GlobalState::instance().takeFileNotices(), KeptCopy::saidChanged(QStringLiteral("ユーザー設定"), copy));
    const auto key = UserKey::open();
    EXPECT_EQ(key->value(kFavourites).toString(), QStringLiteral("/home/you/Fav"));
    EXPECT_EQ(key->value(QStringLiteral("Install/Path")).toString(), QStringLiteral("/opt/t"));

    // Its own file since: the next change keeps no copy.
    ASSERT_TRUE(UserKey::change([](QSettings &k) { k.setValue(QStringLiteral("Install/Path"), "/opt/u"); }));
    EXPECT_FALSE(QFileInfo::exists(copy + QStringLiteral("2")));
    EXPECT_EQ(GlobalState::instance().takeFileNotices(), QString());
}

// A key written by hand holds what QSettings drops when it writes the key again (a comment line, a
// comment after a value, a line that is no value): the key as it was is kept before the first change,
// and that is said; the change is made and read back.
TEST(UserKey, WhatAChangeWouldDropOfAKeyWrittenByHandIsKeptFirst)
{
    const QByteArray values = "[Favorites]\nPath=/home/you/Fav\n";
    for (const QByteArray &bytes :
         {"; synced from the laptop\n" + values, "# synced from the laptop\n" + values,
          QByteArray("[Favorites]\nPath=/home/you/Fav ; the old one\n"), values + "[Notes]\nask before editing\n"}) {
        SCOPED_TRACE(bytes.toStdString());
        QTemporaryDir config;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        GlobalState::reset();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(UserKey::fileName()).path()));
        ASSERT_NO_FATAL_FAILURE(put(UserKey::fileName(), bytes));
        ASSERT_EQ(UserKey::open()->value(kFavourites).toString(), QStringLiteral("/home/you/Fav"));

        ASSERT_TRUE(UserKey::change([](QSettings &key) { key.setValue(kVoices, QStringList{"Open JTalk", "en"}); }));
        const QString copy = UserKey::fileName() + QStringLiteral(".元のまま");
        EXPECT_EQ(bytesOf(copy), bytes);
        EXPECT_EQ(GlobalState::instance().takeFileNotices(),
                  QStringLiteral("ユーザー設定に読み込めない行があったため、元のファイルを ") + copy +
                      QStringLiteral(" として残しました"));
        EXPECT_EQ(UserKey::open()->value(kVoices).toStringList(), (QStringList{"Open JTalk", "en"}));

        // Its own file since, a ";" in a value it wrote too: the next changes keep no copy.
        for (const char *path : {"/opt/u;v", "a\";b", "c\\;d", "/opt/w"})
            ASSERT_TRUE(UserKey::change([path](QSettings &k) { k.setValue(QStringLiteral("Install/Path"), path); }));
        EXPECT_FALSE(QFileInfo::exists(copy + QStringLiteral("2")));
        EXPECT_EQ(GlobalState::instance().takeFileNotices(), QString());
    }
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

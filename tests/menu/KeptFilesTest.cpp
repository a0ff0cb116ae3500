#include "NewsFixture.h"

#include "menu/MenuTexts.h"
#include "support/FailingDisk.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Files that answer every read with an I/O error, as a failing disk does.
void makeUnreadable(const TempDataFolder &data, const QString &name)
{
    QDir().mkpath(QFileInfo(data.filePath(name)).path());
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), data.filePath(name)));
}

QString cannotRead(const QString &name, const QString &file)
{
    return name + QStringLiteral("を読み込めませんでした。") + file +
           QStringLiteral(" を確かめて起動し直すまで、保存しません");
}

QString refused(const QString &name)
{
    return name + QStringLiteral("を読み込めなかったため、保存しません");
}

class KeptFiles : public NewsFixture
{
protected:
    void at(qint32 k) { vm().Select_(k, true, true, false); }
};

// Lists that are there but cannot be read: the user hears so with the greeting (the read marks when
// their source is first opened), every change to them is refused with the reason in place of its
// confirmation, and nothing is written over them.
TEST_F(KeptFiles, ListsThatCannotBeReadAreSaidAndNeverWrittenOver)
{
    for (const char *name : {"bookmark.list", "scrapbook.list", "bbookmark.list", "data/paper/政治.list"})
        makeUnreadable(data, QString::fromUtf8(name));
    const QMap<QString, QByteArray> before =
        FailingDisk::filesIn(data.path(), {QStringLiteral("calls.txt"), QStringLiteral("option.ini")});
    services.favorites = [] {
        return QList<MenuServices::FavoriteLink>{
            {QString(), QStringLiteral("港"), QStringLiteral("http://127.0.0.1/")}};
    };
    ASSERT_TRUE(start());
    forget();
    vm().InitialSetting();
    const QString greeting = spoken().value(0);
    EXPECT_TRUE(greeting.endsWith(
        cannotRead(MenuTexts::kCategoryBookmarks, QStringLiteral("bookmark.list")) + QStringLiteral("。") +
        cannotRead(MenuTexts::kScrapbook, QStringLiteral("scrapbook.list")) + QStringLiteral("。") +
        cannotRead(MenuTexts::kPageBookmarks, QStringLiteral("bbookmark.list"))))
        << greeting.toStdString();
    EXPECT_TRUE(GlobalState::instance().m_block_speak);
    hush();

    // The source's read marks are read when it is first opened, and said then.
    vm().GoMain();
    at(1);
    vm().Entry(false, false);
    at(1);
    EXPECT_EQ(said([&] { vm().Entry(false, false); }).value(0),
              title(64) + QStringLiteral("。") +
                  cannotRead(QStringLiteral("「政治」の既読の記録"), QStringLiteral("data/paper/政治.list")));
    hush();

    at(1);
    vm().Entry(false, false);
    at(2);
    EXPECT_EQ(said([&] { vm().Entry(false, false); }).value(0).left(refused("「政治」の既読の記録").size()),
              refused(QStringLiteral("「政治」の既読の記録")));
    vm().Stop_Read();
    hush();
    EXPECT_EQ(said([&] { vm().Add_ScrapBook(); }), QStringList{refused(MenuTexts::kScrapbook)});
    hush();
    walk({1});
    at(1);
    EXPECT_EQ(said([&] { vm().Special(); }), QStringList{refused(MenuTexts::kCategoryBookmarks)});

    // The favourites do not stand in for web-page bookmarks that could not be read.
    const QMap<QString, QByteArray> after =
        FailingDisk::filesIn(data.path(), {QStringLiteral("calls.txt"), QStringLiteral("option.ini")});
    EXPECT_EQ(after.keys(), before.keys());
    for (const QString &file : before.keys())
        EXPECT_TRUE(after.value(file) == before.value(file)) << file.toStdString();
}

// Settings that could not be read are not a new user's: no first-run wizard, and the file is kept.
TEST_F(KeptFiles, SettingsThatCannotBeReadAreNoFirstRun)
{
    QFile::remove(data.filePath(QStringLiteral("option.ini")));
    makeUnreadable(data, QStringLiteral("option.ini"));
    CSettings::instance().InitInstance();
    menuDialogs = &scripted;
    ASSERT_TRUE(start());
    forget();
    vm().InitialSetting();
    EXPECT_TRUE(scripted.calls.isEmpty()) << scripted.calls.join(u',').toStdString();
    EXPECT_TRUE(spoken().value(0).endsWith(CSettings::UnreadableNotice)) << spoken().value(0).toStdString();
    EXPECT_EQ(QFileInfo(data.filePath(QStringLiteral("option.ini"))).symLinkTarget(), QStringLiteral("/proc/self/mem"));
}

} // namespace

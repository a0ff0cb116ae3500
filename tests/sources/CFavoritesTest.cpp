/*
 * Tests how CFavorites scans a user-chosen folder of Internet shortcut files and reads the address
 * out of each one. The fixture points XDG_CONFIG_HOME at a fresh temporary folder, so the per-user
 * settings written through UserKey start empty in every test. A second temporary tree holds the
 * shortcuts. Each test writes files there, and may name that tree under Favorites/Path. It then
 * calls InitInstance and reads the entries by 1-based index through Get_Path, Get_Name and
 * Get_URL.
 */
#include "sources/CFavorites.h"
#include "core/GlobalState.h"
#include "platform/AnsiCodec.h"
#include "platform/UserKey.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class Favorites : public ::testing::Test
{
protected:
    // This is set before any settings are read, so that UserKey resolves to this test's own config
    // folder rather than the real one.
    void SetUp() override { qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path())); }

    void setFolder(const QString &path)
    {
        // change takes a callback that edits the settings. Asserting its result stops a test that
        // could not store the folder from running against a stale setting.
        ASSERT_TRUE(UserKey::change([&](QSettings &key) { key.setValue(QStringLiteral("Favorites/Path"), path); }));
    }
    void write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_tree.filePath(name);
        // Parent folders are created first, so names such as "News/Deep/c.URL" can be written in
        // one call.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static QByteArray shortcut(const char *url)
    {
        // The URL= line under [InternetShortcut] carries a decoy "x". Only the BASEURL under
        // [DEFAULT] is expected back, as AddressLine checks.
        return QByteArray("[InternetShortcut]\r\nURL=x\r\n[DEFAULT]\r\nBASEURL=") + url + "\r\n";
    }

    QTemporaryDir m_config;
    QTemporaryDir m_tree;
};

TEST_F(Favorites, NothingUntilTheUserNamesAFolder)
{
    write("a.url", shortcut("http://a/"));
    CFavorites f;
    f.InitInstance();
    EXPECT_EQ(f.Get_Num(), 0);
    EXPECT_EQ(f.Get_FavoritesPath(), QString());
    EXPECT_EQ(f.Get_Name(1), QString());
}

TEST_F(Favorites, NestedFoldersFirstAndLinkedFoldersNotFollowed)
{
    write("a.url", shortcut("http://a/"));
    write("notes.txt", "not a shortcut");
    write("News/b.url", shortcut("http://b/"));
    write("News/Deep/c.URL", shortcut("http://c/"));
    write("News/none.url", "[InternetShortcut]\r\nURL=http://none/\r\n");
    write(".hidden/d.url", shortcut("http://d/"));
    // A link back to the top would make the scan endless.
    ASSERT_TRUE(QFile::link(m_tree.path(), m_tree.filePath("News/Deep/loop")));
    ASSERT_TRUE(QFile::link(m_tree.filePath("News"), m_tree.filePath("again")));
    // A linked shortcut file is still a shortcut.
    ASSERT_TRUE(QFile::link(m_tree.filePath("a.url"), m_tree.filePath("News/Deep/linked.url")));
    setFolder(m_tree.path());

    CFavorites f;
    f.InitInstance();
    // Scanning twice must replace the list rather than append to it: five entries are expected,
    // not ten.
    f.InitInstance();
    EXPECT_EQ(f.Get_FavoritesPath(), m_tree.path());
    QStringList found;
    for (qint32 i = 1; i <= f.Get_Num(); ++i)
        found << f.Get_Path(i) + "|" + f.Get_Name(i) + "|" + f.Get_URL(i);
    // Deeper folders come before their parents, and the top folder, with an empty path, comes
    // last. notes.txt, the hidden folder and both folder links are left out. The linked .url file
    // and the upper-case .URL both count. none.url is kept with an empty address.
    EXPECT_EQ(found, (QStringList{"News/Deep|c|http://c/", "News/Deep|linked|http://a/", "News|b|http://b/",
                                  "News|none|", "|a|http://a/"}));
    f.ExitInstance();
    EXPECT_EQ(f.Get_Num(), 0);
}

// A folder named by mistake (the home folder, the root) holds far more than favourites: the scan stops
// after a bound that a real favourites folder stays under, and says so.
TEST_F(Favorites, AFolderTooLargeToBeFavouritesIsReadOnlyInPartAndThatIsSaid)
{
    write("a.url", shortcut("http://a/"));
    setFolder(m_tree.path());
    GlobalState::reset();
    CFavorites f;
    f.InitInstance();
    EXPECT_EQ(f.Get_Num(), 1);
    EXPECT_EQ(GlobalState::instance().takeFileNotices(), QString());

    // The 10000 extra files push the scan past its bound. Get_Num then reports 0, so even a.url
    // from the partial scan is not kept.
    for (int i = 0; i < 10000; ++i)
        write(QStringLiteral("Other/%1.txt").arg(i), {});
    f.InitInstance();
    EXPECT_EQ(f.Get_Num(), 0);
    // The notice carries the scanned folder's path, filled in through %1.
    EXPECT_EQ(GlobalState::instance().takeFileNotices(),
              QStringLiteral("お気に入りのフォルダ %1 はファイルが多すぎるため、途中までしか読み込みませんでした。"
                             "tolvane.ini の Favorites の Path を確かめてください")
                  .arg(m_tree.path()));
}

TEST_F(Favorites, AddressLine)
{
    // Each case holds a whole file and the address readAddress should return. The first BASEURL
    // after a [DEFAULT] header wins, with its spaces kept. Header and key match in any letter
    // case. A BASEURL before the header, or a header with a trailing space, is ignored. A later
    // section does not end the search. Text in the system ANSI code page is decoded.
    const struct {
        QByteArray text;
        QString url;
    } cases[] = {
        {"[DEFAULT]\r\nBASEURL=http://x/ ?a=1 \r\nBASEURL=http://second/\r\n", "http://x/ ?a=1 "},
        {"[default]\nbaseurl=HTTP://Upper/Case\n", "HTTP://Upper/Case"},
        {"BASEURL=http://early/\r\n[DEFAULT]\r\n", ""},
        {"[DEFAULT]\r\n[Other]\r\nBASEURL=http://later/\r\n", "http://later/"},
        {"[DEFAULT] \r\nBASEURL=http://x/\r\n", ""},
        {"[InternetShortcut]\r\nURL=http://x/\r\n", ""},
        {"[DEFAULT]\r\nBASEURL=" + AnsiCodec::toAnsi(QStringLiteral("http://例え.jp/")) + "\r\n", "http://例え.jp/"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // The same file is rewritten for every case.
        write("s.url", c.text);
        EXPECT_EQ(CFavorites::readAddress(m_tree.filePath("s.url")), c.url);
    }
    // A missing file answers an empty string rather than failing.
    EXPECT_EQ(CFavorites::readAddress(m_tree.filePath("missing.url")), QString());
}

} // namespace

#include "core/CMenuData.h"
#include "core/CStringTable.h"
#include "sources/HelpMenu.h"
#include "support/TempDataFolder.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

namespace {

const QString kMenuTopic = QStringLiteral("メニューのヘルプ");
const QString kDialogTopic = QStringLiteral("ダイアログのヘルプ");
const QString kBrowserItem = QStringLiteral("WEBブラウザモード");

// The shipped help is read the way the program reads it: by bare name from the data folder, next
// to the menu and caption tables whose names it must match.
class ShippedHelp : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char *name : {"help.txt", "menu.txt", "caption.txt"})
            ASSERT_TRUE(QFile::copy(QDir(QStringLiteral(TOLVANE_DATA)).filePath(QLatin1String(name)),
                                    m_folder.filePath(QLatin1String(name))))
                << name;
        ASSERT_TRUE(m_help.Initialize());
    }

    // The 1-based number of the one topic of that title; 0 when it is missing or given twice, since
    // only the last of several would serve.
    qint16 topicNumber(const QString &title) const
    {
        const QStringList tops = m_help.Get_Tops();
        if (tops.count(title) != 1)
            return 0;
        return qint16(tops.indexOf(title) + 1);
    }

    TempDataFolder m_folder;
    HelpMenu m_help;
};

TEST_F(ShippedHelp, EveryMenuHasItsOwnHelpItem)
{
    CMenuData menus;
    ASSERT_TRUE(menus.InitInstance());
    const qint16 topic = topicNumber(kMenuTopic);
    ASSERT_GT(topic, 0);

    QSet<QString> wanted = {kBrowserItem};
    for (int menu = 0; menu < CMenuData::Count; ++menu) {
        const QString name = menus.Get_MenuName(menu);
        wanted.insert(name);
        EXPECT_FALSE(m_help.Get_MenuHelp(name).trimmed().isEmpty()) << menu << " " << name.toStdString();
    }
    EXPECT_FALSE(m_help.Get_MenuHelp(kBrowserItem).trimmed().isEmpty());

    // F1 finds only the first item of a title and only titles that name a menu: a second item or a
    // misspelt title would never be heard.
    const QStringList titles = m_help.Get_Subs(topic);
    EXPECT_EQ(QSet<QString>(titles.begin(), titles.end()), wanted);
    EXPECT_EQ(titles.size(), wanted.size());
}

TEST_F(ShippedHelp, DialogsAndSituationsHaveTheirHelp)
{
    CStringTable captions;
    ASSERT_TRUE(captions.InitInstance());
    ASSERT_GT(topicNumber(kDialogTopic), 0);

    QStringList keys = {QStringLiteral("初回メッセージ"), QStringLiteral("日本語SAPI音声エンジンがない場合"),
                        QStringLiteral("編集モードビューア"), QStringLiteral("遅延ヘルプ")};
    // The wizard, find, viewer and colour dialogs look their help up by their caption; the wizard's
    // pages show the item of their title as their explanation.
    for (int caption : {17, 36, 38, 40})
        keys.append(captions.Get_(caption));
    keys.append(captions.Get_(18).split(QLatin1Char(',')));
    // The line-input dialog is titled by its callers.
    keys.append({QStringLiteral("URL入力ダイアログ"), QStringLiteral("Google検索ダイアログ"),
                 QStringLiteral("プロキシ設定ダイアログ"), QStringLiteral("RSS登録ダイアログ")});
    for (const QString &key : keys) {
        ASSERT_FALSE(key.isEmpty());
        EXPECT_FALSE(m_help.Get_DlgHelp(key).trimmed().isEmpty()) << key.toStdString();
    }
}

TEST_F(ShippedHelp, EveryTopicOffersItemsWithText)
{
    const QStringList tops = m_help.Get_Tops();
    ASSERT_GT(tops.size(), 2) << "general topics besides the menu and dialog help";
    for (qint16 top = 1; top <= tops.size(); ++top) {
        const QStringList items = m_help.Get_Subs(top);
        // A topic without items would open an empty help menu.
        EXPECT_FALSE(items.isEmpty()) << tops[top - 1].toStdString();
        for (qint16 sub = 1; sub <= items.size(); ++sub) {
            // A title left without its blank line swallows the text and leaves it empty.
            EXPECT_FALSE(items[sub - 1].contains(QLatin1Char('\n'))) << items[sub - 1].toStdString();
            EXPECT_FALSE(m_help.Get_Text(top, sub).trimmed().isEmpty())
                << tops[top - 1].toStdString() << " / " << items[sub - 1].toStdString();
        }
    }
}

// The screen as the help describes it: the tree's current node is selected, so it shows in the
// selection colour (light blue by default), not in the yellow of its background beneath.
TEST_F(ShippedHelp, TheTreeMarkIsDescribedInTheColourShown)
{
    QString screen;
    for (qint16 topic = 1; topic <= m_help.Get_Tops().size(); ++topic) {
        const QStringList items = m_help.Get_Subs(topic);
        const qsizetype item = items.indexOf(QStringLiteral("画面の見方"));
        if (item >= 0)
            screen = m_help.Get_Text(topic, qint16(item + 1));
    }
    const QString tree = screen.section(QStringLiteral("ツリーでは、"), 1).section(QStringLiteral("。"), 0, 0);
    ASSERT_FALSE(tree.isEmpty()) << screen.toStdString();
    EXPECT_TRUE(tree.contains(QStringLiteral("水色"))) << tree.toStdString();
    EXPECT_FALSE(tree.contains(QStringLiteral("黄色"))) << tree.toStdString();
}

} // namespace

/*
 * Checks how HelpMenu reads help text. A ■ line opens a topic, a ● opens an item, and the item's
 * text follows its blank line. Topics and items are numbered from 1, and duplicates are kept in
 * their order. Get_MenuHelp and Get_DlgHelp search the items of the menu topic and the dialog
 * topic. Initialize loads help.txt from the current folder.
 */
#include "sources/HelpMenu.h"
#include "support/TempDataFolder.h"

#include <gtest/gtest.h>

namespace {

// A ● in the middle of a line also starts an item: 文中の gets empty text and で新しい項目 gets x. The item
// early sits in a dialog topic that a later topic of the same title hides.
const char *kHelp = "Notes for translators: everything before the first topic is ignored\r\n"
                    "■ダイアログのヘルプ\r\n\r\n"
                    "●early\r\n\r\nnot the dialog topic\r\n"
                    "■概要\r\n\r\nignored topic text\r\n"
                    "●使い方\r\n\r\n一行目\r\n二行目\r\n\r\n\r\n\r\n"
                    "●no blank line after this title\r\n"
                    "■メニューのヘルプ\r\n\r\n"
                    "●メインメニュー\r\n\r\n最初\r\n"
                    "●メインメニュー\r\n\r\n二番目\r\n"
                    "●文中の●で新しい項目\r\n\r\nx\r\n"
                    "■ダイアログのヘルプ\r\n\r\n"
                    "●検索\r\n\r\n検索の説明\r\n"
                    "■ ダイアログのヘルプ\r\n\r\n"
                    "●検索\r\n\r\nspace-led title\r\n";

TEST(HelpMenu, TopicsItemsAndTexts)
{
    HelpMenu help;
    help.Load(QString::fromUtf8(kHelp));
    EXPECT_EQ(help.Get_Tops(), (QStringList{"ダイアログのヘルプ", "概要", "メニューのヘルプ", "ダイアログのヘルプ",
                                            " ダイアログのヘルプ"}));
    EXPECT_EQ(help.Get_Top(2), QStringLiteral("概要"));
    // A title with no blank line after it keeps its line break as part of the title. Its text is
    // then empty, as Get_Text(2, 2) shows.
    EXPECT_EQ(help.Get_Subs(2), (QStringList{"使い方", "no blank line after this title\r\n"}));
    // The text opens with a line break and loses every empty line at its end.
    EXPECT_EQ(help.Get_Text(2, 1), QStringLiteral("\r\n一行目\r\n二行目"));
    EXPECT_EQ(help.Get_Text(2, 2), QString());
    EXPECT_EQ(help.Get_Text(2, 3), QString());
    // Number 0 and numbers past the end give empty values.
    EXPECT_EQ(help.Get_Top(0), QString());
    EXPECT_TRUE(help.Get_Subs(9).isEmpty());
}

TEST(HelpMenu, MenuAndDialogLookups)
{
    HelpMenu help;
    help.Load(QString::fromUtf8(kHelp));
    // Of two items with one title, the first one's text is given.
    EXPECT_EQ(help.Get_MenuHelp(QStringLiteral("メインメニュー")), QStringLiteral("\r\n最初"));
    EXPECT_EQ(help.Get_MenuHelp(QStringLiteral("文中の")), QStringLiteral(""));
    EXPECT_EQ(help.Get_MenuHelp(QStringLiteral("で新しい項目")), QStringLiteral("\r\nx"));
    // The last topic of that exact title serves; one led by a space is another topic.
    EXPECT_EQ(help.Get_DlgHelp(QStringLiteral("検索")), QStringLiteral("\r\n検索の説明"));
    EXPECT_EQ(help.Get_DlgHelp(QStringLiteral("early")), QString());
    EXPECT_EQ(help.Get_DlgHelp(QStringLiteral("無い")), QString());
}

TEST(HelpMenu, LoadsHelpTxtFromTheCurrentFolder)
{
    TempDataFolder dir;
    HelpMenu help;
    EXPECT_FALSE(help.Initialize());
    // Hand-edited files may end their lines with LF alone.
    dir.writeFile(QStringLiteral("help.txt"), QByteArray("■メニューのヘルプ\n\n●A\n\ntext\n"));
    ASSERT_TRUE(help.Initialize());
    // Text read from LF-only lines still comes back with CRLF breaks.
    EXPECT_EQ(help.Get_MenuHelp(QStringLiteral("A")), QStringLiteral("\r\ntext"));
    dir.writeFile(QStringLiteral("help.txt"), QByteArray());
    // An empty file loads and replaces the topics that were read before.
    ASSERT_TRUE(help.Initialize());
    EXPECT_TRUE(help.Get_Tops().isEmpty());
}

} // namespace

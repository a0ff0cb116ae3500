/*
 * Tests the voice menu's list commands: Delete, Move_BM, Special, Clip and Clip_TitleURL. Each
 * test writes sources and list files through ListFixture, builds the menu with startQuietly, and
 * reaches a menu through a Jump call or Entry. It then places the cursor with at() and checks what
 * one call said through said(), the rows read back from disk with rowsOf, and the menu's items and
 * cursor. Table-driven tests reset the menu and remove leftover files before each case, so no case
 * sees files an earlier one wrote.
 */
#include "ListFixture.h"

#include "platform/TextFile.h"
#include "sources/CNewsSource.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>

namespace {

using ListCommandsTest = ListFixture;

// Trashing the second of three sources takes its rows out of both bookmark lists, and moves its
// rule file into the trash.
TEST_F(ListCommandsTest, TrashingASourceTakesEveryBookmarkOfItAndNoOther)
{
    addSources({QStringLiteral("朝刊"), QStringLiteral("Evening"), QStringLiteral("週報")});
    writeList(QStringLiteral("bookmark.list"),
              {"朝刊,政治,", "Evening,政治,", "evening,経済,", "EVENING,国際,", "週報,政治,"});
    writeList(QStringLiteral("nbookmark.list"), {"朝刊,", "Evening,"});
    startQuietly();
    vm().JumpNewsSource();
    at(2);
    // Cleared so that the check at the end compares only the host calls made by Delete.
    host.calls.clear();

    EXPECT_EQ(said([&] { vm().Delete(); }), QStringList{"ゴミ箱へ移動しました"});
    // ns_s02.param is the file addSources wrote for the second name, "Evening".
    EXPECT_EQ(trashFiles(), QStringList{"ns_s02.param"});
    // The rows "evening,経済," and "EVENING,国際," go too, so the trashed source's name is matched
    // whatever its case.
    EXPECT_EQ(rowsOf(QStringLiteral("bookmark.list"), 3), (QStringList{"朝刊,政治,", "週報,政治,"}));
    EXPECT_EQ(rowsOf(QStringLiteral("nbookmark.list"), 2), QStringList{"朝刊,"});
    EXPECT_EQ(items(), (QStringList{"朝刊", "週報"}));
    // The cursor was on item 2 of three; item 2 is now 週報, so both the index and the source index
    // stay 2.
    EXPECT_EQ(vm().Get_Index(), 2);
    EXPECT_EQ(vm().Get_SourceIdx(), 2);
    EXPECT_EQ(host.calls, (QStringList{"Init_Tree", "Update_List", "Update_Tree"}));
}

TEST_F(ListCommandsTest, TheCursorStaysOnAnItemAfterTrashing)
{
    struct Case {
        int sources;
        qint32 cursor;
        qint32 after;
    };
    // Each case is {sources, cursor, index after}. Trashing the last of three moves the cursor
    // back to 2; trashing the first keeps 1; trashing the only source leaves an empty list with
    // index 0.
    for (const Case c : {Case{3, 3, 2}, Case{3, 1, 1}, Case{1, 1, 0}}) {
        // The previous case's VoiceMenu is destroyed before startQuietly makes a new one.
        menu.reset();
        QStringList names;
        for (int i = 1; i <= c.sources; ++i)
            names << QStringLiteral("源%1").arg(i);
        // Rule files from the previous case are removed, so addSources starts again at ns_s01 with
        // only this case's names.
        for (const QString &file : QDir(data.filePath(QStringLiteral("param"))).entryList(QDir::Files))
            QFile::remove(data.filePath(QStringLiteral("param/") + file));
        addSources(names);
        startQuietly();
        vm().JumpNewsSource();
        at(c.cursor);
        vm().Delete();
        EXPECT_EQ(vm().Get_ItemNum(), c.sources - 1) << c.sources << " " << c.cursor;
        EXPECT_EQ(vm().Get_Index(), c.after) << c.sources << " " << c.cursor;
        EXPECT_EQ(vm().Get_MenuNo(), 1);
    }
}

// Entry on the source opens its category menu, 64. Deleting category 2 takes only the 朝刊,経済 row;
// 夕刊,経済 has the same category but another source.
TEST_F(ListCommandsTest, TrashingAFeedTakesItsOwnBookmark)
{
    addSources({QStringLiteral("朝刊")});
    writeList(QStringLiteral("bookmark.list"), {"朝刊,政治,", "朝刊,経済,", "夕刊,経済,"});
    startQuietly();
    vm().JumpNewsSource();
    at(1);
    vm().Entry(false, false);
    ASSERT_EQ(vm().Get_MenuNo(), 64);
    at(2);
    EXPECT_EQ(said([&] { vm().Delete(); }), QStringList{"ゴミ箱へ移動しました"});
    EXPECT_EQ(rowsOf(QStringLiteral("bookmark.list"), 3), (QStringList{"朝刊,政治,", "夕刊,経済,"}));
    EXPECT_EQ(vm().Get_MenuNo(), 64);
    EXPECT_EQ(vm().Get_Index(), 1);
}

// No addSources, so ns_wick has no rule file. Delete refuses with the module message, and both the
// item and its nbookmark row stay.
TEST_F(ListCommandsTest, ASourceWithoutARuleFileStaysWhereItIs)
{
    ASSERT_TRUE(program.addPlugin(QStringLiteral("ns_wick")));
    writeList(QStringLiteral("nbookmark.list"), {"ns_wick,"});
    startQuietly();
    vm().JumpNewsSource();
    at(1);
    EXPECT_EQ(said([&] { vm().Delete(); }), QStringList{"DLL形式のモジュールはゴミ箱へ移動できません"});
    EXPECT_EQ(vm().Get_ItemNum(), 1);
    EXPECT_EQ(rowsOf(QStringLiteral("nbookmark.list"), 2), QStringList{"ns_wick,"});
}

TEST_F(ListCommandsTest, DeletingARowOfABookmarkListOrTheScrapbook)
{
    struct Case {
        void (VoiceMenu::*jump)();
        qint16 menu;
        const char *file;
        qint16 fields;
        QStringList rows;
        qint32 cursor;
        QStringList left;
        qint32 after;
        const char *text;
    };
    // Example case: bookmark.list holds three rows and the cursor is on 3. Row 3 is deleted, and
    // the cursor moves back to the new last row, 2. Deleting the only nbookmark row leaves index
    // 0.
    const QList<Case> cases{
        {&VoiceMenu::JumpBookMark,
         2,
         "bookmark.list",
         3,
         {"a,x,", "b,y,", "c,z,"},
         3,
         {"a,x,", "b,y,"},
         2,
         "指定のブックマークを削除しました"},
        {&VoiceMenu::JumpNBookMark, 3, "nbookmark.list", 2, {"a,"}, 1, {}, 0, "指定のブックマークを削除しました"},
        {&VoiceMenu::JumpBBookMark,
         62,
         "bbookmark.list",
         2,
         {"A,http://a/", "B,http://b/"},
         1,
         {"B,http://b/"},
         1,
         "指定のブックマークを削除しました"},
        {&VoiceMenu::JumpScrapBook,
         4,
         "scrapbook.list",
         4,
         {"1,2,3,4", "5,6,7,8"},
         2,
         {"1,2,3,4"},
         1,
         "指定の記事を破棄しました"},
    };
    for (const Case &c : cases) {
        menu.reset();
        // Every list file is removed, so only this case's file exists when the menu starts.
        for (const char *file : {"bookmark.list", "nbookmark.list", "bbookmark.list", "scrapbook.list"})
            QFile::remove(data.filePath(QLatin1String(file)));
        writeList(QLatin1String(c.file), c.rows);
        startQuietly();
        (vm().*c.jump)();
        ASSERT_EQ(vm().Get_MenuNo(), c.menu);
        at(c.cursor);
        EXPECT_EQ(said([&] { vm().Delete(); }), QStringList{QString::fromUtf8(c.text)}) << c.file;
        EXPECT_EQ(rowsOf(QLatin1String(c.file), c.fields), c.left) << c.file;
        EXPECT_EQ(vm().Get_ItemNum(), c.left.size()) << c.file;
        EXPECT_EQ(vm().Get_Index(), c.after) << c.file;
        EXPECT_EQ(vm().Get_MenuNo(), c.menu) << c.file;
    }
}

TEST_F(ListCommandsTest, MovingABookmarkSaysWhereItWent)
{
    struct Case {
        qint32 cursor;
        qint32 move;
        bool answer;
        QString text; // "" when nothing is said
        QString order;
    };
    // Each case is {cursor, move, answer, words, order}, with the capital marking the row that
    // moved. A move that overshoots is clamped and announced as top or bottom. An exact landing,
    // such as 2 by -1, is announced by its position. Moves past either end from the first or last
    // row, or with no row chosen, return false and say nothing.
    const QList<Case> cases{
        {4, 1, true, QStringLiteral("5番目に移動"), QStringLiteral("abceD")},
        {3, 10, true, QStringLiteral("一番下に移動"), QStringLiteral("abdeC")},
        {3, -100, true, QStringLiteral("一番上に移動"), QStringLiteral("Cabde")},
        {2, -1, true, QStringLiteral("1番目に移動"), QStringLiteral("Bacde")},
        {1, -1, false, QString(), QStringLiteral("abcde")},
        {5, 1, false, QString(), QStringLiteral("abcde")},
        {0, 1, false, QString(), QStringLiteral("abcde")},
    };
    startQuietly();
    for (const Case &c : cases) {
        // The menu's bookmark list is refilled directly with rows a to e, each with second field
        // "1", so every case starts from abcde.
        vm().m_bmlist->Clear();
        for (const QChar name : QStringLiteral("abcde"))
            vm().m_bmlist->Add({QString(name), QStringLiteral("1"), QString()});
        vm().JumpBookMark();
        at(c.cursor);
        if (c.cursor == 0)
            VoiceMenuProbe::cursor(vm()) = 0;
        bool answer = false;
        const QStringList heard = said([&] { answer = vm().Move_BM(c.move); });
        EXPECT_EQ(answer, c.answer) << c.cursor << " " << c.move;
        EXPECT_EQ(heard, c.text.isEmpty() ? QStringList() : QStringList{c.text}) << c.cursor << " " << c.move;
        QString order;
        for (const QString &row : rowsOf(QStringLiteral("bookmark.list"), 3))
            order += row.at(0);
        EXPECT_EQ(order, c.order.toLower()) << c.cursor << " " << c.move;
        // The menu lists the rows in the file's order.
        QString listed;
        for (qint32 i = 1; i <= vm().Get_ItemNum(); ++i)
            listed += vm().Get_Item(i).at(0);
        EXPECT_EQ(listed, c.order.toLower()) << c.cursor << " " << c.move;
        // The cursor went with the row that moved, shown in capitals.
        if (c.answer) {
            // For "abdeC" the moved row is 'c', and the item under the cursor must read "c 1".
            const QChar moved = *std::find_if(c.order.begin(), c.order.end(), [](QChar ch) { return ch.isUpper(); });
            EXPECT_EQ(vm().Get_Item(vm().Get_Index()), QString(moved.toLower()) + QStringLiteral(" 1"));
        }
    }
}

TEST_F(ListCommandsTest, DeletingATrashedFileRereadsTheTrash)
{
    data.writeFile(QStringLiteral("param/trash/ns_t1.param"), "[NewsSource]\nSourceName=古い一\n");
    data.writeFile(QStringLiteral("param/trash/ns_t2.param"), "[NewsSource]\nSourceName=古い二\n");
    startQuietly();
    vm().JumpConfig();
    // Config item 14 enters menu 22, the list of trashed rule files.
    at(14);
    vm().Entry(false, false);
    ASSERT_EQ(vm().Get_MenuNo(), 22);
    ASSERT_EQ(items(), (QStringList{"古い一", "古い二"}));
    // A number the trash no longer has: the failure alone is heard.
    VoiceMenuProbe::cursor(vm()) = 3;
    EXPECT_EQ(said([&] { vm().Delete(); }), QStringList{"モジュールファイルの削除に失敗しました"});
    EXPECT_EQ(trashFiles(), (QStringList{"ns_t1.param", "ns_t2.param"}));
    at(2);
    // Deleting item 2 removes ns_t2.param and rereads the trash, which leaves one item with the
    // cursor on it.
    EXPECT_EQ(said([&] { vm().Delete(); }), QStringList{"モジュールファイルを削除しました"});
    EXPECT_EQ(trashFiles(), QStringList{"ns_t1.param"});
    EXPECT_EQ(items(), QStringList{"古い一"});
    EXPECT_EQ(vm().Get_Index(), 1);
}

TEST_F(ListCommandsTest, DoubleEnterBookmarksTheSourceOrCategoryOnce)
{
    addSources({QStringLiteral("朝刊"), QStringLiteral("夕刊")});
    startQuietly();
    vm().JumpNewsSource();
    at(2);
    // The second Special on the same source finds it already bookmarked and writes no second row.
    EXPECT_EQ(said([&] { vm().Special(); }), QStringList{"指定のニュースソースをブックマークに登録しました"});
    EXPECT_EQ(said([&] { vm().Special(); }), QStringList{"そのニュースソースは既にブックマークにあります"});
    EXPECT_EQ(rowsOf(QStringLiteral("nbookmark.list"), 2), QStringList{"夕刊,"});

    vm().Entry(false, false);
    ASSERT_EQ(vm().Get_MenuNo(), 64);
    at(2);
    // The same holds one level down: category 2 of 夕刊 is bookmarked once, as "夕刊,経済,".
    EXPECT_EQ(said([&] { vm().Special(); }), QStringList{"指定のカテゴリをブックマークに登録しました"});
    EXPECT_EQ(said([&] { vm().Special(); }), QStringList{"そのカテゴリは既にブックマークにあります"});
    EXPECT_EQ(rowsOf(QStringLiteral("bookmark.list"), 3), QStringList{"夕刊,経済,"});

    // Other menus, and a menu with no item chosen, bookmark nothing and say nothing.
    vm().JumpConfig();
    at(1);
    EXPECT_TRUE(said([&] { vm().Special(); }).isEmpty());
}

TEST_F(ListCommandsTest, AListThatCannotBeWrittenIsKeptForTheRunAndTheUserIsTold)
{
    addSources({QStringLiteral("朝刊"), QStringLiteral("夕刊")});
    startQuietly();
    vm().JumpNewsSource();
    at(1);
    // Every write fails, as on a disk that fills up part-way through a file.
    TextFile::failWritesForTesting(true);
    // What was not kept is said in place of the confirmation, again when asked again.
    EXPECT_EQ(said([&] { vm().Special(); }), QStringList{"ブックマークを保存できませんでした"});
    EXPECT_EQ(said([&] { vm().Special(); }), QStringList{"ブックマークを保存できませんでした"});
    // Bookmarking a second source fails the same way as repeating the first.
    at(2);
    EXPECT_EQ(said([&] { vm().Special(); }), QStringList{"ブックマークを保存できませんでした"});
    vm().JumpNBookMark();
    ASSERT_EQ(vm().Get_MenuNo(), 3);
    at(1);
    // Deleting from the nbookmark list reports the same failure to save.
    EXPECT_EQ(said([&] { vm().Delete(); }), QStringList{"ブックマークを保存できませんでした"});
    TextFile::failWritesForTesting(false);
}

TEST_F(ListCommandsTest, CopyingAnItemToTheClipboard)
{
    addSources({QStringLiteral("朝刊"), QStringLiteral("夕刊")});
    startQuietly();
    vm().JumpNewsSource();
    at(2);
    // Clip copies the text of the item under the cursor.
    EXPECT_EQ(said([&] { vm().Clip(); }), QStringList{"クリップボードにコピーしました"});
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("夕刊"));
    // No article chosen: Ctrl+U has nothing to copy.
    EXPECT_TRUE(said([&] { vm().Clip_TitleURL(); }).isEmpty());
}

TEST_F(ListCommandsTest, AClipboardThatRefusesIsReported)
{
    addSources({QStringLiteral("朝刊")});
    // Set before startQuietly so the menu made there is given this refusing copier.
    services.copyText = [](const QString &) { return false; };
    startQuietly();
    vm().JumpNewsSource();
    at(1);
    EXPECT_EQ(said([&] { vm().Clip(); }), QStringList{"クリップボードにコピーできませんでした"});
}

} // namespace

#include "SettingsFixture.h"

#include "core/CSettings.h"
#include "platform/TextFile.h"

#include <QMap>

namespace {

// How a menu stores item k: as k, as k - 1, or as the item's text.
enum class Form { K, KLess1, Text };

struct Row {
    qint16 menu;
    int setting;
    Form form;
};

// Every settings menu whose items are choices, with the setting it stores and how. Written out here
// again on purpose: an offset wrong by one in the program's own table shows as a mismatch.
const Row kRows[] = {
    {13, 9, Form::K},       {14, 10, Form::KLess1}, {15, 24, Form::KLess1}, {18, 36, Form::KLess1},
    {19, 27, Form::KLess1}, {21, 60, Form::KLess1}, {25, 1, Form::K},       {26, 2, Form::K},
    {27, 3, Form::K},       {28, 4, Form::K},       {29, 5, Form::K},       {30, 6, Form::K},
    {31, 7, Form::K},       {32, 8, Form::K},       {33, 33, Form::KLess1}, {34, 51, Form::KLess1},
    {35, 34, Form::KLess1}, {36, 37, Form::KLess1}, {37, 39, Form::KLess1}, {38, 56, Form::KLess1},
    {39, 35, Form::KLess1}, {40, 38, Form::KLess1}, {41, 40, Form::KLess1}, {42, 41, Form::KLess1},
    {43, 44, Form::Text},   {44, 21, Form::Text},   {45, 23, Form::KLess1}, {48, 49, Form::KLess1},
    {49, 22, Form::KLess1}, {50, 43, Form::KLess1}, {55, 50, Form::KLess1}, {56, 55, Form::KLess1},
    {57, 53, Form::KLess1}, {58, 54, Form::KLess1}, {59, 57, Form::KLess1}, {60, 58, Form::KLess1},
    {61, 59, Form::KLess1},
};

QString stored(Form form, qint32 k, const QString &item)
{
    switch (form) {
    case Form::K:
        return QString::number(k);
    case Form::KLess1:
        return QString::number(k - 1);
    case Form::Text:
        break;
    }
    return item;
}

QString confirmation(qint16 menu, const QString &item)
{
    if (menu == 32)
        return item + " has been selected.";
    return item + (menu == 48 ? "に設定しました" : "に設定しました。");
}

using SettingsTable = SettingsFixture;

TEST_F(SettingsTable, EveryMenuPlacesItsCursorOnTheStoredValueAndStoresTheItemChosen)
{
    QMap<int, QString> kept;
    for (const Row &r : kRows) {
        SCOPED_TRACE(r.menu);
        walkTo(r.menu);
        const qint32 count = vm().Get_ItemNum();
        ASSERT_GE(count, 2);
        const QString item1 = vm().Get_Item(1);
        const QString item2 = vm().Get_Item(2);

        // A value that is no number, or names no item: the title alone, nothing under the cursor.
        const QString past = r.form == Form::Text ? QStringLiteral("99") : stored(r.form, count + 1, {});
        for (const QString &bad : {QStringLiteral("abc"), QString(), QStringLiteral("-3"), past}) {
            SCOPED_TRACE(bad.toStdString());
            setting(r.setting, bad);
            EXPECT_EQ(walkTo(r.menu), QStringList{title(r.menu)});
            EXPECT_EQ(said([&] { vm().Entry(false, false); }), QStringList{"メニュー項目を選択してください"});
            EXPECT_EQ(CSettings::instance().Get_(r.setting), bad) << "nothing stored beyond the items";
            // The first step down lands on item 1.
            vm().Select_(1, false, true, false);
            EXPECT_EQ(vm().Get_Index(), 1);
        }

        setting(r.setting, stored(r.form, 2, item2));
        EXPECT_EQ(walkTo(r.menu), QStringList{title(r.menu) + current(item2)});
        EXPECT_EQ(vm().Get_Index(), 2);

        vm().Select_(1, true, true, false);
        EXPECT_EQ(said([&] { vm().Entry(false, false); }).value(0), confirmation(r.menu, item1));
        EXPECT_EQ(vm().Get_MenuNo(), r.menu) << "Enter stays in the menu";
        EXPECT_EQ(CSettings::instance().Get_(r.setting), stored(r.form, 1, item1));
        kept[r.setting] = stored(r.form, 1, item1);
    }

    // What was stored is there after a restart.
    CSettings::instance().InitInstance();
    for (auto it = kept.cbegin(); it != kept.cend(); ++it)
        EXPECT_EQ(CSettings::instance().Get_(it.key()), it.value()) << "setting " << it.key();
}

TEST_F(SettingsTable, AShortMenuLineStoresNothingPastItsItems)
{
    // menu.txt edited by hand: the exit mode keeps two of its three choices.
    QByteArray menus = data.readFile("menu.txt");
    menus.replace("終了方法,すぐに終了する,終了する前に確認する,終了して電源を切る",
                  "終了方法,すぐに終了する,終了する前に確認する");
    data.writeFile("menu.txt", menus);
    CMenuData::instance().InitInstance();
    setting(9, "3");
    EXPECT_EQ(walkTo(13), QStringList{title(13)});
    EXPECT_EQ(said([&] { vm().Entry(false, false); }), QStringList{"メニュー項目を選択してください"});
    EXPECT_EQ(CSettings::instance().Get_(9), "3");
    vm().Select_(1, false, true, false);
    EXPECT_EQ(vm().Get_Index(), 1);
    vm().Entry(false, true);
    EXPECT_EQ(CSettings::instance().Get_(9), "1");
}

TEST_F(SettingsTable, TheVoiceSummariesNameTheThreeLevelsOfTheirVoice)
{
    struct Case {
        qint16 menu;
        QList<QPair<int, const char *>> values;
        const char *said;
    };
    const Case cases[] = {
        {9, {{1, "10"}, {2, "5"}, {3, "5"}}, "、現在の設定は「音量10」、「速度5」、「高さ5」、です。"},
        // The second voice is named from the same item lists; a value naming no item is left empty.
        {10, {{5, "3"}, {6, "abc"}, {7, "11"}}, "、現在の設定は「音量3」、「」、「」、です。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.menu);
        for (const auto &[index, value] : c.values)
            setting(index, value);
        EXPECT_EQ(walkTo(c.menu), QStringList{title(c.menu) + c.said});
    }
}

TEST_F(SettingsTable, AStoreThatCannotBeWrittenIsUsedAndTheUserIsWarned)
{
    walkTo(50);
    TextFile::failWritesForTesting(true);
    vm().Select_(1, true, true, false);
    const QStringList heard = said([&] { vm().Entry(false, false); });
    TextFile::failWritesForTesting(false);
    EXPECT_EQ(heard, QStringList{"表示しないに設定しました。" + CSettings::NotSavedWarning});
    EXPECT_EQ(CSettings::instance().Get_(43), "0");
    EXPECT_EQ(host.calls.last(), "Switch_TreeView");
}

} // namespace

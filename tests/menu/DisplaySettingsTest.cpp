/*
 * Walks the display-setting menus through SettingsFixture and checks, for each choice, the
 * sentence said, the settings stored and the calls asked of the host window. Font size and window
 * state run as one sequence in which every step depends on what the earlier steps left stored. The
 * cursor-line highlight is tried against pairs of background and cursor-text colours. Custom
 * colours are previewed, undone by Back, and stored together with the scheme number.
 */
#include "SettingsFixture.h"

#include "core/CSettings.h"

namespace {

// Colours are in 0xBBGGRR order: the test below stores 0x0000FF for the item said to be red, and
// 0x800000 is named navy.
constexpr qint32 kBlack = 0x000000, kWhite = 0xFFFFFF, kNavy = 0x800000, kGray = 0x808080, kSilver = 0xC0C0C0;

using DisplaySettings = SettingsFixture;

TEST_F(DisplaySettings, FontSizeAndWindowSizeKeepLargeLettersOnAWholeScreen)
{
    struct Step {
        qint16 menu;
        qint32 item;
        const char *said;
        const char *fontSize; // setting 21 afterwards
        const char *window;   // setting 22 afterwards
        QStringList calls;    // what the window was asked to do
    };
    // The window starts at its normal size.
    setting(22, "0");
    // Font 28 forces the maximized window: menu 49 item 1 is refused at 28, and is only accepted
    // after the size drops to 26, which by itself only switches the font.
    const Step steps[] = {
        {44, 12, "28に設定しました。", "28", "1", {"Set_WindowState maximized", "Switch_FontSize"}},
        {49, 1, "フォント28以上では最大化のみとなります", "28", "1", {}},
        {49, 2, "最大化に設定しました。", "28", "1", {"Set_WindowState maximized", "Switch_FontSize"}},
        {44, 11, "26に設定しました。", "26", "1", {"Switch_FontSize"}},
        {49, 1, "通常の大きさに設定しました。", "26", "0", {"Set_WindowState normal", "Switch_FontSize"}},
        {43, 3, "Noto Sans CJK JPに設定しました。", "26", "0", {"Switch_Font"}},
        {45, 2, "紺地に白、カーソルは青地に黄色に設定しました。", "26", "0", {"Switch_Color"}},
        {50, 2, "表示するに設定しました。", "26", "0", {"Switch_TreeView"}},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(s.menu).arg(s.item).toStdString());
        walkTo(s.menu);
        // Only this step's calls are compared.
        host.calls.clear();
        EXPECT_EQ(choose(s.item), QStringList{s.said});
        EXPECT_EQ(CSettings::instance().Get_(21), s.fontSize);
        EXPECT_EQ(CSettings::instance().Get_(22), s.window);
        EXPECT_EQ(host.calls, s.calls);
    }
    EXPECT_EQ(CSettings::instance().Get_(44), "Noto Sans CJK JP");
    EXPECT_EQ(CSettings::instance().Get_(23), "1");
    EXPECT_EQ(CSettings::instance().Get_(43), "1");
}

TEST_F(DisplaySettings, TheCursorLineHighlightChecksTheCursorTextAgainstTheBackground)
{
    struct Case {
        qint32 back, cursorText;
        qint32 item;
        const char *said;
        const char *stored; // setting 49 afterwards, "x" when untouched
    };
    const Case cases[] = {
        {kWhite, kWhite, 2, "現在の配色は背景色とカーソル文字色が同じ色ですので、この設定は使えません", "x"},
        {kWhite, kWhite, 1, "強調しないに設定しました", "0"},
        // 64 + 64 + 64 apart: stored, with the warning in place of the confirmation.
        {kGray, kSilver, 2,
         "現在の配色は背景色とカーソル文字色のコントラストが低いので、見えにくくなる可能性があります", "1"},
        {kWhite, kNavy, 2, "強調するに設定しました", "1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.said);
        // Reset before each case, so a refused choice shows up as the "x" left in place.
        setting(49, "x");
        // The second entry is the background and the third is the cursor text; the other two are
        // black in every case.
        host.colors = {kBlack, c.back, c.cursorText, kBlack};
        walkTo(48);
        EXPECT_EQ(choose(c.item), QStringList{c.said});
        EXPECT_EQ(CSettings::instance().Get_(49), c.stored);
    }
}

TEST_F(DisplaySettings, CustomColoursAreSeenAtOnceUndoneOnBackAndStoredTogether)
{
    // Scheme 3 is the custom scheme, as the scheme number stored after Enter below shows; settings
    // 45 to 48 match host.colors.
    setting(23, "3");
    setting(45, QString::number(kBlack));
    setting(46, QString::number(kWhite));
    setting(47, QString::number(kWhite));
    setting(48, QString::number(kNavy));
    host.colors = {kBlack, kWhite, kWhite, kNavy};

    struct Case {
        qint16 menu;
        qint32 cursor; // the palette entry of the colour in force
        QString preview;
    };
    // Menus 51 to 54 each edit one of the four colours, numbered c.menu - 50 in host.currentColor.
    // The cursor opens on the palette entry of the colour in force.
    const Case cases[] = {
        {51, 1, "colors 4 9 -1"},
        {52, 8, "colors 4 -1 9"},
        {53, 8, "highlight 4 9 -1"},
        {54, 13, "highlight 4 -1 9"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.menu);
        EXPECT_EQ(walkTo(c.menu), QStringList{title(c.menu)}) << "no current-value text";
        EXPECT_EQ(vm().Get_Index(), c.cursor);
        host.calls.clear();
        // Moving the cursor to palette entry 9 previews it at once; only the edited slot changes
        // in the logged call.
        vm().Select_(9, true, false, false);
        EXPECT_EQ(host.calls, QStringList{c.preview});
        EXPECT_EQ(host.currentColor(qint16(c.menu - 50)), kGray);
        vm().GoBack();
        // Back restores the four colours and sends both pairs again; the first call logged after
        // Back is not compared.
        EXPECT_EQ(host.calls.mid(1), (QStringList{"colors 3 0 16777215", "highlight 3 16777215 8388608"}));
        EXPECT_EQ(host.colors, (std::array<qint32, 4>{kBlack, kWhite, kWhite, kNavy}));
    }

    // Enter keeps the colour tried and all four in force, as the user's own scheme.
    setting(23, "0");
    walkTo(52);
    vm().Select_(2, true, false, false);
    EXPECT_EQ(choose(2), QStringList{"赤に設定しました。"});
    EXPECT_EQ(CSettings::instance().Get_(45), QString::number(kBlack));
    EXPECT_EQ(CSettings::instance().Get_(46), QString::number(0x0000FF));
    EXPECT_EQ(CSettings::instance().Get_(47), QString::number(kWhite));
    EXPECT_EQ(CSettings::instance().Get_(48), QString::number(kNavy));
    EXPECT_EQ(CSettings::instance().Get_(23), "3");
    // Reloads from storage, as a restart would.
    CSettings::instance().InitInstance();
    EXPECT_EQ(CSettings::instance().Get_(46), QString::number(0x0000FF)) << "kept after a restart";
    vm().GoBack();
    EXPECT_EQ(host.currentColor(2), 0x0000FF) << "a stored colour survives the undo";
}

} // namespace

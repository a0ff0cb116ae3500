#include "menu/VoiceMenu.h"

// The 70 menus. A row says where the menu's items come from, which level of the road to an
// article a cursor move sets and a build clears, which menu Enter leads to and which items act by
// themselves instead, how the cursor is read out and whether the number is a menu at all. The
// hooks of a row carry the menu's own build, Enter, preview, undo, and in the reading view its
// cursor move and Back; a menu without them takes the common behaviour.

const VoiceMenu::MenuTable &VoiceMenu::menuTable()
{
    using I = MenuRow::Items;
    using L = MenuRow::Level;
    using O = MenuRow::Readout;

    static const MenuTable table = [] {
        MenuTable t;
        for (int n = 0; n < MenuCount; ++n)
            t[n].menu = qint16(n);
        const auto set = [&t](int n, MenuRow r) {
            r.menu = qint16(n);
            t[n] = r;
        };
        // A menu whose items are stored choices (menu.txt or a list of its own) and whose Enter
        // stores the one under the cursor; some try the choice under the cursor out at once.
        const auto setting = [&set](int n, I items = I::MenuFile, O readout = O::Numbered,
                                    MenuRow::PreviewHook preview = nullptr, MenuRow::UndoHook undo = nullptr) {
            set(n, {.items = items,
                    .readout = readout,
                    .build = &VoiceMenu::buildSetting,
                    .enter = &VoiceMenu::enterSetting,
                    .preview = preview,
                    .undo = undo});
        };
        const auto never = [&set](int n) { set(n, {.neverEntered = true}); };

        // The main menu: item k leads to menu k; the bookmark lists, the scrapbook and the exit
        // act by themselves.
        set(0, {.buildClears = L::Source,
                .childOffset = 0,
                .direct = {{2, &VoiceMenu::enterJumpBookMark},
                           {3, &VoiceMenu::enterJumpNBookMark},
                           {4, &VoiceMenu::enterJumpScrapBook},
                           {7, &VoiceMenu::enterExit}}});
        set(1, {.items = I::Sources,
                .moveSets = L::Source,
                .buildClears = L::Category,
                .keepsTitle = true,
                .build = &VoiceMenu::buildSources,
                .enter = &VoiceMenu::enterSource});
        set(2, {.items = I::CategoryBookmarks,
                .buildClears = L::Category,
                .keepsTitle = true,
                .build = &VoiceMenu::buildCategoryBookmarks,
                .enter = &VoiceMenu::enterCategoryBookmark});
        set(3, {.items = I::SourceBookmarks,
                .buildClears = L::Category,
                .keepsTitle = true,
                .build = &VoiceMenu::buildSourceBookmarks,
                .enter = &VoiceMenu::enterSourceBookmark});
        set(4, {.items = I::Scrapbook,
                .buildClears = L::Category,
                .keepsTitle = true,
                .build = &VoiceMenu::buildScrapbook,
                .enter = &VoiceMenu::enterScrap});
        // Settings: item k leads to menu k + 8; the proxy dialog (12) and the home page (15) act
        // by themselves.
        set(5, {.childOffset = 8, .direct = {{12, &VoiceMenu::enterProxyDialog}, {15, &VoiceMenu::enterHomePage}}});
        set(6, {.items = I::HelpTopics,
                .keepsTitle = true,
                .build = &VoiceMenu::buildHelpTopics,
                .enter = &VoiceMenu::enterHelpTopic});
        never(7);
        set(8, {.enter = &VoiceMenu::enterExitConfirmation});
        // The two voices, reading and continuous-reading options lead to their settings.
        set(9, {.childOffset = 24, .build = &VoiceMenu::buildVoiceSummary});
        set(10, {.childOffset = 28, .build = &VoiceMenu::buildVoiceSummary});
        set(11, {.childOffset = 32});
        set(12, {.childOffset = 38});
        for (int n : {13, 14, 15})
            setting(n);
        // Display options: item 5 opens the colour dialog.
        set(16, {.childOffset = 42, .direct = {{5, &VoiceMenu::enterColorDialog}}});
        set(17, {.childOffset = 54});
        setting(18);
        setting(19);
        never(20);
        setting(21);
        set(22,
            {.items = I::Trash, .keepsTitle = true, .build = &VoiceMenu::buildTrash, .enter = &VoiceMenu::enterTrash});
        never(23);
        set(24, {.items = I::CategoryBookmarks,
                 .keepsTitle = true,
                 .build = &VoiceMenu::buildCategoryBookmarks,
                 .enter = &VoiceMenu::enterBookmarkDeletion});
        // Voice levels are heard alone; the engine lists say the number only past an end.
        for (int n : {25, 26, 27})
            setting(n, I::MenuFile, O::ItemAlone, &VoiceMenu::previewVoice1, &VoiceMenu::undoVoice1);
        for (int n : {29, 30, 31})
            setting(n, I::MenuFile, O::ItemAlone, &VoiceMenu::previewVoice2, &VoiceMenu::undoVoices);
        setting(28, I::SpeechEngines, O::NumberedWhenLeft, &VoiceMenu::previewEngine, &VoiceMenu::undoVoices);
        setting(32, I::SpeechEngines, O::NumberedWhenLeft, &VoiceMenu::previewEngine, &VoiceMenu::undoVoices);
        for (int n = 33; n <= 42; ++n)
            setting(n);
        setting(43, I::Fonts);
        setting(44, I::MenuFile, O::ItemAlone);
        setting(45);
        set(46, {.childOffset = 50});
        never(47);
        for (int n = 48; n <= 61; ++n)
            setting(n);
        // The custom colours show the palette colour under the cursor at once.
        for (int n = 51; n <= 54; ++n)
            setting(n, I::MenuFile, O::Numbered, &VoiceMenu::previewColor, &VoiceMenu::undoColors);
        set(62, {.items = I::PageBookmarks,
                 .buildClears = L::Category,
                 .keepsTitle = true,
                 .build = &VoiceMenu::buildPageBookmarks,
                 .enter = &VoiceMenu::enterPageBookmark});
        never(63);
        set(64, {.items = I::Categories,
                 .moveSets = L::Category,
                 .buildClears = L::Article,
                 .keepsTitle = true,
                 .build = &VoiceMenu::buildCategories,
                 .enter = &VoiceMenu::enterCategory});
        set(65, {.items = I::Headlines,
                 .moveSets = L::Article,
                 .prefixed = true,
                 .build = &VoiceMenu::buildHeadlines,
                 .enter = &VoiceMenu::enterHeadline});
        set(66, {.items = I::ArticleLines,
                 .readout = O::Line,
                 .build = &VoiceMenu::buildReadingView,
                 .enter = &VoiceMenu::enterReadingView,
                 .move = &VoiceMenu::moveLine,
                 .back = &VoiceMenu::backFromReadingView});
        set(67, {.items = I::Kept, .readout = O::FindHit, .enter = &VoiceMenu::enterFindHit});
        set(68, {.items = I::HelpItems, .build = &VoiceMenu::buildHelpItems, .enter = &VoiceMenu::enterHelpItem});
        set(69, {.items = I::Kept, .neverEntered = true, .build = &VoiceMenu::buildHelpText});
        return t;
    }();
    return table;
}

#pragma once

#include <QList>
#include <QtGlobal>

class VoiceMenu;

// How Enter ends in a menu.
enum class EntryEnd {
    Common,      // m_text then m_extra are spoken
    SpokeItself, // the action spoke or handed over by itself
    EndProgram,  // the farewell is spoken and the program is to end
    NewDispatch, // the action put the user in another menu whose Enter runs next (a find hit)
};

// One menu of the voice menu as the engine sees it. Every menu has one row; the hooks carry what
// a menu does beyond the common mechanics, and a menu without a hook takes the common behaviour.
struct MenuRow {
    // Where the items come from. The engine puts menu.txt's items in first for every menu but the
    // kept ones; the build hook fills the others.
    enum class Items {
        MenuFile,
        Kept, // the items that were current stay (find results, a help text)
        Sources,
        Categories,
        Headlines,
        ArticleLines,
        CategoryBookmarks,
        SourceBookmarks,
        PageBookmarks,
        Scrapbook,
        Trash,
        HelpTopics,
        HelpItems,
        SpeechEngines,
        Fonts,
    };
    // A level of the road to an article: this level and every level below it.
    enum class Level { None, Source, Category, Article };
    // How a cursor move is read out.
    enum class Readout {
        Numbered,         // number and item as the item-number setting says
        ItemAlone,        // the item without its number
        NumberedWhenLeft, // the number only when the move left the list
        Line,             // an article line, through the move hook
        FindHit,          // the hit text alone when the search was in an article, else numbered
    };

    using BuildHook = void (*)(VoiceMenu &menu);
    using EnterHook = EntryEnd (*)(VoiceMenu &menu, qint32 item, bool jump, bool no_speak);
    // False when the value under the cursor cannot be tried (an engine that cannot be selected).
    using PreviewHook = bool (*)(VoiceMenu &menu, qint32 item);
    using UndoHook = void (*)(VoiceMenu &menu);
    // The move of the reading view: the line model moves to the cursor, a line named outright
    // (`absolute`: End, a jump) or a step; false when it cannot.
    using MoveHook = bool (*)(VoiceMenu &menu, bool absolute, bool hl_jump);
    using BackHook = void (*)(VoiceMenu &menu);

    static constexpr qint16 NoChild = -1;

    // An item that acts by itself instead of leading to the menu its number would give.
    struct DirectItem {
        qint32 item = 0;
        EnterHook act = nullptr;
    };

    qint16 menu = -1;
    Items items = Items::MenuFile;
    // The level a cursor move sets to the cursor, and the levels every build of the menu clears.
    Level moveSets = Level::None;
    Level buildClears = Level::None;
    // Enter on item k leads to menu k + childOffset, unless k is a direct item.
    qint16 childOffset = NoChild;
    QList<DirectItem> direct = {};
    Readout readout = Readout::Numbered;
    // The continuous-reading notice waiting in m_prefix goes in front of the next readout.
    bool prefixed = false;
    // A number that only names an item acting by itself, or a menu no operation enters.
    bool neverEntered = false;
    // Its build fills its items and does nothing else, so entering it or going back to it says its
    // title, as a menu without a build does; what the user will hear is known before the build runs.
    bool keepsTitle = false;

    BuildHook build = nullptr;
    EnterHook enter = nullptr;
    PreviewHook preview = nullptr;
    UndoHook undo = nullptr;
    MoveHook move = nullptr;
    BackHook back = nullptr;

    // The item that acts by itself at number `item`, or nothing.
    const DirectItem *directItem(qint32 item) const
    {
        for (const DirectItem &d : direct) {
            if (d.item == item)
                return &d;
        }
        return nullptr;
    }
};

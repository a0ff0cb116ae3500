#pragma once

#include <QString>

// What the voice menu needs of the main window. The main window implements it; the voice menu
// reaches the window through nothing else, so it runs in tests with no window at all.
class IMenuHost
{
public:
    // The window's timers that the voice menu switches.
    enum class MenuTimer {
        AllRead,   // continuous-reading steps
        Terminate, // ends the program 7 seconds after an exit entry
        SrvBlock,  // keeps the screen readers quiet while the program speaks
    };
    enum class MessageIcon { None, Critical };

    virtual ~IMenuHost();

    // Around every modal dialog: stops reading and takes the window's keyboard hook off, then puts
    // it back.
    virtual void Open_Dlg() = 0;
    virtual void Close_Dlg() = 0;

    // The window's views follow the voice menu: its item list and counters, the tree's current
    // node, and the tree rebuilt from the loaded news sources.
    virtual void Update_List() = 0;
    virtual void Update_Tree() = 0;
    virtual void Init_Tree() = 0;

    // The display settings applied to the window at once.
    virtual void Switch_Font() = 0;
    virtual void Switch_FontSize() = 0;
    virtual void Switch_Color() = 0;
    virtual void Switch_TreeView() = 0;
    // The window normal, or maximised when setting 22 is "1".
    virtual void Set_WindowState() = 0;
    // The voice levels the window shows follow the stored settings at once. A host that shows none
    // has nothing to do.
    virtual void showLevels() {}
    // The colours the colour menus try out and check: the text and background of the text box and
    // the list together, the selection colours, colour `col_no` in force (1 text, 2 background,
    // 3 selection text, 4 selection background) and entry 1 to 16 of the standard palette. Colours
    // are COLORREF numbers; a negative colour leaves that one alone.
    virtual void setViewColors(qint16 col_type, qint32 fore, qint32 back) = 0;
    virtual void setHighLightColor(qint16 col_type, qint32 fore, qint32 back) = 0;
    virtual qint32 currentColor(qint16 col_no) const = 0;
    virtual qint32 stdColor(qint16 std_idx) const = 0;

    virtual void setTimerEnabled(MenuTimer timer, bool enabled) = 0;

    // The window's text box (the whole text of an article or page), the width of its progress bar
    // and its caption.
    virtual void setMessageText(const QString &text) = 0;
    virtual void setProgressBarWidth(int width) = 0;
    virtual void setCaption(const QString &caption) = 0;

    // While set, the progress of a download or article build is shown but no percentage is spoken
    // (the voice menu sets it around turning an article into lines). A host without spoken
    // progress has nothing to do.
    virtual void setProgressMute(bool mute) { Q_UNUSED(mute) }

    // Lets pending keys, timers and speech events run during a long operation.
    virtual void yieldToEvents() = 0;

    // A message box for a failure the program cannot start or go on with, then the end of the
    // program. It returns only where the program is not really ending (a test).
    virtual void fatalMessage(const QString &text, MessageIcon icon) = 0;
};

#pragma once

#include <QString>
#include <QtGlobal>

class CNewsSource;
class IMessageLines;

// What the main window asks of the voice menu. The voice menu implements it; the frame reaches the
// voice menu only through it, so the window can be tested against a recording stand-in. Numbers are
// 1-based as the user hears them.
class IVoiceMenu
{
public:
    virtual ~IVoiceMenu();

    // Sets the voice menu up and builds the main menu. Fatal failures end the program inside the call.
    virtual bool Initialize() = 0;
    // Releases what the voice menu owns; only when the window is closed by the system.
    virtual void ExitInstance() = 0;
    // First activation: first-run wizard, announcements check and greeting, once per run.
    virtual void InitialSetting() = 0;
    // One reading step: speaks the next article line while reading is on; true when it handed one over.
    virtual bool Read_Message() = 0;
    // Voice 1's volume, speed and pitch levels (settings 1 to 3).
    virtual void Get_Setting(qint16 &vol, qint16 &spd, qint16 &pitch) const = 0;
    // Enter on the current item; 0 only when the program is to end.
    virtual qint16 Entry(bool jump, bool no_speak) = 0;
    virtual void GoBack() = 0;
    virtual void GoMain() = 0;
    // A single Enter (with `enter` false, Back) is waiting for the double-press timer: what it will
    // say may be made ready meanwhile. Changes nothing and speaks nothing.
    virtual void prepareClick(bool enter) = 0;
    // Double Enter: bookmarks the current source, category or page.
    virtual void Special() = 0;
    virtual void Help() = 0;
    // Acts on an article line (link, mail address, feed registration) given by its text and kind.
    virtual void Do_ReadingAction(const QString &text, qint16 line_type, bool double_click) = 0;
    // Opens a page in the built-in or the external browser.
    virtual void Open_URL(const QString &url, bool gaibu_browser) = 0;
    // The text last set for speech.
    virtual QString Get_Text() const = 0;
    // A reading step is running; reading is on; help is being read; power off after the end; the
    // network was reachable at start.
    virtual bool IsReading() const = 0;
    virtual bool IsReadable() const = 0;
    virtual bool IsHelpReading() const = 0;
    virtual bool IsShutdown() const = 0;
    virtual bool Get_Online() const = 0;
    // The current news source and category, 0 when none is chosen.
    virtual qint16 Get_SourceIdx() const = 0;
    virtual qint16 Get_CategoryIdx() const = 0;
    // Item `idx` of the current menu, "" outside 1 to the item count.
    virtual QString Get_Item(qint32 idx) const = 0;
    // The page's URL in the built-in browser, else the current article's title, else "".
    virtual QString Get_KijiTitle() const = 0;
    // Reading off and speech stopped.
    virtual void Stop_Read() = 0;
    // One step of continuous reading.
    virtual void Next_AllRead() = 0;
    // The article or page being read, and all news sources; none before they exist.
    virtual IMessageLines *messageLines() = 0;
    virtual CNewsSource *newsSource() = 0;

    // The voice menu is busy: the window takes no key but Ctrl+Shift+Q.
    virtual bool IsMenuFixed() const = 0;
    // The current menu's number (66: an article or page being read).
    virtual qint16 Get_MenuNo() const = 0;
    // The item count, 0 for an empty list; the cursor, 0 when no item is selected.
    virtual qint32 Get_ItemNum() const = 0;
    virtual qint32 Get_Index() const = 0;
    // True when Right enters and Left goes back.
    virtual bool IsReverse_LRKey() const = 0;
    // Continuous reading is on.
    virtual bool IsAllRead() const = 0;

    // Moves the cursor by `menu_delta` (to it when `absolute`) and speaks the item unless `silent`.
    virtual void Select_(qint32 menu_delta, bool absolute, bool silent, bool hl_jump) = 0;
    virtual void Go_First() = 0;
    virtual void Go_Bottom() = 0;
    virtual void Stop_HelpRead() = 0;
    // In the article, reading stops on a cursor move as the user chose.
    virtual void Stop_AutoRead(bool back_search) = 0;
    // Next, or with `back_search` previous, link line, paragraph and unread article.
    virtual void Jump_NextLink(bool back_search) = 0;
    virtual void Jump_NextParagraph(bool back_search) = 0;
    virtual void Jump_NextUnread(bool back_search) = 0;
    virtual void Start_AllRead() = 0;
    virtual void Stop_AllRead(bool silent) = 0;
    // Moves the current bookmark or scrap entry; false when it did not move.
    virtual bool Move_BM(qint32 move) = 0;
    // Opens the volume (25), speed (26) or pitch (27) menu.
    virtual void JumpAudioConfig(qint16 menu) = 0;
    // To the exit entry; 0 when the program is to end now.
    virtual qint16 JumpExit() = 0;

    // The one-key commands. Each speaks its own outcome and refreshes the window's views itself.
    virtual void Add() = 0;
    virtual void Open_HonbunURL() = 0;
    virtual void JumpBookMark() = 0;
    virtual void JumpNBookMark() = 0;
    virtual void JumpBBookMark() = 0;
    virtual void Clip() = 0;
    virtual void Clip_TitleURL() = 0;
    virtual void Delete() = 0;
    virtual void edit() = 0;
    virtual void find() = 0;
    virtual void Read_AllInfo() = 0;
    virtual void JumpNewsSource() = 0;
    virtual void JumpConfig() = 0;
    virtual void Change_ReadState() = 0;
    virtual void Reload() = 0;
    virtual void Add_ScrapBook() = 0;
    virtual void Jump_URLInput() = 0;
    virtual void Open_EditModeViewer() = 0;
    virtual void Jump_Google() = 0;
};

#pragma once

#include <QtGlobal>

// What the main window's key dispatch asks of the voice menu. The voice menu implements it; the frame
// reaches the voice menu only through it, so the keys can be tested against a recording stand-in.
// Numbers are 1-based as the user hears them.
class IVoiceMenu
{
public:
    virtual ~IVoiceMenu();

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

#pragma once

#include "menu/IVoiceMenu.h"

#include <QStringList>

// A voice menu for the time before the real one: it speaks and walks the main menu of menu.txt,
// says that the other commands are not available yet, and ends the program from the exit item or
// the Q key (never with a power-off). Enough for the window to start, show its views and end.
class StandInVoiceMenu : public IVoiceMenu
{
public:
    // Spoken by Entry and JumpExit just before they return 0.
    static const QString Farewell;
    // Spoken by every command this menu does not carry out.
    static const QString NotYet;

    bool Initialize() override;
    void ExitInstance() override {}
    void InitialSetting() override;
    bool Read_Message() override { return false; }
    void Get_Setting(qint16 &vol, qint16 &spd, qint16 &pitch) const override;
    qint16 Entry(bool jump, bool no_speak) override;
    // Both go back to the top: the index returns to 0 and the menu's name is spoken again.
    void GoBack() override { speakMenu(); }
    void GoMain() override { speakMenu(); }
    void Special() override { speakNotYet(); }
    void Help() override { speakNotYet(); }
    void Do_ReadingAction(const QString &, qint16, bool) override { speakNotYet(); }
    void Open_URL(const QString &, bool) override { speakNotYet(); }
    // The last text this menu spoke; empty before the first.
    QString Get_Text() const override { return m_text; }
    bool IsReading() const override { return false; }
    bool IsReadable() const override { return false; }
    bool IsHelpReading() const override { return false; }
    bool IsShutdown() const override { return false; }
    bool Get_Online() const override { return true; }
    qint16 Get_SourceIdx() const override { return 0; }
    qint16 Get_CategoryIdx() const override { return 0; }
    QString Get_Item(qint32 idx) const override;
    QString Get_KijiTitle() const override { return {}; }
    void Stop_Read() override;
    void Next_AllRead() override {}
    // Both are null, so callers get no article lines and no news source while this menu is in use.
    IMessageLines *messageLines() override { return nullptr; }
    CNewsSource *newsSource() override { return nullptr; }

    bool IsMenuFixed() const override { return false; }
    qint16 Get_MenuNo() const override { return 0; }
    // The count comes straight from m_items. When menu.txt's main menu is empty it is 0, and
    // Select_, Go_First and Go_Bottom then do nothing.
    qint32 Get_ItemNum() const override { return qint32(m_items.size()); }
    // 0 before any Select_ and after speakMenu; otherwise from 1 to Get_ItemNum.
    qint32 Get_Index() const override { return m_index; }
    bool IsReverse_LRKey() const override;
    bool IsAllRead() const override { return false; }
    void Select_(qint32 menu_delta, bool absolute, bool silent, bool hl_jump) override;
    // These are absolute moves to item 1 and to the last item, and each is spoken.
    void Go_First() override { Select_(1, true, false, false); }
    void Go_Bottom() override { Select_(Get_ItemNum(), true, false, false); }
    void Stop_HelpRead() override {}
    void Stop_AutoRead(bool) override {}
    void Jump_NextLink(bool) override { speakNotYet(); }
    void Jump_NextParagraph(bool) override { speakNotYet(); }
    void Jump_NextUnread(bool) override { speakNotYet(); }
    void Start_AllRead() override { speakNotYet(); }
    void Stop_AllRead(bool) override {}
    // No bookmark exists, so every move is refused.
    bool Move_BM(qint32) override { return false; }
    void JumpAudioConfig(qint16) override { speakNotYet(); }
    qint16 JumpExit() override;

    void Add() override { speakNotYet(); }
    void Open_HonbunURL() override { speakNotYet(); }
    void JumpBookMark() override { speakNotYet(); }
    void JumpNBookMark() override { speakNotYet(); }
    void JumpBBookMark() override { speakNotYet(); }
    void Clip() override { speakNotYet(); }
    void Clip_TitleURL() override { speakNotYet(); }
    void Delete() override { speakNotYet(); }
    void edit() override { speakNotYet(); }
    void find() override { speakNotYet(); }
    void Read_AllInfo() override { speakNotYet(); }
    void JumpNewsSource() override { speakNotYet(); }
    void JumpConfig() override { speakNotYet(); }
    void Change_ReadState() override { speakNotYet(); }
    void Reload() override { speakNotYet(); }
    void Add_ScrapBook() override { speakNotYet(); }
    void Jump_URLInput() override { speakNotYet(); }
    void Open_EditModeViewer() override { speakNotYet(); }
    void Jump_Google() override { speakNotYet(); }

private:
    void speak(const QString &text);
    void speakMenu();
    void speakNotYet();

    // The main menu's items, set only in Initialize.
    QStringList m_items;
    // 1-based position in m_items, or 0 while nothing is chosen.
    qint32 m_index = 0;
    QString m_text;
    // Set by the first InitialSetting so the greeting is spoken once.
    bool m_greeted = false;
};

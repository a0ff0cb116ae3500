#pragma once

#include "menu/IMessageLines.h"
#include "menu/IVoiceMenu.h"

#include <QStringList>

#include <functional>

// Stands in for the voice menu: answers its questions as the test sets them and records every
// operation called, in order, as "Name" or "Name(arguments)".
class RecordingVoiceMenu : public IVoiceMenu
{
public:
    bool fixed = false;
    qint16 menuNo = 1;
    qint32 itemNum = 10;
    qint32 index = 0;
    bool reverseLR = true;
    bool allRead = false;
    qint16 exitAnswer = 1;
    bool moveAnswer = false;
    bool initializeAnswer = true;
    qint16 entryAnswer = 1;
    bool online = true;
    bool reading = false;
    bool readable = false;
    bool helpReading = false;
    bool shutdown = false;
    qint16 sourceIdx = 0;
    qint16 categoryIdx = 0;
    qint16 vol = 10;
    qint16 spd = 5;
    qint16 pitch = 5;
    QStringList items;
    QString text;
    QString kijiTitle;
    IMessageLines *lines = nullptr;
    CNewsSource *news = nullptr;

    QStringList calls;
    QString joined() const { return calls.join(QStringLiteral("; ")); }

    bool Initialize() override
    {
        record("Initialize");
        return initializeAnswer;
    }
    void ExitInstance() override
    {
        record("ExitInstance");
        if (exited)
            *exited = true;
    }
    // Set when ExitInstance runs, which the owner may outlive the menu to see.
    bool *exited = nullptr;
    // Runs inside InitialSetting, to see the program's state at the greeting.
    std::function<void()> onInitialSetting;
    void InitialSetting() override
    {
        record("InitialSetting");
        if (onInitialSetting)
            onInitialSetting();
    }
    bool Read_Message() override
    {
        record("Read_Message");
        return false;
    }
    void Get_Setting(qint16 &v, qint16 &s, qint16 &p) const override
    {
        queries << QStringLiteral("Get_Setting");
        v = vol;
        s = spd;
        p = pitch;
    }
    // Runs inside Entry, as the voice menu's work for Enter would (a download, say).
    std::function<void()> onEntry;
    qint16 Entry(bool jump, bool no_speak) override;
    void GoBack() override { record("GoBack"); }
    void GoMain() override { record("GoMain"); }
    // The clicks hinted at, "enter" or "back", kept apart from the operations that act.
    QStringList clickHints;
    void prepareClick(bool enter) override { clickHints << QString::fromLatin1(enter ? "enter" : "back"); }
    void Special() override { record("Special"); }
    void Help() override { record("Help"); }
    void Do_ReadingAction(const QString &t, qint16 line_type, bool double_click) override;
    void Open_URL(const QString &url, bool gaibu_browser) override;
    QString Get_Text() const override { return text; }
    bool IsReading() const override { return reading; }
    bool IsReadable() const override { return readable; }
    bool IsHelpReading() const override { return helpReading; }
    bool IsShutdown() const override { return shutdown; }
    bool Get_Online() const override
    {
        queries << QStringLiteral("Get_Online");
        return online;
    }
    qint16 Get_SourceIdx() const override { return sourceIdx; }
    qint16 Get_CategoryIdx() const override { return categoryIdx; }
    QString Get_Item(qint32 idx) const override
    {
        return idx >= 1 && idx <= items.size() ? items.at(idx - 1) : QString();
    }
    QString Get_KijiTitle() const override { return kijiTitle; }
    void Stop_Read() override { record("Stop_Read"); }
    void Next_AllRead() override { record("Next_AllRead"); }
    IMessageLines *messageLines() override { return lines; }
    CNewsSource *newsSource() override { return news; }

    // Calls of the questions that matter for the order of start-up.
    mutable QStringList queries;
    // The calls without the reading steps of the main loop.
    QStringList operations() const;

    bool IsMenuFixed() const override { return fixed; }
    qint16 Get_MenuNo() const override { return menuNo; }
    qint32 Get_ItemNum() const override { return itemNum; }
    qint32 Get_Index() const override { return index; }
    bool IsReverse_LRKey() const override { return reverseLR; }
    bool IsAllRead() const override { return allRead; }

    // Moves the cursor like a list that clamps, so the window's mirrors can be checked.
    void Select_(qint32 menu_delta, bool absolute, bool silent, bool hl_jump) override;
    void Go_First() override { record("Go_First"); }
    void Go_Bottom() override { record("Go_Bottom"); }
    void Stop_HelpRead() override { record("Stop_HelpRead"); }
    void Stop_AutoRead(bool back_search) override { record("Stop_AutoRead", back_search); }
    void Jump_NextLink(bool back_search) override { record("Jump_NextLink", back_search); }
    void Jump_NextParagraph(bool back_search) override { record("Jump_NextParagraph", back_search); }
    void Jump_NextUnread(bool back_search) override { record("Jump_NextUnread", back_search); }
    void Start_AllRead() override { record("Start_AllRead"); }
    void Stop_AllRead(bool silent) override { record("Stop_AllRead", silent); }
    bool Move_BM(qint32 move) override;
    void JumpAudioConfig(qint16 menu) override;
    qint16 JumpExit() override;
    void Add() override { record("Add"); }
    void Open_HonbunURL() override { record("Open_HonbunURL"); }
    void JumpBookMark() override { record("JumpBookMark"); }
    void JumpNBookMark() override { record("JumpNBookMark"); }
    void JumpBBookMark() override { record("JumpBBookMark"); }
    void Clip() override { record("Clip"); }
    void Clip_TitleURL() override { record("Clip_TitleURL"); }
    void Delete() override { record("Delete"); }
    void edit() override { record("edit"); }
    // Runs inside find, as the voice menu's find dialog would.
    std::function<void()> onFind;
    void find() override
    {
        record("find");
        if (onFind)
            onFind();
    }
    void Read_AllInfo() override { record("Read_AllInfo"); }
    void JumpNewsSource() override { record("JumpNewsSource"); }
    void JumpConfig() override { record("JumpConfig"); }
    void Change_ReadState() override { record("Change_ReadState"); }
    void Reload() override { record("Reload"); }
    void Add_ScrapBook() override { record("Add_ScrapBook"); }
    void Jump_URLInput() override { record("Jump_URLInput"); }
    void Open_EditModeViewer() override { record("Open_EditModeViewer"); }
    void Jump_Google() override { record("Jump_Google"); }

private:
    void record(const char *name) { calls << QString::fromLatin1(name); }
    void record(const char *name, bool arg);
};

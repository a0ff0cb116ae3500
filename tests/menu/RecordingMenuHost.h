#pragma once

#include "menu/IMenuHost.h"

#include <QStringList>

#include <functional>

// Stands in for the main window: records every call, in order, as one line of text.
class RecordingMenuHost : public IMenuHost
{
public:
    struct Fatal {
        QString text;
        MessageIcon icon;
    };

    QStringList calls;
    QList<Fatal> fatals;
    // Run after the call is recorded, when set: a test's own timers, or keys arriving while the
    // voice menu lets events run.
    std::function<void(MenuTimer timer, bool enabled)> onTimer;
    std::function<void()> onYield;

    void Open_Dlg() override { calls << QStringLiteral("Open_Dlg"); }
    void Close_Dlg() override { calls << QStringLiteral("Close_Dlg"); }
    void Update_List() override { calls << QStringLiteral("Update_List"); }
    void Update_Tree() override { calls << QStringLiteral("Update_Tree"); }
    void Init_Tree() override { calls << QStringLiteral("Init_Tree"); }
    void setTimerEnabled(MenuTimer timer, bool enabled) override;
    void setMessageText(const QString &text) override { calls << QStringLiteral("text ") + text; }
    void setProgressBarWidth(int width) override { calls << QStringLiteral("progress %1").arg(width); }
    void setCaption(const QString &caption) override { calls << QStringLiteral("caption ") + caption; }
    void setProgressMute(bool mute) override { calls << QStringLiteral("progress mute ") + (mute ? "on" : "off"); }
    void yieldToEvents() override;
    void fatalMessage(const QString &text, MessageIcon icon) override;
    void Switch_Font() override { calls << QStringLiteral("Switch_Font"); }
    void Switch_FontSize() override { calls << QStringLiteral("Switch_FontSize"); }
    void Switch_Color() override { calls << QStringLiteral("Switch_Color"); }
    void Switch_TreeView() override { calls << QStringLiteral("Switch_TreeView"); }
    void Set_WindowState() override { calls << QStringLiteral("Set_WindowState"); }
};

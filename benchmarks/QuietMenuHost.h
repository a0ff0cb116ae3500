#pragma once

#include "menu/IMenuHost.h"

#include <QCoreApplication>

#include <cstdio>

// The main window as far as a benchmark reaches it: nothing is shown, events run when asked, and a
// fatal message is printed instead of ending the run.
class QuietMenuHost : public IMenuHost
{
public:
    void Open_Dlg() override {}
    void Close_Dlg() override {}
    void Update_List() override {}
    void Update_Tree() override {}
    void Init_Tree() override {}
    void Switch_Font() override {}
    void Switch_FontSize() override {}
    void Switch_Color() override {}
    void Switch_TreeView() override {}
    void Set_WindowState() override {}
    void setViewColors(qint16, qint32, qint32) override {}
    void setHighLightColor(qint16, qint32, qint32) override {}
    qint32 currentColor(qint16) const override { return 0; }
    qint32 stdColor(qint16) const override { return 0; }
    void setTimerEnabled(MenuTimer, bool) override {}
    void setMessageText(const QString &) override {}
    void setProgressBarWidth(int) override {}
    void setCaption(const QString &) override {}
    void yieldToEvents() override { QCoreApplication::processEvents(); }
    void fatalMessage(const QString &text, MessageIcon) override
    {
        std::fprintf(stderr, "fatal: %s\n", qPrintable(text));
    }
};

#pragma once

#include "dialogs/TalkingDialog.h"
#include "platform/ClockTimer.h"

class QLineEdit;
class QPushButton;

// Asks for the text of the voice menu's find command and hands it back in DlgResult2 exactly as
// typed. It says its caption as it loads; Esc or the close box leave the cancel mark. After the
// button (or Enter) it stays 100 ms with the button disabled, so a second Enter finds nothing to press:
// every key of that moment, Return and Esc too, goes to the window below once the dialog has closed.
class FindDlg : public TalkingDialog
{
    Q_OBJECT
public:
    explicit FindDlg(const DialogServices &services, QWidget *parent = nullptr);

    QLineEdit *Text_Key = nullptr;
    QPushButton *Command_Find = nullptr;
    ClockTimer Timer1{100};

protected:
    void Form_Activate() override;
    void cancelByEsc() override;
    void closedByWindow() override;
    void beforeUnload() override;
    bool passesOn(qint32 KeyCode) const override;

private:
    void Command_Find_Click();
    void Timer1_Timer();

    bool m_confirmed = false;
};

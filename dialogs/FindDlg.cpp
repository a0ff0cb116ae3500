#include "dialogs/FindDlg.h"

#include "core/CStringTable.h"
#include "core/GlobalState.h"
#include "dialogs/DialogSeams.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kFindTitle = 36;
constexpr int kFindButton = 37;
// Designed in twips: the client area, the box's left and the button.
constexpr OneLineLayout::Design kFindDesign{4995, 360, 45, 945, 300};

} // namespace

FindDlg::FindDlg(const DialogServices &services, QWidget *parent) : TalkingDialog(services, parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    Text_Key = new QLineEdit(this);
    Command_Find = new QPushButton(this);
    Command_Find->setDefault(true);
    addEditBox(Text_Key);
    connect(Command_Find, &QPushButton::clicked, this, &FindDlg::Command_Find_Click);
    connect(&Timer1, &ClockTimer::timeout, this, &FindDlg::Timer1_Timer);

    applyInterfaceFont();
    const CStringTable &captions = CStringTable::instance();
    setWindowTitle(captions.Get_(kFindTitle));
    Command_Find->setText(captions.Get_(kFindButton));
    speak(windowTitle());
    Text_Key->clear();
    applyUserFont(Text_Key);
    Arrange_Controls(Text_Key, Command_Find, kFindDesign);
}

void FindDlg::Form_Activate()
{
    SetEnable_Hook(true);
    Text_Key->setFocus();
    DialogSeams::Block_SRVoice();
}

void FindDlg::Command_Find_Click()
{
    if (m_confirmed || isUnloaded())
        return;
    m_confirmed = true;
    GlobalState::instance().DlgResult2 = Text_Key->text();
    Command_Find->setEnabled(false);
    Timer1.start();
}

bool FindDlg::passesOn(qint32) const
{
    // Once confirmed, the search is the user's: Return and Esc too act where the user is next, as
    // if pressed just after the dialog closed.
    return m_confirmed;
}

void FindDlg::Timer1_Timer()
{
    Timer1.stop();
    unload();
}

void FindDlg::cancelByEsc()
{
    GlobalState::instance().DlgResult2 = GlobalState::DlgCancelled;
    unload();
}

void FindDlg::closedByWindow()
{
    // Closing the window is cancelling too; an empty result would repeat the last search.
    if (!m_confirmed)
        GlobalState::instance().DlgResult2 = GlobalState::DlgCancelled;
}

void FindDlg::beforeUnload()
{
    Timer1.stop();
}

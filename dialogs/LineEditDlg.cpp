/*
 * Builds the one-line input on the shared twips layout and returns the line through the global
 * DlgResult. Initialize sets caption and comment and re-arms the announcement. The next activation
 * speaks caption and comment once and clears DlgResult. OK stores the trimmed text; Esc, or the
 * close box before OK, stores DlgCancelled.
 */
#include "dialogs/LineEditDlg.h"

#include "core/CStringTable.h"
#include "core/CaptionIndex.h"
#include "core/GlobalState.h"
#include "dialogs/DialogSeams.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kLineEditButton = 16;
// Designed in twips: the client area, the box's left and the button.
constexpr OneLineLayout::Design kLineEditDesign{7140, 405, 30, 885, 330};

bool isBlank(QChar c)
{
    // U+3000 is the full-width space, trimmed like the ordinary one.
    return c == QLatin1Char(' ') || c == QChar(0x3000);
}

} // namespace

LineEditDlg::LineEditDlg(const DialogServices &services, QWidget *parent) : TalkingDialog(services, parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    Text_Msg = new QLineEdit(this);
    Command_OK = new QPushButton(this);
    Command_OK->setDefault(true);
    Label_Comment = new QLabel(this);
    Label_Comment->hide();
    addEditBox(Text_Msg);
    connect(Command_OK, &QPushButton::clicked, this, &LineEditDlg::Command_OK_Click);

    applyInterfaceFont();
    Command_OK->setText(CStringTable::instance().Get_(kLineEditButton));
    applyUserFont(Text_Msg);
    Arrange_Controls(Text_Msg, Command_OK, kLineEditDesign);
}

void LineEditDlg::Initialize(const QString &caption, const QString &comment)
{
    setWindowTitle(caption);
    Label_Comment->setText(comment);
    m_announced = false;
}

QString LineEditDlg::trimBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

void LineEditDlg::Form_Activate()
{
    // Once per opening: coming back from the help must not empty the result again.
    if (!m_announced) {
        // The comment label is hidden, so speaking it here is the only way the user learns it.
        speak(windowTitle() + CStringTable::instance().Get_(CaptionIndex::PartJoin) + Label_Comment->text());
        m_announced = true;
        GlobalState::instance().DlgResult.clear();
    }
    Text_Msg->setFocus();
    SetEnable_Hook(true);
    DialogSeams::Block_SRVoice();
}

void LineEditDlg::Command_OK_Click()
{
    // A second click, or one after unloading has begun, must not overwrite the result already
    // stored.
    if (m_confirmed || isUnloaded())
        return;
    m_confirmed = true;
    GlobalState::instance().DlgResult = trimBlanks(Text_Msg->text());
    unload();
}

void LineEditDlg::cancelByEsc()
{
    GlobalState::instance().DlgResult = GlobalState::DlgCancelled;
    unload();
}

void LineEditDlg::closedByWindow()
{
    // Closing the window is cancelling too: an empty result would be taken for an empty address.
    if (!m_confirmed)
        GlobalState::instance().DlgResult = GlobalState::DlgCancelled;
}

#pragma once

#include "dialogs/TalkingDialog.h"
#include "webtext/CModuleParam4.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Edits one registered feed's parameter file: its name, its address, whether the article text comes
// from the linked web page, and the first pair of markers that cut the text out of that page. The
// fields are filled once per Initialize; every focus change is spoken, and the caption once, with the
// first focus on the name. Confirming checks the values, rewrites the file (everything else in it
// kept) and leaves an empty DlgResult; Esc or the close box leave the cancel mark and the file as it
// was. A value the file could not hold, or a file that could not be written, is refused aloud and
// the dialog stays open.
class RssConfigDlg : public TalkingDialog
{
    Q_OBJECT
public:
    // The caption, also the title of the dialog's help item.
    static const QString Caption;

    explicit RssConfigDlg(const DialogServices &services, QWidget *parent = nullptr);

    // The feed file's full path: read now, written on confirmation.
    void Initialize(const QString &path);

    QLabel *Label_Name = nullptr;
    QLineEdit *Text_Name = nullptr;
    QLabel *Label_URL = nullptr;
    QLineEdit *Text_URL = nullptr;
    QCheckBox *Check_WebPage = nullptr;
    QLabel *Label_Begin = nullptr;
    QLineEdit *Text_Begin = nullptr;
    QLabel *Label_End = nullptr;
    QLineEdit *Text_End = nullptr;
    QPushButton *Command_Set = nullptr;

protected:
    void onKeyEvent(qint32 KeyCode, bool KeyDown, bool Extension, bool Alt, bool &Cancel) override;
    void Form_Activate() override;
    void Form_Deactivate() override;
    bool playsEndSound() const override { return true; }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Command_Set_Click();
    void Check_WebPage_Click();
    void speakFocusText(QObject *control);
    // Says why a value cannot be stored and puts the focus on its box; false when `box` holds one.
    bool refuse(QWidget *box, const QString &reason);
    void Arrange_Controls();

    CModuleParam4 m_param;
    bool m_announced = false;
    bool m_confirmed = false;
    QString m_speech;
    // The control whose focus text was said for the focus it has now.
    QObject *m_focusSaid = nullptr;
};

#pragma once

#include "dialogs/TalkingDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The general one-line input: its caller sets the caption and a comment that is spoken but never
// shown, may put a starting text into the box, and gets the line back in DlgResult without leading
// and trailing blanks. It announces itself once per Initialize, at its first activation; Esc or the
// close box leave the cancel mark. Closing plays the end sound.
class LineEditDlg : public TalkingDialog
{
    Q_OBJECT
public:
    explicit LineEditDlg(const DialogServices &services, QWidget *parent = nullptr);

    void Initialize(const QString &caption, const QString &comment);

    // `text` without leading and trailing blanks, half- or full-width.
    static QString trimBlanks(const QString &text);

    QLineEdit *Text_Msg = nullptr;
    QPushButton *Command_OK = nullptr;
    QLabel *Label_Comment = nullptr;

protected:
    void Form_Activate() override;
    void cancelByEsc() override;
    void closedByWindow() override;
    bool playsEndSound() const override { return true; }

private:
    void Command_OK_Click();

    bool m_announced = false;
    bool m_confirmed = false;
};

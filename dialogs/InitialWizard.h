#pragma once

#include "dialogs/TalkingDialog.h"

#include <array>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// The first-run wizard: four pages (welcome, voice volume, voice speed, display level), each read
// aloud with its explanation as it comes to the front. On the volume and speed pages the arrow keys
// step the level, which is heard, applied and saved at once; on the display page they choose one of
// three display presets, written when the last page is finished. Every activation (the first showing
// and each return from its help) starts again at the welcome page. It returns no result: its effect
// is the settings it writes.
class InitialWizard : public TalkingDialog
{
    Q_OBJECT
public:
    enum Button { Back = 0, Next = 1, Cancel = 2 };

    explicit InitialWizard(const DialogServices &services, QWidget *parent = nullptr);

    qint16 page() const { return m_page; }
    qint16 level() const { return m_level; }
    bool finished() const { return m_finished; }

    // Back, Next, Cancel.
    std::array<QPushButton *, 3> Command1{};
    QGroupBox *Frame1 = nullptr;
    QPlainTextEdit *Text_Comment = nullptr;
    QLabel *Label_Level = nullptr;
    QProgressBar *ProgressBar_Level = nullptr;
    QLabel *Label_Msg = nullptr;

protected:
    void onKeyEvent(qint32 KeyCode, bool KeyDown, bool Extension, bool Alt, bool &Cancel) override;
    void Form_Activate() override;
    void Form_Deactivate() override;
    void beforeUnload() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Command1_Click(int index);
    void Command1_GotFocus(int index, Qt::FocusReason reason);
    void Show_Page(qint16 p);
    // Steps setting `index` (1 volume, 2 speed) by `step` within 1 to 10: heard, applied and saved.
    void Step_Level(int index, int step);
    // Setting `index` (1 volume, 2 speed) as a level the wizard can show and step from.
    static qint16 storedLevel(int index);
    void Step_VolumeLevel(int step) { Step_Level(1, step); }
    void Step_SpeedLevel(int step) { Step_Level(2, step); }
    void Show_DisplayLevel(bool silent);
    void Write_Preset();
    void layoutControls();
    // The height the explanation box needs, at `width`, to show the longest page's text whole.
    int explanationHeight(int width) const;

    qint16 m_page = 0;
    qint16 m_level = 1;
    bool m_focus_talk = false;
    // The activation itself is moving the focus: no focus text over the page being read.
    bool m_activating = false;
    bool m_finished = false;
};

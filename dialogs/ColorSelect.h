#pragma once

#include "dialogs/TalkingDialog.h"

#include <QList>
#include <QPair>
#include <QPalette>
#include <QPointer>

#include <array>
#include <memory>

class CAppColor;
class IAppColor;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QSlider;

// Mixes one of the four colours in force (text, background, selection text, selection background)
// from red, green and blue. Every slider step shows at once on the main window's text box and item
// list, or on the selection, and its value is spoken. The button stores the four colours as the
// user's own scheme and leaves DlgResult2 empty; any other way out leaves the cancel mark and puts
// back the stored colours. The colours mixed are the ones the window's IAppColor holds: the dialog
// keeps no copy.
class ColorSelect : public TalkingDialog
{
    Q_OBJECT
public:
    explicit ColorSelect(const DialogServices &services, QWidget *parent = nullptr);
    ~ColorSelect() override;

    QComboBox *Combo_Target = nullptr;
    QPushButton *Command_Set = nullptr;
    QFrame *Frame_RGB = nullptr;
    std::array<QSlider *, 3> Slider_RGB{};
    std::array<QLabel *, 3> Label1{};
    std::array<QLabel *, 3> Label_RGB{};
    QLabel *Label_Sample = nullptr;

    // The slider's step for the arrow keys and for Page Up and Page Down.
    static constexpr int ArrowStep = 1;
    static constexpr int PageStep = 16;

protected:
    void Form_Activate() override;
    void cancelByEsc() override;
    void beforeUnload() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Apply_Captions();
    void Arrange_Controls();
    void Combo_Target_Click(int index);
    void Slider_RGB_Change(int i);
    void Command_Set_Click();
    void announceFocus(QObject *control);
    void preview(qint32 sample);
    qint32 sampleColour() const;
    IAppColor &colors() const;
    // Puts back the colours on screen when the dialog opened.
    void restoreShown();

    bool m_announced = false;
    QString m_focus_text;
    bool m_loading = false;
    // Colours of the dialog's own when it is opened without the main window.
    std::unique_ptr<CAppColor> m_ownColors;
    // What the window showed when the dialog opened: its text box's and list's palettes, and the
    // selection text and background as COLORREF numbers.
    QList<QPair<QPointer<QWidget>, QPalette>> m_shownBoxes;
    qint32 m_shownMarkText = 0;
    qint32 m_shownMark = 0;
};

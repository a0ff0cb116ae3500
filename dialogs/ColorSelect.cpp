/*
 * Mixes one of four colours in force from three 0 to 255 sliders. Choosing a list entry loads that
 * colour's red, green and blue into the sliders without previewing it; each later slider move
 * builds a COLORREF, paints the sample, previews it through the window's IAppColor on the main
 * window's boxes or on the selection, and speaks the value. The constructor takes what was on
 * screen before any preview; beforeUnload either puts that back or, after the button stored the
 * colours, repaints from the settings.
 */
#include "dialogs/ColorSelect.h"

#include "core/CSettings.h"
#include "core/CStringTable.h"
#include "core/GlobalState.h"
#include "core/SettingsIndex.h"
#include "dialogs/CAppColor.h"
#include "dialogs/DialogSeams.h"
#include "dialogs/Twips.h"
#include "platform/ColorRef.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSlider>

#include <climits>

namespace {

// Scheme 3, the colours given: every preview, restore and save uses it.
constexpr qint16 kOwnScheme = 3;

// Numbers handed to captionText for the title, the button, and each name and spoken phrase.
constexpr int kColorTitle = 40;
constexpr int kColorButton = 41;
constexpr int kSliderNames = 42; // to 44
constexpr int kTargetNames = 45; // to 48
constexpr int kFirstFocus = 49;
constexpr int kTargetFocus = 50;
constexpr int kColorButtonFocus = 51;
constexpr int kSliderFocus = 52; // to 54

// The designed layout, in twips.
constexpr int kColorClientWidth = 7740;
constexpr QRect kCombo(75, 75, 5925, 300);
constexpr QRect kButton(6195, 75, 1425, 345);
constexpr QRect kFrame(75, 450, 7590, 1695);
constexpr int kSliderLeft = 1155;
// Slider tops are measured from the frame, as the sliders and their labels are children of
// Frame_RGB.
constexpr int kSliderTops[3] = {255, 720, 1185};
constexpr int kSliderWidth = 3705;
constexpr int kSliderHeight = 420;
constexpr int kNameLeft = 120;
constexpr int kNameWidth = 1000;
constexpr int kValueLeft = 4920;
constexpr int kValueWidth = 900;
constexpr QRect kSample(5910, 315, 1455, 1185);
constexpr int kLabelPoints = 18;

} // namespace

ColorSelect::ColorSelect(const DialogServices &services, QWidget *parent) : TalkingDialog(services, parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // Without the main window's colour object the dialog makes its own; the destructor ends it,
    // which puts back the application palette it saved.
    if (!services.appColor) {
        m_ownColors = std::make_unique<CAppColor>();
        m_ownColors->Initialize();
    }
    // Taken before anything is previewed: a cancel puts exactly this back, whatever the stored
    // settings say (they may be unreadable, and then they would put back nothing).
    for (QWidget *box : {services.textBox.data(), services.itemList.data()}) {
        // Absent boxes are left out, so restoreShown puts back only what existed at opening.
        if (box)
            m_shownBoxes.append({box, box->palette()});
    }
    // The selection colours come from the application palette, where CSysColor sets them, not from
    // a box.
    const QPalette application = QApplication::palette();
    m_shownMarkText = qint32(ColorRef::fromColor(application.color(QPalette::Active, QPalette::HighlightedText)));
    m_shownMark = qint32(ColorRef::fromColor(application.color(QPalette::Active, QPalette::Highlight)));
    Combo_Target = new QComboBox(this);
    Combo_Target->setEditable(false);
    Command_Set = new QPushButton(this);
    Command_Set->setDefault(true);
    Frame_RGB = new QFrame(this);
    Frame_RGB->setFrameShape(QFrame::StyledPanel);
    QFont labelFont = font();
    labelFont.setPointSize(kLabelPoints);
    for (int i = 0; i < 3; ++i) {
        Slider_RGB[i] = new QSlider(Qt::Horizontal, Frame_RGB);
        // One byte of the COLORREF each, combined in sampleColour.
        Slider_RGB[i]->setRange(0, 255);
        Slider_RGB[i]->setSingleStep(ArrowStep);
        Slider_RGB[i]->setPageStep(PageStep);
        Label1[i] = new QLabel(Frame_RGB);
        Label_RGB[i] = new QLabel(QStringLiteral("0"), Frame_RGB);
        Label_RGB[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    Label_Sample = new QLabel(Frame_RGB);
    Label_Sample->setFrameShape(QFrame::Box);
    // The sample shows its colour through the Window role, which is filled only with auto-fill on.
    Label_Sample->setAutoFillBackground(true);
    // The list, the three sliders, then the button.
    setTabOrder(Combo_Target, Slider_RGB[0]);
    setTabOrder(Slider_RGB[0], Slider_RGB[1]);
    setTabOrder(Slider_RGB[1], Slider_RGB[2]);
    setTabOrder(Slider_RGB[2], Command_Set);

    Apply_Captions();
    for (int i = 0; i < 3; ++i) {
        Label1[i]->setFont(labelFont);
        Label_RGB[i]->setFont(labelFont);
    }
    // The dialog starts marked as cancelled; only Command_Set_Click clears the mark, so any other
    // way out counts as a cancel.
    GlobalState::instance().DlgResult2 = GlobalState::DlgCancelled;
    GlobalState::instance().DlgNotSaved = false;
    m_focus_text.clear();
    m_announced = false;

    // Connected before the first load so labels and sample follow the sliders; m_loading keeps
    // that load from previewing or speaking.
    for (int i = 0; i < 3; ++i)
        connect(Slider_RGB[i], &QSlider::valueChanged, this, [this, i] { Slider_RGB_Change(i); });
    // The list's own signal is connected only after this explicit load, so the entries added by
    // Apply_Captions trigger nothing; m_announced is still false, so nothing is spoken.
    Combo_Target->setCurrentIndex(0);
    Combo_Target_Click(0);
    connect(Combo_Target, &QComboBox::currentIndexChanged, this, &ColorSelect::Combo_Target_Click);
    connect(Command_Set, &QPushButton::clicked, this, &ColorSelect::Command_Set_Click);

    applyUserFont(Combo_Target);
    // Paints the dialog's list in the stored scheme, as the main window's boxes are.
    colors().Set_ForeBackColor(Combo_Target, IAppColor::settingScheme(SettingsIndex::ColorScheme),
                               IAppColor::settingColour(SettingsIndex::OwnText),
                               IAppColor::settingColour(SettingsIndex::OwnBack));
    Arrange_Controls();

    for (QWidget *control : {static_cast<QWidget *>(Combo_Target), static_cast<QWidget *>(Command_Set),
                             static_cast<QWidget *>(Slider_RGB[0]), static_cast<QWidget *>(Slider_RGB[1]),
                             static_cast<QWidget *>(Slider_RGB[2])})
        control->installEventFilter(this);
}

ColorSelect::~ColorSelect()
{
    // Only a colour object the dialog made itself is ended; the shared one is left alone.
    if (m_ownColors)
        m_ownColors->End_();
}

IAppColor &ColorSelect::colors() const
{
    return services().appColor ? *services().appColor : *m_ownColors;
}

void ColorSelect::Apply_Captions()
{
    applyInterfaceFont();
    setWindowTitle(captionText(kColorTitle));
    Command_Set->setText(captionText(kColorButton));
    for (int i = 0; i < 3; ++i)
        Label1[i]->setText(captionText(kSliderNames + i));
    // Cleared before refilling, so repeated calls never leave duplicate entries.
    Combo_Target->clear();
    for (int i = 0; i < 4; ++i)
        Combo_Target->addItem(captionText(kTargetNames + i));
}

void ColorSelect::Arrange_Controls()
{
    const double tx = twipsPerPixelX();
    const double ty = twipsPerPixelY();
    const auto px = Twips::toPixels;
    const auto rect = [&](const QRect &r) {
        return QRect(px(r.x(), tx), px(r.y(), ty), px(r.width(), tx), px(r.height(), ty));
    };

    bool ok = false;
    // A setting that is no whole number, or outside 1 to SHRT_MAX, leaves the list's font as it
    // is.
    const int points = CSettings::instance().Get_(SettingsIndex::FontSize).trimmed().toInt(&ok);
    if (ok && points > 0 && points <= SHRT_MAX) {
        QFont f = Combo_Target->font();
        f.setPointSize(points);
        Combo_Target->setFont(f);
    }
    const QRect combo = rect(kCombo);
    const QRect button = rect(kButton);
    // QRect::right() is x + width - 1, hence the -1: with the list at x 5, width 395 (right edge
    // 399) and the button at 413, the gap is 13 pixels. The gap and right margin stay fixed when
    // the list widens.
    const int buttonGap = button.x() - combo.right() - 1;
    const int rightMargin = px(kColorClientWidth, tx) - button.right() - 1;
    // The list is as wide as its longest entry at a large font, as far as the screen allows.
    Combo_Target->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // A character to spare, so no entry's last letter touches the arrow.
    int comboWidth =
        qMax(combo.width(), Combo_Target->sizeHint().width() + Combo_Target->fontMetrics().averageCharWidth());
    if (const QScreen *s = screen()) {
        const int frameExtra = qMax(0, frameGeometry().width() - width());
        // Screen width left for the list once the window frame, left margin, gap, button and right
        // margin are taken off.
        const int room =
            s->availableGeometry().width() - frameExtra - combo.x() - buttonGap - button.width() - rightMargin;
        // Clamped to that room, yet never narrower than designed, even on a narrow screen.
        comboWidth = qMax(qMin(comboWidth, room), combo.width());
    }
    const int comboHeight = qMax(combo.height(), Combo_Target->sizeHint().height());
    Combo_Target->setGeometry(combo.x(), combo.y(), comboWidth, comboHeight);
    const int buttonLeft = combo.x() + comboWidth + buttonGap;
    const int buttonHeight = qMax(button.height(), Command_Set->sizeHint().height());
    // The button follows the list's right edge and is centred on the list's height.
    Command_Set->setGeometry(buttonLeft, combo.y() + (comboHeight - buttonHeight) / 2, button.width(), buttonHeight);

    const QRect frame = rect(kFrame);
    // Below the list with a gap equal to the top margin, so a taller list pushes the frame down.
    Frame_RGB->setGeometry(frame.x(), 2 * combo.y() + comboHeight, frame.width(), frame.height());
    for (int i = 0; i < 3; ++i) {
        const QRect slider = rect(QRect(kSliderLeft, kSliderTops[i], kSliderWidth, kSliderHeight));
        Slider_RGB[i]->setGeometry(slider);
        Label1[i]->setGeometry(px(kNameLeft, tx), slider.y(), px(kNameWidth, tx), slider.height());
        Label_RGB[i]->setGeometry(px(kValueLeft, tx), slider.y(), px(kValueWidth, tx), slider.height());
    }
    Label_Sample->setGeometry(rect(kSample));
    // The width covers the widened list and the button; the height is the list, the frame and
    // three margins of combo.y (top, between, bottom).
    setFixedSize(qMax(px(kColorClientWidth, tx), buttonLeft + button.width() + rightMargin),
                 comboHeight + frame.height() + 3 * combo.y());
}

void ColorSelect::Form_Activate()
{
    SetEnable_Hook(true);
    // Each activation puts the focus back on the list, which the focus filter then announces.
    Combo_Target->setFocus(Qt::ActiveWindowFocusReason);
    DialogSeams::Block_SRVoice();
}

bool ColorSelect::eventFilter(QObject *watched, QEvent *event)
{
    // A drop-down list closing gives the focus back to its box, which the user never left.
    if (event->type() == QEvent::FocusIn && !isUnloaded() &&
        static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
        announceFocus(watched);
    return TalkingDialog::eventFilter(watched, event);
}

void ColorSelect::announceFocus(QObject *control)
{
    if (control == Combo_Target) {
        // The first announcement adds the title and an opening phrase; later ones give only the
        // list's name and entry.
        if (!m_announced) {
            m_announced = true;
            m_focus_text =
                windowTitle() + captionText(kFirstFocus) + captionText(kTargetFocus) + Combo_Target->currentText();
        } else {
            m_focus_text = captionText(kTargetFocus) + Combo_Target->currentText();
        }
        speak(m_focus_text);
    } else if (control == Command_Set) {
        speak(captionText(kColorButtonFocus));
    } else {
        for (int i = 0; i < 3; ++i) {
            if (control == Slider_RGB[i]) {
                m_focus_text = captionText(kSliderFocus + i) + QString::number(Slider_RGB[i]->value());
                speak(m_focus_text);
            }
        }
    }
}

void ColorSelect::Combo_Target_Click(int index)
{
    // -1 comes from a cleared list; entries 0 to 3 stand for colours in force 1 to 4.
    if (index < 0 || index > 3)
        return;
    // Silent before the first focus announcement, so the constructor's load speaks nothing.
    if (m_announced)
        speak(Combo_Target->itemText(index));
    qint16 rgb[3];
    IAppColor::Convert_RGB(colors().Get_CurrentColor(qint16(index + 1)), rgb[0], rgb[1], rgb[2]);
    // Set around the loop so Slider_RGB_Change only refreshes labels and sample, neither
    // previewing the loaded colour nor speaking it.
    m_loading = true;
    for (int i = 0; i < 3; ++i) {
        Slider_RGB[i]->setValue(rgb[i]);
        // A slider already at its value reports no change; its label still shows it.
        Slider_RGB_Change(i);
    }
    m_loading = false;
}

qint32 ColorSelect::sampleColour() const
{
    // COLORREF order, red in the low byte: red 192, green 240, blue 255 give 192 + 61440 +
    // 16711680 = 0xFFF0C0.
    return Slider_RGB[0]->value() + 256 * Slider_RGB[1]->value() + 65536 * Slider_RGB[2]->value();
}

void ColorSelect::Slider_RGB_Change(int i)
{
    Label_RGB[i]->setText(QString::number(Slider_RGB[i]->value()));
    const qint32 sample = sampleColour();
    QPalette palette = Label_Sample->palette();
    palette.setColor(QPalette::Window, ColorRef::toColor(quint32(sample)));
    Label_Sample->setPalette(palette);
    // The label and sample are already current; during a load nothing more happens.
    if (m_loading)
        return;
    preview(sample);
    m_focus_text = captionText(kSliderFocus + i) + QString::number(Slider_RGB[i]->value());
    speak(m_focus_text);
}

void ColorSelect::preview(qint32 sample)
{
    IAppColor &c = colors();
    // The dialog's own list is previewed too; an absent main-window box is skipped.
    const QList<QWidget *> boxes = {services().textBox.data(), services().itemList.data(), Combo_Target};
    switch (Combo_Target->currentIndex()) {
    case 0:
        // Only the text moves; the background passed is the one in force.
        for (QWidget *box : boxes) {
            if (box)
                c.Set_ForeBackColor(box, kOwnScheme, sample, c.Get_CurrentColor(2));
        }
        break;
    case 1:
        for (QWidget *box : boxes) {
            if (box)
                c.Set_ForeBackColor(box, kOwnScheme, c.Get_CurrentColor(1), sample);
        }
        break;
    case 2:
        // Selection colours are application-wide, so one call covers every box.
        c.Set_HighLightColor(kOwnScheme, sample, c.Get_CurrentColor(4));
        break;
    case 3:
        c.Set_HighLightColor(kOwnScheme, c.Get_CurrentColor(3), sample);
        break;
    default:
        break;
    }
}

void ColorSelect::Command_Set_Click()
{
    if (isUnloaded())
        return;
    CSettings &settings = CSettings::instance();
    const IAppColor &c = colors();
    bool saved = true;
    // saved sits right of &&, so each Set_ still runs after an earlier failure; slots 1 to 4 go to
    // the four settings from OwnText on, in Get_CurrentColor order.
    for (int slot = 1; slot <= 4; ++slot)
        saved = settings.Set_(SettingsIndex::OwnText + slot - 1, QString::number(c.Get_CurrentColor(qint16(slot)))) &&
                saved;
    saved = settings.Set_(SettingsIndex::ColorScheme, QString::number(kOwnScheme)) && saved;
    // A failed write is reported through DlgNotSaved, yet the dialog closes all the same.
    GlobalState::instance().DlgNotSaved = !saved;
    // An empty DlgResult2 is the confirmation beforeUnload looks for.
    GlobalState::instance().DlgResult2.clear();
    unload();
}

void ColorSelect::cancelByEsc()
{
    GlobalState::instance().DlgResult2 = GlobalState::DlgCancelled;
    unload();
}

void ColorSelect::beforeUnload()
{
    // Unless confirmed, what was on screen comes back; confirmed, the stored colours are the mixed ones.
    if (!GlobalState::instance().DlgResult2.isEmpty()) {
        // Any non-empty DlgResult2, not just the cancel mark, counts as unconfirmed.
        restoreShown();
        return;
    }
    // Confirmed: the main window's boxes and the selection are repainted from the settings just
    // written; the dialog's own list is not.
    const qint16 scheme = kOwnScheme;
    IAppColor &c = colors();
    for (QWidget *box : {services().textBox.data(), services().itemList.data()}) {
        if (box)
            c.Set_ForeBackColor(box, scheme, IAppColor::settingColour(SettingsIndex::OwnText),
                                IAppColor::settingColour(SettingsIndex::OwnBack));
    }
    c.Set_HighLightColor(scheme, IAppColor::settingColour(SettingsIndex::OwnCursorText),
                         IAppColor::settingColour(SettingsIndex::OwnCursorBack));
}

void ColorSelect::restoreShown()
{
    IAppColor &c = colors();
    for (const auto &[box, palette] : std::as_const(m_shownBoxes)) {
        // A box destroyed while the dialog was open is skipped through its QPointer.
        if (!box)
            continue;
        // Through the colour object, so the colours it reports in force are these again; the whole
        // palette after it, since the preview painted every state of the box alike.
        c.Set_ForeBackColor(box, kOwnScheme,
                            qint32(ColorRef::fromColor(palette.color(QPalette::Active, QPalette::Text))),
                            qint32(ColorRef::fromColor(palette.color(QPalette::Active, QPalette::Base))));
        box->setPalette(palette);
    }
    // The selection colours as read from the application palette at opening.
    c.Set_HighLightColor(kOwnScheme, m_shownMarkText, m_shownMark);
}

#include "dialogs/InitialWizard.h"

#include "core/CSettings.h"
#include "core/CStringTable.h"
#include "core/CaptionIndex.h"
#include "core/GlobalState.h"
#include "core/SettingsIndex.h"
#include "core/VirtualKey.h"
#include "dialogs/DialogSeams.h"
#include "dialogs/LevelBar.h"
#include "dialogs/Twips.h"
#include "sources/HelpMenu.h"
#include "speech/SpeakRoutine.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kValueBefore = 5;
constexpr int kValueAfter = 6;
constexpr int kWizardTitle = 17;
constexpr int kPageTitles = 18;
constexpr int kButtonCaptions = 19; // Back, Next, Cancel
constexpr int kFinishCaption = 22;
constexpr int kPresetFonts = 23; // levels 1 to 3
constexpr int kFocusTexts = 26;  // Back, Next, Cancel
constexpr int kVolumePrefix = 29;
constexpr int kSpeedPrefix = 30;
constexpr int kLevelTexts = 31; // levels 1 to 3
constexpr int kLastPage = 3;
constexpr int kLowest = 1;
constexpr int kHighest = 10;
constexpr int kWizardPoints = 12;
// Esc leaves no page of the wizard (nothing would say where the user then is): it says how to leave.
const QString kNoLeavingByEsc =
    QStringLiteral("初期設定はEscキーでは終わりません。やめるときは、Tabキーで%1に移って、Enterキーを押してください");

// The display presets: settings written on finishing, in this order, for levels 1 to 3. The font
// name comes from the caption table.
struct PresetValue {
    int setting;
    const char *values[3];
};
constexpr PresetValue kPreset[] = {
    {SettingsIndex::ColorScheme, {"0", "1", "2"}}, {SettingsIndex::CursorLine, {"0", "1", "0"}},
    {SettingsIndex::Maximized, {"0", "1", "0"}},   {SettingsIndex::FontName, {}},
    {SettingsIndex::FontSize, {"11", "28", "11"}}, {SettingsIndex::ShowTree, {"1", "0", "1"}},
};

void speakNow(const QString &text)
{
    // The main loop mutes speech on every tick while a window it did not open is in front.
    GlobalState::instance().MuteSpeech = false;
    GlobalDef::Speak(text, false, 0);
}

} // namespace

InitialWizard::InitialWizard(const DialogServices &services, QWidget *parent) : TalkingDialog(services, parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    Frame1 = new QGroupBox(this);
    Text_Comment = new QPlainTextEdit(Frame1);
    Text_Comment->setReadOnly(true);
    Text_Comment->setFrameShape(QFrame::NoFrame);
    // Keys stay with the buttons: the explanation is read aloud with the page.
    Text_Comment->setFocusPolicy(Qt::NoFocus);
    Label_Level = new QLabel(Frame1);
    ProgressBar_Level = new LevelBar(Frame1);
    ProgressBar_Level->setRange(0, kHighest);
    Label_Msg = new QLabel(Frame1);
    Label_Msg->setAlignment(Qt::AlignCenter);
    Label_Msg->setWordWrap(true);
    for (int i = 0; i < int(Command1.size()); ++i) {
        Command1[i] = new QPushButton(this);
        Command1[i]->installEventFilter(this);
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    Command1[Next]->setDefault(true);
    Command1[Back]->setEnabled(false);
    setTabOrder(Command1[Back], Command1[Next]);
    setTabOrder(Command1[Next], Command1[Cancel]);

    applyInterfaceFont();
    QFont pageFont = font();
    pageFont.setPointSize(kWizardPoints);
    Frame1->setFont(pageFont);
    QFont bold = pageFont;
    bold.setBold(true);
    Label_Msg->setFont(bold);
    setWindowTitle(captionText(kWizardTitle));
    for (int i = 0; i < int(Command1.size()); ++i)
        Command1[i]->setText(captionText(kButtonCaptions + i));
    Label_Level->hide();
    ProgressBar_Level->hide();
    Label_Msg->hide();
    layoutControls();
    m_focus_talk = false;
}

void InitialWizard::layoutControls()
{
    const double x = twipsPerPixelX();
    const double y = twipsPerPixelY();
    const auto place = [&](QWidget *w, int left, int top, int width, int height, int down) {
        w->setGeometry(Twips::toPixels(left, x), Twips::toPixels(top, y) + down, Twips::toPixels(width, x),
                       Twips::toPixels(height, y));
    };
    // The explanation box grows to hold the longest page's text at its font, and everything below it
    // moves down with it; the window stays on the screen, and the box scrolls what it cannot show.
    const int designedBox = Twips::toPixels(1230, y);
    const int designedWindow = Twips::toPixels(2985, y);
    int grow = qMax(0, explanationHeight(Twips::toPixels(8355, x)) - designedBox);
    if (const QScreen *s = screen()) {
        const int frame = qMax(0, frameGeometry().height() - height());
        grow = qMin(grow, qMax(0, s->availableGeometry().height() - frame - designedWindow));
    }
    setFixedSize(Twips::toPixels(9195, x), designedWindow + grow);
    place(Command1[Back], 4365, 2475, 1155, 390, grow);
    place(Command1[Next], 5610, 2475, 1155, 390, grow);
    place(Command1[Cancel], 6855, 2475, 2160, 390, grow);
    place(Frame1, 195, 180, 8805, 2145, 0);
    Frame1->resize(Frame1->width(), Frame1->height() + grow);
    place(Text_Comment, 240, 255, 8355, 1230, 0);
    Text_Comment->resize(Text_Comment->width(), designedBox + grow);
    place(Label_Level, 240, 1635, 2370, 345, grow);
    place(ProgressBar_Level, 2040, 1590, 5820, 375, grow);
    place(Label_Msg, 2040, 1500, 4710, 555, grow);
}

int InitialWizard::explanationHeight(int width) const
{
    // Laid out as the box lays it out: its font, its width less the document's margins.
    const QStringList titles = captionText(kPageTitles).split(QLatin1Char(','));
    int tallest = 0;
    for (const QString &title : titles) {
        if (title.isEmpty())
            continue;
        QTextDocument doc;
        doc.setDefaultFont(Text_Comment->font());
        doc.setDocumentMargin(Text_Comment->document()->documentMargin());
        doc.setPlainText(HelpMenu::global().Get_DlgHelp(title));
        doc.setTextWidth(width);
        tallest = qMax(tallest, int(std::ceil(doc.size().height())));
    }
    // Half a line to spare, so the last line is never cut by rounding between the two layouts.
    return tallest + QFontMetrics(Text_Comment->font()).lineSpacing() / 2;
}

void InitialWizard::Form_Activate()
{
    m_page = 0;
    m_level = 1;
    m_activating = true;
    Show_Page(0);
    SetEnable_Hook(true);
    DialogSeams::Block_SRVoice();
    // Back is off on the first page and the explanation takes no focus: Next is the first button.
    Command1[Next]->setFocus(Qt::OtherFocusReason);
    m_activating = false;
}

void InitialWizard::Form_Deactivate()
{
    SetEnable_Hook(false);
}

void InitialWizard::beforeUnload()
{
    GlobalState::instance().MuteSpeech = false;
}

void InitialWizard::Show_Page(qint16 p)
{
    const QStringList titles = captionText(kPageTitles).split(QLatin1Char(','));
    // A page without a title (too few in the caption table) still shows and says its value.
    const QString title = p < titles.size() ? titles.at(p) : QString();
    Frame1->setTitle(title);
    Text_Comment->setPlainText(title.isEmpty() ? QString() : HelpMenu::global().Get_DlgHelp(title));
    Close_Ime();

    QString value;
    if (p == 0) {
        Command1[Back]->setEnabled(false);
        Label_Level->hide();
        ProgressBar_Level->hide();
        Label_Msg->hide();
        Command1[Next]->setText(captionText(kButtonCaptions + Next));
    } else if (p < kLastPage) {
        Command1[Back]->setEnabled(true);
        Label_Level->show();
        ProgressBar_Level->show();
        Label_Msg->hide();
        Command1[Next]->setText(captionText(kButtonCaptions + Next));
        // The level the arrows will step from: an option.ini spoilt by hand or by a broken disk must
        // not have its bytes read out as the current value.
        const qint16 level = storedLevel(p == 1 ? 1 : 2);
        Label_Level->setText(captionText(p == 1 ? kVolumePrefix : kSpeedPrefix) + QString::number(level));
        ProgressBar_Level->setValue(level);
        value = captionText(kValueBefore) + Label_Level->text() + captionText(kValueAfter);
    } else {
        Command1[Back]->setEnabled(true);
        Label_Level->hide();
        ProgressBar_Level->hide();
        Label_Msg->show();
        Show_DisplayLevel(true);
        value = captionText(kValueBefore) + Label_Msg->text() + captionText(kValueAfter);
        Command1[Next]->setText(captionText(kFinishCaption));
    }
    // Drawn before it is spoken; keys wait, so none lands on a page half shown. An activation is
    // left to finish first: it draws the window anyway.
    if (!m_activating)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    QString text;
    if (!title.isEmpty())
        text = title + captionText(CaptionIndex::HeadingJoin) + Text_Comment->toPlainText();
    speakNow(text + value);
}

qint16 InitialWizard::storedLevel(int index)
{
    // A stored level outside 1 to 10 (a hand-edited option.ini) is taken at the nearest limit; one
    // that is no number at all as the built-in level.
    bool number = false;
    int level = CSettings::instance().Get_(index).trimmed().toInt(&number);
    if (!number)
        level = CSettings::defaultValue(index).toInt();
    return qint16(std::clamp(level, kLowest, kHighest));
}

void InitialWizard::Step_Level(int index, int step)
{
    CSettings &settings = CSettings::instance();
    qint16 level = storedLevel(index);
    if (step > 0 && level < kHighest)
        ++level;
    else if (step < 0 && level > kLowest)
        --level;
    if (index == 1)
        GlobalDef::Set_Volume(level);
    else
        GlobalDef::Set_Speed(level);
    const QString shown = captionText(index == 1 ? kVolumePrefix : kSpeedPrefix) + QString::number(level);
    const bool saved = settings.Set_(index, QString::number(level));
    speakNow(saved ? shown : shown + captionText(CaptionIndex::HeadingJoin) + CSettings::NotSavedWarning);
    Label_Level->setText(shown);
    ProgressBar_Level->setValue(level);
}

void InitialWizard::Show_DisplayLevel(bool silent)
{
    Label_Msg->setText(captionText(kLevelTexts + m_level - 1));
    if (!silent)
        speakNow(Label_Msg->text());
}

void InitialWizard::onKeyEvent(qint32 KeyCode, bool KeyDown, bool Extension, bool Alt, bool &Cancel)
{
    if (!KeyDown || Alt)
        return;
    int step = 0;
    if (KeyCode == VirtualKey::Left || KeyCode == VirtualKey::Down)
        step = -1;
    else if (KeyCode == VirtualKey::Up || KeyCode == VirtualKey::Right)
        step = 1;
    if (step != 0) {
        // On the welcome page the arrows are the buttons'.
        if (m_page == 0)
            return;
        Cancel = true;
        if (m_page == 1) {
            Step_VolumeLevel(step);
        } else if (m_page == 2) {
            Step_SpeedLevel(step);
        } else {
            m_level = qint16((m_level - 1 + step + 3) % 3 + 1);
            Show_DisplayLevel(false);
        }
    } else if (KeyCode == VirtualKey::Escape) {
        Cancel = true;
        speakNow(kNoLeavingByEsc.arg(captionText(kFocusTexts + InitialWizard::Cancel)));
    } else if (KeyCode == VirtualKey::F1) {
        Cancel = true;
        TalkingDialog::onKeyEvent(KeyCode, KeyDown, Extension, Alt, Cancel);
    } else if (KeyCode == VirtualKey::Prior || KeyCode == VirtualKey::Next) {
        // The explanation takes no focus (the buttons keep the keys): Page Up and Page Down scroll
        // it from wherever the focus is.
        Cancel = true;
        Text_Comment->verticalScrollBar()->triggerAction(
            KeyCode == VirtualKey::Prior ? QAbstractSlider::SliderPageStepSub : QAbstractSlider::SliderPageStepAdd);
    }
}

void InitialWizard::Command1_Click(int index)
{
    if (isUnloaded())
        return;
    switch (index) {
    case Cancel:
        unload();
        break;
    case Next:
        if (m_page >= kLastPage) {
            Write_Preset();
            m_finished = true;
            unload();
        } else {
            ++m_page;
            Show_Page(m_page);
        }
        break;
    case Back:
        if (m_page > 0) {
            --m_page;
            // Back goes off on the first page and the focus moves on by itself: not worth a word.
            if (m_page == 0)
                m_focus_talk = false;
            Show_Page(m_page);
        }
        break;
    }
}

void InitialWizard::Write_Preset()
{
    const int column = std::clamp(int(m_level), 1, 3) - 1;
    CSettings &settings = CSettings::instance();
    for (const PresetValue &p : kPreset) {
        const QString value = p.setting == SettingsIndex::FontName ? captionText(kPresetFonts + column)
                                                                   : QString::fromLatin1(p.values[column]);
        settings.Set_(p.setting, value);
    }
}

void InitialWizard::Command1_GotFocus(int index, Qt::FocusReason reason)
{
    if (!m_focus_talk) {
        m_focus_talk = true;
        return;
    }
    // The page being read is not cut off by the focus the window's return brings back.
    if (m_activating || reason == Qt::ActiveWindowFocusReason || isUnloaded())
        return;
    speakNow(captionText(kFocusTexts + index));
}

bool InitialWizard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        for (int i = 0; i < int(Command1.size()); ++i) {
            if (watched == Command1[i])
                Command1_GotFocus(i, static_cast<QFocusEvent *>(event)->reason());
        }
    }
    return TalkingDialog::eventFilter(watched, event);
}

/*
 * Edits one RSS feed's settings held in m_param. Initialize loads them from a path and marks the
 * result cancelled; the first activation afterwards fills the controls, and the Set button checks
 * the fields in order before writing them back. Each focus change speaks the control's name and
 * value, the first also prefixed by the caption. A refusal speaks its reason and puts the focus on
 * the field to correct. Controls are placed in twips scaled to the user's line height, keeping the
 * designed proportions.
 */
#include "dialogs/RssConfigDlg.h"

#include "core/GlobalState.h"
#include "core/VirtualKey.h"
#include "dialogs/DialogSeams.h"
#include "dialogs/LineEditDlg.h"
#include "speech/SpeakRoutine.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace {

// Designed in twips.
constexpr int kFeedClientWidth = 9165;
constexpr int kFeedClientHeight = 2745;
constexpr int kMargin = 120;
constexpr int kFeedBoxLeft = 2355;
constexpr int kButtonWidth = 1365;
constexpr int kButtonHeight = 390;
constexpr int kCheckLeft = 195;
constexpr int kCheckWidth = 5400;
constexpr int kCheckHeight = 255;
constexpr int kFeedPoints = 12;

const QString kNameFocus = QStringLiteral("登録名のエディット(N)、");
const QString kUrlFocus = QStringLiteral("URLのエディット(U)、");
const QString kBeginFocus = QStringLiteral("本文開始文字列のエディット(B)、");
const QString kEndFocus = QStringLiteral("本文終了文字列のエディット(E)、");
const QString kCheckFocus = QStringLiteral("「記事本文のWEBページを表示する」のチェックボックス");
const QString kChecked = QStringLiteral("チェックあり");
const QString kUnchecked = QStringLiteral("チェックなし");
const QString kSetButtonFocus = QStringLiteral("設定ボタン(S)");
const QString kNameBlank = QStringLiteral("登録名が空白です、記入してください");
const QString kUrlBlank = QStringLiteral("URLが空白です、記入してください");
const QString kUrlScheme =
    QStringLiteral("このURLは登録できません。http://、https://、ftp://、file://、feed://のどれかで始めてください");
const QString kLineBreak = QStringLiteral("改行などの制御文字は使えません、直してください");
const QString kCommaInBegin = QStringLiteral("本文開始文字列にはコンマを使えません、直してください");
const QString kPartlyRead =
    QStringLiteral("設定ファイルを最後まで読めなかったので、保存すると残りが失われます。保存しませんでした");
const QString kNotSaved = QStringLiteral("保存できませんでした");

// A line break (or another control character) would split the value over lines of the file; a tab
// stays a tab in the markers.
bool hasControl(const QString &text, bool tabAllowed)
{
    // Other_Control covers line breaks and the other C0 and C1 control characters. "a\tb" passes
    // when tabAllowed is true and fails when it is false.
    return std::any_of(text.begin(), text.end(), [tabAllowed](QChar c) {
        return c.category() == QChar::Other_Control && !(tabAllowed && c == u'\t');
    });
}

void speakForced(const QString &text)
{
    GlobalDef::Speak(text, true, 0);
}

} // namespace

const QString RssConfigDlg::Caption = QStringLiteral("RSS設定ダイアログ");

RssConfigDlg::RssConfigDlg(const DialogServices &services, QWidget *parent) : TalkingDialog(services, parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(Caption);
    Label_Name = new QLabel(QStringLiteral("登録名(&N)"), this);
    Text_Name = new QLineEdit(this);
    Label_URL = new QLabel(QStringLiteral("URL(&U)"), this);
    Text_URL = new QLineEdit(this);
    Check_WebPage = new QCheckBox(QStringLiteral("記事本文のWEBページを表示する(&W)"), this);
    Label_Begin = new QLabel(QStringLiteral("本文開始文字列(&B)"), this);
    Text_Begin = new QLineEdit(this);
    Label_End = new QLabel(QStringLiteral("本文終了文字列(&E)"), this);
    Text_End = new QLineEdit(this);
    Command_Set = new QPushButton(QStringLiteral("設定(&S)"), this);
    Command_Set->setDefault(true);
    Label_Name->setBuddy(Text_Name);
    Label_URL->setBuddy(Text_URL);
    Label_Begin->setBuddy(Text_Begin);
    Label_End->setBuddy(Text_End);
    // Tab order follows the rows from top to bottom: name, URL, check box, begin, end, then the
    // button.
    setTabOrder(Text_Name, Text_URL);
    setTabOrder(Text_URL, Check_WebPage);
    setTabOrder(Check_WebPage, Text_Begin);
    setTabOrder(Text_Begin, Text_End);
    setTabOrder(Text_End, Command_Set);
    for (QLineEdit *box : {Text_Name, Text_URL, Text_Begin, Text_End})
        addEditBox(box);
    // The check box and the button are not edit boxes, so this dialog's own filter is put on them
    // so eventFilter sees their focus changes.
    for (QWidget *control : {static_cast<QWidget *>(Check_WebPage), static_cast<QWidget *>(Command_Set)})
        control->installEventFilter(this);
    connect(Command_Set, &QPushButton::clicked, this, &RssConfigDlg::Command_Set_Click);
    connect(Check_WebPage, &QCheckBox::clicked, this, &RssConfigDlg::Check_WebPage_Click);

    // Labels and the button keep the designed size; the boxes take the user's font and colours.
    QFont designed = font();
    designed.setPointSize(kFeedPoints);
    setFont(designed);
    applyInterfaceFont();
    for (QLineEdit *box : {Text_Name, Text_URL, Text_Begin, Text_End})
        applyUserFont(box);
    // The check box keeps its designed point size but takes the family of the user's font from the
    // name box.
    QFont checkFont = Check_WebPage->font();
    checkFont.setFamilies(Text_Name->font().families());
    Check_WebPage->setFont(checkFont);
    Arrange_Controls();
}

void RssConfigDlg::Arrange_Controls()
{
    const double tpx = twipsPerPixelX();
    const double tpy = twipsPerPixelY();
    const auto px = [](double twips, double perPixel) { return qRound(twips / perPixel); };
    // The frame is the outer geometry less the client size, clamped at zero, and converted to
    // twips so it can join the designed sizes.
    const double frameW = std::max(frameGeometry().width() - width(), 0) * tpx;
    const double frameH = std::max(frameGeometry().height() - height(), 0) * tpy;
    const double w0 = kFeedClientWidth + frameW;
    const double h0 = kFeedClientHeight + frameH;
    const double m = kMargin;

    // The line height comes from the main window's text box when the service is given, otherwise
    // from the name box's own size hint.
    int lineHeight = services().textHeight ? services().textHeight() : 0;
    if (lineHeight <= 0)
        lineHeight = Text_Name->sizeHint().height();
    const double h = lineHeight * tpy;
    // Five rows (four boxes and the check box) need six margins: one above, four between and one
    // below.
    const double height = frameH + 4 * h + kCheckHeight + 6 * m;
    // The width keeps the designed outer proportions. With 15 twips per pixel, no frame and a
    // 20-pixel line: h = 300, height = 1200 + 255 + 720 = 2175, and width = 9165 / 2745 * 2175,
    // about 7262 twips.
    double outerWidth = std::round(float(w0) / float(h0) * float(height));
    if (const QScreen *s = screen())
        outerWidth = std::min(outerWidth, s->geometry().width() * tpx);
    // A screen too narrow for the button still leaves boxes to type in.
    const double boxWidth = std::max(outerWidth - kFeedBoxLeft - kButtonWidth - 3 * m, 15.0 * tpx);
    const double buttonLeft = kFeedBoxLeft + boxWidth + m;

    setFixedSize(std::max(px(outerWidth - frameW, tpx), 1), std::max(px(height - frameH, tpy), 1));
    const double nameTop = m;
    const double urlTop = nameTop + h + m;
    const double checkTop = urlTop + h + m;
    const double beginTop = checkTop + kCheckHeight + m;
    const double endTop = beginTop + h + m;
    const auto placeBox = [&](QLineEdit *box, double top) {
        box->setGeometry(px(kFeedBoxLeft, tpx), px(top, tpy), px(boxWidth, tpx), lineHeight);
    };
    placeBox(Text_Name, nameTop);
    placeBox(Text_URL, urlTop);
    placeBox(Text_Begin, beginTop);
    placeBox(Text_End, endTop);
    Check_WebPage->setGeometry(px(kCheckLeft, tpx), px(checkTop, tpy), px(kCheckWidth, tpx), px(kCheckHeight, tpy));
    // The top is set to 0 for now; centreOn below moves the button onto the name box's row.
    Command_Set->setGeometry(px(buttonLeft, tpx), 0, px(kButtonWidth, tpx), px(kButtonHeight, tpy));

    // Each label beside its box, centred on it; the button on the name's box.
    const auto centreOn = [](QWidget *control, const QWidget *ref) {
        // Only the vertical position changes; the left edge set beforehand is kept.
        control->move(control->x(), ref->y() + ref->height() / 2 - control->height() / 2);
    };
    const struct {
        QLabel *label;
        int left;
        QLineEdit *box;
    } labels[] = {{Label_Name, 1155, Text_Name},
                  {Label_URL, 1440, Text_URL},
                  {Label_Begin, 195, Text_Begin},
                  {Label_End, 210, Text_End}};
    for (const auto &l : labels) {
        // Sized to its text first, so that centring uses the label's own height.
        l.label->adjustSize();
        l.label->move(px(l.left, tpx), 0);
        centreOn(l.label, l.box);
    }
    centreOn(Command_Set, Text_Name);
}

void RssConfigDlg::Initialize(const QString &path)
{
    // Whatever could be read is shown, even from a file that fails the reader's checks.
    m_param.InitInstance(path);
    m_announced = false;
    // Only a successful Set replaces this cancel mark in this dialog.
    GlobalState::instance().DlgResult = GlobalState::DlgCancelled;
}

void RssConfigDlg::Form_Activate()
{
    // Controls are filled only on the first activation after Initialize. A return from the help
    // keeps what the user has typed.
    const bool first = !m_announced;
    if (first) {
        Text_Name->setText(m_param.Get_SourceName());
        Text_URL->setText(m_param.Get_RSS());
        Text_Begin->setText(m_param.Get_BodyStart(1));
        Text_End->setText(m_param.Get_BodyEnd(1));
        // The stored option "1" means checked; any other value, empty included, leaves the box
        // unchecked.
        Check_WebPage->setChecked(m_param.Get_WebPageOption() == QLatin1String("1"));
        // The body markers can only be edited while the web-page option is on.
        Text_Begin->setEnabled(Check_WebPage->isChecked());
        Text_End->setEnabled(Check_WebPage->isChecked());
        // Long values are shown from their start.
        for (QLineEdit *box : {Text_Name, Text_URL, Text_Begin, Text_End})
            box->setCursorPosition(0);
    }
    SetEnable_Hook(true);
    DialogSeams::Block_SRVoice();
    // The first control in tab order; a return to the dialog finds the focus where it was.
    if (first)
        Text_Name->setFocus(Qt::OtherFocusReason);
}

void RssConfigDlg::Form_Deactivate()
{
    SetEnable_Hook(false);
}

void RssConfigDlg::onKeyEvent(qint32 KeyCode, bool KeyDown, bool Extension, bool Alt, bool &Cancel)
{
    // Key events with Alt held are neither handled nor cancelled here.
    if (Alt)
        return;
    // Esc leaves the result as Initialize set it: cancelled.
    TalkingDialog::onKeyEvent(KeyCode, KeyDown, Extension, Alt, Cancel);
}

void RssConfigDlg::speakFocusText(QObject *control)
{
    // Each control is spoken as its label plus its current value. The name box also carries the
    // caption the first time after Initialize, which sets m_announced.
    if (control == Text_Name) {
        m_speech = kNameFocus + Text_Name->text();
        if (!m_announced) {
            m_speech = windowTitle() + QStringLiteral("。") + m_speech;
            m_announced = true;
        }
    } else if (control == Text_URL) {
        m_speech = kUrlFocus + Text_URL->text();
    } else if (control == Text_Begin) {
        m_speech = kBeginFocus + Text_Begin->text();
    } else if (control == Text_End) {
        m_speech = kEndFocus + Text_End->text();
    } else if (control == Check_WebPage) {
        m_speech = kCheckFocus + (Check_WebPage->isChecked() ? kChecked : kUnchecked);
    } else if (control == Command_Set) {
        m_speech = kSetButtonFocus;
    } else {
        return;
    }
    speak(m_speech);
}

bool RssConfigDlg::eventFilter(QObject *watched, QEvent *event)
{
    // Attaching the talking box adds a filter to the box while this one runs, and Qt then runs this
    // one a second time for the same event: one focus, one text.
    if (event->type() == QEvent::FocusIn && watched == m_focusSaid)
        return false;
    if (event->type() == QEvent::FocusIn && !isUnloaded()) {
        m_focusSaid = watched;
        speakFocusText(watched);
    } else if (event->type() == QEvent::FocusOut && watched == m_focusSaid) {
        m_focusSaid = nullptr;
    }
    // Every event is still handed on to the base filter, spoken or not.
    return TalkingDialog::eventFilter(watched, event);
}

void RssConfigDlg::Check_WebPage_Click()
{
    // The clicked signal comes after the toggle, so isChecked already holds the new state.
    const bool checked = Check_WebPage->isChecked();
    speak(checked ? kChecked : kUnchecked);
    Text_Begin->setEnabled(checked);
    Text_End->setEnabled(checked);
}

bool RssConfigDlg::refuse(QWidget *box, const QString &reason)
{
    speakForced(reason);
    box->setFocus(Qt::OtherFocusReason);
    return false;
}

void RssConfigDlg::Command_Set_Click()
{
    if (m_confirmed || isUnloaded())
        return;
    // The focus moves to the button first, so that a refusal's move back to a box is a real focus
    // change and that box's label and text are spoken again.
    Command_Set->setFocus(Qt::OtherFocusReason);
    // Name and URL are trimmed of half- and full-width blanks; the markers are taken as typed,
    // blanks included.
    const QString name = LineEditDlg::trimBlanks(Text_Name->text());
    const QString url = LineEditDlg::trimBlanks(Text_URL->text());
    const QString begin = Text_Begin->text();
    const QString end = Text_End->text();
    // The name first: a user with both blank hears one message and lands on the first box.
    if (name.isEmpty()) {
        refuse(Text_Name, kNameBlank);
        return;
    }
    if (hasControl(name, false)) {
        refuse(Text_Name, kLineBreak);
        return;
    }
    if (url.isEmpty()) {
        refuse(Text_URL, kUrlBlank);
        return;
    }
    // The feed source would drop a file with any other address, and with it the way back here.
    if (hasControl(url, false) || !CModuleParam4::isAcceptedUrl(url)) {
        // Both failures land on the URL box; the message tells a control character apart from an
        // address with a scheme that is not accepted.
        refuse(Text_URL, hasControl(url, false) ? kLineBreak : kUrlScheme);
        return;
    }
    // The file parts a marker pair at its first comma.
    if (begin.contains(u',')) {
        // A disabled box cannot take the focus, so with the option off the user is sent to the
        // check box that enables it.
        refuse(Text_Begin->isEnabled() ? Text_Begin : static_cast<QWidget *>(Check_WebPage), kCommaInBegin);
        return;
    }
    for (QLineEdit *box : {Text_Begin, Text_End}) {
        if (hasControl(box->text(), true)) {
            refuse(box->isEnabled() ? box : static_cast<QWidget *>(Check_WebPage), kLineBreak);
            return;
        }
    }
    // Writing back a file that was only partly read would lose its unread remainder, so saving is
    // refused.
    if (!m_param.isReadWhole()) {
        speakForced(kPartlyRead);
        return;
    }
    if (!m_param.Set_Value(name, url, begin, end,
                           Check_WebPage->isChecked() ? QStringLiteral("1") : QStringLiteral("0"))) {
        speakForced(kNotSaved);
        return;
    }
    m_confirmed = true;
    // An empty result, unlike DlgCancelled, tells the caller that the settings were saved.
    GlobalState::instance().DlgResult.clear();
    unload();
}

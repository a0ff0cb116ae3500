#include "dialogs/EditModeViewer.h"

#include "core/CFormState.h"
#include "core/CSettings.h"
#include "core/CStringTable.h"
#include "core/CaptionIndex.h"
#include "core/GlobalState.h"
#include "core/SettingsIndex.h"
#include "core/VirtualKey.h"
#include "dialogs/DialogSeams.h"
#include "sources/HelpMenu.h"
#include "speech/SpeakRoutine.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QTextBlock>

#include <algorithm>
#include <climits>

namespace {

constexpr int kEndOfText = 7;
constexpr int kViewerTitle = 38;
constexpr int kViewerHelpPrefix = 39;
constexpr qint32 kNumLock = 144;
constexpr int kAutoInterval = 100;
constexpr int kManualInterval = 5000;
// Designed in twips: the client area and the box's left.
constexpr int kDesignWidth = 9630;
constexpr int kDesignHeight = 5085;
constexpr int kViewerBoxLeft = 60;
// The font size the designed window is made for (the program's default).
constexpr int kDesignPoints = 11;
// From this size on so few characters fit across the window that lines wrap at its width.
constexpr int kWrapPoints = 28;

const QString kViewerHelp = QStringLiteral("編集モードビューア");
const QString kDelayedHelp = QStringLiteral("遅延ヘルプ");

} // namespace

EditModeViewer::EditModeViewer(const DialogServices &services, QWidget *parent) : TalkingDialog(services, parent)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    Text_View = new QPlainTextEdit(this);
    Text_View->setReadOnly(true);
    // Read-only, yet the caret moves with the keys as in any edit box.
    Text_View->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    Text_View->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text_View->setUndoRedoEnabled(false);
    Text_View->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text_View->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    addEditBox(Text_View);
    connect(&Timer_Help, &ClockTimer::timeout, this, &EditModeViewer::Timer_Help_Timer);
    connect(&Timer_End, &ClockTimer::timeout, this, &EditModeViewer::Timer_End_Timer);

    applyInterfaceFont();
    setWindowTitle(CStringTable::instance().Get_(kViewerTitle));

    // The designed size, centred over the window that opens the viewer, unless a placement was saved.
    resize(twipsToPixels(kDesignWidth), qRound(kDesignHeight / twipsPerPixelY()));
    QRect area;
    if (parentWidget())
        area = parentWidget()->window()->frameGeometry();
    else if (const QScreen *s = screen())
        area = s->availableGeometry();
    if (area.isValid())
        move(area.center() - rect().center());
    applyUserFont(Text_View);
    if (Text_View->font().pointSize() >= kWrapPoints)
        Text_View->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_fstate = std::make_unique<CFormState>();
    m_fstate->Initialize(QStringLiteral("tolvane"), QStringLiteral("FormLocation\\EditModeViewer"), this);
    growWithFont();
    Text_View->setFocus();
}

EditModeViewer::~EditModeViewer() = default;

void EditModeViewer::setViewText(const QString &text)
{
    m_crlf.clear();
    QString shown;
    shown.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r')) {
            if (i + 1 < n && text.at(i + 1) == QLatin1Char('\n')) {
                m_crlf.append(qint32(qMin<qsizetype>(i, INT_MAX)));
                continue;
            }
            shown.append(QLatin1Char('\n'));
        } else if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            shown.append(c);
            shown.append(text.at(++i));
        } else if (c.isSurrogate() || c.isNull()) {
            shown.append(QChar::ReplacementCharacter);
        } else {
            shown.append(c);
        }
    }
    Text_View->setPlainText(shown);
}

void EditModeViewer::Initialize(qint32 cur_pos, bool autoRead)
{
    m_pos = 0;
    if (cur_pos > 0) {
        // Each CR LF before the position is one character in the box.
        const auto before = std::lower_bound(m_crlf.cbegin(), m_crlf.cend(), cur_pos) - m_crlf.cbegin();
        m_pos = cur_pos - qint32(before);
    }
    const GlobalState &g = GlobalState::instance();
    m_auto = autoRead && CSettings::instance().Get_(SettingsIndex::ScreenReaderReadsBoxes) != QLatin1String("1") &&
             !g.ScreenReaderMode;
    Timer_Help.setInterval(m_auto ? kAutoInterval : kManualInterval);
}

void EditModeViewer::Form_Activate()
{
    QTextCursor cursor = Text_View->textCursor();
    const int last = std::max(Text_View->document()->characterCount() - 1, 0);
    cursor.setPosition(std::clamp(m_pos, 0, last));
    Text_View->setTextCursor(cursor);
    speak(windowTitle());
    SetEnable_Hook(true);
    Timer_Help.start();
    DialogSeams::Block_SRVoice();
    Text_View->setFocus();
}

void EditModeViewer::Form_Deactivate()
{
    SetEnable_Hook(false);
}

void EditModeViewer::onKeyEvent(qint32 KeyCode, bool KeyDown, bool Extension, bool Alt, bool &Cancel)
{
    Q_UNUSED(Extension)
    if (Alt)
        return;
    if (KeyDown) {
        if (KeyCode == VirtualKey::Escape) {
            Timer_Help.stop();
            unload();
        } else if (KeyCode == VirtualKey::F1) {
            Timer_Help.stop();
            Speak_ViewerHelp();
            Cancel = true;
        } else if (KeyCode != kNumLock && !m_down_sent) {
            // Any key of the user's ends the automatic reading, or the wait for the delayed help.
            Timer_Help.stop();
        }
        return;
    }
    if (KeyCode != VirtualKey::Down)
        return;
    if (!m_down_sent) {
        Timer_Help.stop();
        return;
    }
    m_down_sent = false;
    const qint32 caret = caretPosition();
    // Down that leaves the caret where it stood, at the start as anywhere else, found the end.
    if (caret == m_pos) {
        GlobalDef::Speak(CStringTable::instance().Get_(kEndOfText), true, 0);
        Timer_Help.stop();
        Timer_End.start();
    } else {
        m_pos = caret;
    }
}

void EditModeViewer::Timer_Help_Timer()
{
    Timer_Help.stop();
    if (GlobalState::instance().m_SpeechDone) {
        if (!m_auto)
            speak(HelpMenu::global().Get_DlgHelp(kDelayedHelp));
        else if (!m_down_sent)
            sendOwnDown();
    }
    if (m_auto)
        Timer_Help.start();
}

void EditModeViewer::Timer_End_Timer()
{
    if (GlobalState::instance().m_SpeechDone)
        unload();
}

void EditModeViewer::sendOwnDown()
{
    m_down_sent = true;
    // Straight to the viewer's own box, never through the window system, so no other window can
    // receive it; the release follows once the box has moved its caret.
    QCoreApplication::postEvent(Text_View, new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier));
    QMetaObject::invokeMethod(this, &EditModeViewer::ownDownReleased, Qt::QueuedConnection);
}

void EditModeViewer::ownDownReleased()
{
    if (isUnloaded())
        return;
    // The viewer sees its own release before the box does, as it sees the user's through the hook.
    bool cancel = false;
    onKeyEvent(VirtualKey::Down, false, true, false, cancel);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(Text_View, &release);
}

void EditModeViewer::Speak_ViewerHelp()
{
    const CStringTable &captions = CStringTable::instance();
    const QString caption = windowTitle();
    const QString suffix = captions.Get_(CaptionIndex::HelpSuffix);
    if (!caption.contains(suffix))
        speak(caption + suffix + captions.Get_(CaptionIndex::HeadingJoin) + HelpMenu::global().Get_DlgHelp(caption));
    else
        speak(captions.Get_(kViewerHelpPrefix) + HelpMenu::global().Get_DlgHelp(kViewerHelp));
}

void EditModeViewer::beforeUnload()
{
    Timer_Help.stop();
    Timer_End.stop();
    if (m_fstate)
        m_fstate->Save();
    m_fstate.reset();
}

void EditModeViewer::resizeEvent(QResizeEvent *event)
{
    TalkingDialog::resizeEvent(event);
    const int left = twipsToPixels(kViewerBoxLeft);
    Text_View->setGeometry(left, 0, std::max(width() - 2 * left, 0), std::max(height() - left, 0));
}

bool EditModeViewer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Text_View && event->type() == QEvent::KeyPress &&
        Text_View->lineWrapMode() != QPlainTextEdit::NoWrap) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (plain && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up)) {
            moveByTextLine(key->key() == Qt::Key_Down, key->modifiers() & Qt::ShiftModifier);
            return true;
        }
    }
    return TalkingDialog::eventFilter(watched, event);
}

void EditModeViewer::moveByTextLine(bool down, bool select)
{
    QTextCursor cursor = Text_View->textCursor();
    const QTextBlock target = down ? cursor.block().next() : cursor.block().previous();
    if (!target.isValid())
        return;
    const int column = qMin(cursor.positionInBlock(), target.length() - 1);
    cursor.setPosition(target.position() + column, select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    Text_View->setTextCursor(cursor);
}

qint32 EditModeViewer::caretPosition() const
{
    return Text_View->textCursor().position();
}

void EditModeViewer::growWithFont()
{
    const int points = Text_View->font().pointSize();
    const QScreen *s = screen();
    if (points <= kDesignPoints || !s || isMaximized())
        return;
    const QRect area = s->availableGeometry();
    QSize frame = frameGeometry().size() - size();
    // Not shown yet, the window has no frame to measure: room for a title bar and borders is kept.
    if (frame.isEmpty()) {
        const int border = 2 * style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
        frame = QSize(border, border + style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this));
    }
    const double scale = double(points) / kDesignPoints;
    const int w = qMin(qRound(twipsToPixels(kDesignWidth) * scale), area.width() - frame.width());
    const int h = qMin(qRound(kDesignHeight / twipsPerPixelY() * scale), area.height() - frame.height());
    if (w <= width() && h <= height())
        return;
    resize(qMax(w, width()), qMax(h, height()));
    // Grown from where it stood, it is moved back onto the screen where it would leave it.
    QRect placed(pos(), size() + frame);
    placed.moveRight(qMin(placed.right(), area.right()));
    placed.moveBottom(qMin(placed.bottom(), area.bottom()));
    placed.moveLeft(qMax(placed.left(), area.left()));
    placed.moveTop(qMax(placed.top(), area.top()));
    move(placed.topLeft());
}

int EditModeViewer::twipsToPixels(int twips) const
{
    return qRound(twips / twipsPerPixelX());
}

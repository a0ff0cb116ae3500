#include "dialogs/TalkingDialog.h"

#include "core/CSettings.h"
#include "core/CStringTable.h"
#include "core/CaptionIndex.h"
#include "core/KeyboardHookEvent.h"
#include "core/RunTrace.h"
#include "core/SettingsIndex.h"
#include "core/VirtualKey.h"
#include "core/mKeyboardHook.h"
#include "dialogs/DialogSeams.h"
#include "dialogs/EditModeViewer.h"
#include "dialogs/IAppColor.h"
#include "dialogs/ModalGuard.h"
#include "dialogs/Twips.h"
#include "sources/HelpMenu.h"
#include "speech/SpeakRoutine.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QScreen>

#include <climits>

namespace {

qint32 settingNumber(int index, qint32 fallback)
{
    bool ok = false;
    const qint32 value = CSettings::instance().Get_(index).trimmed().toInt(&ok);
    return ok ? value : fallback;
}

} // namespace

TalkingDialog::TalkingDialog(const DialogServices &services, QWidget *parent)
    : QDialog(parent ? parent : services.owner.data()), m_services(services)
{
    setModal(true);
}

TalkingDialog::~TalkingDialog()
{
    // A dialog that goes without closing (its owner went first) leaves no hook or talking box behind.
    if (!m_unloaded) {
        SetEnable_Hook(false);
        detachOwnBox();
    }
}

void TalkingDialog::SetEnable_Hook(bool enable)
{
    if (enable) {
        mKeyEvent = mKeyboardHook::Set_KeyboardHook(this, false);
        m_handedOver = m_handedOver || mKeyboardHook::wasHandedOver();
        if (mKeyEvent)
            connect(mKeyEvent.get(), &KeyboardHookEvent::OnKeyEvent, this, &TalkingDialog::hookKey,
                    Qt::DirectConnection);
        return;
    }
    // Only the dialog's own hook goes: the window now in front may have put its own in place already.
    if (mKeyEvent && mKeyboardHook::currentEvent() == mKeyEvent)
        mKeyboardHook::Release_KeyboardHook();
    mKeyEvent.reset();
}

void TalkingDialog::hookKey(qint32 KeyCode, bool KeyDown, bool Extension, bool Alt, bool &Cancel)
{
    if (m_unloaded)
        return;
    // The end without a farewell works from every dialog, the viewers included.
    if (KeyDown && DialogSeams::isEndAtOnceKey(KeyCode, Alt)) {
        Cancel = true;
        DialogSeams::endProgramAtOnce();
        return;
    }
    // A key the closing dialog no longer takes is the window's below, once the dialog has gone.
    if (passesOn(KeyCode)) {
        Cancel = true;
        if (const std::optional<mKeyboardHook::KeyRecord> key = mKeyboardHook::deliveringKey())
            mKeyboardHook::passOn({*key});
        // The keys after it follow it there.
        mKeyboardHook::holdForNextHook();
        return;
    }
    onKeyEvent(KeyCode, KeyDown, Extension, Alt, Cancel);
}

void TalkingDialog::onKeyEvent(qint32 KeyCode, bool KeyDown, bool Extension, bool Alt, bool &Cancel)
{
    Q_UNUSED(Extension)
    Q_UNUSED(Alt)
    Q_UNUSED(Cancel)
    if (!KeyDown)
        return;
    if (KeyCode == VirtualKey::Escape) {
        // During a composition Esc belongs to the input method.
        if (!IsComposing())
            cancelByEsc();
    } else if (KeyCode == VirtualKey::F1 && !m_helpAsked) {
        // Opened once the key has been delivered, so its press and release stay with this dialog; a
        // second F1 before the help is there opens no second viewer.
        m_helpAsked = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                Show_DlgHelp();
                m_helpAsked = false;
            },
            Qt::QueuedConnection);
    }
}

void TalkingDialog::Show_DlgHelp()
{
    if (m_unloaded || !isVisible())
        return;
    const QString caption = windowTitle();
    EditModeViewer viewer(m_services, this);
    viewer.setViewText(HelpMenu::global().Get_DlgHelp(caption));
    viewer.Initialize(0, true);
    viewer.setWindowTitle(caption + CStringTable::instance().Get_(CaptionIndex::HelpSuffix));
    viewer.exec();
}

void TalkingDialog::Close_Ime()
{
    if (m_composing)
        QGuiApplication::inputMethod()->reset();
    m_composing = false;
}

void TalkingDialog::done(int result)
{
    if (!m_unloaded) {
        m_unloaded = true;
        beforeUnload();
        GlobalDef::Stop_Speak();
        SetEnable_Hook(false);
        // Handed the keyboard by the window under it, the dialog hands it back: keys that come while
        // it goes wait for that window's hook, and act there as if pressed just after.
        if (m_handedOver)
            mKeyboardHook::holdForNextHook();
        detachOwnBox();
        Close_Ime();
        // The caller goes on only after the sound, so what it says next is not drowned by it.
        if (playsEndSound() && m_services.playSound)
            m_services.playSound(QStringLiteral("ir_end.wav"));
    }
    const bool wasActive = isActiveWindow();
    QDialog::done(result);
    if (m_loop)
        m_loop->exit();
    // The window under a closing dialog comes to the front again, as the user expects, even where no
    // window manager sees to it.
    QWidget *under = parentWidget() ? parentWidget()->window() : nullptr;
    if (wasActive && under && under->isVisible())
        under->activateWindow();
}

int TalkingDialog::exec()
{
    // Shown without Qt's modality: a modal window leaves the keys typed ahead for it at the window
    // under it, where Qt drops them unseen. The keyboard hook gives every key of the program to this
    // dialog instead (keys typed before it took the focus wait for it), and the guard keeps the mouse
    // and the front from the windows under it, as modality would.
    setWindowModality(Qt::NonModal);
    setResult(0);
    const ModalGuard guard(this);
    QEventLoop loop;
    m_loop = &loop;
    show();
    // The front, as a modal window takes it by itself: without a window manager nothing gives it.
    raise();
    activateWindow();
    if (!m_unloaded && isVisible())
        loop.exec(QEventLoop::DialogExec);
    m_loop = nullptr;
    return result();
}

TalkingDialog *TalkingDialog::frontmost()
{
    return ModalGuard::frontmost();
}

QString TalkingDialog::captionText(int n)
{
    return CStringTable::instance().Get_(n);
}

double TalkingDialog::twipsPerPixelX() const
{
    return Twips::perPixelX(*this);
}

double TalkingDialog::twipsPerPixelY() const
{
    return Twips::perPixelY(*this);
}

void TalkingDialog::addEditBox(QWidget *box)
{
    m_boxes.append(box);
    box->installEventFilter(this);
}

void TalkingDialog::applyInterfaceFont()
{
    const QString name = CStringTable::instance().Get_FontName();
    if (name.isEmpty())
        return;
    // The controls take the dialog's font unless given their own.
    QFont f = font();
    f.setFamilies({name});
    setFont(f);
}

void TalkingDialog::applyUserFont(QWidget *box)
{
    QFont f = box->font();
    const QString name = CSettings::instance().Get_(SettingsIndex::FontName);
    // A font this system lacks gives way to the interface font.
    if (!name.isEmpty())
        f.setFamilies({name, CStringTable::instance().Get_FontName()});
    const qint32 points = settingNumber(SettingsIndex::FontSize, 0);
    if (points > 0 && points <= SHRT_MAX)
        f.setPointSize(points);
    box->setFont(f);
    if (m_services.setForeBackColor)
        m_services.setForeBackColor(box, IAppColor::settingScheme(SettingsIndex::ColorScheme),
                                    IAppColor::settingColour(SettingsIndex::OwnText),
                                    IAppColor::settingColour(SettingsIndex::OwnBack));
}

void TalkingDialog::Arrange_Controls(QWidget *box, QWidget *button, const OneLineLayout::Design &design)
{
    OneLineLayout::Metrics metrics;
    metrics.twipsPerPixelX = twipsPerPixelX();
    metrics.twipsPerPixelY = twipsPerPixelY();
    metrics.textHeight = m_services.textHeight ? m_services.textHeight() : 0;
    if (metrics.textHeight <= 0)
        metrics.textHeight = box->sizeHint().height();
    if (const QScreen *s = screen())
        metrics.screenWidth = s->geometry().width();
    metrics.frameWidth = frameGeometry().width() - width();
    metrics.frameHeight = frameGeometry().height() - height();
    const OneLineLayout::Result r = OneLineLayout::arrange(design, metrics);
    setFixedSize(r.client);
    box->setGeometry(r.box);
    button->setGeometry(r.button);
}

void TalkingDialog::speak(const QString &text)
{
    GlobalDef::Speak(text, false, 0);
}

bool TalkingDialog::event(QEvent *event)
{
    const bool handled = QDialog::event(event);
    if (!m_unloaded) {
        if (event->type() == QEvent::WindowActivate && isVisible())
            Form_Activate();
        else if (event->type() == QEvent::WindowDeactivate)
            Form_Deactivate();
    }
    return handled;
}

void TalkingDialog::showEvent(QShowEvent *event)
{
    RunTrace::note("dialog", QString::fromLatin1(metaObject()->className()) + QLatin1Char(' ') + windowTitle());
    QDialog::showEvent(event);
}

void TalkingDialog::keyPressEvent(QKeyEvent *event)
{
    // Esc is the key handler's: Qt's own would close the dialog even during a composition.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TalkingDialog::closeEvent(QCloseEvent *event)
{
    if (!m_unloaded)
        closedByWindow();
    QDialog::closeEvent(event);
}

bool TalkingDialog::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QWidget *>(watched);
    if (box && m_boxes.contains(box)) {
        switch (event->type()) {
        case QEvent::FocusIn:
            if (!m_unloaded)
                DialogSeams::attachTalkingBox(box, this);
            break;
        case QEvent::FocusOut:
            if (DialogSeams::attachedTalkingBox() == box)
                DialogSeams::detachTalkingBox();
            break;
        case QEvent::InputMethod:
            m_composing = !static_cast<QInputMethodEvent *>(event)->preeditString().isEmpty();
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TalkingDialog::detachOwnBox()
{
    QWidget *attached = DialogSeams::attachedTalkingBox();
    if (attached && m_boxes.contains(attached))
        DialogSeams::detachTalkingBox();
}

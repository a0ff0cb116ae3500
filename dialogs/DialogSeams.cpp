/*
 * Keeps the program's end action and screen-reader silencer as function-local statics, each empty
 * until its setter runs, so calls made earlier do nothing. The first time an end action is set
 * while a QApplication exists, one application-wide event filter is installed that ends the
 * program on the end key in any window. The talking-box functions only forward to mSpeakTextBox.
 */
#include "dialogs/DialogSeams.h"

#include "core/GlobalState.h"
#include "core/VirtualKey.h"
#include "core/mKeyboardHook.h"
#include "speech/mSpeakTextBox.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>

namespace DialogSeams {

namespace {

// Sees every key of every window of the program after the keyboard hook, which takes the end key
// itself wherever a hook is in place: what comes here found no hook to end the program.
class EndKeyWatch : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only presses addressed to a window object (isWindowType is true for QWindow) are tested,
        // so one press is checked once and not again at each widget it reaches.
        if (event->type() != QEvent::KeyPress || !watched->isWindowType())
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (!mKeyboardHook::isEndAtOnceKey(VirtualKey::fromEvent(*key).code, key->modifiers()))
            return false;
        endProgramAtOnce();
        // Returning true swallows the key, so no widget acts on it once the end has begun.
        return true;
    }
};

// A function-local static is built on first use, so it exists whatever order the statics of other
// files are set up in.
std::function<void()> &silencer()
{
    static std::function<void()> s;
    return s;
}

std::function<void()> &ender()
{
    static std::function<void()> e;
    return e;
}

} // namespace

void endProgramAtOnce()
{
    // With no ender set, the end key is ignored.
    if (ender())
        ender()();
}

void setProgramEnder(std::function<void()> e)
{
    ender() = std::move(e);
    // The QPointer turns null if the filter is deleted with qApp, so a later call can install a
    // new one.
    static QPointer<EndKeyWatch> watch;
    // Nothing is installed while the ender is empty or before qApp exists; a later call made once
    // both hold installs it, and setting the ender again adds no second filter.
    if (ender() && !watch && qApp) {
        // Parented to qApp, which deletes it.
        watch = new EndKeyWatch(qApp);
        qApp->installEventFilter(watch);
    }
}

bool isEndAtOnceKey(qint32 KeyCode, bool Alt)
{
    // Control and Shift come from the hook's held-key state; only Alt comes from the caller.
    Qt::KeyboardModifiers mods;
    mods.setFlag(Qt::ControlModifier, mKeyboardHook::isKeyHeld(VirtualKey::Control));
    mods.setFlag(Qt::ShiftModifier, mKeyboardHook::isKeyHeld(VirtualKey::Shift));
    mods.setFlag(Qt::AltModifier, Alt);
    return mKeyboardHook::isEndAtOnceKey(KeyCode, mods);
}

void Block_SRVoice()
{
    // In screen-reader mode the silencer is never run.
    if (GlobalState::instance().ScreenReaderMode)
        return;
    if (silencer())
        silencer()();
}

void setScreenReaderSilencer(std::function<void()> s)
{
    silencer() = std::move(s);
}

void attachTalkingBox(QWidget *box, QWidget *form)
{
    mSpeakTextBox::Attach_SpeakTextBox(box, form);
}

void detachTalkingBox()
{
    mSpeakTextBox::Detach_SpeakTextBox();
}

QWidget *attachedTalkingBox()
{
    return mSpeakTextBox::attachedBox();
}

} // namespace DialogSeams

#include "dialogs/DialogSeams.h"

#include "core/GlobalState.h"
#include "core/VirtualKey.h"
#include "core/mKeyboardHook.h"
#include "speech/mSpeakTextBox.h"

namespace DialogSeams {

namespace {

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
    if (ender())
        ender()();
}

void setProgramEnder(std::function<void()> e)
{
    ender() = std::move(e);
}

bool isEndAtOnceKey(qint32 KeyCode, bool Alt)
{
    return KeyCode == 'Q' && !Alt && mKeyboardHook::isKeyHeld(VirtualKey::Control) &&
           mKeyboardHook::isKeyHeld(VirtualKey::Shift);
}

void Block_SRVoice()
{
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

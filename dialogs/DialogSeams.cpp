#include "dialogs/DialogSeams.h"

#include "core/GlobalState.h"
#include "speech/mSpeakTextBox.h"

namespace DialogSeams {

namespace {

std::function<void()> &silencer()
{
    static std::function<void()> s;
    return s;
}

} // namespace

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

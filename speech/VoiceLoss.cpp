#include "speech/VoiceLoss.h"

#include "core/GlobalState.h"
#include "speech/SpeakRoutine.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <atomic>
#include <cstdio>

namespace {

const char kLostLine[] =
    "tolvane: the sound server is gone or does not answer; speech goes on unheard until it is back\n";
const char kBackLine[] = "tolvane: the sound server is back\n";
const QString kLostNotice = QStringLiteral("音声が出せません。サウンドサーバーが応答しません。");
const QString kBackNotice = QStringLiteral("音声が戻りました。");
const QString kBackNoticeEnglish = QStringLiteral("The sound is back. ");

// Set by the audio thread at once, so a text handed over the moment the server is back has it.
std::atomic<bool> backDue{false};

void tell(bool back)
{
    std::fputs(back ? kBackLine : kLostLine, stderr);
    if (!back && GlobalState::instance().ScreenReaderMode)
        GlobalDef::Tell_ScreenReader(kLostNotice);
}

} // namespace

namespace VoiceLoss {

void post(bool back)
{
    backDue = back;
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [back] { tell(back); }, Qt::QueuedConnection);
}

QString takeBackNotice(bool japanese)
{
    if (!backDue.exchange(false))
        return {};
    return japanese ? kBackNotice : kBackNoticeEnglish;
}

} // namespace VoiceLoss

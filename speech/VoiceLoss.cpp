/*
 * Reports the voice's loss and return on each path: post records at once whether a return notice
 * is due, then queues the standard-error line, and for a loss the screen-reader notice, onto the
 * application's thread. takeBackNotice hands the return words to the next text on that path once.
 */
#include "speech/VoiceLoss.h"

#include "core/GlobalState.h"
#include "speech/SpeakRoutine.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <atomic>
#include <cstdio>

namespace {

using VoiceLoss::Path;

struct Words {
    const char *lost;
    const char *back;
    QString notice;
};

const Words &wordsOf(Path path)
{
    static const Words server{
        "tolvane: the sound server is gone or does not answer; speech goes on unheard until it is back\n",
        "tolvane: the sound server is back\n", QStringLiteral("音声が出せません。サウンドサーバーが応答しません。")};
    static const Words speechd{
        "tolvane: speech-dispatcher is gone or does not answer; its voice comes back once it does\n",
        "tolvane: speech-dispatcher is back\n", QStringLiteral("音声が出せません。speech-dispatcherが応答しません。")};
    // Any path other than SoundServer gets speech-dispatcher's words.
    return path == Path::SoundServer ? server : speechd;
}

const QString kBackNotice = QStringLiteral("音声が戻りました。");
const QString kBackNoticeEnglish = QStringLiteral("The sound is back. ");

// Set at once, on whatever thread tells it, so a text handed over the moment the voice is back has it.
std::atomic<bool> backDue[2]{false, false};

std::atomic<bool> &backDueOn(Path path)
{
    // Slot 0 is the sound server's flag, slot 1 speech-dispatcher's.
    return backDue[path == Path::SoundServer ? 0 : 1];
}

void tell(Path path, bool back, bool screenReaderTold)
{
    std::fputs(back ? wordsOf(path).back : wordsOf(path).lost, stderr);
    // The screen reader hears only a loss, only in screen-reader mode, and only when it was not
    // given those words already.
    if (!back && !screenReaderTold && GlobalState::instance().ScreenReaderMode)
        GlobalDef::Tell_ScreenReader(wordsOf(path).notice);
}

} // namespace

namespace VoiceLoss {

void post(Path path, bool back, bool screenReaderTold)
{
    // Set before the queued report, so a text taken on any thread right after a return already
    // begins with the notice; a loss clears a return that was not yet spoken.
    backDueOn(path) = back;
    // Without an application object the flag is still set but nothing is written or told.
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [path, back, screenReaderTold] { tell(path, back, screenReaderTold); }, Qt::QueuedConnection);
}

QString lostNotice(Path path)
{
    return wordsOf(path).notice;
}

QString takeBackNotice(Path path, bool japanese)
{
    // exchange clears the flag as it reads it, so two texts never both begin with the notice.
    if (!backDueOn(path).exchange(false))
        return {};
    return japanese ? kBackNotice : kBackNoticeEnglish;
}

} // namespace VoiceLoss
